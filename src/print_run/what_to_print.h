// The "What to Print" group of the print windows (labels, envelopes, user
// and built-in reports, letters): "All records", "Records matching filter",
// "Only current record" and "Start from current record", with the boxes a
// window adds below them ("Presort for Bulk Mail", "One Record Per Page").
// The window keeps each control under its own name; the group says which
// record choice the buttons make, and every window starts on its choice by
// the same rule (startingChoice).
#pragma once

#include <QString>

#include "record_choice.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace print_run {

// The windows that print a selection of records.
enum class PrintKind { Labels, Envelopes, Letters, Reports };

// The choice a print window starts on: the filter's records when a filter is
// set; else the current record for what goes to one person at a time
// (letters, envelopes) and all records for sheets and lists (labels, reports).
RecordChoice startingChoice(PrintKind kind, bool filterSet);

struct WhatToPrint {
  QGroupBox* box = nullptr;              // "WhatToPrintBox"
  QRadioButton* all = nullptr;           // "rbQAll"
  QRadioButton* filter = nullptr;        // "rbQFilter"
  QRadioButton* current = nullptr;       // "rbQCurrent"
  QCheckBox* startFromCurrent = nullptr; // "cbStartFromCurrent"
  PrintKind kind = PrintKind::Labels;

  // The group on `parent` for a window of `kind`, as it stands with no
  // filter set until offerFilter says otherwise.
  static WhatToPrint make(QWidget* parent, PrintKind kind);
  // A box of the window's own below the others.
  QCheckBox* addCheckBox(const QString& objectName, const QString& caption) const;

  // "Records matching filter" offered only with a filter set, and the
  // window's starting choice checked (startingChoice).
  void offerFilter(bool filterSet) const;

  // All, Filter or Current, as the buttons stand.
  RecordChoice choice() const;
  void check(RecordChoice choice) const;
};

}  // namespace print_run
