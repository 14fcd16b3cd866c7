/*
 * Builds two dialogs for a new address file. TNewDataBaseName checks the name as it is typed and
 * keeps a set of field widths, first read from the settings. Its Field Lengths button hands those
 * widths to TSpecifyFieldLengths and takes them back only if that dialog ends with OK.
 * TSpecifyFieldLengths shows eighteen edits, each tied to a field name. It checks each edit as the
 * focus leaves it, and it writes the widths to the settings only when its "all new databases" box
 * is ticked.
 */
#include "new_database_dialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/address_file.h"
#include "platform/full_field.h"
#include "platform/modal.h"
#include "help_windows.h"

namespace app {

namespace {

// Pairs each on-screen caption with the field name whose width it sets. The order fixes both the
// grid position and the index into edits, fields and remembered_.
const std::array<std::pair<const char*, const char*>, 18> kWidthLabels = {{
    {"First Name", "FNAME"},   {"Last Name", "LNAME"},     {"Prefix", "PREFIX"},    {"Title", "TITLE"},
    {"Organization", "ORG"},   {"Address #1", "STREET"},   {"Address #2", "STREET2"}, {"City", "CITY"},
    {"State", "STATE"},        {"Zip/Postal", "ZIP"},      {"Country", "COUNTRY"},  {"Phone #1", "PHONE"},
    {"Phone #2", "PHONE2"},    {"Fax", "FAX"},             {"E-Mail", "EMAIL"},     {"Codes", "CODES"},
    {"Comments #1", "USER1"},  {"Comments #2", "USER2"},
}};

}  // namespace

TSpecifyFieldLengths::TSpecifyFieldLengths(const data::FieldWidths& widths, data::Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), widths_(widths) {
  setObjectName(QStringLiteral("TSpecifyFieldLengths"));
  setWindowTitle(QStringLiteral("Specify Field Lengths"));
  auto* grid = new QGridLayout;
  // Places the eighteen rows in two columns of nine: row i % 9, label in column (i / 9) * 2 and
  // edit just right of it. For example, i = 10 ("Country") goes to row 1, with its label in column
  // 2 and its edit in column 3.
  for (std::size_t i = 0; i < 18; ++i) {
    fields[i] = kWidthLabels[i].second;
    edits[i] = new QLineEdit(QString::number(widths_[fields[i]]), this);
    edits[i]->setObjectName(QString::fromLatin1(fields[i]));
    edits[i]->installEventFilter(this);
    // This is the value a bad entry falls back to; it starts as the width shown at opening.
    remembered_[i] = widths_[fields[i]];
    grid->addWidget(new QLabel(QString::fromLatin1(kWidthLabels[i].first), this), int(i % 9), int(i / 9) * 2);
    grid->addWidget(edits[i], int(i % 9), int(i / 9) * 2 + 1);
  }
  auto* note = new QLabel(QStringLiteral("NOTE: Minimum size = 10 characters                  Maximum size = 80 characters"), this);
  UseForAll = new QCheckBox(QStringLiteral("Use these settings for all new databases"), this);
  DefaultsButton = new QPushButton(QStringLiteral("Defaults"), this);
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DefaultsButton);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(note);
  layout->addWidget(UseForAll);
  layout->addLayout(buttons);
  connect(DefaultsButton, &QPushButton::clicked, this, &TSpecifyFieldLengths::DefaultsButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &TSpecifyFieldLengths::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The text is trimmed before parsing, so " 40 " is kept as 40. "5", "81" and "abc" all put back
// the remembered value.
void TSpecifyFieldLengths::checkEdit(int i) {
  bool ok = false;
  int v = edits[std::size_t(i)]->text().trimmed().toInt(&ok);
  if (!ok || v < 10 || v > 80) edits[std::size_t(i)]->setText(QString::number(remembered_[std::size_t(i)]));
}

bool TSpecifyFieldLengths::eventFilter(QObject* watched, QEvent* event) {
  // Only the focus-out of one of the eighteen edits is checked. The event is still passed on, so
  // the edit loses focus as usual.
  if (event->type() == QEvent::FocusOut)
    for (std::size_t i = 0; i < 18; ++i)
      if (watched == edits[i]) checkEdit(int(i));
  return QDialog::eventFilter(watched, event);
}

void TSpecifyFieldLengths::DefaultsButtonClick() {
  data::FieldWidths d = data::dialogDefaultFieldWidths();
  for (std::size_t i = 0; i < 18; ++i) {
    // The defaults also become the fallback values. A bad entry made after this returns to the
    // default, not to the width shown at opening.
    remembered_[i] = d[fields[i]];
    edits[i]->setText(QString::number(remembered_[i]));
  }
}

void TSpecifyFieldLengths::OkButtonClick() {
  for (std::size_t i = 0; i < 18; ++i) {
    // Each edit is checked first, so by the time it is read it holds an integer in 10..80. No
    // out-of-range entry can reach widths_.
    checkEdit(int(i));
    bool ok = false;
    int v = edits[i]->text().trimmed().toInt(&ok);
    if (ok) widths_[fields[i]] = v;
  }
  // The widths are saved for later databases only when the box is ticked. Otherwise they go back
  // to the caller through widths() alone.
  if (UseForAll->isChecked()) data::writeFieldWidths(settings_, widths_);
  accept();
}

TNewDataBaseName::TNewDataBaseName(const QString& defaultName, data::Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), widths_(data::readFieldWidths(settings)) {
  setObjectName(QStringLiteral("TNewDataBaseName"));
  setWindowTitle(QStringLiteral("Create new database"));
  NameEdit = new QLineEdit(defaultName, this);
  // Caps the name at eight characters. The check below decides which characters are allowed.
  NameEdit->setMaxLength(8);
  platform::sayWhenFull(NameEdit, QStringLiteral("Name"));
  InvalidLabel = new QLabel(
      QStringLiteral("Invalid name. Must start with A..Z, followed by A..Z,0..9 or \"_\" (underscore)"), this);
  // Its room is kept while it is hidden, so that the dialog neither grows
  // when a bad name is typed nor stays grown once the name is good.
  QSizePolicy keepRoom = InvalidLabel->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  InvalidLabel->setSizePolicy(keepRoom);
  OkButton = new QPushButton(QStringLiteral("Ok [PgDn]"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FieldLengthsButton = new QPushButton(QStringLiteral("Specify Field Lengths"), this);
  OkButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {OkButton, HelpButton, CancelButton, FieldLengthsButton}) buttons->addWidget(b);
  // Opens the manual's "files" page modally over this dialog.
  connect(HelpButton, &QPushButton::clicked, this, [this] { showHelp(this, QStringLiteral("files")); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Enter the database name (no extension)"), this));
  layout->addWidget(NameEdit);
  layout->addWidget(InvalidLabel);
  layout->addLayout(buttons);
  connect(NameEdit, &QLineEdit::textChanged, this, &TNewDataBaseName::NameEditChange);
  NameEdit->installEventFilter(this);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FieldLengthsButton, &QPushButton::clicked, this, &TNewDataBaseName::FieldLengthsButtonClick);
  // Runs the check once for the default name, so OK's state and the warning's visibility match it
  // before any typing.
  NameEditChange();
}

bool TNewDataBaseName::eventFilter(QObject* watched, QEvent* event) {
  // "Ok [PgDn]": Page Down confirms a good name as the button would.
  if (watched == NameEdit && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_PageDown) {
    // Page Down is swallowed even when the name is bad. Nothing happens in that case, and the edit
    // never sees the key.
    if (OkButton->isEnabled()) OkButton->click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TNewDataBaseName::NameEditChange() {
  bool valid = data::isValidNewName(NameEdit->text().toStdString());
  OkButton->setEnabled(valid);
  InvalidLabel->setVisible(!valid);
}

void TNewDataBaseName::FieldLengthsButtonClick() {
  TSpecifyFieldLengths dialog(widths_, settings_, this);
  // Canceling the sub-dialog keeps the earlier widths; only OK copies its widths back here. If its
  // "all new databases" box was ticked, it has already saved the widths to the settings.
  if (platform::runModal(dialog) == QDialog::Accepted) widths_ = dialog.widths();
}

}  // namespace app
