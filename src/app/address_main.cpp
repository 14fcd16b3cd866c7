#include "address_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "data/address_file.h"
#include "hand_over.h"
#include "help_hub.h"
#include "help_windows.h"
#include "new_database_dialogs.h"
#include "preferences_dialog.h"
#include "maintenance/reindex_windows.h"
#include "maintenance/undo_store.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "print/printers.h"
#include "platform/prompts.h"
#include "platform/three_way_question.h"
#include "platform/window_placement.h"
#include "xbase/error.h"
#include "xbase/index_set.h"
#include "platform/counted.h"

namespace app {

namespace {

QString fromFile(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

}  // namespace

TAddressMain::TAddressMain(QWidget* parent) : QMainWindow(parent), table_(std::make_unique<data::DataSet>(env_)) {
  clock_.start();
  setObjectName(QStringLiteral("TAddressMain"));
  setAcceptDrops(true);
  setFont(QFont(QStringLiteral("Arial")));
  table_->declare(data::DataSet::addressRecordView());
  table_->onDataChange = [this](data::DataSet&) {
    refreshRecord();
    if (table_->state() == data::DataSet::State::Browse) refreshMemo();
    UpdateFilterStatus();
  };
  table_->afterEdit = [this](data::DataSet&) {
    if (recordEventsOn_) {
      recordUndo_.rememberBefore(*table_);
      SetButtons();
    }
  };
  table_->afterInsert = [this](data::DataSet&) {
    if (recordEventsOn_) {
      SetButtons();
      edits["LNAME"]->setFocus();
    }
  };
  table_->afterPost = [this](data::DataSet&) {
    if (recordEventsOn_) SetButtons();
    restoreTabStops();
  };
  table_->afterCancel = [this](data::DataSet&) {
    SetButtons();
    restoreTabStops();
  };

  buildMenus();
  buildToolbar();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  NoDataPanel = new QLabel(QStringLiteral("Please Open or Create a Quillvane Address file"), central);
  NoDataPanel->setAlignment(Qt::AlignCenter);
  NoDataPanel->setObjectName(QStringLiteral("NoDataPanel"));
  RecordArea = buildRecordArea();
  ButtonRow = buildButtonRow();
  WelcomePanel = buildWelcomePanel(central);
  WelcomePanel->setVisible(false);
  layout->addWidget(NoDataPanel, 1);
  layout->addWidget(WelcomePanel, 1);
  layout->addWidget(RecordArea, 1);
  layout->addWidget(ButtonRow);
  setCentralWidget(central);
  FilterStatus = new QLabel(this);
  SortStatus = new QLabel(this);
  // A long list of letters ends in "…" at the window's edge (the tip has it
  // all) rather than widening the window.
  ClosestFormStatus = new ElidedLabel(this);
  ClosestFormStatus->setObjectName(QStringLiteral("ClosestFormStatus"));
  statusBar()->addWidget(FilterStatus, 1);
  statusBar()->addWidget(SortStatus, 1);
  statusBar()->addWidget(ClosestFormStatus, 3);
  FilterStatus->clear();
  SortStatus->clear();
  ClosestFormStatus->setVisible(false);
  // The window's floor is its contents at their largest (every field and
  // button shown), so that showing or hiding a control never makes the
  // window change its own size.
  for (QWidget* w : {RecordArea, ButtonRow, static_cast<QWidget*>(SaveButton), static_cast<QWidget*>(CancelButton),
                     static_cast<QWidget*>(ClearFilterButton)})
    w->setVisible(true);
  layout->activate();
  QMainWindow::layout()->activate();
  QSize floor = minimumSizeHint();
  // The empty file's panel stands in the record area's place; the floor
  // holds either, so that opening a file does not grow a window just shown.
  RecordArea->setVisible(false);
  WelcomePanel->setVisible(true);
  layout->activate();
  QMainWindow::layout()->activate();
  floor = floor.expandedTo(minimumSizeHint());
  WelcomePanel->setVisible(false);
  setMinimumSize(floor);
  resize(minimumSize().expandedTo(QSize(760, 560)));
  // No file yet: the "no data" panel alone.
  NoDataPanel->setVisible(true);
  WelcomePanel->setVisible(false);
  RecordArea->setVisible(false);
  ButtonRow->setVisible(false);
  setWindowTitle(QStringLiteral("Quillvane"));
  // A menu command is the user going on to something else: the note on the
  // letters of the last save has had its say.
  for (QMenu* menu : findChildren<QMenu*>()) connect(menu, &QMenu::triggered, this, [this] { clearApproximated(); });
  // Every key for this window passes here first, whichever control has the focus.
  qApp->installEventFilter(this);
  HelpHub::install();
}

void TAddressMain::guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const xbase::Error& e) {
    engineFailed(e.what());
  }
}

