// The main window's menus, toolbar, record edits and button row, with the
// captions, shortcuts and hints the program's users know.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "address_main.h"
#include "data/blank_record.h"
#include "help_windows.h"
#include "toolbar_icons.h"
#include "platform/full_field.h"
#include "platform/modal.h"
#include "platform/prompts.h"

namespace app {

// Each menu entry is also filed in actions under its caption as shown, so the toolbar can trigger
// it by name; a later entry with the same shown caption replaces the earlier one there. Example:
// "Check && Repair &State and Zip Codes" is filed as "Check & Repair State and Zip Codes", and
// "&Export " as "Export " with its trailing space.
QAction* TAddressMain::entry(QMenu* menu, const QString& caption, const QKeySequence& shortcut) {
  QAction* a = menu->addAction(caption);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  // The caption as shown: "&&" stands for "&", a single "&" marks the access key.
  QString key = caption;
  // The doubled ampersand is parked on a control character first; otherwise removing the single
  // ones would take it too.
  key.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  key.remove(QLatin1Char('&'));
  key.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  actions[key] = a;
  return a;
}

// Builds every menu. Each entry is connected to the TAddressMain method for its command, and the
// Sort menu's entries share one handler that takes the sort name.
void TAddressMain::buildMenus() {
  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  connect(entry(FileMenu, QStringLiteral("&New Address Database")), &QAction::triggered, this, guard(&TAddressMain::mnuNewClick));
  connect(entry(FileMenu, QStringLiteral("&Open Address DataBase")), &QAction::triggered, this, guard(&TAddressMain::mnuOpenClick));
  // Ctrl+S is Search here; Alt+S saves while a record is being edited, through the key filter.
  connect(entry(FileMenu, QStringLiteral("&Browse"), QKeySequence(QStringLiteral("Ctrl+B"))), &QAction::triggered, this, guard(&TAddressMain::BrowseButtonClick));
  connect(entry(FileMenu, QStringLiteral("&Search"), QKeySequence(QStringLiteral("Ctrl+S"))), &QAction::triggered, this, guard(&TAddressMain::SearchButtonClick));
  // The four imports sit in a submenu; each is filed in actions under its full caption.
  QMenu* import = FileMenu->addMenu(QStringLiteral("&Import"));
  connect(entry(import, QStringLiteral("Import from &DBF File")), &QAction::triggered, this, &TAddressMain::mnuImportDBFClick);
  connect(entry(import, QStringLiteral("Import from &ASCII File")), &QAction::triggered, this, &TAddressMain::mnuImportASCIIClick);
  connect(entry(import, QStringLiteral("Import from Quillvane 1.x DBF")), &QAction::triggered, this, &TAddressMain::mnuImportOlder1Click);
  connect(entry(import, QStringLiteral("Import from Quillvane 2.x DBF")), &QAction::triggered, this, &TAddressMain::mnuImportOlder2Click);
  connect(entry(FileMenu, QStringLiteral("&Export ")), &QAction::triggered, this, &TAddressMain::mnuExportClick);
  FileMenu->addSeparator();
  // Ctrl+F opens the filter dialog; the toolbar's Filter button reaches the same entry by the name
  // "Set Filter".
  connect(entry(FileMenu, QStringLiteral("Set &Filter"), QKeySequence(QStringLiteral("Ctrl+F"))), &QAction::triggered, this, guard(&TAddressMain::FilterButtonClick));
  connect(entry(FileMenu, QStringLiteral("&Clear Filter")), &QAction::triggered, this, guard(&TAddressMain::ClearFilterClick));
  connect(entry(FileMenu, QStringLiteral("Sa&ve Filter")), &QAction::triggered, this, guard(&TAddressMain::mnuSaveFilterClick));
  connect(entry(FileMenu, QStringLiteral("&Restore Filter")), &QAction::triggered, this, guard(&TAddressMain::mnuRestoreFilterClick));
  FileMenu->addSeparator();
  connect(entry(FileMenu, QStringLiteral("Clear &Tags")), &QAction::triggered, this, guard(&TAddressMain::ClearTags1Click));
  connect(entry(FileMenu, QStringLiteral("Tag &All Filter Matches")), &QAction::triggered, this, guard(&TAddressMain::mnuTagAllFilterMatchesClick));
  FileMenu->addSeparator();
  connect(entry(FileMenu, QStringLiteral("Rebuil&d Indexes for this file")), &QAction::triggered, this, guard(&TAddressMain::mnuRebuildIndexesClick));
  connect(entry(FileMenu, QStringLiteral("Rebuild S&ystem File indexes")), &QAction::triggered, this, guard(&TAddressMain::mnuSystemReindexClick));
  connect(entry(FileMenu, QStringLiteral("&Preferences")), &QAction::triggered, this, guard(&TAddressMain::mnuPreferencesClick));
  FileMenu->addSeparator();
  // Kept in a member, as is mnuUndoBulkChange below; the other entries are reached only through
  // actions.
  mnuExit = entry(FileMenu, QStringLiteral("E&xit "));
  connect(mnuExit, &QAction::triggered, this, guard(&TAddressMain::ExitClick));
  FileMenu->addSeparator();

  // The Edit menu is not shown; its shortcuts act on the focused edit.
  EditMenu = new QMenu(QStringLiteral("Ed&it"), this);
  // Turns a QLineEdit member such as undo into a slot that calls it on whichever widget has the
  // focus; with the memo or nothing focused the slot does nothing, as neither is a QLineEdit.
  auto focused = [](auto method) {
    return [method] {
      if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) (edit->*method)();
    };
  };
  connect(entry(EditMenu, QStringLiteral("&Undo typing"), QKeySequence::Undo), &QAction::triggered, this, focused(&QLineEdit::undo));
  connect(entry(EditMenu, QStringLiteral("Cu&t"), QKeySequence::Cut), &QAction::triggered, this, focused(&QLineEdit::cut));
  connect(entry(EditMenu, QStringLiteral("&Copy"), QKeySequence::Copy), &QAction::triggered, this, focused(&QLineEdit::copy));
  connect(entry(EditMenu, QStringLiteral("&Paste"), QKeySequence::Paste), &QAction::triggered, this, focused(&QLineEdit::paste));
  // WidgetShortcut ties each shortcut to the menu's own widget, which never has the focus, so
  // Ctrl+Z, X, C and V stay with the focused field; the key filter also leaves these four to the
  // field.
  for (QAction* a : EditMenu->actions()) a->setShortcutContext(Qt::WidgetShortcut);

