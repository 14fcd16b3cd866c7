// TAddressMain, the program's main window: it owns the open address file
// and shows one record at a time, with the menus, toolbar, record edits,
// button row and status line. Opening files, the enable rules of every
// command and the status texts live here; the record commands are in
// address_main_records.cpp, the menus and toolbar in address_main_menus.cpp.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

#include "data/data_set.h"
#include "data/filters.h"
#include "data/preferences.h"
#include "data/settings.h"
#include "elided_label.h"
#include "field_edit.h"
#include "record_undo.h"
#include "xbase/environment.h"

namespace maintenance {
class UndoStore;
}

namespace app {

class TAddressMain : public QMainWindow {
  Q_OBJECT
  friend class HandOver;

 public:
  explicit TAddressMain(QWidget* parent = nullptr);
  ~TAddressMain() override;

  // Opens an address file into TableQVW (the main window's side of it).
  bool OpenQVWDBF(const QString& path);
  void SetButtons();
  void UpdateFilterStatus();
  uint32_t ApplyFilter();
  // As ApplyFilter, except that a filter left matching nothing by deleted
  // records that "Undo last bulk change" can still bring back stays set
  // (an empty view), where ApplyFilter would drop it.
  uint32_t ApplyFilterKeepingDeleted();
  void LoadPreferences();
  void SetExtraFields(bool visible);
  void SetOrderTo(const QString& orderName);
  void SetCurrentOrder(const QString& tag);
  // SetOrderTo for the Sort menu's order on a field's index tag; false when
  // no order has that tag.
  bool SortByField(const std::string& field);
  void ToggleTag();
  // Runs the memo search window from the first record or the next one; sets the found flag.
  bool FindTextInMemo(bool fromStart);
  // Seeks the ZIP code (Exact off) and returns that record's city and state.
  std::optional<std::pair<std::string, std::string>> FillCityState(const std::string& zip);
  // True when adding may go on: no record with these names, or the user
  // said to continue; on No the duplicate becomes the current record.
  bool CheckDupName(const std::string& first, const std::string& last);
  QString GetDatabasePath() const;
  // Runs the first activation now if it is still pending (tests call it).
  void FormActivate();
  // Opens a file the program was given (on its command line, by a second
  // start, or dropped on the window) as File > Open opens a file chosen in
  // its dialog. It waits while a dialog is open or a record is being edited.
  void openGivenFile(const QString& path);
  // The file named on the command line: the first activation opens it in
  // place of the one it would choose (a pending undo's, the last used).
  void openAtStart(const QString& path) { fileAtStart_ = path; }

  data::DataSet& TableQVW() { return *table_; }
  const QString& currentFile() const { return currentFile_; }
  const QString& currentOrder() const { return currentOrder_; }
  data::FilterState& filter() { return filter_; }
  bool editing() const { return editing_; }
  // The open file was opened for viewing only (the user may not write it).
  bool readOnly() const { return table_->active() && table_->table().readOnly(); }
  QString filterStatus() const { return FilterStatus->isHidden() ? QString() : FilterStatus->text(); }
  QString sortStatus() const { return SortStatus->text(); }

  // Widgets with the names the program's parts refer to.
  QToolButton *LabelsButton, *LettersButton, *EnvelopesButton, *ReportsButton, *BrowseButton, *SearchButton,
      *FilterButton, *MouseHelpButton;
  QPushButton *FirstButton, *PrevButton, *NextButton, *LastButton, *SaveButton, *CancelButton, *AddButton, *EditButton,
      *DeleteButton, *ExitButton, *ClearFilterButton, *DateButton, *DialButton1, *DialButton2, *SearchMemoButton,
      *FindNextButton;
  QCheckBox* Tagged;
  QTabWidget* Notebook;
  QPlainTextEdit* MemoEdit;
  QLabel *FilterStatus, *SortStatus, *NoDataPanel;
  // The status line's own section for saying which typed letters were
  // stored in their closest form (empty and hidden otherwise).
  ElidedLabel* ClosestFormStatus;
  QWidget* RecordArea;  // name panel and notebook
  QWidget* ButtonRow;   // navigator and record buttons
  // Shown over an empty file with no filter: how to add a first address and
  // how to bring a list in, with a button for each.
  QWidget* WelcomePanel;
  QPushButton *WelcomeAddButton, *WelcomeImportButton;
  std::map<QString, FieldEdit*> edits;  // by field name
  std::map<QString, QAction*> actions;  // by the entry's caption without "&"

