/*
 * Lists the record numbers of the data set's current view as table rows and learns them in stages.
 * reload() walks record by record until the first screen of 200 rows is known. A timer then calls
 * fetch() in idle turns: it first gathers the view's record set through a ViewScan, which may take
 * several turns, then walks that set and appends rows in batches. The dialog builds the grid over
 * the model and keeps the indicator row and the data set's current record in step with the grid's
 * current row. It fetches further only when a move or lookup needs a row not yet known, and calls
 * reload() after anything that changes the view, since rows_ is never updated otherwise.
 */
#include "address_browse_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "field_edit.h"
#include "platform/prompts.h"
#include "help_windows.h"
#include "toolbar_icons.h"

namespace app {

namespace {

// Rows known before the grid first paints: more than a screen holds.
constexpr std::size_t kFirstRows = 200;
// Rows added per idle turn while counting, and the time an idle turn may
// take at most (the window answers the user between turns).
constexpr std::size_t kRowsPerTurn = 50000;
// The budget each timer turn passes to fetch(); it bounds both the scan's advance and the walk
// that follows.
constexpr std::chrono::milliseconds kTurn{25};
// Checks of the clock while walking, once every so many records.
constexpr std::size_t kBetweenClockLooks = 1024;
// The counting starts once the window has had time to paint its first screen.
constexpr int kCountingDelayMs = 30;

}  // namespace

BrowseModel::BrowseModel(data::DataSet& dataSet, std::vector<int> columns, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet), columns_(std::move(columns)) {
  // The first turn fires after kCountingDelayMs; setInterval(0) then makes later turns run back to
  // back whenever the event loop is idle.
  connect(&counting_, &QTimer::timeout, this, [this] {
    counting_.setInterval(0);
    fetch(kRowsPerTurn, kTurn);
  });
  reload();
}

void BrowseModel::reload() {
  // The timer is stopped before the walk is replaced, so that no pending turn fetches from state
  // being torn down.
  counting_.stop();
  beginResetModel();
  rows_.clear();
  view_.reset();
  scan_.reset();
  walk_.reset();
  // With no active data set, walk_ stays null: the model is empty and countingFinished() is
  // emitted at once.
  if (dataSet_.active()) walk_ = std::make_unique<xbase::ViewWalk>(dataSet_.cursor());
  // The first screen is tested record by record: quicker than any whole pass.
  while (walk_ && rows_.size() < kFirstRows) {
    uint32_t r = walk_->next();
    // next() returning 0 marks the end of the view, so record number 0 never becomes a row.
    if (r == 0) walk_.reset();
    else rows_.push_back(r);
  }
  endResetModel();
  if (walk_) {
    // Rows remain to be counted, so the timer takes over from here.
    counting_.start(kCountingDelayMs);
  } else {
    emit countingFinished();
  }
}

void BrowseModel::fetch(std::size_t most, std::chrono::steady_clock::duration budget) {
  if (!walk_) return;
  const auto start = std::chrono::steady_clock::now();
  if (!view_) {
    // One pass (from the index tags where they answer the filter) tells
    // which records are in the view, a slice per turn; the walk then only
    // looks them up.
    if (!scan_) scan_ = std::make_unique<xbase::ViewScan>(dataSet_.cursor());
    // While the scan is unfinished within the budget, this turn adds no rows; the next turn
    // resumes the same scan_.
    if (!scan_->advance(budget)) return;
    view_.emplace(scan_->take());
    scan_.reset();
    // The walk now looks records up in view_ through a pointer, which is why walk_ and view_ are
    // reset together once the view ends.
    walk_->useSet(&*view_);
  }
  std::vector<uint32_t> more;
  bool ended = false;
  while (more.size() < most) {
    uint32_t r = walk_->next();
    if (r == 0) {
      ended = true;
      break;
    }
    more.push_back(r);
    // The clock is read only every 1024 records; with the default budget of duration::max(), as
    // fetchUntilRow() uses, the loop never stops on time.
    if (more.size() % kBetweenClockLooks == 0 && std::chrono::steady_clock::now() - start >= budget) break;
  }
  if (!more.empty()) {
    // One insert per batch: with 200 rows known and 50000 more, rows 200 to 50199 are announced.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_.insert(rows_.end(), more.begin(), more.end());
    endInsertRows();
  }
  if (ended) {
    counting_.stop();
    walk_.reset();
    view_.reset();
    emit countingFinished();
  }
}

void BrowseModel::fetchUntilRow(int row) {
  while (walk_ && (row < 0 || std::size_t(row) >= rows_.size())) fetch(kRowsPerTurn);
}

int BrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int BrowseModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

void BrowseModel::setCurrentRow(int row) {
  int old = currentRow_;
  currentRow_ = row;
  // Both the old and the new row repaint their vertical header, so the indicator moves rather than
  // being duplicated.
  if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
  if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

int BrowseModel::rowOf(uint32_t recno) {
  std::size_t from = 0;
  while (true) {
    // Each pass searches only rows added since the last pass, so every row is compared once.
    auto it = std::find(rows_.begin() + std::ptrdiff_t(from), rows_.end(), recno);
    if (it != rows_.end()) return int(it - rows_.begin());
    // The search gives up early when the record cannot be in the view: it is outside the table's
    // record range or the cursor does not show it. This avoids counting the whole view for
    // nothing.
    if (!walk_ || recno == 0 || recno > dataSet_.table().recordCount() || !dataSet_.cursor().visible(recno)) return -1;
    from = rows_.size();
    fetch(kRowsPerTurn);
  }
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // The column maps through columns_ to an index into the data set's fields.
  const data::DataField& f = dataSet_.fields()[std::size_t(columns_[std::size_t(index.column())])];
  uint32_t recno = rows_[std::size_t(index.row())];
  return fromFileText(dataSet_.textOf(recno, f.name));
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Only the record indicator's row shows a mark; every other row header is blank.
  if (orientation == Qt::Vertical) return section == currentRow_ ? QVariant(QStringLiteral("\u25B6")) : QVariant(QString());
  return QString::fromStdString(dataSet_.fields()[std::size_t(columns_[std::size_t(section)])].label);
}

TAddressBrowseForm::TAddressBrowseForm(data::DataSet& dataSet, const std::vector<std::string>& fieldOrder,
                                       std::function<void()> toggleTag, QWidget* parent)
    : QDialog(parent), dataSet_(dataSet), order_(fieldOrder), toggleTag_(std::move(toggleTag)) {
  setObjectName(QStringLiteral("TAddressBrowseForm"));
  setWindowTitle(QStringLiteral("Address Browse"));
  std::vector<int> columns;
  for (const std::string& name : order_) {
    int i = dataSet_.fieldIndex(name);
    // Columns hold only known, visible fields; order_ keeps every name for fieldOrder().
    if (i >= 0 && dataSet_.fields()[std::size_t(i)].visible) columns.push_back(i);
  }
  Model = new BrowseModel(dataSet_, columns, this);
  Grid = new QTableView(this);
  Grid->setModel(Model);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->horizontalHeader()->setSectionsMovable(true);
  Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 4);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row header is made wide enough for the indicator mark plus padding.
  Grid->verticalHeader()->setMinimumWidth(Grid->fontMetrics().horizontalAdvance(QChar(0x25B6)) + 8);
  Grid->setShowGrid(true);
  const int charWidth = Grid->fontMetrics().averageCharWidth();
  for (int c = 0; c < int(columns.size()); ++c) {
    const data::DataField& f = dataSet_.fields()[std::size_t(columns[std::size_t(c)])];
    // Width in characters: displayWidth if set, else the field size capped at 30, else 8. For
    // example, size 40 with no displayWidth gives 30 characters, but never narrower than the label
    // plus 12 pixels.
    int chars = f.displayWidth > 0 ? f.displayWidth : (f.size > 0 ? std::min(f.size, 30) : 8);
    Grid->setColumnWidth(c, std::max(chars * charWidth + 8, int(f.label.size()) * charWidth + 12));
  }
  auto button = [this](const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    // Only Ok, made default below, answers Enter; the other buttons would otherwise take it when
    // focused.
    b->setAutoDefault(false);
    return b;
  };
  OkButton = button("Ok");
  HelpButton = button("Help");
  FirstButton = button("");
  PriorButton = button("");
  NextButton = button("");
  LastButton = button("");
  const std::pair<QPushButton*, const char*> arrows[] = {
      {FirstButton, "First"}, {PriorButton, "Prior"}, {NextButton, "Next"}, {LastButton, "Last"}};
  for (auto [b, kind] : arrows) b->setIcon(navigatorIcon(QString::fromLatin1(kind)));
  connect(HelpButton, &QPushButton::clicked, this, [this] { showHelp(this, QStringLiteral("search")); });
  TagButton = button("&Tag");
  TagButton->setEnabled(bool(toggleTag_));
  OkButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {OkButton, HelpButton, FirstButton, PriorButton, NextButton, LastButton, TagButton})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid, 1);
  layout->addLayout(buttons);
  resize(760, 480);

  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FirstButton, &QPushButton::clicked, this, [this] { moveTo(0); });
  connect(LastButton, &QPushButton::clicked, this, [this] {
    // The last row is known only once counting ends, so the whole view is fetched first.
    Model->fetchAll();
    moveTo(Model->rowCount() - 1);
  });
  connect(NextButton, &QPushButton::clicked, this, [this] {
    int row = Grid->currentIndex().row();
    // Only as far as the next row is fetched; when the view has ended there, the move beeps.
    Model->fetchUntilRow(row + 1);
    if (row + 1 >= Model->rowCount()) platform::prompts().beep();
    else moveTo(row + 1);
  });
  connect(PriorButton, &QPushButton::clicked, this, [this] {
    int row = Grid->currentIndex().row();
    if (row <= 0) platform::prompts().beep();
    else moveTo(row - 1);
  });
  // A click on a column title sorts by that field's index order, where it has one.
  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (!sortBy || column < 0 || column >= int(Model->columns().size())) return;
    const std::string& field = dataSet_.fields()[std::size_t(Model->columns()[std::size_t(column)])].name;
    // The current record is taken before sorting, so the same record can be found again in the new
    // order.
    const uint32_t recno = dataSet_.recno();
    if (!sortBy(field)) return;
    Model->reload();
    const int row = Model->rowOf(recno);
    moveTo(row >= 0 ? row : 0);
  });
  connect(TagButton, &QPushButton::clicked, this, &TAddressBrowseForm::TagButtonClick);
  connect(Grid, &QTableView::doubleClicked, this, &TAddressBrowseForm::TagButtonClick);
  // This is how selecting a row makes its record the data set's current one.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            Model->setCurrentRow(current.row());
            dataSet_.go(Model->recnoAt(current.row()));
          });
  // The grid opens on the data set's current record, counting on until it is found, or on the
  // first row otherwise.
  int start = Model->rowOf(dataSet_.recno());
  if (Model->rowCount() > 0) moveTo(start >= 0 ? start : 0);
}