  // Ctrl+arrows move through the records; while no edit is open the key filter takes them before
  // any field does, and during an edit they stay with the fields.
  RecordMenu = menuBar()->addMenu(QStringLiteral("&Record"));
  connect(entry(RecordMenu, QStringLiteral("&First"), QKeySequence(QStringLiteral("Ctrl+Up"))), &QAction::triggered, this, guard(&TAddressMain::RecordFirstClick));
  connect(entry(RecordMenu, QStringLiteral("&Previous"), QKeySequence(QStringLiteral("Ctrl+Left"))), &QAction::triggered, this, guard(&TAddressMain::RecordPrevClick));
  connect(entry(RecordMenu, QStringLiteral("&Next"), QKeySequence(QStringLiteral("Ctrl+Right"))), &QAction::triggered, this, guard(&TAddressMain::RecordNextClick));
  connect(entry(RecordMenu, QStringLiteral("&Last"), QKeySequence(QStringLiteral("Ctrl+Down"))), &QAction::triggered, this, guard(&TAddressMain::RecordLastClick));
  connect(entry(RecordMenu, QStringLiteral("&Add")), &QAction::triggered, this, guard(&TAddressMain::AddButtonClick));
  connect(entry(RecordMenu, QStringLiteral("&Edit")), &QAction::triggered, this, guard(&TAddressMain::EditButtonClick));
  connect(entry(RecordMenu, QStringLiteral("&Delete")), &QAction::triggered, this, guard(&TAddressMain::DeleteButtonClick));
  connect(entry(RecordMenu, QStringLiteral("Copy To &Clipboard")), &QAction::triggered, this, guard(&TAddressMain::ToClipboard1Click));
  connect(entry(RecordMenu, QStringLiteral("Create a Duplicate &Record (Clone)")), &QAction::triggered, this, guard(&TAddressMain::mnuCloneClick));
  RecordMenu->addSeparator();
  // Outside an edit Ctrl+Z reaches this entry through the key filter; during an edit Ctrl+Z stays
  // with the field as its undo of typing.
  connect(entry(RecordMenu, QStringLiteral("&Undo")), &QAction::triggered, this, guard(&TAddressMain::mnuUndoRecordClick));
  connect(entry(RecordMenu, QStringLiteral("&Merge Two Tagged Records")), &QAction::triggered, this,
          guard(&TAddressMain::mnuMergeTaggedClick));