  // Menu entries by role.
  QMenu *FileMenu, *EditMenu, *RecordMenu, *SortMenu, *UtilitiesMenu, *PrintMenu, *HelpMenu;
  QAction *mnuExit;
  std::vector<QAction*> recentEntries;

 public slots:
  void AddButtonClick();
  void EditButtonClick();
  void SaveButtonClick();
  void CancelButtonClick();
  void DeleteButtonClick();
  void mnuCloneClick();
  // Record > Undo (and Ctrl+Z outside an edit): takes back the last save or deletion.
  void mnuUndoRecordClick();
  // Record > Merge Two Tagged Records: the two tagged records made one.
  void mnuMergeTaggedClick();
  // The merge window for two records, then the merge as a bulk change
  // ("Undo last bulk change" takes it back whole), said when done. The main
  // window hands the file over around the writing unless `parent` (the
  // duplicate check) has it already. Returns the record merged away, 0 when
  // nothing was merged.
  uint32_t mergeRecords(uint32_t kept, uint32_t other, QWidget* parent = nullptr);
  void RecordFirstClick();
  void RecordPrevClick();
  void RecordNextClick();
  void RecordLastClick();
  void ClearTags1Click();
  void mnuOpenClick();
  void ExitClick();
  void FilterButtonClick();
  void ClearFilterClick();
  void mnuSaveFilterClick();
  void mnuRestoreFilterClick();
  void mnuTagAllFilterMatchesClick();
  void mnuNewClick();
  void mnuPreferencesClick();
  void GettingStartedClick();
  void mnuRebuildIndexesClick();
  void SearchButtonClick();
  void BrowseButtonClick();
  void SearchMemoButtonClick();
  void SearchMemoNextButtonClick();
  void DateLabelClick();
  void ToClipboard1Click();
  void mnuPrintLabelsClick();
  void mnuPrintEnvelopesClick();  // address_main_envelopes.cpp
  void mnuPrintReportsClick();          // address_main_reports.cpp
  void mnuPrintCurrentRecordClick();    // address_main_reports.cpp
  void mnuPrintLettersClick();    // address_main_letters.cpp
  // "Dial Phone 1" (PHONE) and "Dial Phone 2" (PHONE2).
  void DialButtonClick(bool secondPhone);
  // File menu, "&Import" and "&Export " (address_main_imports.cpp).
  void mnuImportDBFClick();
  void mnuImportASCIIClick();
  // The one way in to bringing addresses from another program (address-book
  // CSV, vCard, text): Getting Started's first step and the empty window's
  // import both open it.
  void ImportAddresses();
  void mnuImportOlder1Click();
  void mnuImportOlder2Click();
  void mnuExportClick();
  // Utilities menu and the system rebuild (address_main_maintenance.cpp).
  void mnuCountZipCodesClick();
  void mnuStateZipCheckClick();
  void mnuDupCheckClick();
  void mnuConvertCaseClick();
  void mnuDeleteRecordsClick();
  void mnuSearchReplaceClick();
  void mnuStandardizeAddressesClick();
  void mnuUndoBulkChangeClick();
  void mnuSystemReindexClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // A DBF file dropped on the window is opened; a CSV or vCard file is
  // imported into the open file through the import's own windows.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Asks about an address being typed (save it, drop it, or stay on it);
  // true when no edit is left.
  bool settleEdit();

 private:
  // Building the window (address_main_menus.cpp and address_main.cpp).
  void buildMenus();
  void buildToolbar();
  QWidget* buildRecordArea();
  QWidget* buildButtonRow();
  QWidget* buildWelcomePanel(QWidget* parent);
  QAction* entry(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {});
  void addWhatsThis(QWidget* button, const QString& text);

