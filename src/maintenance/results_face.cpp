/*
 * Builds the results face the checks share. An explanation line is hidden when empty, and a hint
 * line depends on whether the open table is read-only. Below them come the record grid and a
 * button row where the four move buttons come first. Windows append their own buttons through
 * addButton. Each move button posts any pending edit, moves the data set and then has the grid
 * follow the current record.
 */
#include "results_face.h"

#include <QVBoxLayout>
#include <algorithm>

namespace maintenance {

const char* const kViewOnlyHint = "The file is open for viewing; its records cannot be changed here";

ResultsFace::ResultsFace(data::DataSet& dataSet, const QString& explanation, QWidget* parent)
    : QWidget(parent), dataSet_(dataSet) {
  setObjectName(QStringLiteral("ResultsFace"));
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  ExplanationLabel = new QLabel(explanation, this);
  ExplanationLabel->setWordWrap(true);
  ExplanationLabel->setVisible(!explanation.isEmpty());
  rows->addWidget(ExplanationLabel);
  // read-only is asked only of an active data set; an inactive one gets the editing hint.
  const bool readOnly = dataSet.active() && dataSet.table().readOnly();
  EditHintLabel = new QLabel(readOnly ? QString::fromLatin1(kViewOnlyHint) : QStringLiteral("Click on field to begin editing"), this);
  EditHintLabel->setObjectName(QStringLiteral("EditHintLabel"));
  rows->addWidget(EditHintLabel);
  Grid = new RecordGrid(dataSet, visibleColumns(dataSet), this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setMinimumSize(560, 220);
  rows->addWidget(Grid, 1);
  buttons_ = new QHBoxLayout;
  rows->addLayout(buttons_);
  // `step` is a pointer to a DataSet member such as &DataSet::next, called on dataSet_ through
  // `.*`.
  auto move = [this](const char* name, const QString& text, const QString& tip, auto step) {
    auto* b = addButton(text, name);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, [this, step] {
      // Outside Browse the edit is posted first; when the post fails the move is skipped, so the
      // cursor stays on the record being edited.
      if (dataSet_.state() != data::DataSet::State::Browse && !dataSet_.post()) return;
      (dataSet_.*step)();
      Grid->followRecord();
    });
    return b;
  };
  FirstButton = move("FirstButton", QStringLiteral("|<"), QStringLiteral("First record"), &data::DataSet::first);
  PriorButton = move("PriorButton", QStringLiteral("<"), QStringLiteral("Prior record"), &data::DataSet::prior);
  NextButton = move("NextButton", QStringLiteral(">"), QStringLiteral("Next record"), &data::DataSet::next);
  LastButton = move("LastButton", QStringLiteral(">|"), QStringLiteral("Last record"), &data::DataSet::last);
  buttons_->addSpacing(12);
}

void recentre(QWidget& window) {
  window.adjustSize();
  const QWidget* parent = window.parentWidget();
  if (!parent || !window.isVisible()) return;
  // The window's centre is put on the parent's: with the parent's centre at (400,300) and a
  // 200×100 window it goes to (300,250); a negative corner is held at 0.
  QPoint at = parent->geometry().center() - QPoint(window.width() / 2, window.height() / 2);
  window.move(QPoint(std::max(0, at.x()), std::max(0, at.y())));
}

QPushButton* ResultsFace::addButton(const QString& caption, const char* objectName) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(QString::fromLatin1(objectName));
  // With autoDefault off, a focused button here does not become the dialog's default, so Enter
  // keeps going to the window's default button.
  b->setAutoDefault(false);
  buttons_->addWidget(b);
  return b;
}

}  // namespace maintenance