  SortMenu = menuBar()->addMenu(QStringLiteral("&Sort"));
  // Each sort entry passes its caption without the ampersand to SetOrderTo: "C&ity" sorts by
  // "City", "Co&untry" by "Country". These entries are not filed in actions, so no toolbar button
  // can name them.
  for (const char* c : {"&Last Name", "&First Name", "&Title", "&Organization", "&Street", "C&ity", "St&ate", "&Zip",
                        "Co&untry", "&Phone", "&E-mail", "Fa&x", "&Date", "&Codes"}) {
    QAction* a = SortMenu->addAction(QString::fromLatin1(c));
    a->setCheckable(true);
    QString name = QString::fromLatin1(c).remove(QLatin1Char('&'));
    connect(a, &QAction::triggered, this, [this, name] { guarded([this, name] { SetOrderTo(name); }); });
  }
  // At start "Last Name" is the checked order.
  SortMenu->actions().first()->setChecked(true);

  UtilitiesMenu = menuBar()->addMenu(QStringLiteral("&Utilities"));
  connect(entry(UtilitiesMenu, QStringLiteral("Count &Zip Codes")), &QAction::triggered, this, guard(&TAddressMain::mnuCountZipCodesClick));
  connect(entry(UtilitiesMenu, QStringLiteral("Check && Repair &State and Zip Codes")), &QAction::triggered, this, guard(&TAddressMain::mnuStateZipCheckClick));
  connect(entry(UtilitiesMenu, QStringLiteral("Check && Repair &Duplicates")), &QAction::triggered, this, guard(&TAddressMain::mnuDupCheckClick));
  connect(entry(UtilitiesMenu, QStringLiteral("Con&vert Case")), &QAction::triggered, this, guard(&TAddressMain::mnuConvertCaseClick));
  connect(entry(UtilitiesMenu, QStringLiteral("Delete &Records")), &QAction::triggered, this, guard(&TAddressMain::mnuDeleteRecordsClick));
  connect(entry(UtilitiesMenu, QStringLiteral("Search && Re&place Field Values")), &QAction::triggered, this, guard(&TAddressMain::mnuSearchReplaceClick));
  connect(entry(UtilitiesMenu, QStringLiteral("Standardize &Addresses")), &QAction::triggered, this, guard(&TAddressMain::mnuStandardizeAddressesClick));
  UtilitiesMenu->addSeparator();
  mnuUndoBulkChange = entry(UtilitiesMenu, QStringLiteral("&Undo last bulk change"));
  connect(mnuUndoBulkChange, &QAction::triggered, this, guard(&TAddressMain::mnuUndoBulkChangeClick));

  PrintMenu = menuBar()->addMenu(QStringLiteral("&Print"));
  // These are the entries the Labels, Letters, Envelopes and Reports buttons trigger, by the names
  // "Print Labels", "Print Letters" and so on.
  connect(entry(PrintMenu, QStringLiteral("Print &Labels"), QKeySequence(QStringLiteral("Ctrl+L"))), &QAction::triggered, this, &TAddressMain::mnuPrintLabelsClick);
  connect(entry(PrintMenu, QStringLiteral("Print Le&tters"), QKeySequence(QStringLiteral("Ctrl+T"))), &QAction::triggered, this, &TAddressMain::mnuPrintLettersClick);
  // Ctrl+E is Print Envelopes; the key filter lets such menu shortcuts fire even from a field,
  // where Ctrl+E would otherwise move to the end of the line.
  connect(entry(PrintMenu, QStringLiteral("Print &Envelopes"), QKeySequence(QStringLiteral("Ctrl+E"))), &QAction::triggered, this, &TAddressMain::mnuPrintEnvelopesClick);
  connect(entry(PrintMenu, QStringLiteral("Print &Reports"), QKeySequence(QStringLiteral("Ctrl+R"))), &QAction::triggered, this, &TAddressMain::mnuPrintReportsClick);
  connect(entry(PrintMenu, QStringLiteral("Print C&urrent Record"), QKeySequence(QStringLiteral("Ctrl+P"))), &QAction::triggered, this, &TAddressMain::mnuPrintCurrentRecordClick);

  HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  auto help = [this] { showHelp(this, QString()); };
  connect(entry(HelpMenu, QStringLiteral("&Contents")), &QAction::triggered, this, help);
  connect(entry(HelpMenu, QStringLiteral("&Getting Started")), &QAction::triggered, this, guard(&TAddressMain::GettingStartedClick));
  connect(entry(HelpMenu, QStringLiteral("&About...")), &QAction::triggered, this, [this] {
    TAboutBox about(this);
    platform::runModal(about);
  });
  connect(entry(HelpMenu, QStringLiteral("&Search for Help On")), &QAction::triggered, this,
          [this] { showHelp(this, QString(), true); });
  connect(entry(HelpMenu, QStringLiteral("How to &Use Help")), &QAction::triggered, this,
          [this] { showHelp(this, QStringLiteral("using-help.html")); });
}

// Gives a widget a right-click menu with one item, "What's this?", that shows the widget's hint as
// a What's This note at the point clicked. Escape or a click elsewhere shows nothing.
void TAddressMain::addWhatsThis(QWidget* button, const QString& text) {
  button->setWhatsThis(text);
  button->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(button, &QWidget::customContextMenuRequested, button, [button](const QPoint& at) {
    QMenu menu;
    QAction* a = menu.addAction(QStringLiteral("What's this?"));
    menu.setActiveAction(a);  // Enter chooses it, as a click would
    if (menu.exec(button->mapToGlobal(at)) == a) QWhatsThis::showText(button->mapToGlobal(at), button->whatsThis(), button);
  });
}

// Builds the toolbar. Each button but "?" triggers a menu entry found in actions, so the button
// and the shortcut named in its hint run the same code.
void TAddressMain::buildToolbar() {
  QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
  bar->setMovable(false);
  // Pictures with white captions on a dark bar. The hovered and pressed
  // looks stay dark too: the style's own light panel would hide the caption,
  // and a button whose context menu took the mouse is drawn hovered until the
  // mouse comes back.
  bar->setStyleSheet(QStringLiteral("QToolBar { background: #2f4f6f; spacing: 4px; }"
                                    "QToolButton { color: white; padding: 2px 6px; border: 1px solid transparent;"
                                    " border-radius: 3px; }"
                                    "QToolButton:hover { background: #46698c; border-color: #7f9fbf; }"
                                    "QToolButton:pressed { background: #1f3b57; }"
                                    "QToolButton:disabled { color: #5f7a94; }"));
  // The command is looked up when the button is clicked, not when it is made, so buildToolbar and
  // buildMenus may run in either order; a name with no entry, such as the empty one, makes the
  // click do nothing.
  auto tool = [&](const QString& name, const QString& caption, const QString& hint, const QString& command) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(toolbarIcon(caption));
    // The 32-pixel picture, chosen by the caption, sits above the caption in a button at least 64
    // pixels wide.
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(64);
    addWhatsThis(b, hint);
    bar->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, command] {
      if (auto it = actions.find(command); it != actions.end()) it->second->trigger();
    });
    return b;
  };
  LabelsButton = tool("LabelsButton", "Labels", "Click here or press CTRL+L to print/design labels", "Print Labels");
  LettersButton = tool("LettersButton", "Letters", "Click here or press CTRL+T to print/design letters", "Print Letters");
  EnvelopesButton = tool("EnvelopesButton", "Envelopes", "Click here or press CTRL+E to print/design envelopes", "Print Envelopes");
  ReportsButton = tool("ReportsButton", "Reports", "Click here or press CTRL+R to print/design reports", "Print Reports");
  BrowseButton = tool("BrowseButton", "Browse", "Click here or press CTRL+B for a table view of the database", "Browse");
  SearchButton = tool("SearchButton", "Search", "Click here or press CTRL+S to search for a specific value", "Search");
  FilterButton = tool("FilterButton", "Filter", "Click here or press CTRL+F to set or change a filter", "Set Filter");
  // The "?" button has no menu entry to trigger; its own connection below opens the mouse help.
  MouseHelpButton = tool("MouseHelpButton", "?", "Click here for mouse help", "");
  connect(MouseHelpButton, &QToolButton::clicked, this, [this] { showHelp(this, QStringLiteral("mouse")); });
}

