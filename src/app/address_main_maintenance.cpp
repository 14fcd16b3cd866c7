// The main window's Utilities menu and "Rebuild S&ystem File indexes": the
// hand-over of the address file to each maintenance window with the steps
// before and after it, and "Undo last bulk change".
#include <QFileInfo>
#include <cstdio>
#include <type_traits>

#include "address_main.h"
#include "data/filters.h"
#include "data/system_files.h"
#include "hand_over.h"
#include "maintenance/convert_case_window.h"
#include "maintenance/count_zip_window.h"
#include "maintenance/delete_records_window.h"
#include "maintenance/dup_check.h"
#include "maintenance/dup_check_window.h"
#include "maintenance/merge_window.h"
#include "maintenance/record_merge.h"
#include "maintenance/reindex_windows.h"
#include "maintenance/search_replace_window.h"
#include "maintenance/standardize_window.h"
#include "maintenance/state_zip_window.h"
#include "maintenance/undo_store.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "tag_all_records.h"
#include "xbase/error.h"

namespace app {

namespace {

// The query of a data set, put back however the window ends.
class QueryKept {
 public:
  explicit QueryKept(data::DataSet& d) : dataSet_(d), query_(d.cursor().query()) {}
  ~QueryKept() {
    try {
      if (dataSet_.active()) dataSet_.cursor().setQuery(query_);
    } catch (const xbase::Error&) {
    }
  }

