/*
 * The Search and Replace window: an options form (field, kind of match, case, action, scope) above
 * the task window's status line and gauge. fieldChosen limits both edits to the chosen field's
 * width. On Replace the window builds a ReplaceRequest, asks the question and discards any pending
 * edit. It opens an undo step when an UndoStore was given and runs searchAndReplace inside
 * runTask. It then refreshes the data set, reports and closes.
 */
#include "search_replace_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "search_replace.h"
#include "window_width.h"
#include "write_ahead.h"
#include "xbase/error.h"

namespace maintenance {

TSearchAndReplace::TSearchAndReplace(data::DataSet& dataSet, std::string filter, UndoStore* undo, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), filter_(std::move(filter)), undo_(undo) {
  setObjectName(QStringLiteral("TSearchAndReplace"));
  setWindowTitle(QStringLiteral("Search and Replace"));
  Options = new QWidget(this);
  auto* l = new QVBoxLayout(Options);
  auto* form = new QFormLayout;
  FieldBox = new QComboBox(Options);
  FieldBox->setObjectName(QStringLiteral("FieldBox"));
  // Each item shows its caption and carries the field name as its data; Replace reads both.
  for (const SearchField& f : kSearchFields) FieldBox->addItem(QString::fromLatin1(f.caption), QString::fromLatin1(f.name));
  form->addRow(QStringLiteral("Search for field:"), FieldBox);
  l->addLayout(form);
  auto* where = new QGroupBox(QStringLiteral("Where the field value:"), Options);
  auto* wl = new QVBoxLayout(where);
  rbEqual = new QRadioButton(QStringLiteral("Is exactly equal to  (leave empty for blank)"), where);
  rbContains = new QRadioButton(QStringLiteral("Contains"), where);
  rbEqual->setObjectName(QStringLiteral("rbEqual"));
  rbContains->setObjectName(QStringLiteral("rbContains"));
  rbEqual->setChecked(true);
  SearchEdit = new QLineEdit(where);
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  CaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), where);
  CaseSensitive->setObjectName(QStringLiteral("CaseSensitive"));
  CaseSensitive->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{rbEqual, rbContains, SearchEdit, CaseSensitive}) wl->addWidget(w);
  l->addWidget(where);
  auto* action = new QGroupBox(QStringLiteral("And do this action:"), Options);
  auto* al = new QVBoxLayout(action);
  rbWhole = new QRadioButton(QStringLiteral("Replace the whole field with"), action);
  rbPart = new QRadioButton(QStringLiteral("Replace only the matching text with"), action);
  rbWhole->setObjectName(QStringLiteral("rbWhole"));
  rbPart->setObjectName(QStringLiteral("rbPart"));
  rbWhole->setChecked(true);
  ReplaceEdit = new QLineEdit(action);
  ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
  for (QWidget* w : std::initializer_list<QWidget*>{rbWhole, rbPart, ReplaceEdit}) al->addWidget(w);
  l->addWidget(action);
  auto* using_ = new QGroupBox(QStringLiteral("Using:"), Options);
  auto* ul = new QVBoxLayout(using_);
  ReplaceAll = new QRadioButton(QStringLiteral("All Records"), using_);
  ReplaceFilter = new QRadioButton(QStringLiteral("Records matching current Filter"), using_);
  ReplaceAll->setObjectName(QStringLiteral("ReplaceAll"));
  ReplaceFilter->setObjectName(QStringLiteral("ReplaceFilter"));
  ReplaceAll->setChecked(true);
  // "Records matching current Filter" can be chosen only when the window was given a filter; All
  // Records is the starting choice.
  ReplaceFilter->setEnabled(!filter_.empty());
  ul->addWidget(ReplaceAll);
  ul->addWidget(ReplaceFilter);
  l->addWidget(using_);
  rows()->insertWidget(0, Options);
  Gauge->hide();
  StatusLabel->hide();
  ReplaceButton = new QPushButton(QStringLiteral("Replace "), this);
  ReplaceButton->setObjectName(QStringLiteral("ReplaceButton"));
  ReplaceButton->setDefault(true);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  buttons()->insertWidget(0, ReplaceButton);
  buttons()->addWidget(HelpButton);
  connect(ReplaceButton, &QPushButton::clicked, this, &TSearchAndReplace::ReplaceButtonClick);
  connect(FieldBox, &QComboBox::currentIndexChanged, this, &TSearchAndReplace::fieldChosen);
  // Called once here so the edits' limits fit the first field before any change of choice.
  fieldChosen();
  keepTitleWhole(*this);
}

void TSearchAndReplace::fieldChosen() {
  const std::string name = FieldBox->currentData().toString().toStdString();
  const int i = dataSet_.active() ? dataSet_.table().fieldIndex(name) : -1;
  // With no active data set, or a field the table lacks, the edits allow 80 characters.
  const int width = i >= 0 ? dataSet_.table().field(i).width : 80;
  SearchEdit->setMaxLength(width);
  ReplaceEdit->setMaxLength(width);
}

void TSearchAndReplace::ReplaceButtonClick() {
  ReplaceRequest request;
  request.field = FieldBox->currentData().toString().toStdString();
  request.caption = FieldBox->currentText().toStdString();
  request.contains = rbContains->isChecked();
  request.caseSensitive = CaseSensitive->isChecked();
  // Both texts are taken as Latin-1 bytes, the form in which they are compared with the record's
  // field characters.
  request.search = SearchEdit->text().toLatin1().toStdString();
  request.replacement = ReplaceEdit->text().toLatin1().toStdString();
  request.wholeField = rbWhole->isChecked();
  // As with case conversion, the question says when the change can be undone.
  const std::string question = replaceQuestion(request) + (undo_ ? std::string("\n\n") + kReplaceUndoableLine : "");
  // Declining leaves the window open with its options as they were.
  if (!platform::prompts().ask("Replace", question, false)) return;
  HelpButton->hide();
  Options->hide();
  StatusLabel->setText(QStringLiteral("Replacing Records "));
  StatusLabel->show();
  Gauge->setValue(0);
  Gauge->show();
  ReplaceButton->setEnabled(false);
  setCancellable(false);
  // An unposted edit is discarded, not posted, before the table is changed beneath the data set.
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.cancel();
  const std::string condition = ReplaceFilter->isChecked() ? filter_ : std::string();
  BulkOutcome outcome;
  try {
    // The undo step opens before the pass and is finished only when runTask returns; a thrown
    // error (say, a filter that does not compile) goes straight to the error report below.
    if (undo_) undo_->begin(dataSet_.path(), "Search and Replace");
    runTask([&](xbase::Progress& progress) {
      outcome = searchAndReplace(dataSet_.table(), request, condition, &progress, undo_);
    });
    if (undo_) undo_->finish();
  } catch (const xbase::Error& e) {
    outcome.error = e.what();
  }
  // The count is kept even when the pass stopped on an error.
  replaced_ = outcome.records;
  dataSet_.refresh();
  if (!outcome.error.empty()) {
    // On an error the report comes from stoppedText with the outcome, and the window closes
    // without the success notices.
    platform::prompts().error(stoppedText("The replacing", outcome, "record", "records"));
    accept();
    return;
  }
  const int field = dataSet_.table().fieldIndex(request.field);
  // The field's width goes into the cut message; 0 when the table has no such field.
  platform::prompts().info(
      replacedText(outcome.records, outcome.cut, field >= 0 ? int(dataSet_.table().field(field).width) : 0));
  platform::prompts().info("Replacement done");
  accept();
}

}  // namespace maintenance