// Builds the record page: the name fields above a two-page notebook of address information and
// memo. Each field is a FieldEdit bound to table_ by field name and filed in edits under that
// name; its label sits in the given column and the edit in the next, spanning span columns.
QWidget* TAddressMain::buildRecordArea() {
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  auto field = [&](QGridLayout* grid, const char* name, const char* caption, int row, int column, int span = 1) {
    auto* edit = new FieldEdit(*table_, QString::fromLatin1(name), area);
    connect(edit, &FieldEdit::editRequested, this, guard(&TAddressMain::EditButtonClick));
    connect(edit, &FieldEdit::approximated, this, &TAddressMain::sayApproximated);
    // The caption is trimmed for the edit, so "Zip or Postal " is named "Zip or Postal" there
    // while the label keeps its space.
    edit->setCaption(QString::fromLatin1(caption).trimmed());
    // When the field is full, the note stays in the status bar for 6000 ms, six seconds.
    platform::sayWhenFull(edit, edit->caption(), [this](const QString& note) { statusBar()->showMessage(note, 6000); });
    edits[QString::fromLatin1(name)] = edit;
    grid->addWidget(new QLabel(QString::fromLatin1(caption), area), row, column);
    grid->addWidget(edit, row, column + 1, 1, span);
    return edit;
  };
  auto* names = new QGridLayout;
  field(names, "LNAME", "Last", 0, 0);
  field(names, "FNAME", "First", 0, 2);
  FieldEdit* middle = field(names, "MIDDLE", "MI", 0, 4);
  middle->setMaximumWidth(40);
  middle->setUpperCase(true);
  field(names, "PREFIX", "Prefix", 1, 0);
  field(names, "TITLE", "Title", 1, 2);
  // Org spans three columns: its label in column 0 and the edit across columns 1 to 3, as wide as
  // First and MI together with their labels.
  field(names, "ORG", "Org", 2, 0, 3);
  layout->addLayout(names);

  Notebook = new QTabWidget(area);
  Notebook->setTabPosition(QTabWidget::South);
  auto* page1 = new QWidget;
  auto* grid = new QGridLayout(page1);
  field(grid, "STREET", "Address 1", 0, 0, 3);
  field(grid, "STREET2", "Address 2", 1, 0, 3);
  field(grid, "CITY", "City", 2, 0);
  field(grid, "STATE", "State or Prov", 2, 2);
  field(grid, "ZIP", "Zip or Postal ", 3, 0);
  field(grid, "COUNTRY", "Country", 3, 2);
  field(grid, "PHONE", "Phone 1", 4, 0);
  field(grid, "PHONE2", "Phone 2", 4, 2);
  field(grid, "FAX", "Fax", 5, 0);
  field(grid, "EMAIL", "E-mail", 5, 2);
  field(grid, "CODES", "Codes", 6, 0);
  // Made here, beside Codes, so that Tab reaches the date where it stands,
  // then the comments below.
  auto* date = new FieldEdit(*table_, QStringLiteral("DisplayDate"), page1);
  edits[QStringLiteral("DisplayDate")] = date;
  date->setDateEntry(QStringLiteral("DATE"));
  date->setCaption(QStringLiteral("Date"));
  DateButton = new QPushButton(QStringLiteral("Date"), page1);
  // The calendar is for the mouse (the keyboard types the date): a Tab stop
  // here would swallow the letters meant for the comment after it.
  DateButton->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(DateButton, 6, 2);
  grid->addWidget(date, 6, 3);
  field(grid, "USER1", "Comment 1", 7, 0, 3);
  field(grid, "USER2", "Comment 2", 8, 0, 3);
  Tagged = new QCheckBox(QStringLiteral("Tagged"), page1);
  Tagged->setObjectName(QStringLiteral("Tagged"));
  // A click on the box goes to ToggleTag, the same method the maintenance windows call to tag a
  // record.
  connect(Tagged, &QCheckBox::clicked, this, guard(&TAddressMain::ToggleTag));
  grid->addWidget(Tagged, 9, 0);
  DialButton1 = new QPushButton(QStringLiteral("Dial Phone &1"), page1);
  DialButton2 = new QPushButton(QStringLiteral("Dial Phone &2"), page1);
  auto* dialRow = new QHBoxLayout;
  dialRow->addWidget(DialButton1);
  dialRow->addWidget(DialButton2);
  dialRow->addStretch();
  grid->addLayout(dialRow, 9, 1, 1, 3);
  // A taller window gives its room to an empty last row: the fields stay together at the top.
  grid->setRowStretch(10, 1);
  connect(DateButton, &QPushButton::clicked, this, guard(&TAddressMain::DateLabelClick));
  for (QPushButton* b : {DialButton1, DialButton2})
    connect(b, &QPushButton::clicked, this, [this, b] { guarded([this, b] { DialButtonClick(b == DialButton2); }); });
  Notebook->addTab(page1, QStringLiteral("Address &Information"));

  auto* page2 = new QWidget;
  auto* memoLayout = new QVBoxLayout(page2);
  memoLayout->addWidget(new QLabel(QStringLiteral("Memo"), page2));
  MemoEdit = new QPlainTextEdit(page2);
  MemoEdit->setObjectName(QStringLiteral("MemoEdit"));
  memoLayout->addWidget(MemoEdit, 1);
  auto* memoButtons = new QHBoxLayout;
  SearchMemoButton = new QPushButton(QStringLiteral("Search &Memo"), page2);
  FindNextButton = new QPushButton(QStringLiteral("Find &Next"), page2);
  for (QPushButton* b : {SearchMemoButton, FindNextButton}) memoButtons->addWidget(b);
  connect(SearchMemoButton, &QPushButton::clicked, this, guard(&TAddressMain::SearchMemoButtonClick));
  connect(FindNextButton, &QPushButton::clicked, this, guard(&TAddressMain::SearchMemoNextButtonClick));
  memoButtons->addStretch();
  memoLayout->addLayout(memoButtons);
  // Typing in the memo while browsing starts an edit when the Edit button allows one. Changes made
  // while the memo is being loaded (memoLoading_), with no file open, or during an edit already
  // under way pass through untouched.
  connect(MemoEdit, &QPlainTextEdit::textChanged, this, [this] {
    if (memoLoading_ || !table_->active()) return;
    if (table_->state() != data::DataSet::State::Browse) return;
    if (EditButton->isEnabled()) guarded([this] { EditButtonClick(); });
    // Typing that did not start an edit is not kept.
    if (table_->active() && table_->state() == data::DataSet::State::Browse) refreshMemo();
  });
  Notebook->addTab(page2, QStringLiteral("&Memo"));
  // The tabs are chosen with the mouse or Alt+I / Alt+M; Tab goes from field
  // to field, and a page shown takes the focus to its first field.
  Notebook->setFocusPolicy(Qt::NoFocus);
  Notebook->tabBar()->setFocusPolicy(Qt::NoFocus);
  // Showing the Memo page (index 1) gives the memo the focus. Going back to the address page moves
  // the focus to Address 1 only from the memo or from nowhere, so a name field that had it keeps
  // it. Nothing moves while the record area is hidden.
  connect(Notebook, &QTabWidget::currentChanged, this, [this](int page) {
    if (!RecordArea->isVisible()) return;
    if (page == 1) MemoEdit->setFocus();
    else if (MemoEdit->hasFocus() || !QApplication::focusWidget()) edits["STREET"]->setFocus();
  });
  layout->addWidget(Notebook, 1);
  return area;
}

