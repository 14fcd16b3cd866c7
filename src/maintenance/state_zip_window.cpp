/*
 * Runs the state and ZIP check in a window whose three faces share one area: the setup face starts
 * the check, the results face shows the address file's records through a temporary index of those
 * found, and the table face edits CSZ.DBF through a data set of its own. PerformButtonClick reads
 * the ranges, runs findStateZipProblems as the window's task with its gauge, fills the index and
 * makes it the cursor's order. Close, closeEvent and the destructor all close the table, posting
 * an edit under way, and drop the index, setting the cursor back to order 0 first.
 */
#include "state_zip_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "data/system_files.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "window_width.h"
#include "xbase/error.h"

namespace maintenance {

namespace {

// Whether someone else than this user may put a name in `folder` (a shared
// folder, or another user's): a link placed at the work index's name there
// would have the index written through it.
bool othersMayWriteIn(const std::string& folder) {
  // A folder that cannot be stat'ed counts as open to others. Otherwise the folder must be owned
  // by the effective user and carry neither the group nor the others write bit: a folder of this
  // user with mode 0775 still answers true through S_IWGRP.
  struct stat st {};
  return ::stat(folder.c_str(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH));
}

const char* const kResultsText =
    "These records have questionable state/zip or province/postcode combinations. You may edit the contents to "
    "make changes. When you are done, press the Close button.";

}  // namespace

TStateZipCheck::TStateZipCheck(data::DataSet& dataSet, TagActions tags, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), tags_(std::move(tags)) {
  setObjectName(QStringLiteral("TStateZipCheck"));
  setWindowTitle(QStringLiteral("Check State and Zip  Codes"));
  setCancelQuestion("Confirm", "Cancel operation?", false);

  SetupFace = new QWidget(this);
  auto* setup = new QVBoxLayout(SetupFace);
  auto* title = new QLabel(QStringLiteral("Check For State/Province  & Zipcode/Postal Code Anomolies"), SetupFace);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setTextFormat(Qt::PlainText);
  setup->addWidget(title);
  auto* explain = new QLabel(QStringLiteral(
      "Each record's state or province is looked up in the State/Province file, and its zip or postal code "
      "compared with the range given there."), SetupFace);
  explain->setWordWrap(true);
  setup->addWidget(explain);
  IncludeBlank = new QCheckBox(QStringLiteral("Include records with blank State/Province or Zip/Postcode entries?"), SetupFace);
  IncludeBlank->setObjectName(QStringLiteral("IncludeBlank"));
  setup->addWidget(IncludeBlank);
  PerformButton = new QPushButton(QStringLiteral("Perform Check Now"), SetupFace);
  PerformButton->setObjectName(QStringLiteral("PerformButton"));
  PerformButton->setDefault(true);
  setup->addWidget(PerformButton);
  connect(PerformButton, &QPushButton::clicked, this, &TStateZipCheck::PerformButtonClick);

  Results = new ResultsFace(dataSet_, QString::fromLatin1(kResultsText), this);
  EditButton = Results->addButton(QStringLiteral("&Edit"), "EditButton");
  SaveButton = Results->addButton(QStringLiteral("&Save"), "SaveButton");
  CancelEditButton = Results->addButton(QStringLiteral("&Cancel"), "CancelEditButton");
  TagButton = Results->addButton(QStringLiteral("&Tag"), "TagButton");
  TagAllButton = Results->addButton(QStringLiteral("Tag &All"), "TagAllButton");
  // Edit starts only on a current record (recno nonzero) in browse state, so an edit or insert
  // already under way is left as it is.
  connect(EditButton, &QPushButton::clicked, this, [this] {
    if (!EditButton->isEnabled()) return;
    if (dataSet_.recno() && dataSet_.state() == data::DataSet::State::Browse) dataSet_.edit();
  });
  // Only an edit under way is posted; the repaint makes the posted values show in the grid.
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.post();
    Results->Grid->viewport()->update();
  });
  connect(CancelEditButton, &QPushButton::clicked, this, [this] {
    if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.cancel();
    Results->Grid->viewport()->update();
  });
  connect(TagButton, &QPushButton::clicked, this, &TStateZipCheck::TagButtonClick);
  connect(TagAllButton, &QPushButton::clicked, this, &TStateZipCheck::TagAllButtonClick);
  connect(Results->Grid, &RecordGrid::taggedDoubleClicked, this, &TStateZipCheck::TagButtonClick);
  // A file open for viewing can be checked; its records stay as they are.
  if (dataSet_.active() && dataSet_.table().readOnly())
    for (QPushButton* b : {EditButton, SaveButton, CancelEditButton, TagButton, TagAllButton}) b->setEnabled(false);
  Results->hide();

  TableFace = new QWidget(this);
  TableFace->setObjectName(QStringLiteral("TableFace"));
  tableRows_ = new QVBoxLayout(TableFace);
  tableRows_->addWidget(new QLabel(QStringLiteral("Make changes to the State/Province file to best reflect your country"), TableFace));
  StateGrid = nullptr;
  auto* rowButtons = new QHBoxLayout;
  DeleteRowButton = new QPushButton(QStringLiteral("Delete"), TableFace);
  SaveRowButton = new QPushButton(QStringLiteral("Save"), TableFace);
  UndoRowButton = new QPushButton(QStringLiteral("Undo"), TableFace);
  AddRowButton = new QPushButton(QStringLiteral("Add"), TableFace);
  DeleteRowButton->setObjectName(QStringLiteral("DeleteRowButton"));
  SaveRowButton->setObjectName(QStringLiteral("SaveRowButton"));
  UndoRowButton->setObjectName(QStringLiteral("UndoRowButton"));
  AddRowButton->setObjectName(QStringLiteral("AddRowButton"));
  for (QPushButton* b : {DeleteRowButton, SaveRowButton, UndoRowButton, AddRowButton}) {
    b->setAutoDefault(false);
    rowButtons->addWidget(b);
  }
  tableRows_->addLayout(rowButtons);
  // A recno of 0 means no current row. An edit under way on the row is cancelled first, so the row
  // is deleted as stored rather than posted.
  connect(DeleteRowButton, &QPushButton::clicked, this, [this] {
    if (!csz_ || csz_->recno() == 0) return;
    if (csz_->state() != data::DataSet::State::Browse) csz_->cancel();
    csz_->deleteRecord();
    StateGrid->reload();
  });
  connect(SaveRowButton, &QPushButton::clicked, this, [this] {
    if (csz_ && csz_->state() != data::DataSet::State::Browse) csz_->post();
    if (StateGrid) StateGrid->reload();
  });
  connect(UndoRowButton, &QPushButton::clicked, this, [this] {
    if (csz_ && csz_->state() != data::DataSet::State::Browse) csz_->cancel();
    if (StateGrid) StateGrid->reload();
  });
  connect(AddRowButton, &QPushButton::clicked, this, [this] {
    if (!csz_) return;
    // A row being edited is posted before the insert; when that post fails nothing is inserted, so
    // the values typed there stay.
    if (csz_->state() != data::DataSet::State::Browse && !csz_->post()) return;
    csz_->insert();
    // The new row is written at once, blank, so that the grid can show it
    // and its cells be typed into.
    if (csz_->post()) {
      StateGrid->reload();
      // followRecord moves the grid onto the new blank row.
      StateGrid->followRecord();
    }
  });
  TableFace->hide();

  // Results and the table face get stretch 1, so whichever of them shows takes the spare height;
  // only one face shows at a time.
  rows()->insertWidget(0, SetupFace);
  rows()->insertWidget(1, Results, 1);
  rows()->insertWidget(2, TableFace, 1);
  Gauge->hide();
  StatusLabel->clear();
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  EditTableButton = new QPushButton(QStringLiteral("Edit State/Province File"), this);
  EditTableButton->setObjectName(QStringLiteral("EditTableButton"));
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  buttons()->insertWidget(0, CloseButton);
  buttons()->insertWidget(1, EditTableButton);
  buttons()->addWidget(HelpButton);
  // Cancel shows only while the check runs, and the gauge only then too.
  CancelButton->hide();
  connect(CloseButton, &QPushButton::clicked, this, &TStateZipCheck::CloseButtonClick);
  connect(EditTableButton, &QPushButton::clicked, this, &TStateZipCheck::EditTableButtonClick);
  keepTitleWhole(*this);
}

