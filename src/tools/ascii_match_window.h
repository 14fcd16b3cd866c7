// TAsciiMatch, "ASCII File Import Match Fields": the scanned lines split into
// columns ("Sample ASCII Fields") above the grid that assigns columns to the
// address fields. A row the headings gave several columns ("Field 44 +
// Field 38": a home and a work street) keeps them, with their order and
// address groups, until the user chooses one column for it.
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
