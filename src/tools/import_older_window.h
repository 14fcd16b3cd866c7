// TImportOlder, "Import Quillvane 1.x DBF" or "Import Quillvane 2.x DBF":
// the fixed copy from an address file of an older version straight into the
// main window's open address file, with its gauge, cancel and tag rebuild.
#pragma once

#include <memory>

#include "import_window.h"

namespace tools {

class TImportOlder : public TImportWindow {
  Q_OBJECT

 public:
  // `version2`: the 2.x layout, else 1.x.
  TImportOlder(data::DataSet& table, bool version2, QWidget* parent = nullptr);
  ~TImportOlder() override;

  data::DataSet& TableQVW;

  void selectFile(const QString& path);

 public slots:
  void SelectButtonClick();
  void ImportButtonClick();

 private:
  void forget();

  bool version2_;
  QString path_;
  std::unique_ptr<xbase::Table> source_;
};

}  // namespace tools
