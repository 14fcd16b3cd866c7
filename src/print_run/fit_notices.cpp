/*
 * Tallies, piece by piece, whether text shrank or was cut, and at the end of a run puts one notice
 * for the shrunk pieces and one for the cut records on the canvas. add keeps the first cut
 * record's number and last name with trailing blanks dropped; say words the counts with the kind's
 * piece names.
 */
#include "fit_notices.h"

#include "data/data_set.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"

namespace print_run {

void FitNotices::add(bool shrunk, bool cut, const data::DataSet& record) {
  if (!cut) {
    if (shrunk) ++shrunk_;
    return;
  }
  // Only the first cut piece sets the record number and name; later ones are only counted, and a
  // cut piece never adds to shrunk_.
  if (++cut_ > 1) return;
  firstCut_ = long(record.recno());
  if (record.fieldIndex("LNAME") >= 0) {
    firstCutName_ = record.text("LNAME");
    while (!firstCutName_.empty() && firstCutName_.back() == ' ') firstCutName_.pop_back();
  }
}

void FitNotices::say(print::Canvas& canvas) const {
  // Worded for a preview as well as for what was printed: nothing is
  // printed yet while the pages are only shown.
  if (shrunk_ == 1)
    canvas.notice(QStringLiteral("1 %1 uses smaller type so that all of its text fits.").arg(names_.one));
  else if (shrunk_ > 1)
    canvas.notice(QStringLiteral("%1 %2 use smaller type so that all of their text fits.")
                      .arg(shrunk_)
                      .arg(names_.many));
  // No cut notice when no piece was cut or the first cut record's number is 0.
  if (firstCut_ <= 0) return;
  const QString first = QStringLiteral("%1%2").arg(firstCut_).arg(
      firstCutName_.empty() ? QString()
                            : QStringLiteral(" (") + platform::fromFileText(firstCutName_) + QLatin1Char(')'));
  const QString smallest = names_.shrinks ? QStringLiteral(" even at 6 points") : QString();
  if (cut_ <= 1)
    canvas.notice(QStringLiteral("Record %1 does not fit its %2%3: part of its text is cut off, ending in \"\u2026\".")
                      .arg(first, names_.one, smallest));
  else
    canvas.notice(QStringLiteral("%1 records do not fit their %2%3: part of their text is cut off, ending in "
                                 "\"\u2026\" (the first is record %4).")
                      .arg(QString::number(cut_), names_.many, smallest, first));
}

}  // namespace print_run
