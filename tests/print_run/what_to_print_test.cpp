// The "What to Print" group the print windows share: its controls under the
// names the windows give them, the choice every kind of window starts on with
// and without a filter, a box of the window's own below the others, and the
// record choice each button makes.
#include <gtest/gtest.h>

#include <string>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QRadioButton>

#include "print_run/what_to_print.h"

namespace {

using print_run::PrintKind;
using print_run::RecordChoice;
using print_run::WhatToPrint;

TEST(WhatToPrintGroup, EveryWindowStartsOnTheFilterOrItsKindsChoice) {
  const struct {
    PrintKind kind;
    bool filterSet;
    RecordChoice starts;
  } cases[] = {
      {PrintKind::Labels, true, RecordChoice::Filter},     {PrintKind::Labels, false, RecordChoice::All},
      {PrintKind::Reports, true, RecordChoice::Filter},    {PrintKind::Reports, false, RecordChoice::All},
      {PrintKind::Letters, true, RecordChoice::Filter},    {PrintKind::Letters, false, RecordChoice::Current},
      {PrintKind::Envelopes, true, RecordChoice::Filter},  {PrintKind::Envelopes, false, RecordChoice::Current},
  };
  for (const auto& c : cases) {
    const std::string what = "kind " + std::to_string(int(c.kind)) + (c.filterSet ? " with a filter" : " without");
    EXPECT_EQ(print_run::startingChoice(c.kind, c.filterSet), c.starts) << what;
    QDialog window;
    const WhatToPrint w = WhatToPrint::make(&window, c.kind);
    // Whatever was chosen before, offering the filter (or not) puts the group on the rule's choice.
    for (QRadioButton* before : {w.all, w.filter, w.current}) {
      before->setChecked(true);
      w.offerFilter(c.filterSet);
      EXPECT_EQ(w.choice(), c.starts) << what;
      EXPECT_EQ(w.filter->isEnabled(), c.filterSet) << what;
      EXPECT_TRUE(w.all->isEnabled() && w.current->isEnabled()) << what;
    }
    // Told of no filter at all, a window stands as without one.
    const WhatToPrint fresh = WhatToPrint::make(&window, c.kind);
    EXPECT_EQ(fresh.choice(), print_run::startingChoice(c.kind, false)) << what;
    EXPECT_FALSE(fresh.filter->isEnabled()) << what;
  }
}

TEST(WhatToPrintGroup, EachButtonMakesItsRecordChoice) {
  for (PrintKind kind : {PrintKind::Labels, PrintKind::Envelopes, PrintKind::Letters, PrintKind::Reports}) {
    QDialog window;
    const WhatToPrint w = WhatToPrint::make(&window, kind);
    const RecordChoice initial = print_run::startingChoice(kind, false);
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
