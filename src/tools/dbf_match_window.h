// TDBFMatch, "DBF File Import Match Fields": the source table's records
// ("Import DBF File Browser") above the grid that pairs address fields with
// the source's fields; the pop-up menu offers only fields of a fitting type.
#pragma once

#include "dbf_import.h"
#include "match_window.h"

namespace tools {

class TDBFMatch : public MatchWindow {
  Q_OBJECT

 public:
  // `match[i]` is the address field source field i fills now.
  TDBFMatch(const xbase::Table& source, const std::vector<DbfTarget>& targets, const std::vector<std::string>& match,
            const QString& fileName, QWidget* parent = nullptr);

  QLabel* BrowserLabel;
  QTableWidget* Browser;

  // After "Ok": for each source field, the address field it fills.
  std::vector<std::string> sourceMatch() const;
  std::vector<std::string> offeredFor(int row) const override;

 private:
  const xbase::Table& source_;
  std::vector<DbfTarget> targets_;
};

}  // namespace tools