// Builds the panel that tells the user the file is empty; its Add button runs the same
// AddButtonClick as the Add button under the record.
QWidget* TAddressMain::buildWelcomePanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("WelcomePanel"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* text = new QLabel(
      QStringLiteral("<b>This address file is empty.</b><br>"
                     "To type your first address, press <i>Add an Address</i> (or Add below).<br>"
                     "To bring in a list you already have, press <i>Import Addresses</i> (Alt+O): it reads the contacts "
                     "that Google Contacts, Outlook, Thunderbird and Apple Contacts export (CSV or vCard files) "
                     "and comma-delimited text from a spreadsheet. Another DBF file comes in with "
                     "File, Import, Import from DBF File."),
      panel);
  text->setObjectName(QStringLiteral("WelcomeText"));
  text->setWordWrap(true);
  WelcomeAddButton = new QPushButton(QStringLiteral("Add an Address"), panel);
  WelcomeAddButton->setObjectName(QStringLiteral("WelcomeAddButton"));
  // Alt+O, the access key here, is the one the welcome text names.
  WelcomeImportButton = new QPushButton(QStringLiteral("Imp&ort Addresses..."), panel);
  WelcomeImportButton->setObjectName(QStringLiteral("WelcomeImportButton"));
  WelcomeImportButton->setWhatsThis(
      QStringLiteral("Opens the import for address-book exports (Google, Outlook, Thunderbird, Apple vCard) and "
                     "comma-delimited text."));
  connect(WelcomeAddButton, &QPushButton::clicked, this, guard(&TAddressMain::AddButtonClick));
  // Import goes to ImportAddresses, the ASCII import (the same as Import from ASCII File), which
  // gives a message and stops when no file is open.
  connect(WelcomeImportButton, &QPushButton::clicked, this, &TAddressMain::ImportAddresses);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(WelcomeAddButton);
  buttons->addWidget(WelcomeImportButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(text);
  layout->addLayout(buttons);
  layout->addStretch(1);
  return panel;
}

// Builds the row under the record: the four navigator arrows, then Save, Cancel, Add, Edit,
// Delete, Exit and Clear Filter, each with its hint as tooltip and What's This note.
QWidget* TAddressMain::buildButtonRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  auto button = [&](const char* name, const char* caption, const char* hint) {
    auto* b = new QPushButton(QString::fromLatin1(caption), row);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    addWhatsThis(b, QString::fromLatin1(hint));
    layout->addWidget(b);
    return b;
  };
  // The navigator arrows have no caption; a picture stands in for it.
  FirstButton = button("FirstButton", "", "First record");
  PrevButton = button("PrevButton", "", "Previous record");
  NextButton = button("NextButton", "", "Next record");
  LastButton = button("LastButton", "", "Last record");
  const std::pair<QPushButton*, const char*> arrows[] = {
      {FirstButton, "First"}, {PrevButton, "Prior"}, {NextButton, "Next"}, {LastButton, "Last"}};
  // The previous-record arrow takes the picture named "Prior".
  for (auto [b, kind] : arrows) {
    b->setIcon(navigatorIcon(QString::fromLatin1(kind)));
    b->setFixedWidth(32);
    // The navigator is for the mouse; the keys move through the records.
    b->setFocusPolicy(Qt::NoFocus);
  }
  // Access keys Alt+S, Alt+C, Alt+A, Alt+E, Alt+D and Alt+X; while editing, the key filter takes
  // Alt+S itself to save, as the Sort menu shares the letter.
  SaveButton = button("SaveButton", "&Save", "Save the changes to this record");
  CancelButton = button("CancelButton", "&Cancel", "Forget the changes to this record");
  AddButton = button("AddButton", "&Add", "Add a new record");
  EditButton = button("EditButton", "&Edit", "Change this record");
  DeleteButton = button("DeleteButton", "&Delete", "Delete this record");
  ExitButton = button("ExitButton", "E&xit", "Close the program");
  ClearFilterButton = button("ClearFilterButton", "Clear Filter", "Show all records again");
  // A click on the buttons that begin and end an edit leaves the focus in
  // the record, where the typing goes on (a click that is ignored included).
  for (QPushButton* b : {SaveButton, CancelButton, AddButton, EditButton}) b->setFocusPolicy(Qt::TabFocus);
  layout->addStretch();
  connect(FirstButton, &QPushButton::clicked, this, guard(&TAddressMain::RecordFirstClick));
  connect(PrevButton, &QPushButton::clicked, this, guard(&TAddressMain::RecordPrevClick));
  connect(NextButton, &QPushButton::clicked, this, guard(&TAddressMain::RecordNextClick));
  connect(LastButton, &QPushButton::clicked, this, guard(&TAddressMain::RecordLastClick));
  // "Save" appears where "Add" was, and "Add" where "Save" was: the second
  // click of a double-click on one must not press the other.
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    if (secondClickOfSwap() && data::lacksNameAndAddress(*table_)) return;
    guarded([this] { SaveButtonClick(); });
  });
  connect(CancelButton, &QPushButton::clicked, this, guard(&TAddressMain::CancelButtonClick));
  connect(AddButton, &QPushButton::clicked, this, [this] {
    // On Add, a second click of a double-click is always dropped.
    if (secondClickOfSwap()) return;
    guarded([this] { AddButtonClick(); });
  });
  connect(EditButton, &QPushButton::clicked, this, guard(&TAddressMain::EditButtonClick));
  connect(DeleteButton, &QPushButton::clicked, this, guard(&TAddressMain::DeleteButtonClick));
  connect(ExitButton, &QPushButton::clicked, this, guard(&TAddressMain::ExitClick));
  connect(ClearFilterButton, &QPushButton::clicked, this, guard(&TAddressMain::ClearFilterClick));
  return row;
}

}  // namespace app
