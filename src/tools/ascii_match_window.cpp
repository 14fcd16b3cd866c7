#include "ascii_match_window.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <algorithm>

#include "platform/window_placement.h"
#include "data/settings.h"

namespace tools {

namespace {

std::vector<MatchWindow::Row> rowsOf(const std::vector<TargetField>& targets) {
  std::vector<MatchWindow::Row> rows;
  for (const TargetField& t : targets) rows.push_back({t.name, t.label});
  return rows;
}

std::vector<std::string> namesOf(const AsciiScan& scan) {
  std::vector<std::string> names;
  for (const AsciiColumn& c : scan.columns) names.push_back(c.name);
  return names;
}

bool isAddressField(const std::string& f) {
  return f == "STREET" || f == "STREET2" || f == "CITY" || f == "STATE" || f == "ZIP" || f == "COUNTRY";
}

// The columns of a row, best first, as the import tries them (an address's
// by group first).
std::vector<std::size_t> columnsOf(const ImportPlan& plan, const std::string& field, std::size_t count) {
  std::vector<std::size_t> columns;
  for (std::size_t c = 0; c < plan.size() && c < count; ++c)
    if (plan[c].field == field) columns.push_back(c);
  const bool address = isAddressField(field);
  std::stable_sort(columns.begin(), columns.end(), [&](std::size_t a, std::size_t b) {
    if (address && plan[a].group != plan[b].group) return plan[a].group < plan[b].group;
    return plan[a].rank != plan[b].rank ? plan[a].rank < plan[b].rank : a < b;
  });
  return columns;
}

// A column as the user knows it: its heading beside its number.
std::string shownColumn(const AsciiColumn& c) {
  return c.heading.empty() || c.heading == c.name ? c.name : c.name + " (" + c.heading + ")";
}

// The text of each row as the import will use its columns: one of them
// ("A or B": the first filled), the second lines of one address joined
// ("A + B"), and phones taken two by two ("first filled of A, B, C" for
// the first phone, the next filled for the second).
std::vector<std::string> rowColumns(const AsciiScan& scan, const std::vector<TargetField>& targets,
                                    const ImportPlan& plan) {
  const bool ownSecondPhone = std::any_of(plan.begin(), plan.end(), [](const ColumnRole& r) { return r.field == "PHONE2"; });
  std::vector<std::string> rows(targets.size());
  std::string phones;
  for (std::size_t r = 0; r < targets.size(); ++r) {
    const std::string& field = targets[r].name;
    const std::vector<std::size_t> columns = columnsOf(plan, field, scan.columns.size());
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::size_t c = columns[i];
      if (i) {
        const bool sameGroup = plan[c].group == plan[columns[i - 1]].group;
        text += field == "STREET2" && sameGroup ? " + " : field == "PHONE" && !ownSecondPhone ? ", " : " or ";
      }
      text += shownColumn(scan.columns[c]);
    }
    if (field == "PHONE" && !ownSecondPhone && columns.size() > 1) {
      phones = text;
      text = "first filled of " + phones;
    }
    rows[r] = text;
  }
  if (!phones.empty())
    for (std::size_t r = 0; r < targets.size(); ++r)
      if (targets[r].name == "PHONE2" && rows[r].empty()) rows[r] = "next filled of " + phones;
  return rows;
}

}  // namespace

TAsciiMatch::TAsciiMatch(const AsciiScan& scan, const std::vector<TargetField>& targets, const ImportPlan& plan,
                         const QString& fileName, QWidget* parent)
    : MatchWindow(rowsOf(targets), namesOf(scan), rowColumns(scan, targets, plan), fileName, parent),
      scan_(scan),
      plan_(plan) {
  plan_.resize(scan.columns.size());
  for (int r = 0; r < MatchGrid->rowCount(); ++r) shownAtStart_.push_back(MatchGrid->item(r, 1)->text());
  setObjectName(QStringLiteral("TAsciiMatch"));
  setWindowTitle(QStringLiteral("ASCII File Import Match Fields"));
  SampleLabel = new QLabel(QStringLiteral("Sample ASCII Fields"), this);
  SampleGrid = new QTableWidget(int(scan.sample.size()), int(scan.columns.size()), this);
  SampleGrid->setObjectName(QStringLiteral("SampleGrid"));
  SampleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SampleGrid->verticalHeader()->setVisible(false);
  SampleGrid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #C0C0C0; color: black; }"));
  QStringList headers;
  // The file's own headings where it has them, as a vCard's properties are shown.
  for (const AsciiColumn& c : scan.columns)
    headers << QString::fromStdString(c.heading.empty() ? c.name : c.heading);
  SampleGrid->setHorizontalHeaderLabels(headers);
  const QFontMetrics fm(font());
  const int ppi = screen() ? int(screen()->logicalDotsPerInch()) : 96;
  for (std::size_t c = 0; c < scan.columns.size(); ++c) {
    int w = scan.columns[c].sampleWidth * fm.horizontalAdvance(QLatin1Char('W'));
    w = std::max(w, fm.horizontalAdvance(headers[int(c)]) + 8);
    SampleGrid->setColumnWidth(int(c), std::min(w, 2 * ppi));
  }
  for (std::size_t r = 0; r < scan.sample.size(); ++r)
    for (std::size_t c = 0; c < scan.sample[r].size() && c < scan.columns.size(); ++c)
      SampleGrid->setItem(int(r), int(c), new QTableWidgetItem(QString::fromStdString(scan.sample[r][c])));
  SampleGrid->setMinimumHeight(160);
  top_->addWidget(SampleLabel);
  top_->addWidget(SampleGrid);
  resize(640, 620);
}

ImportPlan TAsciiMatch::plan() const {
  ImportPlan out(scan_.columns.size());
  std::vector<bool> chosen(scan_.columns.size(), false);
  const std::vector<std::string> rows = rowSources();
  std::vector<bool> keep(rows.size(), false);
  // Rows the user set: the one column chosen.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (MatchGrid->item(int(r), 1)->text() == shownAtStart_[r]) {
      keep[r] = true;
      continue;
    }
    for (std::size_t c = 0; c < scan_.columns.size(); ++c)
      if (!rows[r].empty() && scan_.columns[c].name == rows[r]) {
        out[c] = {rows_[r].field, 0, int(c)};
        chosen[c] = true;
      }
  }
  // Rows as the headings gave them, less the columns now in other rows.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!keep[r]) continue;
    for (std::size_t c = 0; c < plan_.size(); ++c)
      if (!chosen[c] && plan_[c].field == rows_[r].field) out[c] = plan_[c];
  }
  // The type columns go with the values they describe.
  for (std::size_t c = 0; c < plan_.size(); ++c)
    if (!chosen[c] && (plan_[c].field == kAddressType || plan_[c].field == kPhoneType)) out[c] = plan_[c];
  return out;
}

void TAsciiMatch::showEvent(QShowEvent* event) {
  MatchWindow::showEvent(event);
  if (placed_) return;
  placed_ = true;
  data::Settings settings;
  platform::restoreWindowPlacement(*this, settings, "TAsciiMatch");
}

void TAsciiMatch::done(int result) {
  data::Settings settings;
  platform::saveWindowPlacement(*this, settings, "TAsciiMatch");
  MatchWindow::done(result);
}

QString TAsciiMatch::menuText(const std::string& source) const {
  for (const AsciiColumn& c : scan_.columns)
    if (c.name == source && !c.heading.empty() && c.heading != c.name)
      return QString::fromStdString(c.name) + QStringLiteral("  (") + QString::fromStdString(c.heading) + QStringLiteral(")");
  return QString::fromStdString(source);
}

}  // namespace tools
