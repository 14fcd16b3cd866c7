// The results face the duplicate and state/ZIP checks share: an
// explanatory line, the grid over the address file with "Click on field to
// begin editing" (a file open for viewing says that it cannot be changed),
// the four record-move buttons, and a row for the window's own buttons.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "data/data_set.h"
#include "record_grid.h"

namespace maintenance {

// A window that has grown (its results face shown) is put back over the
// middle of its parent, so that it does not run off the screen.
void recentre(QWidget& window);

// What the grid's hint line says over a file open for viewing.
extern const char* const kViewOnlyHint;

// What the main window lends a check: the tag command of its record menu,
// its tag-all window over the records in view, and (the duplicate check)
// the merge of two records: the merge window over them, the merge kept as
// one bulk change. `merge` returns the record merged away, 0 when nothing
// was merged.
struct TagActions {
  std::function<void()> toggle;
  std::function<void()> tagAll;
  std::function<uint32_t(uint32_t first, uint32_t second, QWidget* parent)> merge;
};

class ResultsFace : public QWidget {
  Q_OBJECT

 public:
  ResultsFace(data::DataSet& dataSet, const QString& explanation, QWidget* parent = nullptr);

  QLabel* ExplanationLabel;
  QLabel* EditHintLabel;
  RecordGrid* Grid;
  QPushButton *FirstButton, *PriorButton, *NextButton, *LastButton;
  // The window's buttons go here, after the move buttons.
  QHBoxLayout* buttons() const { return buttons_; }
  QPushButton* addButton(const QString& caption, const char* objectName);

 private:
  data::DataSet& dataSet_;
  QHBoxLayout* buttons_;
};

}  // namespace maintenance
