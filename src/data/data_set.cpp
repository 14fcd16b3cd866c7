/*
 * Keeps one table, its cursor and a one-record buffer behind the fields a window binds to. Every
 * move goes through move(), which runs a cursor step, loads the record it lands on, recomputes the
 * calculated fields and tells bound controls through changed(). Edit and insert change only the
 * buffer until post() updates or appends it; cancel reloads from the cursor. Each data set adds
 * itself to a process-wide list under a mutex, so openTablePaths() can name every file open in the
 * process.
 */
#include "data_set.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <strings.h>

#include "open_tables.h"
#include "platform/prompts.h"
#include "short_date.h"
#include "xbase/date.h"
#include "xbase/error.h"

namespace data {

namespace {

std::string trimRightBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string trimLeftBlanks(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// A declared type of 0 accepts any field, and N and F stand in for each other, so a field declared
// 'N' opens a file whose field is 'F'; other letters must match exactly.
bool compatible(char declared, xbase::FieldType actual) {
  if (declared == 0) return true;
  char a = static_cast<char>(actual);
  if (declared == a) return true;
  return (declared == 'N' || declared == 'F') && (a == 'N' || a == 'F');
}

// Every data set alive in the process, for openPaths().
std::mutex& liveLock() {
  static std::mutex m;
  return m;
}
// Raw pointers: a set leaves the list at the start of its destructor, under the same lock, before
// its members are destroyed.
std::vector<const DataSet*>& live() {
  static std::vector<const DataSet*> sets;
  return sets;
}

}  // namespace

DataSet::DataSet(xbase::Environment& env) : env_(env) {
  std::lock_guard<std::mutex> hold(liveLock());
  live().push_back(this);
}

DataSet::~DataSet() {
  std::lock_guard<std::mutex> hold(liveLock());
  live().erase(std::remove(live().begin(), live().end(), this), live().end());
}

// A set that is registered but closed, or has no path, is skipped.
std::vector<std::string> openTablePaths() {
  std::lock_guard<std::mutex> hold(liveLock());
  std::vector<std::string> paths;
  for (const DataSet* d : live())
    if (d->active() && !d->path().empty()) paths.push_back(d->path());
  return paths;
}

// Stored fields carry a type letter, 'C' unless given, which checkTableFields compares with the
// file; calculated fields get a fixed size and keep tableIndex -1.
std::vector<DataField> DataSet::addressRecordView() {
  auto stored = [](const char* name, const char* label, int width, bool visible, char type = 'C') {
    DataField f;
    f.name = name;
    f.label = label;
    f.displayWidth = width;
    f.visible = visible;
    f.type = type;
    return f;
  };
  auto calculated = [](const char* name, const char* label, int size, int width, bool visible) {
    DataField f;
    f.name = name;
    f.label = label;
    f.size = size;
    f.displayWidth = width;
    f.visible = visible;
    f.calculated = true;
    return f;
  };
  return {
      calculated("Tagged", "Tagged", 0, 0, true),
      calculated("FullName", "Full Name", 35, 35, false),
      calculated("FullNameWithPrefix", "Full Name & Prefix", 35, 35, false),
      calculated("CityStateZip", "City, State & Zip", 35, 35, false),
      stored("LNAME", "Last Name", 20, true),
      stored("FNAME", "First Name", 15, true),
      stored("MIDDLE", "Middle", 0, true),
      stored("PREFIX", "Prefix", 4, true),
      stored("TITLE", "Title", 20, true),
      stored("ORG", "Organization", 20, true),
      stored("STREET", "Address 1", 0, true),
      stored("STREET2", "Address 2", 20, true),
      stored("CITY", "City", 15, true),
      stored("STATE", "State", 5, true),
      stored("ZIP", "Zip/Postal Code", 10, true),
      stored("COUNTRY", "Country", 15, true),
      stored("PHONE", "Phone 1", 15, true),
      stored("PHONE2", "Phone 2", 15, true),
      stored("FAX", "Fax", 0, true),
      stored("EMAIL", "Email", 0, true),
      stored("CODES", "Codes", 0, true),
      stored("USER1", "Comment 1", 15, true),
      stored("USER2", "Comment 2", 15, true),
      stored("MEMO", "MEMO", 0, false, 'M'),
      stored("ISDEL", "Deleted", 0, false, 'L'),
      stored("DATE", "Actual Date", 0, false),
      calculated("DisplayDate", "Date", 12, 12, true),
      stored("TAG", "TAG", 0, false),
  };
}

// fields_ is reset to the declaration so that widths and indexes taken from an earlier file do not
// carry over; openTableFile copies it again on each open.
void DataSet::declare(std::vector<DataField> fields) {
  declared_ = std::move(fields);
  fields_ = declared_;
}

bool DataSet::checkTableFields(const xbase::Table& table) {
  // From the last to the first, as the declared list is checked.
  for (std::size_t k = fields_.size(); k-- > 0;) {
    DataField& f = fields_[k];
    if (f.calculated) continue;
    int i = table.fieldIndex(f.name);
    // The first missing or mismatched field ends the check, and openTableFile then drops the table
    // without a message box.
    if (i < 0 || !compatible(f.type, table.field(i).type)) return false;
    f.tableIndex = i;
    f.size = table.field(i).width;
  }
  return true;
}

bool DataSet::openTableFile(const std::string& path, xbase::OpenMode mode) {
  // Closing first means any failure below leaves the set inactive rather than still on the
  // previous file.
  close();
  openFailedInUse_ = false;
  // Only a missing file gets a message box here; the other failures return false and leave the
  // message to the caller.
  if (!xbase::fileExists(path)) {
    platform::prompts().info("File " + path + " not found");
    return false;
  }
  try {
    auto table = xbase::Table::open(path, mode);
    fields_ = declared_;
    // With nothing declared, each of the file's fields is taken under its own name, which is also
    // its label, with no type to check.
    if (fields_.empty()) {
      for (int i = 0; i < table->fieldCount(); ++i) {
        DataField f;
        f.name = table->field(i).name;
        f.label = f.name;
        f.size = table->field(i).width;
        f.tableIndex = i;
        fields_.push_back(f);
      }
    } else if (!checkTableFields(*table)) {
      return false;
    }
    // table_ is set only once the fields pass, so on failure the local table is dropped and
    // active() stays false.
    table_ = std::move(table);
  } catch (const xbase::FileInUseError&) {
    openFailedInUse_ = true;
    return false;
  } catch (const xbase::Error&) {
    return false;
  }
  cursor_ = std::make_unique<xbase::Cursor>(*table_, env_);
  path_ = path;
  // One slot per field; only the calculated ones are ever filled.
  calculated_.assign(fields_.size(), std::string());
  state_ = State::Browse;
  try {
    // report is false: a memo on the first record that cannot be read is noted in unreadable_, but
    // no box is shown while the file opens.
    move([this] { return cursor_->first(); }, false, false);
  } catch (const xbase::Error&) {
    // A damaged first record does not make the file unopenable; the next
    // move onto it reports the damage to whoever moves.
  }
  return true;
}

void DataSet::close() {
  buffer_.reset();
  cursor_.reset();
  table_.reset();
  path_.clear();
  state_ = State::Inactive;
}

uint32_t DataSet::recno() const {
  if (state_ == State::Insert) return 0;
  return cursor_ ? cursor_->recno() : 0;
}

void DataSet::load() {
  unreadable_.clear();
  // Record number 0 means there is no current record, and the buffer is emptied.
  if (cursor_ && cursor_->recno() != 0) {
    xbase::Record record = cursor_->read();
    // A damaged memo costs only its own value: the record is shown without
    // it (and it is left as it is in the file unless replaced), so that the
    // rest of the record and the records behind it stay within reach.
    for (const DataField& f : fields_)
      if (!f.calculated && f.tableIndex >= 0 && table_->field(f.tableIndex).isMemo()) try {
          (void)record.text(f.tableIndex);
        } catch (const xbase::Error& e) {
          unreadable_.emplace_back(f.tableIndex, e.what());
        }
    buffer_.emplace(std::move(record));
  } else {
    buffer_.reset();
  }
  // Calculated values and listeners follow every load, including one that found no record.
  recompute();
  changed();
}

bool DataSet::unreadable(std::string_view name) const {
  const DataField* f = find(name);
  // An unknown name, a calculated field or a memo that read fine answers false.
  return f && unreadableMessage(f->tableIndex) != nullptr;
}

const std::string* DataSet::unreadableMessage(int tableIndex) const {
  for (const auto& [index, message] : unreadable_)
    if (index == tableIndex) return &message;
  return nullptr;
}

void DataSet::refresh() {
  if (active()) load();
}

bool DataSet::move(const std::function<bool()>& step, bool stayAtEnd, bool report) {
  if (!active()) return false;
  // Kept so that a failed step at an end, or an engine error, can put the cursor back here.
  const uint32_t before = cursor_->recno();
  bool ok = false;
  try {
    ok = step();
    // A step that may leave the ends (first, last, moveBy) loads even when it fails, so the buffer
    // matches wherever the cursor stopped; next, prior and go keep the old buffer.
    if (ok || !stayAtEnd) {
      load();
      // Once per move, however often the record is shown afterwards.
      if (report && !unreadable_.empty()) platform::prompts().error(unreadable_.front().second);
    }
  } catch (const xbase::Error&) {
    // A damaged record, memo or index entry: the record shown before stays
    // current (and is shown again, should the failure come after the new one
    // was partly shown).
    try {
      // before is 0 when there was no record to return to.
      if (before != 0 && cursor_->go(before)) load();
    } catch (const xbase::Error&) {
    }
    throw;
  }
  // The cursor goes back without a reload, because the buffer was never replaced.
  if (!ok && stayAtEnd && before != 0) cursor_->go(before);
  return ok;
}

bool DataSet::first() {
  return move([this] { return cursor_->first(); }, false);
}

bool DataSet::last() {
  return move([this] { return cursor_->last(); }, false);
}

bool DataSet::next() {
  return move([this] { return cursor_->next(); }, true);
}

bool DataSet::prior() {
  return move([this] { return cursor_->previous(); }, true);
}

bool DataSet::moveBy(long n) {
  return move([this, n] {
    bool ok = true;
    // Only one loop runs, chosen by the sign of n, and it stops at the first step that fails; with
    // n = 0 the step succeeds and the current record is reloaded.
    for (long k = n; k > 0 && ok; --k) ok = cursor_->next();
    for (long k = n; k < 0 && ok; ++k) ok = cursor_->previous();
    return ok;
  }, false);
}

bool DataSet::go(uint32_t recno) {
  if (!active()) return false;
  return move([this, recno] { return cursor_->go(recno); }, true);
}

const DataField* DataSet::find(std::string_view name) const {
  int i = fieldIndex(name);
  return i < 0 ? nullptr : &fields_[std::size_t(i)];
}

// Case-insensitive, so "lname" finds LNAME; comparing lengths first stops "LNAM" from matching
// LNAME as a prefix.
int DataSet::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.size() == name.size() &&
        ::strncasecmp(fields_[i].name.data(), name.data(), name.size()) == 0)
      return int(i);
  return -1;
}

