// The "What to Print" group the print windows share: its controls under the
// names the windows give them, the window's own first choice, a box of the
// window's own below the others, and the record choice each button makes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QRadioButton>

#include "print_run/what_to_print.h"

namespace {

using print_run::RecordChoice;
using print_run::WhatToPrint;

TEST(WhatToPrintGroup, EachButtonMakesItsRecordChoice) {
  for (RecordChoice initial : {RecordChoice::All, RecordChoice::Filter, RecordChoice::Current}) {
    QDialog window;
    const WhatToPrint w = WhatToPrint::make(&window, initial);
    EXPECT_EQ(w.choice(), initial);
    EXPECT_EQ(w.box->title(), "What to Print");
    EXPECT_EQ(window.findChild<QGroupBox*>("WhatToPrintBox"), w.box);
    const struct {
      const char* name;
      QRadioButton* button;
      const char* caption;
      RecordChoice choice;
    } buttons[] = {{"rbQAll", w.all, "All records", RecordChoice::All},
                   {"rbQFilter", w.filter, "Records matching filter", RecordChoice::Filter},
                   {"rbQCurrent", w.current, "Only current record", RecordChoice::Current}};
    for (const auto& b : buttons) {
      EXPECT_EQ(window.findChild<QRadioButton*>(b.name), b.button) << b.name;
      EXPECT_EQ(b.button->text(), b.caption);
      b.button->setChecked(true);
      EXPECT_EQ(w.choice(), b.choice) << b.name;
      w.check(initial);
      EXPECT_EQ(w.choice(), initial);
    }
    EXPECT_EQ(window.findChild<QCheckBox*>("cbStartFromCurrent"), w.startFromCurrent);
    EXPECT_EQ(w.startFromCurrent->text(), "Start from current record");
    EXPECT_FALSE(w.startFromCurrent->isChecked());
    QCheckBox* presort = w.addCheckBox("cbPresort", "Presort for Bulk Mail");
    EXPECT_EQ(presort->parent(), w.box);
    EXPECT_EQ(window.findChild<QCheckBox*>("cbPresort"), presort);
  }
}

}  // namespace
