// The designer's editor: a rich-text editor that shows where a hard page
// break stands (a dashed line across the page marked "Page Break"), since
// the editor lays the letter out as one long page, and that keeps the break
// with the paragraph it was put before when Enter splits that paragraph.
#pragma once

#include <QLineF>
#include <QList>
#include <QTextEdit>

namespace letters {

class LetterEditor : public QTextEdit {
 public:
  explicit LetterEditor(QWidget* parent = nullptr);

  // Where each page break is drawn, in viewport coordinates: the line's
  // left end, its right end and its height on the screen.
  QList<QLineF> pageBreakLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace letters
