#include "letter_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

namespace letters {

namespace {

bool breaksBefore(const QTextBlock& b) {
  return b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

const QString kCaption = QStringLiteral("Page Break");

}  // namespace

LetterEditor::LetterEditor(QWidget* parent) : QTextEdit(parent) {}

QList<QLineF> LetterEditor::pageBreakLines() const {
  QList<QLineF> lines;
  QTextDocument* doc = document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  const qreal margin = doc->documentMargin();
  const qreal width = doc->textWidth() > 0 ? doc->textWidth() : viewport()->width();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    if (!breaksBefore(b)) continue;
    // Between the paragraph before and this one: on the top of this one.
    const QRectF r = layout->blockBoundingRect(b).translated(offset);
    const qreal y = std::floor(r.top()) + 0.5;
    lines.append(QLineF(offset.x() + margin, y, offset.x() + width - margin, y));
  }
  return lines;
}

void LetterEditor::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  const QList<QLineF> lines = pageBreakLines();
  if (lines.isEmpty()) return;
  QPainter p(viewport());
  QFont small = font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
  p.setFont(small);
  const QFontMetrics fm(small);
  const int captionWidth = fm.horizontalAdvance(kCaption) + 8;
  for (const QLineF& line : lines) {
    if (line.y1() < event->rect().top() - fm.height() || line.y1() > event->rect().bottom() + fm.height()) continue;
    p.setPen(QPen(QColor(0x40, 0x40, 0xC0), 1, Qt::DashLine));
    p.drawLine(line);
    // The caption beside the page when there is room, else at its right end.
    QRectF box(line.x2() + 4, line.y1() - fm.height() / 2.0, captionWidth, fm.height());
    if (box.right() > viewport()->width()) {
      box.moveRight(line.x2());
      p.fillRect(box, palette().base());
    }
    p.setPen(QColor(0x40, 0x40, 0xC0));
    p.drawText(box, Qt::AlignCenter, kCaption);
  }
}

void LetterEditor::keyPressEvent(QKeyEvent* event) {
  const bool split = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The text typed after a Return goes on in the font it was typed in. The
  // edit control gives a paragraph split off an empty one no character
  // format at all, and what is typed there would fall back to the
  // document's default font (the one the designer opened with).
  QTextCharFormat carried;
  if (split) {
    carried = textCursor().charFormat();
    for (int p : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
                  int(QTextFormat::ImageHeight), int(QTextFormat::AnchorHref), int(QTextFormat::IsAnchor)})
      carried.clearProperty(p);
  }
  const int blocks = document()->blockCount();
  QTextEdit::keyPressEvent(event);
  if (!split || document()->blockCount() == blocks) return;
  QTextCursor c = textCursor();
  const QTextBlock here = c.block();
  if (here.length() == 1) {
    // joined to the Return's own undo step
    QTextCursor head(here);
    head.joinPreviousEditBlock();
    head.mergeBlockCharFormat(carried);
    head.endEditBlock();
    c = textCursor();
    c.mergeCharFormat(carried);
    setTextCursor(c);
  }
  // The new paragraph takes the format of the one split, page break
  // included; the break stays where it was, before the first of the two.
  if (breaksBefore(here) && here.previous().isValid() && breaksBefore(here.previous()) &&
      here.previous().position() + here.previous().length() == here.position()) {
    QTextBlockFormat f = here.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    c.setBlockFormat(f);
  }
}

}  // namespace letters