TStateZipCheck::~TStateZipCheck() {
  closeTable();
  dropIndex();
}

// The cursor goes back to record order before the index is destroyed, since the index's order
// number stops being valid. An inactive data set has no cursor to reset.
void TStateZipCheck::dropIndex() {
  if (!index_) return;
  if (dataSet_.active()) dataSet_.cursor().setOrder(0);
  index_.reset();
}

void TStateZipCheck::PerformButtonClick() {
  // The ranges are read before anything is shown as running: a table that
  // cannot be read stops the check here.
  StateRanges ranges;
  {
    // The state table is opened in an environment and data set of their own, which are closed at
    // the end of the block, before the check starts.
    xbase::Environment env;
    data::DataSet csz(env);
    if (!data::openStateTable(csz)) return;
    try {
      ranges = StateRanges::read(csz.table());
    } catch (const xbase::Error& e) {
      platform::prompts().error(std::string("Unable to open CSZ.DBF: ") + e.what());
      return;
    }
  }
  // Unusable rows are reported, but the check still goes on without them.
  const std::vector<std::string> problems = ranges.problems();
  if (!problems.empty()) {
    std::string text = "The State/Province file has rows that cannot be checked against:";
    for (const std::string& p : problems) text += "\r\n" + p;
    text += "\r\nThese rows are not used: records of their states that no other row covers will be reported. "
            "Use \"Edit State/Province File\" to correct them.";
    platform::prompts().info(text);
  }
  HelpButton->hide();
  CloseButton->hide();
  SetupFace->hide();
  EditTableButton->hide();
  CancelButton->show();
  Gauge->setValue(0);
  Gauge->show();
  count_ = 0;
  StatusLabel->setText(QString::fromStdString(stateZipCountText(0)));
  bool failed = false;
  try {
    // An earlier run's index is dropped before a new one is made at the same name.
    dropIndex();
    // The folder of a file open for viewing may take no new file, and one
    // that others may write in may hold a name they placed there: the
    // index then goes to the home.
    const std::string folder = dataSet_.table().readOnly() || othersMayWriteIn(platform::folderOf(dataSet_.path()))
                                   ? platform::homeFolder()
                                   : platform::folderOf(dataSet_.path());
    // The index starts empty; its constructor throws xbase::Error when it cannot be created, which
    // lands in the catch below.
    index_ = std::make_unique<TempIndex>(dataSet_.table(), folder + kStateZipIndexName, kStateZipIndexExpression);
    // Record order makes the pass visit every record, not only those of an order set before.
    dataSet_.cursor().setOrder(0);
    const bool blank = IncludeBlank->isChecked();
    // The records found go into the index at once, as the duplicate check's.
    std::vector<uint32_t> found;
    // The task only collects record numbers; they are written to the index in one pass afterwards.
    runTask([&](xbase::Progress& progress) {
      count_ = findStateZipProblems(dataSet_.cursor(), ranges, blank, [&](uint32_t r) { found.push_back(r); }, &progress).count;
    });
    index_->addAll(found);
  } catch (const xbase::Error& e) {
    failed = true;
    dropIndex();
    platform::prompts().error(std::string("The state and zip check stopped: ") + e.what());
  }
  Gauge->hide();
  CancelButton->hide();
  EditTableButton->show();
  HelpButton->show();
  CloseButton->show();
  if (failed) {
    SetupFace->show();
    return;
  }
  // The label keeps the count text, but it is hidden while the results face shows.
  StatusLabel->setText(QString::fromStdString(stateZipCountText(count_)));
  StatusLabel->hide();
  // With the index as the controlling order, the grid lists only the records found, and first()
  // stands on the first of them.
  dataSet_.cursor().setOrder(index_->orderNumber());
  dataSet_.first();
  // The fields in question come right after the name, wide enough for
  // their headings, so that they are in view at the opening size.
  RecordGridModel& model = *Results->Grid->model();
  // at counts how many of Tagged, LNAME and FNAME the grid has. With Tagged and LNAME but no
  // FNAME, at is 2, so STATE moves to column 2 and ZIP to column 3.
  int at = 0;
  for (const char* name : {"Tagged", "LNAME", "FNAME"})
    if (std::find(model.columns().begin(), model.columns().end(), name) != model.columns().end()) ++at;
  model.moveColumn("STATE", at);
  model.moveColumn("ZIP", at + 1);
  // The grid is reloaded before the widths are fitted, and the columns are looked up again because
  // the moves changed their positions.
  Results->Grid->reload();
  for (const char* name : {"STATE", "ZIP"}) {
    const auto& columns = model.columns();
    const auto it = std::find(columns.begin(), columns.end(), name);
    if (it != columns.end()) Results->Grid->resizeColumnToContents(int(it - columns.begin()));
  }
  Results->show();
  recentre(*this);
}

