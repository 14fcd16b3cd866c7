// A design panel made ready for a print run in a window: it follows the
// address file when it follows nothing yet, reads the layout from its file
// (a damaged file leaves it empty, not with the elements read before the
// damage), and is put back when the run is over: not printing, and without
// the data set it was given here.
#pragma once

#include <memory>
#include <string>

namespace data {
class DataSet;
}

namespace design {

class DataSetRecords;
class TGDataPanel;

class PanelForRun {
 public:
  PanelForRun(TGDataPanel& panel, data::DataSet& records);
  ~PanelForRun();
  PanelForRun(const PanelForRun&) = delete;
  PanelForRun& operator=(const PanelForRun&) = delete;

  // Reads the layout file; false with the reason in `problem` when it is damaged.
  bool load(const std::string& file, std::string& problem);

 private:
  TGDataPanel& panel_;
  std::unique_ptr<DataSetRecords> source_;  // the records it follows for the run only; null when it had its own
};

}  // namespace design
