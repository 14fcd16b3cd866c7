/*
 * Implements the field-matching dialog. The grid shows the address-field labels in a fixed first
 * column and the chosen source's display text in the second, and that text is the only state kept
 * for a row. chooseSource writes the text and keeps each source in one row by blanking any other
 * row that shows the same text. rowSources maps each row's text back to a raw source name by
 * comparing it with the display form of every offered source. Subclasses can narrow offeredFor,
 * enrich menuText and add widgets through top_.
 */
#include "match_window.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>

#include "file_text.h"

namespace tools {

namespace {

// Source names arrive in the file's own text encoding. Every comparison with grid text goes
// through this conversion, so what is displayed and what is looked up always agree.
QString shown(const std::string& fileText) { return QString::fromStdString(fileTextToUtf8(fileText)); }

}  // namespace

MatchWindow::MatchWindow(const std::vector<Row>& rows, const std::vector<std::string>& sources,
                         const std::vector<std::string>& current, const QString& fileName, QWidget* parent)
    : QDialog(parent), rows_(rows), sources_(sources) {
  setFont(QFont(QStringLiteral("Arial"), 9));
  auto* layout = new QVBoxLayout(this);
  top_ = new QVBoxLayout;
  layout->addLayout(top_);
  MatchLabel = new QLabel(QStringLiteral("Field Match"), this);
  layout->addWidget(MatchLabel);
  MatchGrid = new QTableWidget(int(rows.size()), 2, this);
  MatchGrid->setObjectName(QStringLiteral("MatchGrid"));
  MatchGrid->setHorizontalHeaderLabels({QStringLiteral("Quillvane Field"),
                                        QStringLiteral("Import from Field (in ") + fileName + QStringLiteral(")")});
  MatchGrid->verticalHeader()->setVisible(false);
  MatchGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  MatchGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  // No cell is edited in place. The source column changes only through the menu and the clear
  // buttons.
  MatchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MatchGrid->setStyleSheet(QStringLiteral(
      "QTableWidget { color: black; background: white; }"
      "QTableWidget::item:selected { color: white; background: blue; }"
      "QHeaderView::section { color: white; background: #808080; }"));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto* label = new QTableWidgetItem(QString::fromStdString(rows[r].label));
    // Enabled but not selectable, so the label column can never hold the selection.
    label->setFlags(Qt::ItemIsEnabled);
    label->setBackground(QColor(0xC0, 0xC0, 0xC0));
    MatchGrid->setItem(int(r), 0, label);
    // A row past the end of `current` starts empty.
    MatchGrid->setItem(int(r), 1, new QTableWidgetItem(r < current.size() ? shown(current[r]) : QString()));
  }
  MatchGrid->setCurrentCell(0, 1);
  MatchGrid->setMinimumSize(460, 300);
  layout->addWidget(MatchGrid, 1);
  // The viewport is watched for resizes so the column widths can follow it.
  MatchGrid->viewport()->installEventFilter(this);
  // A double click on either column opens the menu for the current row.
  connect(MatchGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { SelectFieldButtonClick(); });

  auto* buttons = new QHBoxLayout;
  SelectFieldButton = new QPushButton(QStringLiteral("&Select Field"), this);
  ClearCurrentButton = new QPushButton(QStringLiteral("&Clear Current"), this);
  ClearAllButton = new QPushButton(QStringLiteral("Clear &All"), this);
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  // Return accepts the dialog.
  OkButton->setDefault(true);
  for (QPushButton* b : {SelectFieldButton, ClearCurrentButton, ClearAllButton, OkButton, CancelButton}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(SelectFieldButton, &QPushButton::clicked, this, &MatchWindow::SelectFieldButtonClick);
  connect(ClearCurrentButton, &QPushButton::clicked, this, &MatchWindow::ClearCurrentButtonClick);
  connect(ClearAllButton, &QPushButton::clicked, this, &MatchWindow::ClearAllButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool MatchWindow::eventFilter(QObject* watched, QEvent* event) {
  // The two columns share the grid's width three to seven, whatever its size.
  if (watched == MatchGrid->viewport() && event->type() == QEvent::Resize) {
    const int w = MatchGrid->viewport()->width();
    // For example, a 460-pixel viewport gives widths of 138 and 322. The second column takes the
    // rounding remainder, so the two columns always fill the width exactly.
    MatchGrid->setColumnWidth(0, w * 3 / 10);
    MatchGrid->setColumnWidth(1, w - w * 3 / 10);
  }
  return QDialog::eventFilter(watched, event);
}

std::vector<std::string> MatchWindow::rowSources() const {
  std::vector<std::string> out;
  for (int r = 0; r < MatchGrid->rowCount(); ++r) {
    const QString text = MatchGrid->item(r, 1)->text();
    std::string source;
    // The match is by display text: if two sources display alike, the last one in sources_ wins,
    // and a cell that matches none yields "".
    for (const std::string& s : sources_)
      if (shown(s) == text) source = s;
    out.push_back(source);
  }
  return out;
}

void MatchWindow::chooseSource(int row, const std::string& source) {
  if (row < 0 || row >= MatchGrid->rowCount()) return;
  // Every row already showing this source is cleared first, the target row included, so a source
  // sits in one row at most. An empty source skips this step, since any number of rows may be
  // empty.
  if (!source.empty())
    for (int r = 0; r < MatchGrid->rowCount(); ++r)
      if (MatchGrid->item(r, 1)->text() == shown(source)) MatchGrid->item(r, 1)->setText(QString());
  // Called with "", this simply empties the row.
  MatchGrid->item(row, 1)->setText(shown(source));
}

// The row is ignored: every row is offered every source.
std::vector<std::string> MatchWindow::offeredFor(int) const { return sources_; }

QString MatchWindow::menuText(const std::string& source) const { return shown(source); }

void MatchWindow::SelectFieldButtonClick() {
  const int row = MatchGrid->currentRow();
  if (row < 0) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("SelectFieldMenu"));
  const QString now = MatchGrid->item(row, 1)->text();
  QAction* none = menu.addAction(QStringLiteral("(none)"));
  none->setCheckable(true);
  // The check marks show the row's current choice: "(none)" when the cell is empty, otherwise the
  // source whose display text equals the cell.
  none->setChecked(now.isEmpty());
  std::vector<std::pair<QAction*, std::string>> entries;
  for (const std::string& s : offeredFor(row)) {
    QAction* a = menu.addAction(menuText(s));
    a->setCheckable(true);
    a->setChecked(shown(s) == now);
    entries.emplace_back(a, s);
  }
  // The menu opens at the mouse pointer. Dismissing it returns null and changes nothing.
  QAction* chosen = menu.exec(QCursor::pos());
  if (!chosen) return;
  if (chosen == none) {
    chooseSource(row, {});
    return;
  }
  // Actions are mapped back to raw source names, so menuText may show more than the name without
  // changing what gets stored.
  for (auto& [a, s] : entries)
    if (a == chosen) chooseSource(row, s);
}

void MatchWindow::ClearCurrentButtonClick() {
  const int row = MatchGrid->currentRow();
  // This bypasses chooseSource, because emptying a cell needs no uniqueness check.
  if (row >= 0) MatchGrid->item(row, 1)->setText(QString());
}

void MatchWindow::ClearAllButtonClick() {
  for (int r = 0; r < MatchGrid->rowCount(); ++r) MatchGrid->item(r, 1)->setText(QString());
}

}  // namespace tools
