// The main window's record tools: search by key, memo search, the date
// selector, copying the record to the clipboard and dialling its phone.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QScreen>
#include <algorithm>

#include "address_browse_form.h"
#include "address_main.h"
#include "help_windows.h"
#include "record_tools.h"
#include "data/record_text.h"
#include "data/system_files.h"
#include "dialer/qv_dialer.h"
#include "platform/ansi_text.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/window_placement.h"
#include "xbase/date.h"
#include "xbase/error.h"

namespace app {

namespace {

// Names offered in the search box; the chosen one goes to SetOrderTo unchanged.
QStringList orderNames() {
  return {"Last Name", "First Name", "Title", "Organization", "Street", "City", "State",
          "Zip",       "Country",    "Phone", "E-mail",       "Fax",    "Date", "Codes"};
}

}  // namespace

void TAddressMain::SearchButtonClick() {
  if (!table_->active()) return;
  // The box opens with the current order, orderName_, already selected.
  TSearchBox box(orderNames(), orderName_, this);
  // Cancelling, or accepting with empty text, leaves both the order and the record unchanged.
  if (platform::runModal(box) != QDialog::Accepted || box.SearchText->text().isEmpty()) return;
  const QString order = box.SearchOrder->currentText();
  // The order switches before the seek, so the seek uses the chosen order, and it stays switched
  // even when nothing is found.
  SetOrderTo(order);
  // The typed text is upper-cased, then converted to the file's code page before the seek.
  std::string text = toFileText(box.SearchText->text().toUpper());
  // The environment's exact and soft-seek settings are overridden for this one seek and put back
  // once it is done.
  const bool exact = env_.exact, soft = env_.softSeek;
  env_.exact = false;
  env_.softSeek = true;
  // Zero means no current record, so there is nothing to return to after a failed seek.
  const uint32_t remembered = table_->recno();
  try {
    // A hit refreshes the display to the found record; a miss or an xbase error goes back to the
    // remembered record.
    if (table_->cursor().seek(text)) table_->refresh();
    else if (remembered) table_->go(remembered);
  } catch (const xbase::Error&) {
    if (remembered) table_->go(remembered);
  }
  env_.exact = exact;
  env_.softSeek = soft;
  SetButtons();
}

void TAddressMain::BrowseButtonClick() {
  if (!table_->active()) return;
  // The column order: FIELDS.LST line i names the field at position i; unknown names are skipped.
  std::vector<std::string> order;
  // Example: fields A,B,C,D and a list C,X,A. C moves to position 0, X is skipped without using a
  // position, and A moves to 1, giving C,A,B,D. A name listed twice is moved again, to the later
  // position.
  for (const data::DataField& f : table_->fields()) order.push_back(f.name);
  std::size_t position = 0;
  for (const std::string& name : data::readFieldsList()) {
    auto it = std::find(order.begin(), order.end(), name);
    if (it == order.end() || position >= order.size()) continue;
    std::string moved = *it;
    order.erase(it);
    order.insert(order.begin() + long(position++), moved);
  }
  // The grid does not open while a record is being edited: the user hears a beep instead.
  if (editing_) {
    platform::prompts().beep();
    return;
  }
  {
    // A file open for viewing takes no tags: the grid offers none.
    std::function<void()> toggleTag;
    // An empty function means the grid has no tagging.
    if (!readOnly()) toggleTag = [this] { ToggleTag(); };
    TAddressBrowseForm form(*table_, order, toggleTag, this);
    form.sortBy = [this](const std::string& field) { return SortByField(field); };
    const int dpi = platform::logicalDpi(*this);
    // Example: at 144 dpi a 400-pixel width becomes 400 × 1.5 × 0.95 = 570.
    if (dpi > 96) form.resize(int(form.width() * dpi / 96.0 * 0.95), int(form.height() * dpi / 96.0 * 0.95));
    platform::restoreWindowPlacement(form, settings_, "TAddressBrowseForm");
    platform::runModal(form);
    platform::saveWindowPlacement(form, settings_, "TAddressBrowseForm");
    // The column order left in the grid is written back, so the next browse reads it in the loop
    // above.
    data::writeFieldsList(form.fieldOrder());
  }
  table_->refresh();
  SetButtons();
}

// Runs the memo search from the first record or onward from the current one. Find Next is shown
// only after a hit.
bool TAddressMain::FindTextInMemo(bool fromStart) {
  TQVWSearching searching(*table_, memoSearchText_, fromStart, this);
  platform::runModal(searching);
  memoFound_ = searching.found();
  FindNextButton->setVisible(memoFound_);
  refreshMemo();
  return memoFound_;
}

void TAddressMain::SearchMemoButtonClick() {
  QInputDialog ask(this);
  ask.setObjectName(QStringLiteral("MemoSearch"));
  ask.setWindowTitle(QStringLiteral("Memo Search"));
  ask.setLabelText(QStringLiteral("Search For"));
  // The prompt starts empty each time; cancelling keeps the previous search text and result.
  ask.setTextValue(QString());
  if (platform::runModal(ask) != QDialog::Accepted) return;
  memoFound_ = false;
  memoSearchText_ = toFileText(ask.textValue());
  FindTextInMemo(true);
  SetButtons();
}

void TAddressMain::SearchMemoNextButtonClick() {
  FindTextInMemo(false);
  SetButtons();
}

void TAddressMain::DateLabelClick() {
  if (!table_->active() || table_->recno() == 0) return;
  // In Browse state the date can be set only if the file may be written.
  if (table_->state() == data::DataSet::State::Browse && !mayWrite()) return;
  QDate shown = QDate::currentDate();
  // The stored DATE text is parsed; when that yields zero, the selector opens on today instead.
  if (xbase::JulianDay jd = xbase::parseDtos(table_->text("DATE")); jd) {
    xbase::CalendarDate c = xbase::fromJulian(jd);
    shown = QDate(c.year, c.month, c.day);
  }
  TDateSelector selector(shown, this);
  int result = platform::runModal(selector);
  // NoDate means the user chose to clear the date. Edit state is entered only after that choice or
  // an accept, so a cancel never leaves the record in edit state.
  if (result != QDialog::Accepted && result != TDateSelector::NoDate) return;
  if (table_->state() == data::DataSet::State::Browse) table_->edit();
  // A chosen date is stored as eight digits: year, month, day.
  table_->setText("DATE", result == TDateSelector::NoDate ? std::string()
                                                          : selector.date().toString(QStringLiteral("yyyyMMdd")).toStdString());
  SetButtons();
}

void TAddressMain::ToClipboard1Click() {
  if (!table_->active() || table_->recno() == 0) return;
  TCopyToClipBoard dialog(this);
  if (platform::runModal(dialog) != QDialog::Accepted) return;
  data::RecordTextBlocks blocks;
  blocks.name = dialog.NameBox->isChecked();
  blocks.address = dialog.AddressBox->isChecked();
  blocks.phones = dialog.PhoneBox->isChecked();
  blocks.codes = dialog.CodesBox->isChecked();
  blocks.comments = dialog.CommentsBox->isChecked();
  // The record is in the file's code page, as on the screen.
  QGuiApplication::clipboard()->setText(fromFileText(data::recordAsText(*table_, blocks)));
  platform::prompts().info("Record copied to Windows Clipboard");
}

void TAddressMain::DialButtonClick(bool secondPhone) {
  if (!table_->active()) return;
  std::string number = table_->text(secondPhone ? "PHONE2" : "PHONE");
  // Trailing blanks are cut; for an all-blank number, find_last_not_of gives npos, and npos + 1
  // wraps to 0, so the whole string is erased.
  number.erase(number.find_last_not_of(' ') + 1);
  dialer::TQVDialer window(this);
  window.SetNumber(platform::fromFileText(number));
  // The lambda refers to the local window, which lives until this function returns, after the
  // modal run ends.
  window.OnHelp = [&window] { showHelp(&window, QString()); };
  platform::runModal(window);
}

}  // namespace app
