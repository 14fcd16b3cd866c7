/*
 * Makes a design panel ready for a print run and undoes that when destroyed. A data set is
 * attached only when the panel has none, and a layout that fails to load leaves the panel emptied.
 */
#include "panel_for_run.h"

#include <exception>

#include "design/data_panel.h"
#include "design/data_set_records.h"

namespace design {

PanelForRun::PanelForRun(TGDataPanel& panel, data::DataSet& records) : panel_(panel) {
  // A panel that already follows records keeps them, and source_ stays null, so the destructor
  // leaves its data set alone.
  if (panel_.DataSet()) return;
  source_ = std::make_unique<DataSetRecords>(records);
  panel_.SetDataSet(source_.get());
}

PanelForRun::~PanelForRun() {
  panel_.SetPrinting(false);
  if (source_) panel_.SetDataSet(nullptr);
}

bool PanelForRun::load(const std::string& file, std::string& problem) {
  try {
    panel_.LoadFromFile(file);
    return true;
  } catch (const std::exception& e) {
    panel_.DeleteAll();
    problem = e.what();
    return false;
  }
}

}  // namespace design
