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

// The column in each row, from the field each column fills.
std::vector<std::string> rowColumns(const AsciiScan& scan, const std::vector<TargetField>& targets,
                                    const std::vector<std::string>& columnFields) {
  std::vector<std::string> rows(targets.size());
  for (std::size_t c = 0; c < columnFields.size() && c < scan.columns.size(); ++c)
    for (std::size_t r = 0; r < targets.size(); ++r)
      if (!columnFields[c].empty() && targets[r].name == columnFields[c]) rows[r] = scan.columns[c].name;
  return rows;
}

}  // namespace

TAsciiMatch::TAsciiMatch(const AsciiScan& scan, const std::vector<TargetField>& targets,
                         const std::vector<std::string>& columnFields, const QString& fileName, QWidget* parent)
    : MatchWindow(rowsOf(targets), namesOf(scan), rowColumns(scan, targets, columnFields), fileName, parent), scan_(scan) {
  setObjectName(QStringLiteral("TAsciiMatch"));
  setWindowTitle(QStringLiteral("ASCII File Import Match Fields"));
  SampleLabel = new QLabel(QStringLiteral("Sample ASCII Fields"), this);
  SampleGrid = new QTableWidget(int(scan.sample.size()), int(scan.columns.size()), this);
  SampleGrid->setObjectName(QStringLiteral("SampleGrid"));
  SampleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SampleGrid->verticalHeader()->setVisible(false);
  SampleGrid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #C0C0C0; color: black; }"));
  QStringList headers;
  for (const AsciiColumn& c : scan.columns) headers << QString::fromStdString(c.name);
  SampleGrid->setHorizontalHeaderLabels(headers);
  const QFontMetrics fm(font());
  const int ppi = screen() ? int(screen()->logicalDotsPerInch()) : 96;
  for (std::size_t c = 0; c < scan.columns.size(); ++c) {
    int w = scan.columns[c].sampleWidth * fm.horizontalAdvance(QLatin1Char('W'));
    w = std::max(w, fm.horizontalAdvance(QStringLiteral("Field 12")) + 8);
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

std::vector<std::string> TAsciiMatch::columnFields() const {
  std::vector<std::string> fields(scan_.columns.size());
  const std::vector<std::string> rows = rowSources();
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < scan_.columns.size(); ++c)
      if (!rows[r].empty() && scan_.columns[c].name == rows[r]) fields[c] = rows_[r].field;
  return fields;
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