std::string DataSet::text(std::string_view name) const {
  int i = fieldIndex(name);
  if (i < 0) throw std::out_of_range("no field " + std::string(name));
  const DataField& f = fields_[std::size_t(i)];
  // Calculated values come from calculated_ as recompute() last left them, not from the record.
  if (f.calculated) return calculated_.empty() ? std::string() : calculated_[std::size_t(i)];
  if (!buffer_) return {};
  // A memo that could not be read answers empty instead of throwing again.
  if (unreadableMessage(f.tableIndex)) return {};
  return buffer_->text(f.tableIndex);
}

void DataSet::setText(std::string_view name, std::string_view value) {
  if (state_ != State::Edit && state_ != State::Insert)
    throw std::logic_error("the data set is not in edit or insert state");
  const DataField* f = find(name);
  if (!f || f->calculated) throw std::out_of_range("no stored field " + std::string(name));
  buffer_->setText(f->tableIndex, value);
  // A value written over an unreadable memo replaces it in the buffer, so its entry is dropped.
  std::erase_if(unreadable_, [&](const auto& u) { return u.first == f->tableIndex; });
  recompute();
  changed();
}

// Works on any record, not only the buffer, so textOf can compute values for records the cursor is
// not on.
std::string DataSet::calculatedValue(const DataField& f, const xbase::Record& record) const {
  auto stored = [&](const char* n) -> std::string {
    const DataField* s = find(n);
    return s && !s->calculated ? record.text(s->tableIndex) : std::string();
  };
  // With no tag identifier set every record answers "No", even one whose TAG is blank.
  if (f.name == "Tagged") return !tagId_.empty() && stored("TAG") == tagId_ ? "Yes" : "No";
  if (f.name == "DisplayDate") {
    std::string d = stored("DATE");
    // The first eight characters are parsed as a DTOS date; a value that does not parse, or is
    // shorter than eight characters, shows as empty.
    if (xbase::JulianDay jd = xbase::parseDtos(d.substr(0, 8)); jd && d.size() >= 8) {
      xbase::CalendarDate c = xbase::fromJulian(jd);
      return formatShortDate(c.year, c.month, c.day, shortDateFormat());
    }
    return {};
  }
  // Tagged and DisplayDate are computed whatever the switch; the three name and address fields
  // stay empty while extra fields are off.
  if (!extraFields_) return {};
  // With FNAME "Ann", an empty MIDDLE and LNAME "Lee", "Ann " trims to "Ann", giving "Ann Lee"
  // with no double blank.
  if (f.name == "FullName") return trimRightBlanks(stored("FNAME") + " " + stored("MIDDLE")) + " " + stored("LNAME");
  if (f.name == "FullNameWithPrefix")
    return trimLeftBlanks(trimRightBlanks(stored("PREFIX") + " " + stored("FNAME") + " " + stored("MIDDLE"))) + " " +
           stored("LNAME");
  // With CITY "Rome", an empty STATE and ZIP "00100", trimLeft turns the lone " " into "", giving
  // "Rome 00100"; an empty city drops its blank the same way.
  if (f.name == "CityStateZip")
    return trimLeftBlanks(stored("CITY") + " ") + trimLeftBlanks(stored("STATE") + " ") + stored("ZIP");
  return {};
}

