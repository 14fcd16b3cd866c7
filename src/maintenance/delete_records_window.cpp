#include "delete_records_window.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "delete_records.h"
#include "platform/prompts.h"
#include "window_width.h"
#include "xbase/error.h"
#include "zip_count.h"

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
  // Emptying the whole file is never what Return alone picks while a filter
  // narrows the view: the window opens on the filter's records then.
  (filter_.empty() ? DeleteAll : DeleteFilter)->setChecked(true);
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

std::string deleteAllQuestion(uint32_t records) {
  // The file as it was is kept for "Undo last bulk change"; the question
  // says so, since no other undo brings the records back.
  if (records == 1)
    return "Delete the one record? Only \"Undo last bulk change\" brings it back, until the next bulk change or "
           "rebuild.";
  return "Delete all " + thousands(records) +
         " records? Only \"Undo last bulk change\" brings them back, until the next bulk change or rebuild.";
}

void TDeleteRecords::DeleteNowButtonClick() {
  const DeleteScope scope = DeleteAll->isChecked() ? DeleteScope::All
                            : DeleteFilter->isChecked() ? DeleteScope::Filtered : DeleteScope::NotFiltered;
  // Everything going says how much, and Return answers No to it.
  const bool yes = scope == DeleteScope::All
                       ? platform::prompts().ask("DELETE", deleteAllQuestion(dataSet_.table().recordCount()), true)
                       : platform::prompts().ask("DELETE", "Are you sure?", false);
  if (!yes) return;
  HelpButton->hide();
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