void TAddressBrowseForm::moveTo(int row) {
  if (row < 0 || row >= Model->rowCount()) return;
  QModelIndex index = Model->index(row, std::max(0, Grid->currentIndex().column()));
  Grid->setCurrentIndex(index);
  Grid->scrollTo(index);
}

void TAddressBrowseForm::TagButtonClick() {
  if (!toggleTag_ || Model->rowCount() == 0) return;
  // The record is remembered before toggling, since reload() discards the rows it would be found
  // by.
  uint32_t recno = dataSet_.recno();
  toggleTag_();
  // Tagging can take the record out of a filtered view.
  Model->reload();
  int row = Model->rowOf(recno);
  moveTo(row >= 0 ? row : std::min(Grid->currentIndex().row(), Model->rowCount() - 1));
  if (row < 0 && Model->rowCount() > 0) moveTo(0);
}

std::vector<std::string> TAddressBrowseForm::fieldOrder() const {
  // Visible fields in the order the user left the columns, in the places they held.
  std::vector<std::string> visible;
  const QHeaderView* header = Grid->horizontalHeader();
  // Visual positions map to logical columns, so moved columns give their names in the order shown.
  for (int v = 0; v < header->count(); ++v)
    visible.push_back(dataSet_.fields()[std::size_t(Model->columns()[std::size_t(header->logicalIndex(v))])].name);
  std::vector<std::string> out = order_;
  std::size_t next = 0;
  // Visible names fill the slots of visible fields in order_, and hidden fields keep their places.
  // For example, A (hidden), B, C shown as C, B gives A, C, B.
  for (std::string& name : out) {
    int i = dataSet_.fieldIndex(name);
    if (i >= 0 && dataSet_.fields()[std::size_t(i)].visible && next < visible.size()) name = visible[next++];
  }
  return out;
}

}  // namespace app