void TAddressMain::engineFailed(const std::string& message) {
  // Whatever the failed command had started is undone before the user is told.
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  recordEventsOn_ = true;
  try {
    while (table_->controlsDisabled()) table_->enableControls();
  } catch (const xbase::Error&) {
  }
  platform::prompts().error(message);
  try {
    refreshRecord();
    SetButtons();
  } catch (const xbase::Error&) {
    // The view cannot be counted; the buttons keep their state.
  }
}

TAddressMain::~TAddressMain() = default;

void TAddressMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstActivation_ || placementRestored_) return;
  // The placement before the window appears, so that it appears there; the
  // rest once it is on the screen, so that a question about the file to
  // open (a missing index) shows over the window it belongs to.
  restoreWindowPlacement();
  QMetaObject::invokeMethod(this, [this] { guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TAddressMain::restoreWindowPlacement() {
  placementRestored_ = true;
  platform::restoreWindowPlacement(*this, settings_, "TAddressMain", platform::PlacementKind::MainWindow);
}

void TAddressMain::FormActivate() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  if (!placementRestored_) restoreWindowPlacement();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  setWindowTitle(QStringLiteral("Quillvane"));
  recordEventsOn_ = true;
  filter_.userFilter.clear();
  LoadPreferences();
  env_.deleted = true;

  std::vector<std::string> recent = data::readRecentFiles(settings_);
  // What a run before this one left of a bulk change: the file it was made
  // on is the one opened, so that it can be undone.
  if (!undo_) undo_ = std::make_unique<maintenance::UndoStore>();
  const std::string undoNotice = undo_->recover();
  // A file the user named is the one opened; a kept bulk change of another
  // file waits to be offered back on its own file.
  if (!fileAtStart_.isEmpty()) openChosenFile(fileAtStart_);
  if (!table_->active()) {
    if (!undo_->file().empty() && xbase::fileExists(undo_->file())) {
      OpenQVWDBF(fromFile(undo_->file()));
    } else if (!recent.empty()) {
      OpenQVWDBF(fromFile(recent.front()));
    } else {
      const std::string dflt = platform::pathNoCase(platform::dataFolder(), "add0001.DBF");
      if (xbase::fileExists(dflt) || data::createAddressFile(dflt, data::readFieldWidths(settings_)))
        OpenQVWDBF(fromFile(dflt));
    }
  }
  if (table_->active()) ApplyFilter();
  rebuildRecentMenu();
  SetButtons();
  if (!undoNotice.empty()) platform::prompts().info(undoNotice);
  if (!print::printerInstalled())
    platform::prompts().info("There are no installed printers.\r\nUnable to perform printer related operations");
  // The getting-started window opens once the activation has finished.
  if (!prefs_.gettingStartedOff) QMetaObject::invokeMethod(this, &TAddressMain::GettingStartedClick, Qt::QueuedConnection);
}

void TAddressMain::GettingStartedClick() {
  // Each step runs once the window has closed, so that what it opens stands
  // over the main window.
  std::function<void()> next;
  auto later = [&next](std::function<void()> step) { return [&next, step] { next = step; }; };
  TGettingStarted::Steps steps;
  steps.importAddresses = later([this] { ImportAddresses(); });
  steps.addAddress = later([this] { guarded([this] { AddButtonClick(); }); });
  steps.printLabels = later([this] { mnuPrintLabelsClick(); });
  steps.envelopes = later([this] { mnuPrintEnvelopesClick(); });
  steps.letters = later([this] { mnuPrintLettersClick(); });
  bool keepsRecord = false;
  steps.help = [&next, &keepsRecord, this] {
    keepsRecord = true;
    next = [this] { showHelp(this, QStringLiteral("using-help.html")); };
  };
  {
    TGettingStarted window(settings_, steps, this);
    platform::runModal(window);
  }
  // The window can be opened from the Help menu while an address is being
  // typed: a step that leaves the record asks about it first.
  if (next && !keepsRecord && !settleEdit()) return;
  if (next) next();
}

void TAddressMain::LoadPreferences() {
  prefs_ = data::loadPreferences(settings_);
  table_->setTagIdentifier(prefs_.tagIdentifier);
}

bool TAddressMain::OpenQVWDBF(const QString& path) {
  if (path.isEmpty()) return false;
  // What was kept of a bulk change belongs to the file it was made on and
  // stays while another file is open: back on that file it can be undone
  // (a Delete All is the only way back to those records). The next bulk
  // change, on whichever file, replaces it.
  recordUndo_.clear();
  table_->disableControls();
  countKey_ = {};
  if (table_->active()) table_->cursor().setQuery("");
  bool valid = false;
  const std::string file = path.toLocal8Bit().toStdString();
  bool opened = data::openAddressFile(*table_, file, valid);
  indexValid_ = valid;
  try {
    // A file opened for viewing cannot be rebuilt; it is shown as it is.
    if (opened && !valid && !readOnly() && !offerRebuild()) table_->close();
    OnOpenQVWFile(table_->active());
  } catch (const xbase::Error& e) {
    // A damaged first record (or a rebuild that failed) is told; the rest of
    // the open still runs, so the window and the recently used list agree.
    platform::prompts().error(e.what());
  }
  table_->enableControls();
  QApplication::processEvents();
  if (opened) {
    putOnTopOfRecent(path);
    currentFile_ = path;
  } else {
    currentFile_.clear();
  }
  // The title names a file only while it is open.
  setWindowTitle(table_->active()
                     ? QStringLiteral("Quillvane - ") + path + (readOnly() ? QStringLiteral(" (read-only)") : QString())
                     : QStringLiteral("Quillvane"));
  memoFound_ = false;
  FindNextButton->setVisible(false);
  SetButtons();
  return opened;
}

bool TAddressMain::offerRebuild() {
  const std::string file = table_->path();
  if (!platform::prompts().ask("Warning", "The index file for " + file + "\r\nis missing or invalid. Rebuild now?", false))
    return false;
  return rebuildIndex(true);
}

bool TAddressMain::rebuildIndex(bool atOnce) {
  const std::string file = table_->path();
  // The rebuild removes deleted records for good, and with them what the
  // kept bulk change could bring back: the user hears it before choosing.
  if (!atOnce && undo_ && undo_->available(file) &&
      !platform::prompts().ask("Rebuild Indexes",
                               "Rebuilding the indexes removes deleted records for good; \"Undo last bulk change\" (" +
                                   undo_->description() + ") can then no longer bring back records it deleted.\r\n\r\n"
                                   "Rebuild anyway?",
                               true))
    return indexValid_;
  maintenance::TQVReindex reindex(*table_, this,
                                  atOnce ? maintenance::TQVReindex::Start::AtOnce : maintenance::TQVReindex::Start::OnReindex);
  // The index of a file whose bulk change is kept (one a crash cut short
  // among them) is written anew around its deleted records, so that
  // "Undo last bulk change" can still bring them back.
  if (atOnce && undo_ && undo_->available(file)) reindex.keepDeletedRecords();
  const uint32_t countBefore = table_->active() ? table_->table().recordCount() : 0;
  platform::runModal(reindex);
  // Cancelled before "Reindex": nothing was touched.
  if (!reindex.started()) return indexValid_;
  // A pack that removed records gives the rest new numbers: a kept bulk
  // change no longer fits. One that removed none (the index of a change
  // cut short, rebuilt before its undo) leaves every number as it was.
  if (undo_ && (!table_->active() || table_->table().recordCount() != countBefore)) undo_->clear();
  recordUndo_.clear();
  // A rebuild that could not finish says why (the file is left as it was).
  if (!reindex.failure().empty()) platform::prompts().error(reindex.failure());
  // Opened afresh, the file is judged by what is on disk now, not by what
  // was found wrong with it when it was first opened.
  bool valid = false;
  if (reindex.succeeded() && data::openAddressFile(*table_, file, valid)) indexValid_ = valid;
  else indexValid_ = table_->active() && data::checkValidIndex(table_->table());
  return indexValid_;
}

bool TAddressMain::mayWrite() {
  if (!table_->active()) return false;
  if (readOnly()) {
    platform::prompts().beep();
    return false;
  }
  if (data::checkValidIndex(table_->table())) return true;
  // Nothing is written through an index that does not match the records.
  if (!offerRebuild()) return false;
  SetCurrentOrder(currentOrder_);
  ApplyFilter();
  table_->first();
  SetButtons();
  return false;
}

void TAddressMain::OnOpenQVWFile(bool open) {
  clearApproximated();
  NoDataPanel->setVisible(!open);
  RecordArea->setVisible(open);
  ButtonRow->setVisible(open);
  if (!open) {
    table_->close();
    setWindowTitle(QStringLiteral("Quillvane"));
    currentOrder_.clear();
    orderName_.clear();
    SortStatus->clear();  // no order chosen without a file
    return;
  }
  SetOrderTo(QStringLiteral("Last Name"));
  ApplyFilter();
  table_->first();
}

uint32_t TAddressMain::ApplyFilter() {
  if (!table_->active()) return 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  uint32_t n = data::applyFilter(filter_, table_->cursor(), prefs_.tagIdentifier);
  // A record the new query leaves out is not shown as though it were in view.
  if (table_->state() == data::DataSet::State::Browse && table_->recno() != 0 &&
      !table_->cursor().visible(table_->recno()))
    table_->first();
  if (!filter_.userFilter.empty()) {  // the count just made is the status line's
    countKey_ = {table_->table().changeCount(), table_->cursor().query() + "|" + table_->path()};
    viewCount_ = n;
  }
  QApplication::restoreOverrideCursor();
  return n;
}

uint32_t TAddressMain::ApplyFilterKeepingDeleted() {
  const data::FilterState kept = filter_;
  const uint32_t n = ApplyFilter();
  if (n == 0 && !kept.userFilter.empty() && table_->active()) {
    filter_ = kept;
    try {
      table_->cursor().setQuery(data::engineQuery(filter_.userFilter));
    } catch (const xbase::Error&) {
      ApplyFilter();
    }
  }
  return n;
}

void TAddressMain::putOnTopOfRecent(const QString& path) {
  std::vector<std::string> list{path.toLocal8Bit().toStdString()};
  for (const std::string& p : data::readRecentFiles(settings_))
    if (list.size() < 4 && p != list.front()) list.push_back(p);
  data::writeRecentFiles(settings_, list);
  rebuildRecentMenu();
}

void TAddressMain::rebuildRecentMenu() {
  for (QAction* a : recentEntries) {
    FileMenu->removeAction(a);
    a->deleteLater();
  }
  recentEntries.clear();
  int number = 0;
  for (const std::string& p : data::readRecentFiles(settings_)) {
    QString path = fromFile(p);
    // Numbered for the keyboard; an "&" in the path is shown, not taken as a key.
    QString shown = path;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = FileMenu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(shown));
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    recentEntries.push_back(a);
  }
}

