/*
 * Builds the "Address Filter" dialog from a table of 18 entries, each placed on the grid as the
 * main window places its edit, plus the Tagged and Reverse boxes, a hint, a match count and the
 * buttons. setValues and values move data between the entries and data::FilterValues, where index
 * i of entries is index i of FilterValues. Test hands the current values to the caller's test
 * function and shows the count it returns. Ok and Clear both run Test first. An event filter on
 * every entry shows the date format while the date entry has focus, and turns Enter into a move to
 * the next entry.
 */
#include "address_query_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "field_edit.h"
#include "platform/counted.h"
#include "platform/prompts.h"

namespace app {

namespace {

// The label goes in the grid at (row, column) and the edit at column + 1, spanning `span` columns;
// qOrg, for example, has its label in column 0 and its edit across columns 1 to 3.
struct EntryDef {
  const char* name;
  const char* caption;  // the main window's label
  int row, column, span;
};

// Where each entry stands: as the main window lays out its edits.
const EntryDef kEntries[18] = {
    {"qLName", "Last", 0, 0, 1},          {"qFName", "First", 0, 2, 1},     {"qTitle", "Title", 1, 2, 1},
    {"qOrg", "Org", 2, 0, 3},             {"qStreet", "Address 1", 3, 0, 3}, {"qstreet2", "Address 2", 4, 0, 3},
    {"qZip", "Zip or Postal ", 6, 0, 1},  {"qCity", "City", 5, 0, 1},       {"qState", "State or Prov", 5, 2, 1},
    {"qCountry", "Country", 6, 2, 1},     {"qPhone", "Phone 1", 7, 0, 1},   {"qphone2", "Phone 2", 7, 2, 1},
    {"qFax", "Fax", 8, 0, 1},             {"qEmail", "E-mail", 8, 2, 1},    {"qDate", "Date", 9, 2, 1},
    {"qCodes", "Codes", 9, 0, 1},         {"quser1", "Comment 1", 10, 0, 3}, {"quser2", "Comment 2", 11, 0, 3},
};

}  // namespace

TAddressQueryForm::TAddressQueryForm(TestFunction test, QWidget* parent) : QDialog(parent), test_(std::move(test)) {
  setObjectName(QStringLiteral("TAddressQueryForm"));
  setWindowTitle(QStringLiteral("Address Filter"));
  auto* grid = new QGridLayout;
  // The table's order, not grid order, sets each entry's index (qZip comes before qCity though it
  // sits a row below), and that index must match FilterValues.
  for (int i = 0; i < 18; ++i) {
    const EntryDef& d = kEntries[i];
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(d.name));
    // Every entry goes through eventFilter, which is how Enter and the date hint are handled for
    // all 18.
    edit->installEventFilter(this);
    grid->addWidget(new QLabel(QString::fromLatin1(d.caption), this), d.row, d.column);
    grid->addWidget(edit, d.row, d.column + 1, 1, d.span);
    entries[std::size_t(i)] = edit;
  }
  // Index 14 is qDate in kEntries.
  QLineEdit* date = entries[14];
  date->setToolTip(QStringLiteral("Note: enter dates in the form: YYYYMMDD\r(i.e. 19970428 for April 28, 1997)"));
  DateLabel = new QLabel(QStringLiteral("(YYYYMMDD)"), this);
  // Its room is kept while it is hidden, so that the entries stay put when it shows.
  QSizePolicy keep = DateLabel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  DateLabel->setSizePolicy(keep);
  DateLabel->setVisible(false);
  grid->addWidget(DateLabel, 10, 4);
  TaggedBox = new QCheckBox(QStringLiteral("Tagged"), this);
  ReverseBox = new QCheckBox(QStringLiteral("Reverse"), this);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(TaggedBox);
  boxes->addSpacing(10);
  boxes->addWidget(ReverseBox);
  boxes->addStretch();
  Hint = new QLabel(QStringLiteral(
                        "Hint: to look for only part of a value, first type in a $ and then the value to look for. As an "
                        "example, to find all records containing the code letter C in the Codes field, type in $C. Right "
                        "click on any field or press HELP for more helpful tips"),
                    this);
  Hint->setWordWrap(true);
  MatchCount = new QLabel(this);
  MatchCount->setObjectName(QStringLiteral("MatchCount"));
  TestButton = new QPushButton(QStringLiteral("Test"), this);
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  ClearButton = new QPushButton(QStringLiteral("Clear"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  // The hint above sends the user to it; it stands apart, at the left.
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  HelpButton->setAutoDefault(false);
  // Only Ok may fire on Enter; but Enter inside an entry is taken by eventFilter first, so Ok
  // fires that way only when a button or box has focus.
  OkButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpButton);
  // The stretch factor lets the count take the spare width, which pushes the four buttons to the
  // right.
  buttons->addWidget(MatchCount, 1);
  for (QPushButton* b : {TestButton, OkButton, ClearButton, CancelButton}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(boxes);
  layout->addWidget(Hint);
  layout->addLayout(buttons);
  connect(TestButton, &QPushButton::clicked, this, &TAddressQueryForm::TestButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &TAddressQueryForm::OkButtonClick);
  connect(ClearButton, &QPushButton::clicked, this, &TAddressQueryForm::ClearButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddressQueryForm::setValues(const data::FilterValues& v) {
  // Index i of the values goes into entries[i]; Tagged and Reverse are set directly.
  for (std::size_t i = 0; i < 18; ++i) entries[i]->setText(QString::fromLocal8Bit(v.entries[i].c_str()));
  TaggedBox->setChecked(v.tagged);
  ReverseBox->setChecked(v.reverse);
}

data::FilterValues TAddressQueryForm::values() const {
  data::FilterValues v;
  // Each entry is converted to the file's code page, the form the filter compares against.
  for (std::size_t i = 0; i < 18; ++i) v.entries[i] = toFileText(entries[i]->text());
  v.tagged = TaggedBox->isChecked();
  v.reverse = ReverseBox->isChecked();
  return v;
}

void TAddressQueryForm::TestButtonClick() {
  MatchCount->setText(QStringLiteral("Searching..."));
  // An empty test function and a test that returns nothing both leave lastCount_ empty, which
  // shows as "No filter set".
  lastCount_ = test_ ? test_(values()) : std::nullopt;
  // counted picks the singular or the plural word for the number.
  MatchCount->setText(lastCount_ ? QString::fromStdString(platform::counted(*lastCount_, "match", "matches")) : QStringLiteral("No filter set"));
}

void TAddressQueryForm::OkButtonClick() {
  TestButtonClick();
  // Only a filter that matches exactly zero records keeps the dialog open, with a beep; no filter
  // at all, or any positive count, accepts.
  if (!lastCount_ || *lastCount_ != 0) accept();
  else platform::prompts().beep();
}

void TAddressQueryForm::ClearButtonClick() {
  // Clearing then testing hands the empty values to the caller, so the count shown reflects the
  // cleared filter.
  for (QLineEdit* e : entries) e->clear();
  TaggedBox->setChecked(false);
  ReverseBox->setChecked(false);
  TestButtonClick();
}

bool TAddressQueryForm::eventFilter(QObject* watched, QEvent* event) {
  // The "(YYYYMMDD)" label shows only while the date entry has focus.
  if (watched == entries[14] && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    DateLabel->setVisible(event->type() == QEvent::FocusIn);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Return and Enter are consumed here, so they never reach the dialog's default button while an
    // entry has focus.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      focusNextChild();  // Enter moves to the next entry
      return true;
    }
  }
  // Every other event goes on as usual.
  return QDialog::eventFilter(watched, event);
}

}  // namespace app