 private:
  data::DataSet& dataSet_;
  std::string query_;
};

}  // namespace

void TAddressMain::mnuCountZipCodesClick() {
  if (!table_->active()) return;
  if (!printerInstalled()) return;
  {
    HandOver frame(*this, HandOver::SuspendControls);
    frame.after = [this] { SetCurrentOrder(currentOrder_); };
    maintenance::TCountZipCodes window(*table_, this);
    platform::runModal(window);
  }
  SetButtons();
}

void TAddressMain::mnuStateZipCheckClick() {
  if (!table_->active()) return;
  if (!QFileInfo::exists(QString::fromStdString(platform::pathNoCase(platform::sysdataFolder(), "CSZ.DBF")))) {
    platform::prompts().info("The file CSZ.DBF has been removed from the SYSDATA directory. Unable to continue.");
    return;
  }
  // A file open for viewing is checked all the same (the window writes nothing to it).
  if (!readOnly() && !mayWrite()) return;
  const uint32_t before = table_->recno();
  {
    HandOver frame(*this, HandOver::Full);
    QueryKept query(*table_);
    frame.after = [this] { SetCurrentOrder(currentOrder_); };
    table_->cursor().setQuery("!ISDEL");
    maintenance::TStateZipCheck window(*table_, {[this] { ToggleTag(); }, [this] { tagAllInView(); }}, this);
    platform::runModal(window);
  }
  // A check that found nothing leaves its empty list past its end: the
  // window goes back to the record it showed, not to an "empty file".
  if (table_->active() && table_->recno() == 0 && !(before != 0 && table_->go(before))) table_->first();
  table_->refresh();
  SetButtons();
}

void TAddressMain::mnuDupCheckClick() {
  if (!table_->active()) return;
  // A file open for viewing is checked all the same (the window writes nothing to it).
  if (!readOnly() && !mayWrite()) return;
  {
    HandOver frame(*this, HandOver::Full);
    frame.after = [this] {
      ApplyFilter();
      std::remove((platform::homeFolder() + maintenance::kDupIndexName).c_str());
      SetCurrentOrder(currentOrder_);
    };
    table_->cursor().setQuery("!ISDEL");
    maintenance::TDupCheck window(*table_,
                                  {[this] { ToggleTag(); }, [this] { tagAllInView(); },
                                   [this](uint32_t a, uint32_t b, QWidget* w) { return mergeRecords(a, b, w); }},
                                  this);
    platform::runModal(window);
  }
  table_->refresh();
  SetButtons();
}

template <typename Window>
void TAddressMain::runBulkChange() {
  if (!table_->active() || !mayWrite()) return;
  if (!undo_) undo_ = std::make_unique<maintenance::UndoStore>();
  // A bulk change may touch the record a single undo would put back.
  recordUndo_.clear();
  const uint32_t recno = table_->recno();
  {
    HandOver frame(*this, HandOver::Full);
    frame.after = [this] {
      // Deleting the records a filter matches leaves it matching none; it
      // stays all the same (an empty view), so that the user's filter is
      // not lost and "Undo last bulk change" shows the records under it again.
      if constexpr (std::is_same_v<Window, maintenance::TDeleteRecords>) ApplyFilterKeepingDeleted();
      else ApplyFilter();
      table_->first();
      SetCurrentOrder(currentOrder_);
    };
    // Deletion and replacing work on the user's filter alone; case
    // conversion keeps the main window's query (deleted records stay out).
    if constexpr (!std::is_same_v<Window, maintenance::TConvertToUpper>) table_->cursor().setQuery(filter_.userFilter);
    Window window(*table_, filter_.userFilter, undo_.get(), this);
    platform::runModal(window);
  }
  // Case conversion goes back to the record it started on.
  if constexpr (std::is_same_v<Window, maintenance::TConvertToUpper>) {
    if (recno > 0) table_->go(recno);
  }
  SetButtons();
}

void TAddressMain::mnuConvertCaseClick() { runBulkChange<maintenance::TConvertToUpper>(); }
void TAddressMain::mnuDeleteRecordsClick() { runBulkChange<maintenance::TDeleteRecords>(); }
void TAddressMain::mnuSearchReplaceClick() { runBulkChange<maintenance::TSearchAndReplace>(); }
void TAddressMain::mnuStandardizeAddressesClick() { runBulkChange<maintenance::TStandardizeAddresses>(); }

void TAddressMain::mnuUndoBulkChangeClick() {
  if (!table_->active() || !undo_ || !undo_->available(table_->table())) return;
  if (!platform::prompts().ask("Undo", undo_->undoQuestion(), false)) return;
  if (editing_) table_->cancel();
  maintenance::BulkOutcome outcome;
  if (undo_->keepsWholeFile()) {
    // The file emptied is copied back whole: it is closed meanwhile and
    // opened again as it was.
    const QString file = currentFile_;
    table_->close();
    outcome = undo_->restoreWholeFile();
    OpenQVWDBF(file);
    if (table_->active()) {
      ApplyFilter();
      table_->first();
      SetCurrentOrder(currentOrder_);
    }
  } else {
    HandOver frame(*this, HandOver::Full);
    frame.after = [this] {
      ApplyFilter();
      table_->first();
      SetCurrentOrder(currentOrder_);
    };
    outcome = undo_->undo(table_->table());
  }
  if (outcome.error == maintenance::kUndoDamagedText || outcome.error == maintenance::kUndoReplacedText)
    platform::prompts().error(outcome.error);
  else if (!outcome.error.empty()) platform::prompts().error("The undo stopped: " + outcome.error);
  else platform::prompts().info(maintenance::restoredText(outcome));
  SetButtons();
}

void TAddressMain::mnuMergeTaggedClick() {
  if (!table_->active() || editing_ || !mayWrite()) return;
  // The tagged records, deleted ones left out, in file order.
  const std::string tagId = table_->tagIdentifier();
  std::vector<uint32_t> tagged;
  xbase::Table& table = table_->table();
  const int tagField = table.fieldIndex("TAG");
  const int isdel = table.fieldIndex("ISDEL");
  for (uint32_t r = 1; tagField >= 0 && !tagId.empty() && r <= table.recordCount(); ++r) {
    if (table.isDeleted(r)) continue;
    const xbase::Record record = table.read(r);
    std::string tag = record.text(tagField);
    while (!tag.empty() && tag.back() == ' ') tag.pop_back();
    if (tag == tagId && (isdel < 0 || record.text(isdel) != "T")) tagged.push_back(r);
  }
  if (tagged.size() != 2) {
    platform::prompts().info("Tag the two records to merge, and only those two (" + std::to_string(tagged.size()) +
                             (tagged.size() == 1 ? " record is" : " records are") + " tagged now).");
    return;
  }
  mergeRecords(tagged[0], tagged[1]);
}

uint32_t TAddressMain::mergeRecords(uint32_t kept, uint32_t other, QWidget* parent) {
  maintenance::TMergeRecords window(table_->table(), kept, other, parent ? parent : this);
  if (platform::runModal(window) != QDialog::Accepted) return 0;
  if (!undo_) undo_ = std::make_unique<maintenance::UndoStore>();
  // A merge is taken back whole, by "Undo last bulk change"; not in part by Record > Undo.
  recordUndo_.clear();
  maintenance::BulkOutcome outcome;
  auto merge = [&] {
    undo_->begin(table_->path(), "Merge");
    outcome = maintenance::applyMerge(table_->table(), window.kept(), window.other(), window.fields(), undo_.get());
    undo_->finish();
  };
  if (parent) {
    merge();
  } else {
    HandOver frame(*this, HandOver::Full);
    const uint32_t stays = window.kept();
    frame.after = [this, stays] {
      if (ApplyFilter() > 0 && !table_->go(stays)) table_->first();
    };
    merge();
  }
  if (!outcome.error.empty()) platform::prompts().error("The merge stopped: " + outcome.error);
  else platform::prompts().info(maintenance::mergedText(table_->table(), window.kept(), window.other()));
  if (!parent) SetButtons();
  return outcome.error.empty() ? window.other() : 0;
}

void TAddressMain::mnuSystemReindexClick() {
  maintenance::TSystemReindex window(this);
  platform::runModal(window);
}

}  // namespace app
