#include "delete_records_window.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "delete_records.h"
#include "platform/prompts.h"
#include "window_width.h"
#include "write_ahead.h"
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

std::string deleteAllQuestion(uint32_t records) { return deleteQuestion(DeleteScope::All, records); }

std::string deleteQuestion(DeleteScope scope, uint32_t records, bool undoable) {
  // What is deleted is kept for "Undo last bulk change"; the question says
  // so, since no other undo brings the records back.
  const char* which = scope == DeleteScope::All         ? ""
                      : scope == DeleteScope::Filtered ? " matching the filter"
                      : records == 1                   ? " that does not match the filter"
                                                       : " that do not match the filter";
  const std::string what = records == 1 ? std::string("Delete the one record") + which + "?"
                           : scope == DeleteScope::All ? "Delete all " + thousands(records) + " records?"
                                                       : "Delete the " + thousands(records) + " records" + which + "?";
  if (!undoable) return what + " This cannot be undone.";
  return what + " Only \"Undo last bulk change\" brings " + (records == 1 ? "it" : "them") +
         " back, until the next bulk change or rebuild.";
}

void TDeleteRecords::DeleteNowButtonClick() {
  const DeleteScope scope = DeleteAll->isChecked() ? DeleteScope::All
                            : DeleteFilter->isChecked() ? DeleteScope::Filtered : DeleteScope::NotFiltered;
  // The question says how many records go, and Return answers No to it.
  uint32_t count = 0;
  try {
    count = recordsToDelete(dataSet_.table(), scope, filter_);
  } catch (const xbase::Error& e) {
    platform::prompts().error("The deletion stopped: " + std::string(e.what()));
    return;
  }
  if (count == 0) {
    platform::prompts().info("There are no records to delete.");
    return;
  }
  if (!platform::prompts().ask("DELETE", deleteQuestion(scope, count, undo_ != nullptr), true)) return;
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
  if (!outcome.error.empty()) {
    platform::prompts().error(stoppedText("The deletion", outcome, "record", "records"));
    accept();
    return;
  }
  platform::prompts().info(deletedText(outcome.records));
  accept();
  // Emptying the file leaves no space to win back.
  if (scope != DeleteScope::All) platform::prompts().info(kOptimumSpaceText);
}

}  // namespace maintenance