void DataSet::recompute() {
  // Resized when the field list changed length, for example after an open that took the file's own
  // fields.
  if (calculated_.size() != fields_.size()) calculated_.assign(fields_.size(), std::string());
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].calculated) calculated_[i] = buffer_ ? calculatedValue(fields_[i], *buffer_) : std::string();
}

std::string DataSet::textOf(uint32_t recno, std::string_view name) const {
  const DataField* f = find(name);
  if (!f) throw std::out_of_range("no field " + std::string(name));
  // Reads straight from the table by record number; the cursor, the buffer and the calculated
  // values stay as they are.
  xbase::Record r = table_->read(recno);
  return f->calculated ? calculatedValue(*f, r) : r.text(f->tableIndex);
}

void DataSet::changed() {
  // While disabled, any number of changes collapse into one pending flag.
  if (disabled_ > 0) {
    pendingChange_ = true;
    return;
  }
  if (onDataChange) onDataChange(*this);
}

void DataSet::disableControls() { ++disabled_; }

void DataSet::enableControls() {
  // An enable without a matching disable is ignored, so the count never goes below zero.
  if (disabled_ == 0) return;
  if (--disabled_ == 0 && pendingChange_) {
    pendingChange_ = false;
    if (onDataChange) onDataChange(*this);
  }
}