// Also reached from a double-click in the grid, hence the enabled check; the repaint shows the
// changed tag.
void TStateZipCheck::TagButtonClick() {
  if (!TagButton->isEnabled()) return;
  if (tags_.toggle) tags_.toggle();
  Results->Grid->viewport()->update();
}

void TStateZipCheck::TagAllButtonClick() {
  if (!TagAllButton->isEnabled()) return;
  // The question defaults to no.
  if (!platform::prompts().ask("TAG ALL", "Tag all records with questionable state or zipcodes?", false)) return;
  if (tags_.tagAll) tags_.tagAll();
  // Every row's tag may have changed, so the whole grid is reloaded.
  Results->Grid->reload();
}

void TStateZipCheck::EditTableButtonClick() {
  // closeTable posts an edit under way, so rows typed into are kept when editing stops.
  if (csz_) {  // "Stop Editing"
    closeTable();
    TableFace->hide();
    EditTableButton->setText(QStringLiteral("Edit State/Province File"));
    CancelButton->setEnabled(true);
    if (faceBeforeTable_) faceBeforeTable_->show();
    // The face comes back at the size it had (the user's, when resized).
    if (layout()) layout()->activate();  // the table face's minimum size no longer holds
    if (sizeBeforeTable_.isValid()) resize(sizeBeforeTable_);
    return;
  }
  csz_ = std::make_unique<data::DataSet>(cszEnv_);
  cszEnv_.deleted = true;
  // csz_ is reset on failure, so stateTable() stays null and the button keeps its text.
  if (!data::openStateTable(*csz_)) {
    csz_.reset();
    platform::prompts().info("Unable to open CSZ.DBF");
    return;
  }
  try {
    csz_->cursor().setOrder("STATE");
  } catch (const xbase::Error&) {
    // Without its tag the table is shown in record order.
  }
  csz_->first();
  StateGrid = new RecordGrid(*csz_, {"NAME", "STATE", "LOW_ZIP", "HIGH_ZIP"}, TableFace);
  StateGrid->setObjectName(QStringLiteral("StateGrid"));
  StateGrid->model()->setHeadings({{"NAME", "State or Province"},
                                   {"STATE", "Abbreviation"},
                                   {"LOW_ZIP", "Starting Zip/Post"},
                                   {"HIGH_ZIP", "Ending Zip/Post"}});
  // Rows are headed by record number: the message about a bad row names it so.
  StateGrid->model()->setRecordNumbers(true);
  // The grid goes between the heading label and the row buttons, with stretch 1.
  tableRows_->insertWidget(1, StateGrid, 1);
  StateGrid->reload();
  fitStateGrid();
  // The size and the face showing are saved before the table face shows, so Stop Editing can bring
  // both back.
  sizeBeforeTable_ = size();
  faceBeforeTable_ = Results->isVisible() ? static_cast<QWidget*>(Results) : SetupFace;
  faceBeforeTable_->hide();
  CancelButton->setEnabled(false);
  EditTableButton->setText(QStringLiteral("Stop Editing"));
  TableFace->show();
  recentre(*this);
}

