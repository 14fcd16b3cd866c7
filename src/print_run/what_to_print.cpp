/*
 * Builds the "What to Print" group on a print window and maps its radio buttons to and from a
 * RecordChoice. make creates the buttons and the start-from-current box, then calls
 * offerFilter(false). A new group therefore starts with the filter button disabled and the kind's
 * starting choice checked. The window calls offerFilter again once it knows whether a filter is
 * set.
 */
#include "what_to_print.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace print_run {

RecordChoice startingChoice(PrintKind kind, bool filterSet) {
  if (filterSet) return RecordChoice::Filter;
  // Example: Envelopes with no filter start on Current, and Reports start on All; with a filter
  // set, every kind starts on Filter.
  return kind == PrintKind::Letters || kind == PrintKind::Envelopes ? RecordChoice::Current : RecordChoice::All;
}

WhatToPrint WhatToPrint::make(QWidget* parent, PrintKind kind) {
  WhatToPrint w;
  w.kind = kind;
  w.box = new QGroupBox(QStringLiteral("What to Print"), parent);
  w.box->setObjectName(QStringLiteral("WhatToPrintBox"));
  auto* layout = new QVBoxLayout(w.box);
  auto radio = [&](const char* name, const char* caption) {
    auto* b = new QRadioButton(QString::fromLatin1(caption), w.box);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
  };
  w.all = radio("rbQAll", "All records");
  w.filter = radio("rbQFilter", "Records matching filter");
  w.current = radio("rbQCurrent", "Only current record");
  w.startFromCurrent = w.addCheckBox(QStringLiteral("cbStartFromCurrent"), QStringLiteral("Start from current record"));
  w.offerFilter(false);
  return w;
}

void WhatToPrint::offerFilter(bool filterSet) const {
  filter->setEnabled(filterSet);
  check(startingChoice(kind, filterSet));
}

QCheckBox* WhatToPrint::addCheckBox(const QString& objectName, const QString& caption) const {
  auto* b = new QCheckBox(caption, box);
  b->setObjectName(objectName);
  box->layout()->addWidget(b);
  return b;
}

RecordChoice WhatToPrint::choice() const {
  if (all->isChecked()) return RecordChoice::All;
  if (current->isChecked()) return RecordChoice::Current;
  return RecordChoice::Filter;
}

void WhatToPrint::check(RecordChoice choice) const {
  // Tagged and AllButDeletedPrefix have no button of their own and check the filter button;
  // choice() never returns them.
  QRadioButton* b = choice == RecordChoice::All ? all : choice == RecordChoice::Current ? current : filter;
  b->setChecked(true);
}

}  // namespace print_run