void DataSet::setExtraFields(bool visible) {
  extraFields_ = visible;
  for (DataField& f : fields_)
    if (f.name == "FullName" || f.name == "FullNameWithPrefix" || f.name == "CityStateZip") f.visible = visible;
  recompute();
}

void DataSet::setTagIdentifier(const std::string& id) {
  tagId_ = id;
  recompute();
}

void DataSet::edit() {
  // Needs a loaded record in browse state; otherwise nothing happens and afterEdit does not fire.
  if (state_ != State::Browse || !buffer_) return;
  state_ = State::Edit;
  if (afterEdit) afterEdit(*this);
}

void DataSet::insert() {
  if (state_ != State::Browse) return;
  // Kept for cancel; 0 (no record) leaves the cursor where the insert left it.
  beforeInsert_ = cursor_->recno();
  buffer_.emplace(table_->blankRecord());
  unreadable_.clear();
  state_ = State::Insert;
  recompute();
  changed();
  if (afterInsert) afterInsert(*this);
}

bool DataSet::post() {
  if (state_ != State::Edit && state_ != State::Insert) return false;
  try {
    if (state_ == State::Insert) {
      // The cursor moves onto the new record number, so the load below shows the record as
      // written.
      uint32_t recno = table_->append(*buffer_);
      cursor_->go(recno);
    } else {
      table_->update(*buffer_);
    }
  } catch (const xbase::Error& e) {
    platform::prompts().error(e.what());
    // State stays Edit or Insert, and the buffer keeps the values the user entered.
    return false;
  }
  state_ = State::Browse;
  load();
  if (afterPost) afterPost(*this);
  return true;
}

void DataSet::cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  // An edit needs no cursor move: the load below re-reads the stored record and so discards the
  // changes.
  if (state_ == State::Insert && beforeInsert_) cursor_->go(beforeInsert_);
  state_ = State::Browse;
  load();
  if (afterCancel) afterCancel(*this);
}

void DataSet::deleteRecord() {
  if (state_ != State::Browse || !buffer_ || cursor_->recno() == 0) return;
  uint32_t recno = cursor_->recno();
  table_->setDeleted(recno, true);
  // Steps forward; at the end it falls back to the last record, and failing that to the first.
  if (!cursor_->next() && !cursor_->last()) cursor_->first();
  // If the cursor is still on the record just deleted and reports it not visible, it goes to the
  // first record instead.
  if (cursor_->recno() == recno && !cursor_->visible(recno)) cursor_->first();
  load();
}

}  // namespace data
