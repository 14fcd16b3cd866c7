/*
 * Builds the match dialog for the DBF import. The MatchWindow base receives one row per address
 * target, the names of the source fields that can be imported, and the source field currently
 * paired with each row. This class adds a browser with up to 200 undeleted source records, and
 * offers each row only the fields whose type suits it. sourceMatch turns the rows' choices back
 * into the per-source-field list that importDbf takes.
 */
#include "dbf_match_window.h"

#include <optional>

#include <QHeaderView>

#include "file_text.h"
#include "xbase/error.h"

namespace tools {

namespace {

// Rows of the browser: enough to recognise the data, whatever the table's size.
constexpr uint32_t kBrowserRows = 200;

std::vector<MatchWindow::Row> rowsOf(const std::vector<DbfTarget>& targets) {
  std::vector<MatchWindow::Row> rows;
  for (const DbfTarget& t : targets) rows.push_back({t.name, t.label});
  return rows;
}

std::vector<std::string> sourceNames(const xbase::Table& source) {
  std::vector<std::string> names;
  for (const xbase::FieldDef& f : source.fields())
    if (importableField(f)) names.push_back(f.name);
  return names;
}

// Inverts the per-source-field list into one source name per target row; if two source fields name
// the same target, the later field wins.
std::vector<std::string> rowFields(const xbase::Table& source, const std::vector<DbfTarget>& targets,
                                   const std::vector<std::string>& match) {
  std::vector<std::string> rows(targets.size());
  for (std::size_t i = 0; i < match.size() && int(i) < source.fieldCount(); ++i)
    for (std::size_t r = 0; r < targets.size(); ++r)
      if (!match[i].empty() && targets[r].name == match[i]) rows[r] = source.field(int(i)).name;
  return rows;
}

}  // namespace

TDBFMatch::TDBFMatch(const xbase::Table& source, const std::vector<DbfTarget>& targets,
                     const std::vector<std::string>& match, const QString& fileName, QWidget* parent)
    : MatchWindow(rowsOf(targets), sourceNames(source), rowFields(source, targets, match), fileName, parent),
      source_(source), targets_(targets) {
  setObjectName(QStringLiteral("TDBFMatch"));
  setWindowTitle(QStringLiteral("DBF File Import Match Fields"));
  BrowserLabel = new QLabel(QStringLiteral("Import DBF File Browser"), this);
  // rows counts record numbers, not shown rows, so deleted records within the first 200 leave the
  // browser with fewer lines.
  const uint32_t rows = std::min(source.recordCount(), kBrowserRows);
  Browser = new QTableWidget(0, source.fieldCount(), this);
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList headers;
  for (const xbase::FieldDef& f : source.fields()) headers << QString::fromStdString(f.name);
  Browser->setHorizontalHeaderLabels(headers);
  bool anyUnmatchable = false;
  for (const xbase::FieldDef& f : source.fields()) anyUnmatchable = anyUnmatchable || !importableField(f);
  for (uint32_t recno = 1; recno <= rows; ++recno) {
    try {
      // Fields no match can take (integers, binary numbers) are shown all the
      // same, from the whole record, read before the raw bytes it would move.
      std::optional<xbase::Record> whole;
      // The whole record is read only when the table has a field that cannot be imported; only
      // those fields are taken from it.
      if (anyUnmatchable) whole = source.read(recno);
      const char* raw = source.rawRecord(recno);
      if (raw[0] == '*') continue;
      const int r = Browser->rowCount();
      Browser->insertRow(r);
      for (int f = 0; f < source.fieldCount(); ++f) {
        std::string text;
        if (importableField(source.field(f))) {
          text = sourceText(source, raw, f);
        } else {
          text = whole->text(f);
        }
        // Cut to 200 bytes of file text before the conversion to UTF-8.
        if (text.size() > 200) text.resize(200);
        Browser->setItem(r, f, new QTableWidgetItem(QString::fromStdString(fileTextToUtf8(text))));
      }
    } catch (const xbase::Error&) {
      break;  // a damaged record or memo ends the preview, not the window
    }
  }
  Browser->setMinimumHeight(160);
  top_->addWidget(BrowserLabel);
  top_->addWidget(Browser);
  resize(640, 640);
}

std::vector<std::string> TDBFMatch::offeredFor(int row) const {
  std::vector<std::string> out;
  // A row outside the targets is treated as a character row.
  const char type = row >= 0 && std::size_t(row) < targets_.size() ? targets_[std::size_t(row)].type : 'C';
  for (const xbase::FieldDef& f : source_.fields()) {
    if (!importableField(f)) continue;
    const bool memo = f.type == xbase::FieldType::Memo, date = f.type == xbase::FieldType::Date;
    // A memo row ('M') offers memo fields only, a date row ('D') date fields only, and any other
    // row every importable field that is not a memo, dates included.
    if (type == 'M' ? memo : type == 'D' ? date : !memo) out.push_back(f.name);
  }
  return out;
}

std::vector<std::string> TDBFMatch::sourceMatch() const {
  std::vector<std::string> match(std::size_t(source_.fieldCount()));
  const std::vector<std::string> rows = rowSources();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].empty()) continue;
    // A row naming a field the source does not have is skipped; if two rows name the same source
    // field, the later row's target wins.
    const int i = source_.fieldIndex(rows[r]);
    if (i >= 0) match[std::size_t(i)] = targets_[r].name;
  }
  return match;
}

}  // namespace tools
