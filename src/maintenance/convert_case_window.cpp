/*
 * A dialog that runs the case conversion on the open data set. The constructor lays out a checkbox
 * for each entry of kCaseFields, the three conversions and the three choices of records, and keeps
 * the gauge and status hidden. ConvertButtonClick gathers the ticked fields and asks for
 * confirmation. It then sets or keeps the cursor's query and runs convertRecords as a task, with
 * the undo store around it. Afterwards it restores the query and the record position, reports an
 * error or a cancel, and closes the dialog.
 */
#include "convert_case_window.h"

#include "platform/counted.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "case_conversion.h"
#include "platform/counted.h"
#include "platform/prompts.h"
#include "window_width.h"
#include "xbase/error.h"

namespace maintenance {

const char* const kConvertUndoableQuestion =
    "Convert now? This process can be undone with \"Undo last bulk change\" in the Utilities menu.";
const char* const kConvertFinalQuestion = "Convert now? This process cannot be undone..";

TConvertToUpper::TConvertToUpper(data::DataSet& dataSet, std::string filter, UndoStore* undo, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), filter_(std::move(filter)), undo_(undo) {
  setObjectName(QStringLiteral("TConvertToUpper"));
  setWindowTitle(QStringLiteral("Convert Case"));
  setCancelQuestion("Confirm", "Cancel case conversion?", false);
  Options = new QWidget(this);
  auto* layout = new QHBoxLayout(Options);
  auto* fields = new QGroupBox(QStringLiteral("Fields"), Options);
  auto* grid = new QGridLayout(fields);
  int n = 0;
  for (const CaseField& f : kCaseFields) {
    auto* box = new QCheckBox(QString::fromLatin1(f.caption), fields);
    box->setObjectName(QStringLiteral("cb") + QString::fromLatin1(f.name));
    box->setChecked(true);
    // The grid has eight rows, filled down then across. The fifteen fields take rows 0 to 7 of
    // column 0 and rows 0 to 6 of column 1, which leaves cell (7, 1) free for All.
    grid->addWidget(box, n % 8, n / 8);
    FieldBoxes.push_back(box);
    ++n;
  }
  AllBox = new QCheckBox(QStringLiteral("All"), fields);
  AllBox->setObjectName(QStringLiteral("AllBox"));
  AllBox->setChecked(true);
  grid->addWidget(AllBox, 7, 1);
  // All only pushes its state onto the field boxes; ticking a field box by hand does not change
  // All.
  connect(AllBox, &QCheckBox::clicked, this, [this](bool on) {
    for (QCheckBox* b : FieldBoxes) b->setChecked(on);
  });
  layout->addWidget(fields);
  auto* right = new QVBoxLayout;
  auto* kinds = new QGroupBox(QStringLiteral("Conversion"), Options);
  auto* kl = new QVBoxLayout(kinds);
  rbUpper = new QRadioButton(QStringLiteral("Uppercase"), kinds);
  rbFirstCapital = new QRadioButton(QStringLiteral("First letter capitalized"), kinds);
  rbLower = new QRadioButton(QStringLiteral("Lowercase"), kinds);
  rbUpper->setObjectName(QStringLiteral("rbUpper"));
  rbFirstCapital->setObjectName(QStringLiteral("rbFirstCapital"));
  rbLower->setObjectName(QStringLiteral("rbLower"));
  for (QRadioButton* b : {rbUpper, rbFirstCapital, rbLower}) kl->addWidget(b);
  rbUpper->setChecked(true);
  right->addWidget(kinds);
  auto* which = new QGroupBox(QStringLiteral("Records"), Options);
  auto* wl = new QVBoxLayout(which);
  rbCurrent = new QRadioButton(QStringLiteral("Current Record Only"), which);
  rbAll = new QRadioButton(QStringLiteral("All Records"), which);
  rbFilter = new QRadioButton(QStringLiteral("All Records Matching Filter"), which);
  rbCurrent->setObjectName(QStringLiteral("rbCurrent"));
  rbAll->setObjectName(QStringLiteral("rbAll"));
  rbFilter->setObjectName(QStringLiteral("rbFilter"));
  for (QRadioButton* b : {rbCurrent, rbAll, rbFilter}) wl->addWidget(b);
  rbCurrent->setChecked(true);
  // "Matching Filter" is offered only when the window was given a non-empty filter.
  rbFilter->setEnabled(!filter_.empty());
  right->addWidget(which);
  layout->addLayout(right);
  rows()->insertWidget(0, Options);
  Gauge->hide();
  StatusLabel->hide();
  ConvertButton = new QPushButton(QStringLiteral("Convert"), this);
  ConvertButton->setObjectName(QStringLiteral("ConvertButton"));
  ConvertButton->setDefault(true);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  buttons()->insertWidget(0, ConvertButton);
  buttons()->addWidget(HelpButton);
  connect(ConvertButton, &QPushButton::clicked, this, &TConvertToUpper::ConvertButtonClick);
  keepTitleWhole(*this);
}

void TConvertToUpper::ConvertButtonClick() {
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < FieldBoxes.size(); ++i)
    if (FieldBoxes[i]->isChecked()) fields.push_back(kCaseFields[i].name);
  if (fields.empty()) {
    platform::prompts().info("No fields checked for conversion");
    return;
  }
  // The question says what is true of this conversion: with a store, the
  // values replaced are kept for the Utilities menu to put back.
  if (!platform::prompts().ask("Convert", undo_ ? kConvertUndoableQuestion : kConvertFinalQuestion, true)) return;
  HelpButton->hide();
  ConvertButton->setEnabled(false);
  const CaseKind kind = rbLower->isChecked() ? CaseKind::Lower : rbFirstCapital->isChecked() ? CaseKind::FirstCapital : CaseKind::Upper;
  const std::string query = dataSet_.cursor().query();
  const uint32_t recno = dataSet_.recno();
  const bool current = rbCurrent->isChecked();
  // Pending edits are posted first, so that convertRecords reads the record with them.
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.post();
  BulkOutcome outcome;
  try {
    // "All Records" replaces the query with !ISDEL. "Matching Filter" keeps the cursor's present
    // query. "Current Record Only" converts just the saved recno, without showing the gauge.
    if (rbAll->isChecked()) dataSet_.cursor().setQuery("!ISDEL");
    if (!current) {
      Gauge->setValue(0);
      Gauge->show();
      Options->hide();
    }
    if (undo_) undo_->begin(dataSet_.path(), "Convert Case");
    runTask([&](xbase::Progress& progress) {
      outcome = convertRecords(dataSet_.cursor(), fields, kind, current ? recno : 0, &progress, undo_);
    });
    if (undo_) undo_->finish();
  } catch (const xbase::Error& e) {
    // An xbase::Error from any step is kept here and shown only after the view has been restored.
    outcome.error = e.what();
  }
  converted_ = outcome.records;
  try {
    // The saved query is put back whatever happened. A failure to restore it is ignored, so the
    // dialog still closes.
    dataSet_.cursor().setQuery(query);
  } catch (const xbase::Error&) {
  }
  if (recno > 0) dataSet_.go(recno);
  dataSet_.refresh();
  if (!outcome.error.empty()) {
    platform::prompts().error("The conversion stopped: " + outcome.error);
  } else if (outcome.cancelled) {
    // Stopped part-way, the records converted stay so: the user hears how
    // many, and how to take them back.
    platform::prompts().info(
        "Conversion cancelled after converting " +
        platform::counted(outcome.records, "record", "records", platform::Digits::Grouped) +
        (undo_ ? ". \"Undo last bulk change\" in the Utilities menu puts them back." : "."));
  }
  accept();
}

}  // namespace maintenance
