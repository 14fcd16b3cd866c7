/*
 * Runs the export from a window: three radio buttons choose DBF, comma-delimited text or vCard,
 * and the headings box and the encoding box are enabled only while the text button is on. Save As
 * opens a save dialog with the filter and suffix of the chosen kind, then copyTo checks the name,
 * hides the choices, shows the status line and the gauge, and runs the matching copy function
 * inside runTask, keeping its counts. The text encoding is read from the settings when the window
 * is built and written back after each text export.
 */
#include "copy_out_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWhatsThis>

#include "data/settings.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "platform/prompts.h"

namespace tools {

namespace {
const char* const kExportSection = "Export";
const char* const kEncodingKey = "TextEncoding";
}  // namespace

// Index 1 is the UTF-8 item, which the constructor adds second; any other index, including -1 for
// an empty box, gives Windows.
TextEncoding TCopyOut::encoding() const {
  return EncodingBox->currentIndex() == 1 ? TextEncoding::Utf8 : TextEncoding::Windows;
}

TCopyOut::TCopyOut(data::DataSet& table, QWidget* parent) : platform::TaskWindow(parent), TableQVW(table) {
  setObjectName(QStringLiteral("TCopyOut"));
  setWindowTitle(QStringLiteral("Copy Records Out"));
  setCancelQuestion("Cancel", "Cancel copy?", true);
  DbfOption = new QRadioButton(QStringLiteral("Copy to a &DBF file"), this);
  AsciiOption = new QRadioButton(QStringLiteral("Copy to an &ASCII file (comma delimited)"), this);
  VCardOption = new QRadioButton(QStringLiteral("Copy to a &vCard file"), this);
  DbfOption->setChecked(true);
  int row = 0;
  // Each option is inserted at the next position at the top of rows(), so they appear in the order
  // of this list; afterwards row is the next free position for the text choices and the label.
  for (QRadioButton* o : {DbfOption, AsciiOption, VCardOption}) {
    rows()->insertWidget(row++, o);
    // Another kind of file needs another name.
    connect(o, &QRadioButton::toggled, this, [this](bool on) {
      // A button that is turned off also emits toggled(false), and that is skipped here, so only
      // the newly chosen kind resets the name.
      if (on) FileNameLabel->setText(QStringLiteral("(none)"));
    });
  }
  HeadingsBox = new QCheckBox(QStringLiteral("First line holds column names"), this);
  // Stays off until the text option is on: the connection below ties its enabled state to that
  // button's toggled signal.
  HeadingsBox->setEnabled(false);
  HeadingsBox->setWhatsThis(QStringLiteral("Writes the column names first, as spreadsheet programs and other address "
                                           "books expect them; the import recognises them."));
  rows()->insertWidget(row++, HeadingsBox);
  connect(AsciiOption, &QRadioButton::toggled, HeadingsBox, &QCheckBox::setEnabled);
  EncodingBox = new QComboBox(this);
  EncodingBox->setObjectName(QStringLiteral("EncodingBox"));
  // Each item's data is the settings spelling of its encoding. encoding() goes by the index, not
  // by this data.
  EncodingBox->addItem(QStringLiteral("Windows characters (as stored)"), QString::fromLatin1(textEncodingName(TextEncoding::Windows)));
  EncodingBox->addItem(QStringLiteral("UTF-8 characters"), QString::fromLatin1(textEncodingName(TextEncoding::Utf8)));
  EncodingBox->setWhatsThis(QStringLiteral("The characters of the text file: Windows characters as the address file "
                                           "stores them, or UTF-8, which most other programs and web services expect."));
  {
    const std::string remembered = data::Settings().readString(kExportSection, kEncodingKey, "windows");
    // A remembered word that textEncodingNamed does not know gives nullopt and selects index 0
    // (Windows), the same as the default "windows".
    EncodingBox->setCurrentIndex(textEncodingNamed(remembered) == TextEncoding::Utf8 ? 1 : 0);
  }
  EncodingBox->setEnabled(false);
  rows()->insertWidget(row++, EncodingBox);
  connect(AsciiOption, &QRadioButton::toggled, EncodingBox, &QComboBox::setEnabled);
  FileNameLabel = new QLabel(QStringLiteral("(none)"), this);
  FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
  // row is not advanced because the label is the last row inserted.
  rows()->insertWidget(row, FileNameLabel);
  // The status line and the gauge show while the copy runs.
  StatusLabel->setVisible(false);
  Gauge->setVisible(false);
  SaveAsButton = new QPushButton(QStringLiteral("Save As"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  SaveAsButton->setDefault(true);
  // Clearing the cancel button's alignment lets Save As and Help, inserted at positions 0 and 1,
  // sit before it in the buttons layout.
  buttons()->setAlignment(CancelButton, Qt::Alignment());
  buttons()->insertWidget(0, SaveAsButton);
  buttons()->insertWidget(1, HelpButton);
  connect(SaveAsButton, &QPushButton::clicked, this, &TCopyOut::SaveAsButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  resize(420, 180);
}

void TCopyOut::SaveAsButtonClick() {
  const bool dbf = DbfOption->isChecked(), vcard = VCardOption->isChecked();
  const QString ext = dbf ? QStringLiteral("DBF") : vcard ? QStringLiteral("VCF") : QStringLiteral("TXT");
  const QString filter = dbf ? QStringLiteral("DBF files (*.DBF *.dbf)")
                         : vcard ? QStringLiteral("vCard files (*.VCF *.vcf)")
                                 : QStringLiteral("Text files (*.TXT *.txt)");
  // Static, so every TCopyOut shares it for the life of the program; after each accepted dialog it
  // holds the chosen file's folder.
  static QString folder;  // the first time, the program directory
  if (folder.isEmpty()) folder = QString::fromStdString(platform::homeFolder());
  QFileDialog dialog(this, QStringLiteral("Save As"), folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(ext);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog does not confirm overwrites because copyTo asks itself, and only after the check
  // that the target is not the open address file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.selectFile(QStringLiteral("*.") + ext);
  // A rejected dialog, or one that returns no file, leaves the window as it was.
  if (platform::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  folder = QFileInfo(path).absolutePath();
  copyTo(path);
}

void TCopyOut::copyTo(const QString& path) {
  const bool dbf = DbfOption->isChecked(), vcard = VCardOption->isChecked();
  // The copy functions and the overwrite prompt take std::string, so the path is passed in the
  // local 8-bit encoding.
  const std::string file = path.toLocal8Bit().toStdString();
  // Only a DBF target must have the extension; the upper-casing lets ".dbf" pass. Text and vCard
  // targets take any name.
  if (dbf && QFileInfo(path).suffix().toUpper() != QStringLiteral("DBF")) {
    platform::prompts().info("Must have a .DBF extension");
    return;
  }
  const QString current = QString::fromStdString(TableQVW.path());
  // Two tests for copying onto itself: a case-insensitive compare of the names as given, and then,
  // for an existing target, a compare of the canonical paths, which catches another spelling of
  // the same file.
  if (path.compare(current, Qt::CaseInsensitive) == 0 ||
      (QFileInfo::exists(path) && QFileInfo(path).canonicalFilePath() == QFileInfo(current).canonicalFilePath())) {
    platform::prompts().info("Cannot copy a file to itself!");
    return;
  }
  // Only an existing target is asked about; answering no returns with the window unchanged.
  if (QFileInfo::exists(path) &&
      !platform::prompts().ask("Warning!", file + " already exists.\r\nDo you want to overwrite it?", true))
    return;
  FileNameLabel->setText(path);
  // Hides the kind buttons, the headings box and the Save As and Help buttons for the run; the
  // Cancel button stays visible.
  for (QWidget* w : {static_cast<QWidget*>(DbfOption), static_cast<QWidget*>(AsciiOption),
                     static_cast<QWidget*>(VCardOption), static_cast<QWidget*>(HeadingsBox),
                     static_cast<QWidget*>(HelpButton), static_cast<QWidget*>(SaveAsButton)})
    w->setVisible(false);
  StatusLabel->setText(QStringLiteral("Copying to ") + path);
  StatusLabel->setVisible(true);
  Gauge->setVisible(true);
  xbase::Cursor& view = TableQVW.cursor();
  // The lambda captures by reference, so counts_ is filled in place. The copy reads the view
  // cursor in the order and query the main window has in force.
  runTask([&](xbase::Progress& progress) {
    counts_ = dbf     ? copyToDbf(view, file, &progress)
              : vcard ? copyToVCard(view, file, &progress)
                      : copyToText(view, file, &progress, HeadingsBox->isChecked(), encoding());
  });
  // The encoding is remembered after every text export, whether the copy succeeded, failed or was
  // cancelled.
  if (!dbf && !vcard) data::Settings().writeString(kExportSection, kEncodingKey, textEncodingName(encoding()));
  // A refusal shows the engine's or the system's own words as an error, and a failure shows a
  // general message. A success or a cancel shows nothing. In every case the window then closes.
  if (counts_.refused)
    platform::prompts().error(counts_.error);
  else if (counts_.failed)
    platform::prompts().info(dbf ? std::string("There was an error copying") : "Unable to write the file " + file);
  accept();
}

}  // namespace tools
