/*
 * Runs the presort of the selected records inside the task window once it is first shown, writes
 * the sorted lines to the presort file and closes itself. The outcome is left on the hidden result
 * box, where completed() reads it after the window has closed.
 */
#include "sort_bulk_mail.h"

#include <QTimer>

#include "presort.h"
#include "platform/prompts.h"

namespace print_run {

TSortBulkMail::TSortBulkMail(xbase::Cursor& cursor, int zipField, QWidget* parent)
    : platform::TaskWindow(parent), cursor_(cursor), zipField_(zipField) {
  setObjectName(QStringLiteral("TSortBulkMail"));
  setWindowTitle(QStringLiteral("Bulk Mail Presorting"));
  boldStatus();
  Gauge->setVisible(false);
  setCancelQuestion("Confirm", "Cancel PRESORT?", false);
  ResultCheck = new QCheckBox(this);
  ResultCheck->hide();
}

void TSortBulkMail::firstShown() {
  std::optional<std::vector<std::string>> lines;
  runTask([&](xbase::Progress& progress) { lines = sortForBulkMail(cursor_, zipField_, &progress); });
  bool done = false;
  // When the sort returns no lines, nothing is written and the window closes rejected without a
  // message.
  if (lines) {
    const std::string path = presortPath();
    done = writePresortFile(path, *lines);
    if (!done) platform::prompts().info("Unable to write " + path + "\r\nThe labels were not printed.");
  }
  ResultCheck->setChecked(done);
  // Closed by a posted message, so the sort's own call has returned first.
  QTimer::singleShot(0, this, [this, done] { done ? accept() : reject(); });
}

}  // namespace print_run
