/*
 * Keeps one step of Record > Undo and takes it back. rememberBefore copies the stored fields when
 * an edit begins, saved or deleted then records which kind of step happened and on which record,
 * and undo replays the opposite action through the data set's edit and post cycle. Undo always
 * clears the step before acting, so the same step is never taken twice, even when its post fails.
 */
#include "record_undo.h"

#include "xbase/error.h"
#include "xbase/table.h"

namespace app {

namespace {

// Strips spaces from both ends; a name of spaces only becomes empty.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : s.substr(start);
}

}  // namespace

// For LNAME "Smith", FNAME "Ann" and record 7 this gives "Smith, Ann (record 7)"; with both names
// and ORG blank it gives "record 7".
std::string RecordUndo::nameOf(const data::DataSet& records) {
  const std::string last = trimmed(records.text("LNAME")), first = trimmed(records.text("FNAME"));
  std::string name = last.empty() ? first : first.empty() ? last : last + ", " + first;
  if (name.empty()) name = trimmed(records.text("ORG"));
  return name.empty() ? "record " + std::to_string(records.recno())
                      : name + " (record " + std::to_string(records.recno()) + ")";
}

void RecordUndo::rememberBefore(const data::DataSet& records) {
  before_.clear();
  beforeRecno_ = records.recno();
  for (const data::DataField& f : records.fields()) {
    // Calculated fields, fields with no table column and ISDEL are never remembered, so undoing a
    // save cannot write them back or change the deletion mark.
    if (f.calculated || f.tableIndex < 0 || f.name == "ISDEL") continue;
    // A memo that could not be read stays as the file has it.
    if (records.unreadable(f.name)) continue;
    before_[f.name] = records.text(f.name);
  }
}

void RecordUndo::saved(uint32_t recno, bool added) {
  // A save of another record than the one remembered leaves before_ holding the wrong fields, so
  // no step is kept.
  if (!added && recno != beforeRecno_) {
    kind_ = Kind::None;
    return;
  }
  kind_ = added ? Kind::Add : Kind::Save;
  recno_ = recno;
}

void RecordUndo::deleted(uint32_t recno, const std::string& isdel) {
  kind_ = Kind::Delete;
  recno_ = recno;
  isdel_ = isdel;
}

std::string RecordUndo::undo(data::DataSet& records, xbase::Environment& env) {
  // Taking the step begins an edit of its own, which remembers afresh.
  const Kind kind = kind_;
  kind_ = Kind::None;
  const uint32_t recno = recno_;
  const std::map<std::string, std::string> before = before_;
  const std::string isdel = isdel_;
  // Copies are read before this point, so what the edit below may remember cannot change the step
  // being taken.
  if (kind == Kind::None) return {};
  xbase::Table& table = records.table();
  // A record number past the end means the file lost the record, for example through a pack.
  if (recno == 0 || recno > table.recordCount()) return "There is nothing to undo: the record is no longer in the file.";
  // The record may be out of the view (deleted, or outside the filter): it
  // is reached with deleted records shown, as the deletion itself does.
  const bool shown = env.deleted;
  env.deleted = false;
  std::string said;
  try {
    if (!records.go(recno)) throw xbase::Error("record " + std::to_string(recno) + " cannot be read");
    switch (kind) {
      case Kind::Save: {
        records.edit();
        for (const auto& [field, value] : before) records.setText(field, value);
        if (!records.post()) {
          // A refused post returns an empty message; the step is already gone.
          env.deleted = shown;
          return {};
        }
        said = "Undid the last save of " + nameOf(records) + ": its fields are as they were before.";
        break;
      }
      case Kind::Add: {
        // The name is read while the record still has its fields as saved.
        const std::string name = nameOf(records);
        table.setDeleted(recno, true);
        // Going to the record again reloads it after the table's deletion flag changed, so the
        // edit starts from the new state.
        records.go(recno);
        records.edit();
        records.setText("ISDEL", "T");
        if (!records.post()) {
          env.deleted = shown;
          return {};
        }
        said = "Undid the adding of " + name + ": the record is deleted again.";
        break;
      }
      case Kind::Delete: {
        table.setDeleted(recno, false);
        records.go(recno);
        records.edit();
        records.setText("ISDEL", isdel);
        if (!records.post()) {
          env.deleted = shown;
          return {};
        }
        said = "Undid the deletion of " + nameOf(records) + ": the record is back.";
        break;
      }
      case Kind::None:
        break;
    }
  } catch (...) {
    // Any edit left open is cancelled and the deleted-record setting restored before the error
    // goes on to the caller.
    if (records.state() != data::DataSet::State::Browse) records.cancel();
    env.deleted = shown;
    throw;
  }
  env.deleted = shown;
  return said;
}

}  // namespace app