void TStateZipCheck::fitStateGrid() {
  // Every column as wide as its heading and widest entry, the grid as wide
  // as its columns: no name cut short beside an empty stretch.
  StateGrid->resizeColumnsToContents();
  // The last column stretches into any width left over.
  StateGrid->horizontalHeader()->setStretchLastSection(true);
  // The width is the row-number header, both frames, the scroll bar and every column. With a 40
  // header, frames of 1, a 15 scroll bar and columns totalling 450, that gives 507; any total
  // below 480 becomes 480.
  int width = StateGrid->verticalHeader()->sizeHint().width() + 2 * StateGrid->frameWidth() +
              StateGrid->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < StateGrid->model()->columnCount(); ++c) width += StateGrid->columnWidth(c);
  StateGrid->setMinimumSize(std::max(480, width), 220);
}

void TStateZipCheck::closeTable() {
  if (!csz_) return;
  // The pending edit is posted and the grid, which reads csz_, is deleted before the data set
  // closes; a null StateGrid marks the face closed.
  if (csz_->state() != data::DataSet::State::Browse) csz_->post();
  delete StateGrid;
  StateGrid = nullptr;
  csz_->close();
  csz_.reset();
}

void TStateZipCheck::CloseButtonClick() {
  // Closing is refused while the check runs; an edit under way in the address file is posted
  // first.
  if (running()) return;
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.post();
  closeTable();
  dropIndex();
  accept();
}

void TStateZipCheck::closeEvent(QCloseEvent* event) {
  // A close while the check runs is ignored and handled as Cancel instead.
  if (running()) {
    event->ignore();
    CancelButtonClick();
    return;
  }
  closeTable();
  dropIndex();
  QDialog::closeEvent(event);
}

}  // namespace maintenance