  // The window's placement from the settings (the first step of the first activation).
  void restoreWindowPlacement();
  // The print commands (address_main_print.cpp): true when a printer is
  // installed, else says so; and the step that puts the view's query and
  // record back once a print window that moved them closes.
  bool printerInstalled();
  std::function<void()> viewRestorer();
  void OnOpenQVWFile(bool open);
  // Asks the rebuild question for the open file; Yes rebuilds. True when
  // the index is valid afterwards.
  bool offerRebuild();
  // Runs "Rebuild Indexes" on the open file and opens it afresh.
  // `atOnce`: the user has already said yes to it (a damaged index), so the
  // window does not wait for "Reindex".
  bool rebuildIndex(bool atOnce = false);
  // True when a command may change the open file: its index is valid. Else
  // the rebuild is offered, and the command is not carried out.
  bool mayWrite();
  // The two file imports: TableQVW closed, the dialog on its own data set.
  template <typename Dialog>
  void runFileImport(const QString& source = {});
  // File > Open's checks and the opening, for a file chosen or given.
  void openChosenFile(const QString& file);
  void runImportOlder(bool version2);
  void putOnTopOfRecent(const QString& path);
  void rebuildRecentMenu();
  void openRecent(const QString& path);
  void refreshRecord();
  void refreshMemo();
  void restoreTabStops();
  void resizeEvent(QResizeEvent* event) override;
  // Keys (address_main_keys.cpp).
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool ownsKey(QObject* watched) const;
  bool isWindowKey(const QKeyEvent* key) const;
  // True when Alt+M presses "Search Memo" (the Memo page is shown and the button can be pressed).
  bool memoSearchKey() const;
  bool windowKey(QObject* watched, QKeyEvent* key);
  // Alt and the access key of a menu bar title whose menu is off.
  bool offMenuKey(const QKeyEvent* key) const;

  // Runs a command; an engine error it meets (a damaged record, memo or
  // index) becomes the error box, and the window goes on showing the data as
  // it stands, an edit in progress included.
  void guarded(const std::function<void()>& command);
  template <typename Method>
  auto guard(Method method) {
    return [this, method] { guarded([this, method] { (this->*method)(); }); };
  }
  void engineFailed(const std::string& message);
  // Typed letters the code page lacks were stored in their closest form:
  // the status line says which, for the record being edited (until the user
  // goes on to something else: the next edit, a move, a menu command).
  void sayApproximated(const QStringList& changes);
  void clearApproximated();
  // Before a save: when typed letters have no closest form and would be
  // stored as "?", asks whether to save them so, naming the fields and the
  // letters. True when the save may go on.
  bool mayStoreLostLetters(const QString& memo);
  QStringList approximations_;
  // True when the click being handled on "Add" or "Save" is a mouse click
  // pressed within a double-click interval after the button row swapped
  // "Add" and "Save" (editing began or ended). Keys are never second clicks.
  bool secondClickOfSwap();
  QElapsedTimer clock_;              // since the window was made
  qint64 swappedAt_ = -1000000;      // when the row last swapped (clock_ ms)
  qint64 rowPressedAt_ = -1;         // when the mouse last pressed "Add" or "Save" (-1: not since)
  bool recordEventsOn_ = true;
  // The last bulk change of the open file, for "Undo last bulk change".
  std::unique_ptr<maintenance::UndoStore> undo_;
  QAction* mnuUndoBulkChange = nullptr;
  // The last save or deletion, for Record > Undo.
  RecordUndo recordUndo_;
  // The frame of the three Utilities commands that change records in bulk.
  template <typename Window>
  void runBulkChange();
  // The "Tagging" window over the records in view (a check's "Tag &All").
  void tagAllInView();

  xbase::Environment env_;
  std::unique_ptr<data::DataSet> table_;
  data::Settings settings_;
  data::Preferences prefs_;
  data::FilterState filter_;
  QString currentFile_;
  QString currentOrder_;  // the index tag in force
  QString orderName_;     // the sort order as the Sort menu names it ("Last Name"); empty without a file
  QString filterFolder_;  // where the user last saved a filter
  bool indexValid_ = false;
  bool firstActivation_ = true;
  QString fileAtStart_;
  bool placementRestored_ = false;
  bool editing_ = false;
  bool memoLoading_ = false;
  bool insertMode_ = false;   // the Insert key's toggle: typing inserts instead of replacing
  std::string memoSearchText_;  // the last memo search
  bool memoFound_ = false;
  std::pair<uint64_t, std::string> countKey_;  // what viewCount_ was counted for
  uint32_t viewCount_ = 0;                     // records in view
};

}  // namespace app
