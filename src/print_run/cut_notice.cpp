/*
 * Turns a CutRecords tally into one canvas notice, worded for a single record or for several,
 * naming the first record by number and, when known, last name.
 */
#include "cut_notice.h"

#include "platform/print/canvas.h"

namespace print_run {

void noticeCutRecords(print::Canvas& canvas, const CutRecords& cut, const QString& where, bool shrinks) {
  // Nothing is said when no record was cut, or when the first record's number was never set.
  if (cut.count <= 0 || cut.first <= 0) return;
  const QString first =
      QString::number(cut.first) + (cut.firstName.isEmpty() ? QString() : QStringLiteral(" (") + cut.firstName + QLatin1Char(')'));
  const QString smallest = shrinks ? QStringLiteral(" even at 6 points") : QString();
  const QString ending = QStringLiteral(", ending in \"\u2026\"");
  if (cut.count == 1)
    canvas.notice(QStringLiteral("Record %1 does not fit its %2%3: part of its text is cut off%4.")
                      .arg(first, where, smallest, ending));
  else
    canvas.notice(QStringLiteral("%1 records do not fit their %2s%3: part of their text is cut off%4 (the first is "
                                 "record %5).")
                      .arg(QString::number(cut.count), where, smallest, ending, first));
}

}  // namespace print_run
