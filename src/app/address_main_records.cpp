// The main window's record commands: moving, adding, editing, saving,
// cancelling, deleting and cloning records, tags, and the sort order.
#include <QApplication>
#include <QStatusBar>
#include <cctype>
#include <map>

#include "address_main.h"
#include "data/blank_record.h"
#include "new_record_dialog.h"
#include "platform/closest_text.h"
#include "platform/modal.h"
#include "data/tag_identifier.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "xbase/error.h"
#include "xbase/index_set.h"

namespace app {

namespace {

// The Sort menu's order names and the tags they select.
const std::map<QString, QString>& sortTags() {
  // The keys are upper case, so every lookup upper-cases the menu text first. The values are the
  // index tag names handed to SetCurrentOrder.
  static const std::map<QString, QString> tags = {
      {"LAST NAME", "LNAME"}, {"FIRST NAME", "FNAME"}, {"TITLE", "TITLE"}, {"ORGANIZATION", "ORG"},
      {"STREET", "STREET"},   {"CITY", "CITY"},        {"STATE", "STATE"}, {"ZIP", "ZIP"},
      {"COUNTRY", "COUNTRY"}, {"PHONE", "PHONE"},      {"E-MAIL", "EMAIL"}, {"FAX", "FAX"},
      {"DATE", "DATE"},       {"CODES", "CODES"}};
  return tags;
}

// True when nothing matches the query in force any more.
bool viewEmpty(data::DataSet& t) { return t.cursor().count() == 0; }

}  // namespace

// Each move clears the list of approximated letters, since that list belongs to the record being
// left.
void TAddressMain::RecordFirstClick() {
  clearApproximated();
  table_->first();
  SetButtons();
}

void TAddressMain::RecordLastClick() {
  clearApproximated();
  table_->last();
  SetButtons();
}

void TAddressMain::RecordNextClick() {
  clearApproximated();
  // next() returns false at the last record; the position stays where it is and the user hears a
  // beep.
  if (!table_->next()) platform::prompts().beep();
  SetButtons();
}

void TAddressMain::RecordPrevClick() {
  clearApproximated();
  if (!table_->prior()) platform::prompts().beep();
  SetButtons();
}

void TAddressMain::EditButtonClick() {
  // Editing needs an open table in browse state and a real record (recno 0 means none).
  if (!table_->active() || table_->state() != data::DataSet::State::Browse || table_->recno() == 0) return;
  if (!mayWrite()) return;
  table_->edit();
  SetButtons();
}

// Looks up the city and state of the first record whose ZIP index key matches the upper-cased zip,
// using a non-exact seek. Whatever happens, the exact setting, the index order and the current
// record are put back. A file error simply gives an empty result.
std::optional<std::pair<std::string, std::string>> TAddressMain::FillCityState(const std::string& zip) {
  const uint32_t recno = table_->recno();
  const int order = table_->cursor().orderNumber();
  const bool exact = env_.exact;
  std::optional<std::pair<std::string, std::string>> found;
  try {
    table_->cursor().setOrder("ZIP");
    env_.exact = false;
    std::string key = zip;
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (table_->cursor().seek(key)) {
      table_->refresh();
      found.emplace(table_->text("CITY"), table_->text("STATE"));
    }
  } catch (const xbase::Error&) {
  }
  // These restores sit outside the first try, so they also run after a failed seek.
  env_.exact = exact;
  try {
    table_->cursor().setOrder(order);
  } catch (const xbase::Error&) {
  }
  table_->go(recno);
  return found;
}

// Returns whether adding may go on. If either name is empty, it returns true without searching.
// The exact seek key is the last name, then the first name, each upper-cased and padded or cut to
// 30 characters. For example, "Smith" becomes "SMITH" followed by 25 blanks.
bool TAddressMain::CheckDupName(const std::string& first, const std::string& last) {
  if (first.empty() || last.empty()) return true;
  const uint32_t recno = table_->recno();
  const int order = table_->cursor().orderNumber();
  const bool exact = env_.exact;
  auto padded = [](std::string s) {
    s.resize(30, ' ');
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  bool found = false;
  try {
    table_->cursor().setOrder("LNAME");
    env_.exact = true;
    found = table_->cursor().seek(padded(last) + padded(first));
  } catch (const xbase::Error&) {
  }
  bool goOn = true;
  if (found) {
    table_->refresh();
    platform::prompts().beep();
    goOn = platform::prompts().ask(
        "Possible Duplicate",
        "Possible duplicate: \r\n\r\n" + table_->text("FNAME") + " " + table_->text("LNAME") + "\r\n" +
            table_->text("STREET") + "\r\n" + table_->text("CITY") + "," + table_->text("STATE") + " " +
            table_->text("ZIP") + "\r\n\r\nContinue adding?",
        true);
  }
  env_.exact = exact;
  // The match's record number is read before the order is restored, because after that the
  // cursor's position no longer reflects the seek.
  uint32_t duplicate = table_->cursor().recno();
  try {
    table_->cursor().setOrder(order);
  } catch (const xbase::Error&) {
  }
  // When the user declines, the window stays on the duplicate so it can be seen. Otherwise it
  // returns to the record that was current.
  table_->go(goOn || !found ? recno : duplicate);
  return goOn;
}

void TAddressMain::AddButtonClick() {
  if (!table_->active() || table_->state() != data::DataSet::State::Browse) return;
  if (!mayWrite()) return;
  Notebook->setCurrentIndex(0);
  const data::AddingPreferences& p = prefs_.adding;
  std::map<std::string, std::string> kept;
  // Values to carry are read from the current record before insert() starts a blank one.
  for (const char* f : {"ORG", "CITY", "STATE", "ZIP", "STREET", "STREET2"}) kept[f] = table_->text(f);
  std::string country = p.carryCountry ? table_->text("COUNTRY") : std::string();

  std::string first, last, zip;
  // The names as typed in the dialog, and what their letters became in the file's code page.
  std::map<const char*, QString> typed;
  QStringList changes;
  std::optional<std::pair<std::string, std::string>> cityState;
  // The name/zip dialog appears only when city/state filling or the duplicate check is on.
  // Cancelling it abandons the add.
  if (p.plugCityState || p.autoDupCheck) {
    // The field widths let the dialog's edits limit input to what each field holds.
    auto width = [this](const char* f) { return table_->fields()[std::size_t(table_->fieldIndex(f))].size; };
    TGetFirstLastZip ask(p.autoDupCheck, p.plugCityState, width("LNAME"), width("FNAME"), width("ZIP"), this);
    if (platform::runModal(ask) != QDialog::Accepted) return;
    typed = {{"LNAME", ask.LastNameEdit->text()}, {"FNAME", ask.FirstNameEdit->text()}, {"ZIP", ask.ZipEdit->text()}};
    // Each conversion appends a note to changes for every letter stored in another form; these
    // notes are shown later by sayApproximated.
    last = platform::toFileTextClosest(typed["LNAME"], changes);
    first = platform::toFileTextClosest(typed["FNAME"], changes);
    zip = platform::toFileTextClosest(typed["ZIP"], changes);
    if (!zip.empty()) cityState = FillCityState(zip);
    if (!CheckDupName(first, last)) {
      SetButtons();
      return;
    }
  }

  memoLoading_ = true;
  MemoEdit->clear();
  memoLoading_ = false;
  table_->insert();
  auto put = [this](const char* field, const std::string& value) { table_->setText(field, value); };
  if (!first.empty()) put("FNAME", first);
  if (!last.empty()) put("LNAME", last);
  if (!zip.empty()) put("ZIP", zip);
  if (cityState) {
    put("CITY", cityState->first);
    put("STATE", cityState->second);
  }
  // Carried values fill only what the dialog left empty. A zip from the dialog wins over a carried
  // zip, and a found city/state wins over a carried one.
  if (zip.empty() && p.carryZip) put("ZIP", kept["ZIP"]);
  if (!cityState && p.carryCity) put("CITY", kept["CITY"]);
  if (!cityState && p.carryState) put("STATE", kept["STATE"]);
  if (p.carryCountry) put("COUNTRY", country);
  if (p.carrySA1) put("STREET", kept["STREET"]);
  if (p.carrySA2) put("STREET2", kept["STREET2"]);
  // The default country applies whenever no country was carried: either carrying is off, or the
  // previous record's country was empty.
  if (country.empty() && !p.defaultCountry.empty()) put("COUNTRY", p.defaultCountry);
  if (p.plugDate) {
    platform::DateTime d = platform::now();
    char date[16];
    // The date is stored as eight zero-padded digits: year, then month, then day.
    std::snprintf(date, sizeof date, "%04d%02d%02d", d.year, d.month, d.day);
    put("DATE", date);
  }
  if (p.carryOrg) put("ORG", kept["ORG"]);
  // "F" in ISDEL marks the new record as not deleted; DeleteButtonClick writes "T".
  put("ISDEL", "F");
  SetButtons();
  // The edits show the names as typed, as though typed there: a letter the
  // file cannot hold is still in sight when the record is saved.
  for (const auto& [field, text] : typed)
    if (!text.isEmpty() && toFileText(text) != table_->text(field)) edits[QString::fromLatin1(field)]->setText(text);
  // The notes from the names and the zip join any already listed and are shown in the status.
  sayApproximated(changes);

  // Focus, then the skip Tab stops until the record is posted or cancelled.
  const std::pair<const char*, bool> skips[] = {
      {"LNAME", p.skipLastName},      {"FNAME", p.skipFirstName},   {"MIDDLE", p.skipMiddleInitial},
      {"PREFIX", p.skipPrefix},       {"TITLE", p.skipTitle},       {"ORG", p.skipOrganization},
      {"STREET2", p.skipAddress2},    {"STATE", p.skipState},       {"ZIP", p.skipZip},
      {"COUNTRY", p.skipCountry},     {"PHONE", p.skipPhone1},      {"PHONE2", p.skipPhone2},
      {"FAX", p.skipFax},             {"EMAIL", p.skipEmail},       {"CODES", p.skipCodes},
      {"USER1", p.skipComments1},     {"USER2", p.skipComments2},   {"DisplayDate", p.skipDate}};
  auto skipped = [&](const char* f) {
    for (auto& [name, skip] : skips)
      if (std::string(name) == f) return skip;
    return false;
  };
  // Focus goes to the first empty, non-skipped name (last name, then first name). Failing that, it
  // goes to the first non-skipped field from MIDDLE through ORG, and to STREET if all of those are
  // skipped.
  const char* focus = "STREET";
  if (table_->text("LNAME").empty() && !skipped("LNAME")) focus = "LNAME";
  else if (table_->text("FNAME").empty() && !skipped("FNAME")) focus = "FNAME";
  else
    for (const char* f : {"MIDDLE", "PREFIX", "TITLE", "ORG"})
      if (!skipped(f)) {
        focus = f;
        break;
      }
  edits[focus]->setFocus();
  // Skipped fields leave the Tab order but can still be clicked into; restoreTabStops gives every
  // edit StrongFocus again.
  for (auto& [name, skip] : skips)
    if (skip) edits[name]->setFocusPolicy(Qt::ClickFocus);
}

// Notes build up across calls, without duplicates, until clearApproximated empties the list. Each
// note is shown under one of two headings, depending on whether it ends in " as ?".
void TAddressMain::sayApproximated(const QStringList& changes) {
  for (const QString& c : changes)
    if (!approximations_.contains(c)) approximations_.append(c);
  if (approximations_.isEmpty()) return;
  // A letter has one stored form, so each letter is named once: with its
  // closest form, or among those stored as "?".
  const QString asQuestionMark = QStringLiteral(" as ?");
  QStringList closest, lost;
  for (const QString& c : approximations_)
    if (c.endsWith(asQuestionMark)) lost.append(c.left(c.size() - asQuestionMark.size()));
    else closest.append(c);
  QStringList parts;
  if (!closest.isEmpty()) parts.append(QStringLiteral("Stored in their closest form: ") + closest.join(QStringLiteral(", ")) + QLatin1Char('.'));
  if (!lost.isEmpty()) parts.append(QStringLiteral("Stored as \"?\": ") + lost.join(QStringLiteral(", ")) + QLatin1Char('.'));
  ClosestFormStatus->setFullText(parts.join(QLatin1Char(' ')));
  ClosestFormStatus->setVisible(true);
}

void TAddressMain::clearApproximated() {
  approximations_.clear();
  ClosestFormStatus->setFullText(QString());
  ClosestFormStatus->setVisible(false);
}

// Returns true without asking when no field edit and no memo holds a letter lacking a closest
// form. Calculated fields and fields without an edit are not checked. Otherwise the user is asked
// whether to save those letters as "?".
bool TAddressMain::mayStoreLostLetters(const QString& memo) {
  // Not too many letters for one box: a long list is cut short with "...".
  auto listed = [](QStringList letters) {
    // At most 12 letters are listed per field. For example, 15 letters show the first 12 followed
    // by ", ...".
    const qsizetype most = 12;
    const bool more = letters.size() > most;
    if (more) letters = letters.mid(0, most);
    return letters.join(QStringLiteral(", ")) + (more ? QStringLiteral(", ...") : QString());
  };
  QStringList fields;
  for (const data::DataField& f : table_->fields()) {
    auto it = edits.find(QString::fromStdString(f.name));
    if (f.calculated || it == edits.end()) continue;
    const QStringList lost = platform::lettersWithoutClosestForm(it->second->text());
    if (!lost.isEmpty()) fields.append(QLatin1Char('"') + QString::fromStdString(f.label) + QStringLiteral("\" (") + listed(lost) + QLatin1Char(')'));
  }
  if (const QStringList lost = platform::lettersWithoutClosestForm(memo); !lost.isEmpty())
    fields.append(QStringLiteral("\"Memo\" (") + listed(lost) + QLatin1Char(')'));
  if (fields.isEmpty()) return true;
  const QString question = QStringLiteral("The file cannot hold some letters of ") + fields.join(QStringLiteral(", ")) +
                           QStringLiteral(". Save them as \"?\"?");
  return platform::prompts().ask("Save", question.toStdString(), true);
}

void TAddressMain::restoreTabStops() {
  for (auto& [name, edit] : edits) edit->setFocusPolicy(Qt::StrongFocus);
}

void TAddressMain::SaveButtonClick() {
  if (!editing_) return;
  // A date typed and not yet taken (a save by key leaves the focus where it is).
  if (!edits["DisplayDate"]->commitDate()) return;
  QString memo = MemoEdit->toPlainText();
  // The empty-record question is asked only for a new record, never when editing an existing one.
  if (table_->state() == data::DataSet::State::Insert && data::nothingTyped(*table_, memo.trimmed().isEmpty()) &&
      !platform::prompts().ask("Save", "This record is empty. Save it anyway?", true))
    return;
  // Letters without a closest form are not turned into "?" unasked; on No
  // the edit stays open, the letters still in sight, to be written otherwise.
  if (!mayStoreLostLetters(memo)) return;
  // Line ends become CRLF before the length test below, so the test counts the converted memo. For
  // example, "a\nb" becomes 4 characters and so gets a blank, making 5.
  memo.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // A memo whose length is a positive multiple of 4 gets one blank more.
  if (!memo.isEmpty() && memo.size() % 4 == 0) memo += QLatin1Char(' ');
  // A memo that could not be read stays in the file as it is (perhaps to be
  // saved by other means) unless the user wrote a new one.
  if (!(memo.isEmpty() && table_->unreadable("MEMO"))) {
    QStringList changes;
    table_->setText("MEMO", platform::toFileTextClosest(memo, changes));
    sayApproximated(changes);
  }
  // Whether this is an add is read before post(), which ends the insert state.
  const bool adding = table_->state() == data::DataSet::State::Insert;
  if (!table_->post()) return;
  recordUndo_.saved(table_->recno(), adding);
  // If the saved record no longer matches the query in force, the filter is applied again.
  if (viewEmpty(*table_)) ApplyFilter();
  SetButtons();
}

void TAddressMain::CancelButtonClick() {
  table_->cancel();
  SetButtons();
}

void TAddressMain::DeleteButtonClick() {
  if (!table_->active() || table_->recno() == 0) return;
  clearApproximated();
  if (!mayWrite()) return;
  if (platform::prompts().ask("DELETE", "Delete this record?", false)) {
    uint32_t recno = table_->recno();
    // The old ISDEL text is kept so that an undo can write it back.
    const std::string isdel = table_->text("ISDEL");
    // env_.deleted is cleared for the deletion steps and set back on both paths. On a file error,
    // the edit is cancelled before the error is rethrown.
    env_.deleted = false;
    try {
      table_->table().setDeleted(recno, true);
      table_->go(recno);
      table_->edit();
      table_->setText("ISDEL", "T");
      table_->post();
    } catch (const xbase::Error&) {
      table_->cancel();
      env_.deleted = true;
      throw;
    }
    env_.deleted = true;
    recordUndo_.deleted(recno, isdel);
    // After a deletion the view moves to the previous record, or to the first when there is none
    // before.
    if (!table_->prior()) table_->first();
  }
  if (viewEmpty(*table_)) ApplyFilter();
  table_->refresh();
  SetButtons();
}

void TAddressMain::mnuUndoRecordClick() {
  // Undo runs only while browsing, and only when there is something to undo.
  if (!table_->active() || editing_ || !recordUndo_.available() || !mayWrite()) return;
  clearApproximated();
  const std::string said = recordUndo_.undo(*table_, env_);
  // An added record deleted again leaves the view as a deletion does.
  if (table_->recno() != 0 && table_->table().isDeleted(table_->recno()) && !table_->prior()) table_->first();
  if (viewEmpty(*table_)) ApplyFilter();
  table_->refresh();
  SetButtons();
  if (!said.empty()) platform::prompts().info(said);
}

void TAddressMain::mnuCloneClick() {
  if (!table_->active() || table_->recno() == 0) return;
  if (!mayWrite()) return;
  // The undo history is cleared even when the user then declines the clone.
  recordUndo_.clear();
  if (!platform::prompts().ask("Clone", "Clone this record?", false)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Controls and record events are turned off during the copy and back on after it, whether or not
  // the post succeeded.
  table_->disableControls();
  recordEventsOn_ = false;
  std::map<std::string, std::string> values;
  for (const char* f : {"LNAME", "FNAME", "MIDDLE", "PREFIX", "TITLE", "ORG", "STREET", "STREET2", "CITY", "STATE",
                        "ZIP", "COUNTRY", "PHONE", "PHONE2", "EMAIL", "FAX", "CODES", "DATE", "USER1", "USER2", "MEMO"})
    values[f] = table_->text(f);
  // A copy that cannot be written is no copy: the error (shown by the
  // failed step) ends the command, and the window goes back to the record
  // it was cloned from, browsing.
  bool posted = false;
  table_->insert();
  try {
    for (const auto& [field, value] : values) table_->setText(field, value);
    table_->setText("ISDEL", "F");
    posted = table_->post();
  } catch (const xbase::Error& e) {
    platform::prompts().error(e.what());
  }
  // A failed post is cancelled, which returns the window to the source record in browse state.
  if (!posted) table_->cancel();
  table_->enableControls();
  recordEventsOn_ = true;
  QApplication::restoreOverrideCursor();
  refreshMemo();
  SetButtons();
  if (posted) platform::prompts().info("Clone completed. Current record is an exact copy");
}

// When browsing, this opens an edit of its own, sets TAG, and posts at once with record events
// off. While the user is editing, it only sets the field, which is saved with the rest of the
// record.
void TAddressMain::ToggleTag() {
  if (!table_->active() || table_->recno() == 0) {
    refreshRecord();
    return;
  }
  const bool wasEditing = editing_;
  if (!wasEditing) clearApproximated();
  if (!wasEditing && !mayWrite()) {
    refreshRecord();
    return;
  }
  if (!wasEditing) {
    recordEventsOn_ = false;
    table_->edit();
  }
  // A record counts as tagged only when TAG equals the current identifier; toggling writes either
  // an empty value or that identifier.
  bool tagged = table_->text("TAG") == prefs_.tagIdentifier;
  table_->setText("TAG", tagged ? std::string() : prefs_.tagIdentifier);
  if (!wasEditing) {
    table_->post();
    recordEventsOn_ = true;
  }
  if (viewEmpty(*table_)) ApplyFilter();
  refreshRecord();
  SetButtons();
}

void TAddressMain::ClearTags1Click() {
  if (readOnly()) return;
  // Instead of clearing records, this picks a new identifier made from the current time and the
  // old one. Stored tags then no longer equal it, so the tag test in ToggleTag finds those records
  // untagged.
  prefs_.tagIdentifier = data::makeNewTagIdentifier(platform::now(), prefs_.tagIdentifier);
  data::saveTagPref(settings_, prefs_.tagIdentifier);
  table_->setTagIdentifier(prefs_.tagIdentifier);
  ApplyFilter();
  table_->refresh();
  SetButtons();
}

// Names are matched without regard to case, and unknown names are ignored. The menu item whose
// text, without '&', matches the name is the one checked.
void TAddressMain::SetOrderTo(const QString& orderName) {
  auto it = sortTags().find(orderName.toUpper());
  if (it == sortTags().end()) return;
  SetCurrentOrder(it->second);
  orderName_ = orderName;
  SortStatus->setText(QStringLiteral("Sorted by ") + orderName);
  for (QAction* a : SortMenu->actions()) a->setChecked(QString(a->text()).remove(QLatin1Char('&')).toUpper() == orderName.toUpper());
}

// Finds the Sort menu item whose tag is the field's tag and selects it. Returns false when no item
// sorts by that field.
bool TAddressMain::SortByField(const std::string& field) {
  // The shown date sorts as the stored one.
  const QString tag = QString::fromStdString(field == "DisplayDate" ? std::string("DATE") : field);
  for (QAction* a : SortMenu->actions()) {
    auto it = sortTags().find(QString(a->text()).remove(QLatin1Char('&')).toUpper());
    if (it == sortTags().end() || it->second != tag) continue;
    SetOrderTo(QString(a->text()).remove(QLatin1Char('&')));
    return true;
  }
  return false;
}

// The tag is stored even when the table is closed or the tag is empty; in those cases the cursor's
// order is left untouched.
void TAddressMain::SetCurrentOrder(const QString& tag) {
  currentOrder_ = tag;
  if (tag.isEmpty() || !table_->active()) return;
  try {
    table_->cursor().setOrder(tag.toStdString());
  } catch (const xbase::Error&) {
    // a missing tag leaves the order as it was
  }
}

}  // namespace app
