// TDBFImport, "DBF File Import": choosing any DBF table the engine reads,
// pairing its fields with address fields (the automatic guess, then
// TDBFMatch), and the import with its gauge, cancel and tag rebuild. Works on
// `Destination`, opened exclusively on the address file by the main window.
#pragma once

#include <memory>

#include "dbf_import.h"
#include "import_window.h"

namespace tools {

class TDBFImport : public TImportWindow {
  Q_OBJECT

 public:
  explicit TDBFImport(data::DataSet& destination, QWidget* parent = nullptr);
  ~TDBFImport() override;

  data::DataSet& Destination;

  // Opens a chosen file as the open dialog would.
  void selectFile(const QString& path);
  const std::vector<std::string>& match() const { return match_; }
  const xbase::Table* source() const { return source_.get(); }

 public slots:
  void SelectButtonClick();
  void MatchButtonClick();
  void ImportButtonClick();

 private:
  void forget();

  QString path_;
  std::unique_ptr<xbase::Table> source_;
  std::vector<std::string> match_;   // per source field
  bool guessed_ = false;
};

}  // namespace tools
