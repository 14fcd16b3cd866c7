// The "What to Print" group of the print windows (labels, envelopes, user
// reports, letters): "All records", "Records matching filter", "Only current
// record" and "Start from current record", with the boxes a window adds
// below them ("Presort for Bulk Mail", "One Record Per Page"). The window
// keeps each control under its own name; the group says which record
// choice the buttons make.
#pragma once

#include <QString>

#include "record_choice.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace print_run {

struct WhatToPrint {
  QGroupBox* box = nullptr;              // "WhatToPrintBox"
  QRadioButton* all = nullptr;           // "rbQAll"
  QRadioButton* filter = nullptr;        // "rbQFilter"
  QRadioButton* current = nullptr;       // "rbQCurrent"
  QCheckBox* startFromCurrent = nullptr; // "cbStartFromCurrent"

  // The group on `parent`, `initial` checked (each window has its own).
  static WhatToPrint make(QWidget* parent, RecordChoice initial);
  // A box of the window's own below the others.
  QCheckBox* addCheckBox(const QString& objectName, const QString& caption) const;

  // All, Filter or Current, as the buttons stand.
  RecordChoice choice() const;
  void check(RecordChoice choice) const;
};

}  // namespace print_run
