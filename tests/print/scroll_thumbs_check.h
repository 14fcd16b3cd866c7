// The check for any scroll box that shows white paper (print preview, letter
// preview, designers): the thumbs stand where the paper is shown (its top
// at the view's top, thumb at the top of its groove; its end, the thumb at
// the end) and are painted darker than their groove: the stock thumb, nearly
// white on a grey groove, read as the groove beside the white paper, and the
// bars seemed to run backwards. Dragging the thumb moves the paper with it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qvtest {

// REQUIRES: `paper` (the area's widget, or on it) is larger than the view both ways.
inline void expectThumbsShowWhereThePaperIs(QAbstractScrollArea& area, QWidget* paper) {
  QWidget* view = area.viewport();
  auto slider = [](QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    opt.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
  };
  struct Case {
    const char* where;
    QScrollBar* bar;
    bool atEnd;
  } cases[] = {
      {"top", area.verticalScrollBar(), false},
      {"bottom", area.verticalScrollBar(), true},
      {"left", area.horizontalScrollBar(), false},
      {"right", area.horizontalScrollBar(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    QScrollBar* bar = c.bar;
    const bool vertical = bar->orientation() == Qt::Vertical;
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(c.atEnd ? bar->maximum() : bar->minimum());
    QApplication::processEvents();
    // the page's edge is at the view's edge
    const QRect page(paper->mapTo(view, QPoint(0, 0)), paper->size());
    if (vertical) EXPECT_EQ(c.atEnd ? page.bottom() : page.top(), c.atEnd ? view->height() - 1 : 0);
    else EXPECT_EQ(c.atEnd ? page.right() : page.left(), c.atEnd ? view->width() - 1 : 0);
    // the thumb is at the same end of its groove
    const QRect thumb = slider(bar, QStyle::SC_ScrollBarSlider), groove = slider(bar, QStyle::SC_ScrollBarGroove);
    if (vertical) EXPECT_EQ(c.atEnd ? thumb.bottom() : thumb.top(), c.atEnd ? groove.bottom() : groove.top());
    else EXPECT_EQ(c.atEnd ? thumb.right() : thumb.left(), c.atEnd ? groove.right() : groove.left());
    // and it is painted so: darker than the groove beside it and the paper
    const QImage shot = bar->grab().toImage();
    const QPoint inThumb = thumb.center();
    const QPoint inGroove = vertical ? QPoint(groove.center().x(), c.atEnd ? groove.top() + 4 : groove.bottom() - 4)
                                     : QPoint(c.atEnd ? groove.left() + 4 : groove.right() - 4, groove.center().y());
    const int thumbLight = shot.pixelColor(inThumb).lightness(), grooveLight = shot.pixelColor(inGroove).lightness();
    EXPECT_LT(thumbLight + 40, grooveLight) << "thumb " << shot.pixelColor(inThumb).name().toStdString() << ", groove "
                                            << shot.pixelColor(inGroove).name().toStdString();
  }
  // Dragging the vertical thumb down shows more of the page below.
  QScrollBar* bar = area.verticalScrollBar();
  bar->setValue(0);
  QApplication::processEvents();
  const int top = paper->mapTo(view, QPoint(0, 0)).y();
  const QPoint from = slider(bar, QStyle::SC_ScrollBarSlider).center(), to = from + QPoint(0, 60);
  QMouseEvent press(QEvent::MouseButtonPress, from, bar->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &press);
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &release);
  QApplication::processEvents();
  EXPECT_GT(bar->value(), 0);
  EXPECT_LT(paper->mapTo(view, QPoint(0, 0)).y(), top);
}

}  // namespace qvtest
