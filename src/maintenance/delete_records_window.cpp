#include "delete_records_window.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "delete_records.h"
#include "platform/prompts.h"
#include "window_width.h"
#include "xbase/error.h"

namespace maintenance {

TDeleteRecords::TDeleteRecords(data::DataSet& dataSet, std::string filter, UndoStore* undo, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), filter_(std::move(filter)), undo_(undo) {
  setObjectName(QStringLiteral("TDeleteRecords"));
  setWindowTitle(QStringLiteral("Delete Records"));
  Options = new QGroupBox(QStringLiteral("Delete which records"), this);
  auto* l = new QVBoxLayout(Options);
  DeleteAll = new QRadioButton(QStringLiteral("Delete &All Records"), Options);
  DeleteFilter = new QRadioButton(QStringLiteral("Delete Records matching current &Filter"), Options);
  DeleteNotFilter = new QRadioButton(QStringLiteral("Delete Records which do &NOT match current Filter"), Options);
  DeleteAll->setObjectName(QStringLiteral("DeleteAll"));
  DeleteFilter->setObjectName(QStringLiteral("DeleteFilter"));
  DeleteNotFilter->setObjectName(QStringLiteral("DeleteNotFilter"));
  for (QRadioButton* b : {DeleteAll, DeleteFilter, DeleteNotFilter}) l->addWidget(b);
  DeleteAll->setChecked(true);
  DeleteFilter->setEnabled(!filter_.empty());
  DeleteNotFilter->setEnabled(!filter_.empty());
  rows()->insertWidget(0, Options);
  Gauge->hide();
  StatusLabel->hide();
  setCancellable(true);
  DeleteNowButton = new QPushButton(QStringLiteral("Delete Now"), this);
  DeleteNowButton->setObjectName(QStringLiteral("DeleteNowButton"));
  DeleteNowButton->setDefault(true);  // as "Convert" and "Replace ": Return starts it, after "Are you sure?"
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  buttons()->insertWidget(0, DeleteNowButton);
  buttons()->addWidget(HelpButton);
  connect(DeleteNowButton, &QPushButton::clicked, this, &TDeleteRecords::DeleteNowButtonClick);
  keepTitleWhole(*this);
}

void TDeleteRecords::DeleteNowButtonClick() {
  if (!platform::prompts().ask("DELETE", "Are you sure?", false)) return;
  HelpButton->hide();
  const DeleteScope scope = DeleteAll->isChecked() ? DeleteScope::All
                            : DeleteFilter->isChecked() ? DeleteScope::Filtered : DeleteScope::NotFiltered;
  StatusLabel->setText(QStringLiteral("Deleting Records "));
  StatusLabel->show();
  Gauge->setValue(0);
  Gauge->show();
  Options->hide();
  DeleteNowButton->setEnabled(false);
  CancelButton->hide();
  setCancellable(false);
  if (dataSet_.state() != data::DataSet::State::Browse) dataSet_.cancel();
  BulkOutcome outcome;
  try {
    // Emptying the file keeps the file as it was, for the undo.
    if (undo_) undo_->begin(dataSet_.path(), "Delete Records");
    runTask([&](xbase::Progress& progress) {
      outcome = deleteRecords(dataSet_.table(), scope, filter_, &progress, undo_);
    });
    if (undo_) undo_->finish();
  } catch (const xbase::Error& e) {
    outcome.error = e.what();
  }
  deleted_ = outcome.records;
  // Emptying the file writes its index anew: the order in use is taken
  // again from the new tags before the view moves.
  if (scope == DeleteScope::All) dataSet_.cursor().setOrder(dataSet_.cursor().orderNumber());
  // The record in hand may be gone (the file emptied) or hidden now.
  dataSet_.first();
  if (!outcome.error.empty()) platform::prompts().error("The deletion stopped: " + outcome.error);
  platform::prompts().info(deletedText(outcome.records));
  accept();
  // Emptying the file leaves no space to win back.
  if (scope != DeleteScope::All) platform::prompts().info(kOptimumSpaceText);
}

}  // namespace maintenance
