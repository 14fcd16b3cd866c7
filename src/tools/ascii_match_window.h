// TAsciiMatch, "ASCII File Import Match Fields": the scanned lines split into
// columns ("Sample ASCII Fields") above the grid that assigns columns to the
// address fields.
#pragma once

#include "ascii_import.h"
#include "match_window.h"

namespace tools {

class TAsciiMatch : public MatchWindow {
  Q_OBJECT

 public:
  // `columnFields[c]` is the field column c fills now ("" none).
  TAsciiMatch(const AsciiScan& scan, const std::vector<TargetField>& targets,
              const std::vector<std::string>& columnFields, const QString& fileName, QWidget* parent = nullptr);

  QLabel* SampleLabel;
  QTableWidget* SampleGrid;

  // After "Ok": the field each column fills.
  std::vector<std::string> columnFields() const;

  void done(int result) override;

 protected:
  QString menuText(const std::string& source) const override;
  // Where the user left the window last time (the settings file).
  void showEvent(QShowEvent* event) override;

 private:
  const AsciiScan& scan_;
  bool placed_ = false;
};

}  // namespace tools
