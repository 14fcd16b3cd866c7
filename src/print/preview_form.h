// The print preview window (TPreviewForm): shows a page stream page by page
// on white paper in a grey box, with zoom and page navigation, and for a kind
// that previews one record at a time (letters) the record buttons, which ask
// the kind for the pages of another record. A kind may give its caption and
// its zoom steps. It only shows; printing starts again from the window that
// made the preview.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <cmath>
#include <functional>

#include "page_stream.h"

namespace print {

class TPreviewForm : public QDialog {
  Q_OBJECT

 public:
  // Zoom modes the caller may set: whole page, page width, or a percentage.
  static constexpr int kWholePage = 1;
  static constexpr int kPageWidth = 2;

  explicit TPreviewForm(QWidget* parent = nullptr);

  // The stream must outlive the window.
  void setStream(const PageStream* stream);
  const PageStream* stream() const { return stream_; }

  // The caption: "%p" the page shown (from 1), "%n" the pages, "%z" the zoom
  // in percent. With `first`, that caption stands until the page or the
  // record is first changed.
  void setCaption(const QString& format, const QString& first = QString());

  // How the zoom buttons and clicks step: times `in` only while the zoom is
  // below `inBelow`, divided by `out` only while above `outAbove`; `whole`: the
  // zoom is a whole percentage, the fraction cut off (the zoom to the page
  // width and to the whole page too).
  struct ZoomSteps {
    double in = 1.25, out = 1.25;
    double inBelow = 400, outAbove = 10;
    bool whole = false;
  };
  void setZoomSteps(const ZoomSteps& steps) { steps_ = steps; }

  // The record buttons, shown when set: the kind moves the address file's
  // record and makes the stream's pages again for it; the first page of the
  // record moved to is then shown.
  enum class RecordStep { First, Prior, Next, Last };
  std::function<void(RecordStep)> stepRecord;
  void setZoomMode(int mode) { zoomMode_ = mode; }
  // What could not be printed as designed: said in a message box once the
  // window and its first page are on the screen, so that the user sees what
  // the message speaks of.
  void setNotices(const QStringList& notices) { notices_ = notices; }
  const QStringList& notices() const { return notices_; }
  // Placement (restored on first activation, saved on close) is the caller's.
  std::function<void(QWidget&)> restorePlacement, savePlacement;

  int currentPage() const { return page_; }  // 0-based
  double zoom() const { return zoom_; }      // percent
  void setZoom(double percent);
  void goToPage(int page);
  // The factors whole page and page width give for the current window size.
  double wholePageZoom() const;
  double pageWidthZoom() const;

  QPushButton *OkButton, *ZoomInButton, *ZoomOutButton, *PageWidthButton, *WholePageButton, *Zoom100Button,
      *FirstPageButton, *PriorPageButton, *NextPageButton, *LastPageButton, *HelpButton, *MouseHelpButton,
      *FirstRecordButton, *PriorRecordButton, *NextRecordButton, *LastRecordButton;
  QScrollArea* ScrollBox;
  QLabel* PageImage;

 public slots:
  void ZoomInButtonClick();
  void ZoomOutButtonClick();
  void PageWidthButtonClick();
  void WholePageButtonClick();
  void Zoom100ButtonClick();
  void FirstPageButtonClick();
  void PriorPageButtonClick();
  void NextPageButtonClick();
  void LastPageButtonClick();
  void RecordButtonClick(RecordStep step);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void redraw();
  void updateCaption();
  void sayNotices(int tries);
  // The page buttons, shown for a stream of two pages or more.
  void showPageButtons();
  double stepped(double zoom) const { return steps_.whole ? std::floor(zoom) : zoom; }

  const PageStream* stream_ = nullptr;
  QString captionFormat_ = QStringLiteral("Preview Page %p of %n ( %z% )");
  QString firstCaption_;
  ZoomSteps steps_;
  int zoomMode_ = kWholePage;
  double zoom_ = 75;  // the component's starting factor
  int page_ = 0;
  bool activated_ = false;
  QStringList notices_;
};

// The "MAGNIFY" cursor shown over the page.
QCursor magnifyCursor();

}  // namespace print
