/*
 * Drives the ASCII import window. Choosing a file guesses its format, sets the format boxes to
 * match, then rescans. Any later change in those boxes rescans as well, and each rescan throws the
 * column plan away. The plan is then proposed from the file's headings or a vCard's properties, or
 * it is built in the match window. Every new plan passes through planChanged, which turns Import
 * on only when a column fills a field and lists what will be left out. The import hands path_,
 * format_ and plan_ to importRows inside runImport.
 */
#include "ascii_import_window.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QScrollBar>
#include <algorithm>

#include "ascii_match_window.h"
#include "import_targets.h"
#include "platform/modal.h"
#include "platform/prompts.h"

namespace tools {

TAsciiImport::TAsciiImport(data::DataSet& destination, QWidget* parent)
    : TImportWindow(QStringLiteral("TAsciiImport"), QStringLiteral("ASCII File Import"),
                    QStringLiteral("Select ASCII File"), true, parent),
      Destination(destination) {
  // The grid is built apart and inserted at position 0 of rows(), so it stands above what that
  // layout already holds.
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("File:"), this), 0, 0);
  rows()->removeWidget(FileNameLabel);  // it stands in the grid here, after "File:"
  grid->addWidget(FileNameLabel, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Columns:"), this), 1, 0);
  ColumnCountLabel = new QLabel(QStringLiteral("0"), this);
  grid->addWidget(ColumnCountLabel, 1, 1);
  HeaderBox = new QCheckBox(QStringLiteral("&First line holds column names"), this);
  grid->addWidget(HeaderBox, 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Values separated by:"), this), 3, 0);
  DelimiterBox = new QComboBox(this);
  DelimiterBox->addItems({QStringLiteral("Comma"), QStringLiteral("Semicolon"), QStringLiteral("Tab")});
  grid->addWidget(DelimiterBox, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Characters:"), this), 4, 0);
  EncodingBox = new QComboBox(this);
  EncodingBox->addItems({QStringLiteral("Windows (ANSI)"), QStringLiteral("UTF-8")});
  grid->addWidget(EncodingBox, 4, 1);
  // A book's export may leave dozens of columns: the list is read from its
  // first line on, a few lines in sight and the rest scrolled to.
  UnmatchedLabel = new QLabel;
  UnmatchedLabel->setObjectName(QStringLiteral("UnmatchedLabel"));
  UnmatchedLabel->setWordWrap(true);
  UnmatchedLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  UnmatchedLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  UnmatchedBox = new QScrollArea(this);
  UnmatchedBox->setObjectName(QStringLiteral("UnmatchedBox"));
  UnmatchedBox->setWidget(UnmatchedLabel);
  UnmatchedBox->setWidgetResizable(true);
  UnmatchedBox->setFrameShape(QFrame::NoFrame);
  UnmatchedBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Five of the label's lines stay in sight; a longer list scrolls inside the area.
  UnmatchedBox->setMinimumHeight(5 * UnmatchedLabel->fontMetrics().lineSpacing());
  // It stays hidden until planChanged has text to show and at least one column fills a field.
  UnmatchedBox->setVisible(false);
  grid->addWidget(UnmatchedBox, 5, 0, 1, 2);
  rows()->insertLayout(0, grid);

  connect(SelectButton, &QPushButton::clicked, this, &TAsciiImport::SelectButtonClick);
  connect(MatchButton, &QPushButton::clicked, this, &TAsciiImport::MatchButtonClick);
  connect(ImportButton, &QPushButton::clicked, this, &TAsciiImport::ImportButtonClick);
  // Each of these three signals goes to formatChanged. The settingFormat_ flag stops them while
  // selectFile sets the boxes itself.
  connect(HeaderBox, &QCheckBox::toggled, this, &TAsciiImport::formatChanged);
  connect(DelimiterBox, &QComboBox::currentIndexChanged, this, &TAsciiImport::formatChanged);
  connect(EncodingBox, &QComboBox::currentIndexChanged, this, &TAsciiImport::formatChanged);
  HeaderBox->setWhatsThis(QStringLiteral("Check this when the file's first line names its columns, as spreadsheet "
                                         "programs write it: the line is not imported and its names are matched to fields."));
  resize(460, 240);
}

std::vector<TargetField> TAsciiImport::targets() const {
  // This depends on format_.kind, so it gives the vCard targets only after selectFile has guessed
  // that kind.
  return format_.kind == SourceKind::VCard ? vcardTargets(Destination.table()) : asciiTargets(Destination.table());
}

void TAsciiImport::SelectButtonClick() {
  const std::optional<QString> chosen = chooseFile(
      QStringLiteral("Text, CSV and vCard (*.txt *.csv *.prn *.vcf *.vcard);;Text and CSV (*.txt *.csv *.prn);;"
                     "vCard (*.vcf *.vcard);;All files (*)"),
      QString(), QStringLiteral("prn"));
  // Cancelling goes on with the file chosen before, read again.
  if (chosen) {
    selectFile(*chosen);
  } else if (!path_.isEmpty()) {
    selectFile(QString(path_));  // a copy: selecting replaces path_
  } else {
    // Cancelling with no earlier file resets the labels and turns off both buttons.
    FileNameLabel->setText(QStringLiteral("(none)"));
    ColumnCountLabel->setText(QStringLiteral("0"));
    MatchButton->setEnabled(false);
    ImportButton->setEnabled(false);
  }
}

void TAsciiImport::selectFile(const QString& path) {
  path_ = path;
  format_ = guessFormat(path.toLocal8Bit().toStdString());
  // Setting the boxes below fires their signals. The flag makes formatChanged ignore them, so the
  // file is scanned once, at the end, with the whole guessed format.
  settingFormat_ = true;
  // The indices follow the order of the items added in the constructor: 0 comma, 1 semicolon, 2
  // tab.
  DelimiterBox->setCurrentIndex(format_.delimiter == ';' ? 1 : format_.delimiter == '\t' ? 2 : 0);
  // A UTF-16 file (a phone's vCard, a "Unicode text" list) says so: it is
  // read as such whatever else is chosen.
  const bool utf16 = utf16File(path.toLocal8Bit().toStdString());
  // A count of 2 means the UTF-16 item is absent, and a count of 3 that it is present. The item is
  // added at most once and is removed again when a later file is not UTF-16.
  if (utf16 && EncodingBox->count() == 2) EncodingBox->addItem(QStringLiteral("UTF-16"));
  if (!utf16 && EncodingBox->count() == 3) EncodingBox->removeItem(2);
  EncodingBox->setCurrentIndex(utf16 ? 2 : format_.utf8 ? 1 : 0);
  const bool text = format_.kind == SourceKind::Text;
  // A first line of headings ticks the box; the user may still untick it.
  format_.header = text && detectHeader(path.toLocal8Bit().toStdString(), format_);
  HeaderBox->setChecked(format_.header);
  // A vCard has no delimiter, encoding or heading line to choose, so the three boxes are disabled
  // for it.
  for (QWidget* w : {static_cast<QWidget*>(HeaderBox), static_cast<QWidget*>(DelimiterBox), static_cast<QWidget*>(EncodingBox)})
    w->setEnabled(text);
  settingFormat_ = false;
  FileNameLabel->setText(path);
  rescan();
}

void TAsciiImport::formatChanged() {
  // The guard drops signals sent during selectFile, before any file is chosen, and for a vCard
  // file.
  if (settingFormat_ || path_.isEmpty() || format_.kind != SourceKind::Text) return;
  format_.header = HeaderBox->isChecked();
  format_.delimiter = DelimiterBox->currentIndex() == 1 ? ';' : DelimiterBox->currentIndex() == 2 ? '\t' : ',';
  format_.utf8 = EncodingBox->currentIndex() != 0;
  rescan();
}

void TAsciiImport::rescan() {
  scan_ = scanAscii(path_.toLocal8Bit().toStdString(), format_);
  // The plan is reset to one empty role per column of the new scan, so a plan sized for an earlier
  // file or format is never kept.
  plan_.assign(scan_.columns.size(), ColumnRole());
  // Import stays off until planChanged finds a matched column.
  ImportButton->setEnabled(false);
  UnmatchedBox->setVisible(false);
  if (!scan_.ok) {
    ColumnCountLabel->setText(QStringLiteral("0"));
    MatchButton->setEnabled(false);
    platform::prompts().info(scan_.message);
    return;
  }
  ColumnCountLabel->setText(QString::number(scan_.columns.size()));
  MatchButton->setEnabled(true);
  // Headings (and a vCard's properties) propose a matching, ready to import;
  // "Match Fields" still shows and changes it.
  if (format_.header || format_.kind == SourceKind::VCard) {
    // Without headings the plan stays empty and the user has to match the columns in the match
    // window.
    plan_ = proposePlan(scan_, targets());
    planChanged();
  }
  MatchButton->setFocus();
}

void TAsciiImport::planChanged() {
  // The plan counts as usable as soon as any one column has a field.
  const bool any = std::any_of(plan_.begin(), plan_.end(), [](const ColumnRole& r) { return !r.field.empty(); });
  ImportButton->setEnabled(any);
  const std::vector<std::string> left = unmatchedColumns(scan_, plan_);
  QStringList names;
  for (const std::string& n : left) names << QString::fromStdString(n);
  // For example "Not imported (no field matched): Field 3 (Web Page)". The spare-column sentence
  // follows it on a new line.
  QString text = left.empty() ? QString() : QStringLiteral("Not imported (no field matched): ") + names.join(QStringLiteral(", "));
  if (const std::string spare = spareColumnsText(scan_, plan_); !spare.empty())
    text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(spare);
  UnmatchedLabel->setText(text);
  UnmatchedBox->setVisible(any && !text.isEmpty());
  // New text starts in view at its top rather than at the old scroll position.
  UnmatchedBox->verticalScrollBar()->setValue(0);
  if (any) ImportButton->setFocus();
}

void TAsciiImport::MatchButtonClick() {
  TAsciiMatch match(scan_, targets(), plan_, QFileInfo(path_).fileName(), this);
  // Cancelling the match window leaves the current plan as it was.
  if (platform::runModal(match) != QDialog::Accepted) return;
  plan_ = match.plan();
  planChanged();
}

void TAsciiImport::ImportButtonClick() {
  // Once the import starts, the format can no longer be changed. Nothing in this window enables
  // the boxes again.
  for (QWidget* w : {static_cast<QWidget*>(HeaderBox), static_cast<QWidget*>(DelimiterBox), static_cast<QWidget*>(EncodingBox)})
    w->setEnabled(false);
  const std::string path = path_.toLocal8Bit().toStdString();
  runImport(Destination, Messages::Ascii, [&](xbase::Progress& progress) {
    // Only a text file's progress counts lines, which are counted first; a vCard's progress counts
    // bytes.
    if (format_.kind == SourceKind::Text) progress.setText("Counting total lines");
    progress.setText("Importing records");
    return importRows(Destination.table(), path, format_, plan_, &progress);
  });
}

}  // namespace tools