void TAddressMain::openRecent(const QString& path) {
  QString previous = table_->active() ? currentFile_ : QString();
  OpenQVWDBF(path);
  if (!table_->active() && !previous.isEmpty()) OpenQVWDBF(previous);
  SetButtons();
}

void TAddressMain::mnuOpenClick() {
  QFileDialog dialog(this, QStringLiteral("Open Address DataBase"), QString::fromStdString(platform::dataFolder()),
                     QStringLiteral("DBF Files (*.dbf *.DBF)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("DBF"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (platform::runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    openChosenFile(dialog.selectedFiles().first());
  }
  SetButtons();
}

void TAddressMain::openChosenFile(const QString& file) {
  if (!file.toUpper().endsWith(QStringLiteral(".DBF"))) platform::prompts().info("Must be a DBF file");
  else OpenQVWDBF(file);
}

void TAddressMain::openGivenFile(const QString& path) {
  if (firstActivation_ || editing_ || QApplication::activeModalWidget()) {
    QTimer::singleShot(250, this, [this, path] { openGivenFile(path); });
    return;
  }
  guarded([&] { openChosenFile(path); });
  SetButtons();
}

QString TAddressMain::GetDatabasePath() const {
  return table_->active() ? QString::fromStdString(data::databasePath(*table_)) : QString();
}

void TAddressMain::SetButtons() {
  const bool A = table_->active();
  const bool E = A && (table_->state() == data::DataSet::State::Edit || table_->state() == data::DataSet::State::Insert);
  const bool R = A && table_->recno() != 0;
  const bool N = A && !E && R;
  const bool filtered = !filter_.userFilter.empty();
  const bool RO = readOnly();
  if (E != editing_) swappedAt_ = clock_.elapsed();
  if (E && !editing_) clearApproximated();  // a new edit: nothing changed in it yet
  editing_ = E;
  auto enable = [this](const QString& caption, bool on) {
    if (auto it = actions.find(caption); it != actions.end()) it->second->setEnabled(on);
  };
  EditMenu->setEnabled(A);
  for (const char* c : {"Rebuild Indexes for this file", "Import from ASCII File", "Import from DBF File"}) enable(c, A);
  for (QWidget* w : std::initializer_list<QWidget*>{SearchButton, BrowseButton, EditButton, DeleteButton, FirstButton,
                                                    PrevButton, NextButton, LastButton, LettersButton,
                                                    EnvelopesButton, ReportsButton})
    w->setEnabled(N);
  // Without records it still answers, saying why there is nothing to print.
  LabelsButton->setEnabled(A && !E);
  for (const char* c : {"Search", "Browse", "Edit", "Delete", "Export ", "Create a Duplicate Record (Clone)"})
    enable(c, N);
  SortMenu->setEnabled(N);
  PrintMenu->setEnabled(N);
  // An emptied view still lets the last bulk change be undone.
  const bool undoable = A && !E && !RO && undo_ && undo_->available(table_->table());
  UtilitiesMenu->setEnabled(N || undoable);
  for (QAction* a : UtilitiesMenu->actions())
    if (!a->isSeparator()) a->setEnabled(a == mnuUndoBulkChange ? undoable : N);
  AddButton->setEnabled(A && !E && !RO);
  enable("Add", A && !E && !RO);
  enable("Undo", A && !E && !RO && recordUndo_.available());
  // An empty file says how to fill it, where its empty fields would stand (the
  // button row stays where it is); a filter matching nothing is no empty file.
  const bool welcome = A && !E && !R && !filtered;
  WelcomePanel->setVisible(welcome);
  RecordArea->setVisible(A && !welcome);
  WelcomeAddButton->setEnabled(A && !E && !RO);
  WelcomeImportButton->setEnabled(A && !E && !RO);
  // A file open for viewing takes no command that writes.
  for (QWidget* w : {EditButton, DeleteButton}) w->setEnabled(w->isEnabled() && !RO);
  Tagged->setEnabled(!RO);
  // New tags are written to the file: none on a file open for viewing.
  enable("Clear Tags", !RO);
  if (RO)
    for (const char* c : {"Edit", "Delete", "Create a Duplicate Record (Clone)", "Tag All Filter Matches",
                          "Rebuild Indexes for this file", "Import from ASCII File", "Import from DBF File",
                          "Import from Quillvane 1.x DBF", "Import from Quillvane 2.x DBF", "Convert Case",
                          "Delete Records", "Search & Replace Field Values", "Standardize Addresses"})
      enable(c, false);
  for (QWidget* w : {static_cast<QWidget*>(DialButton1), static_cast<QWidget*>(DialButton2),
                     static_cast<QWidget*>(SearchMemoButton)})
    w->setVisible(N);
  if (E) FindNextButton->setVisible(false);
  SaveButton->setVisible(E);
  SaveButton->setEnabled(E);
  CancelButton->setVisible(E);
  CancelButton->setEnabled(E);
  for (QWidget* w : {AddButton, EditButton, DeleteButton, ExitButton}) w->setVisible(!E);
  ClearFilterButton->setVisible(filtered);
  ClearFilterButton->setEnabled(filtered && !E);
  for (const char* c : {"Save Filter", "Clear Filter"}) enable(c, filtered);
  enable("Tag All Filter Matches", filtered && !RO);
  // A new filter moves to another record: not while one is being edited.
  FilterButton->setEnabled((filtered || N) && !E);
  enable("Set Filter", (filtered || N) && !E);
  // The print commands hand the file to their windows: their shortcuts are
  // off while editing, as their buttons are.
  for (const char* c : {"Print Labels", "Print Letters", "Print Envelopes", "Print Reports", "Print Current Record"})
    enable(c, A && !E);
  // Ctrl+Up and Ctrl+Down are no caret keys of a line: while editing they
  // would reach the Record menu's moves.
  for (const char* c : {"First", "Previous", "Next", "Last"}) enable(c, A && !E);
  RecordMenu->setEnabled(A && !E);
  FileMenu->setEnabled(!E);
  mnuExit->setEnabled(!E);
  if (E) {
    QWidget* focus = QApplication::focusWidget();
    bool inRecord = focus == MemoEdit;
    for (auto& [name, edit] : edits) inRecord |= focus == edit;
    if (!inRecord) edits["LNAME"]->setFocus();
  }
  for (auto& [name, edit] : edits) edit->refresh();
  MemoEdit->setReadOnly(!A || RO);
  UpdateFilterStatus();
}

bool TAddressMain::secondClickOfSwap() {
  // The press of the click being handled came after the swap, and soon after
  // it. A press counts for its own click only (an access key has none).
  const bool second = rowPressedAt_ >= 0 && rowPressedAt_ >= swappedAt_ &&
                      rowPressedAt_ - swappedAt_ < QApplication::doubleClickInterval();
  rowPressedAt_ = -1;
  return second;
}

void TAddressMain::UpdateFilterStatus() {
  if (!table_->active()) {
    FilterStatus->setVisible(false);
    return;
  }
  FilterStatus->setVisible(true);
  // Counting is a pass over the file: done again only when the records or the query changed.
  const auto key = std::make_pair(table_->table().changeCount(), table_->cursor().query() + "|" + table_->path());
  if (key != countKey_) {
    countKey_ = key;
    viewCount_ = table_->cursor().count();
  }
  uint32_t n = viewCount_;
  if (!filter_.userFilter.empty())
    FilterStatus->setText(QString::fromStdString(platform::counted(n, "filter match", "filter matches")));
  else if (n > 0) FilterStatus->setText(QString::fromStdString(platform::counted(n, "record")) + QStringLiteral(" (no filter)"));
  else FilterStatus->setText(QStringLiteral("No records"));
}

void TAddressMain::refreshRecord() {
  for (auto& [name, edit] : edits) edit->refresh();
  Tagged->setChecked(table_->active() && table_->text("Tagged") == "Yes");
}

void TAddressMain::refreshMemo() {
  memoLoading_ = true;
  MemoEdit->setPlainText(table_->active() ? fieldText(*table_, QStringLiteral("MEMO")) : QString());
  MemoEdit->setPlaceholderText(table_->active() && table_->unreadable("MEMO")
                                   ? QStringLiteral("The memo of this record cannot be read.")
                                   : QString());
  memoLoading_ = false;
}

void TAddressMain::mnuNewClick() {
  TNewDataBaseName dialog(QString::fromStdString(data::defaultNewFileName(platform::dataFolder())), settings_, this);
  if (platform::runModal(dialog) == QDialog::Accepted) {
    const std::string path = platform::dataFolder() + dialog.name().toStdString() + ".DBF";
    if (xbase::fileExists(platform::pathNoCase(platform::dataFolder(), dialog.name().toStdString() + ".DBF"))) {
      platform::prompts().info("That file already exists.Please select another name");
    } else if (data::createAddressFile(path, dialog.widths())) {
      table_->close();
      OpenQVWDBF(QString::fromStdString(path));
    }
  }
  SetButtons();
}

void TAddressMain::mnuRebuildIndexesClick() {
  if (!table_->active()) {
    platform::prompts().info("You need to have a database file open first");
    return;
  }
  {
    HandOver frame(*this, HandOver::SuspendControls);  // only the controls, for this command
    frame.after = [this] {
      if (!table_->active()) return;
      SetCurrentOrder(currentOrder_);
      // Declined, the rebuild leaves the deleted records and their undo: a
      // filter that matched only them stays.
      if (undo_ && undo_->available(table_->path())) ApplyFilterKeepingDeleted();
      else ApplyFilter();
      table_->first();
    };
    table_->cursor().setOrder(0);
    rebuildIndex();
  }
  if (!table_->active()) OnOpenQVWFile(false);
  SetButtons();
}

void TAddressMain::mnuPreferencesClick() {
  TPreferences dialog(settings_, this);
  platform::runModal(dialog);
  LoadPreferences();
}

void TAddressMain::SetExtraFields(bool visible) { table_->setExtraFields(visible); }

void TAddressMain::ExitClick() { close(); }

void TAddressMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // FormResize: a normal window reaching past the screen's right or bottom edge moves to 0 there.
  if (isMaximized() || isMinimized() || !screen()) return;
  QRect g = geometry(), s = screen()->availableGeometry();
  if (g.right() > s.right() && g.left() > 0) g.moveLeft(0);
  if (g.bottom() > s.bottom() && g.top() > 0) g.moveTop(0);
  if (g != geometry()) setGeometry(g);
}

bool TAddressMain::settleEdit() {
  // Typed data is not thrown away unasked: an edit in progress is saved,
  // dropped or kept open as the user says.
  if (!table_->active() || !editing_) return true;
  switch (platform::askYesNoCancel("Save", "Save changes to this record?")) {
    case platform::Answer::Yes:
      guarded([this] { SaveButtonClick(); });
      return !editing_;  // a failed save keeps the edit on the screen
    case platform::Answer::No:
      guarded([this] { CancelButtonClick(); });
      return !editing_;
    case platform::Answer::Cancel:
      break;
  }
  return false;
}

void TAddressMain::closeEvent(QCloseEvent* event) {
  if (!settleEdit()) {
    event->ignore();
    return;
  }
  if (table_->active()) {
    QApplication::processEvents();
    table_->cancel();
    table_->close();
    QApplication::processEvents();
  }
  platform::saveWindowPlacement(*this, settings_, "TAddressMain");
  event->accept();
}

}  // namespace app
