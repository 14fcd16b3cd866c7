// TAsciiMatch, "ASCII File Import Match Fields": the scanned lines split into
// columns ("Sample ASCII Fields") above the grid that assigns columns to the
// address fields. A row the headings gave several columns keeps them, with
// their order and address groups, until the user chooses one column for it;
// it shows what the import does with them, with the headings ("Field 44
// (Home Street) or Field 38 (Business Street)": the first filled; "A + B":
// one address's second lines joined; "first filled of ..." for the phones).
#pragma once

#include "ascii_import.h"
#include "match_window.h"

namespace tools {

class TAsciiMatch : public MatchWindow {
  Q_OBJECT

 public:
  // `plan[c]` is what column c does now.
  TAsciiMatch(const AsciiScan& scan, const std::vector<TargetField>& targets, const ImportPlan& plan,
              const QString& fileName, QWidget* parent = nullptr);

  QLabel* SampleLabel;
  QTableWidget* SampleGrid;

  // After "Ok": what each column does.
  ImportPlan plan() const;
  // The field each column fills.
  std::vector<std::string> columnFields() const { return fieldsOf(plan()); }

  void done(int result) override;

 protected:
  QString menuText(const std::string& source) const override;
  // Where the user left the window last time (the settings file).
  void showEvent(QShowEvent* event) override;

 private:
  const AsciiScan& scan_;
  ImportPlan plan_;
  std::vector<QString> shownAtStart_;  // each row's text as the plan gave it
  bool placed_ = false;
};

}  // namespace tools
