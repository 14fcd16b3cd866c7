// What a run says when text did not fit where it prints (a label, an
// envelope, a report's column or field), in one wording for every kind of
// output: how many records lost part of their text, and the first of them
// by number and last name.
#pragma once

#include <QString>

namespace print {
class Canvas;
}

namespace print_run {

// The records whose text was cut, counted as a run goes.
struct CutRecords {
  long count = 0;
  long first = 0;      // record number of the first; 0 for none
  QString firstName;   // its last name
  void add(long recno, const QString& lastName) {
    if (count++ == 0) {
      first = recno;
      firstName = lastName.trimmed();
    }
  }
};

// Gives the run's notice for `cut` (none when nothing was cut). `where` is
// what the text did not fit ("envelope", "column"); `shrinks`: the text was
// printed smaller first, down to 6 points.
void noticeCutRecords(print::Canvas& canvas, const CutRecords& cut, const QString& where, bool shrinks);

}  // namespace print_run
