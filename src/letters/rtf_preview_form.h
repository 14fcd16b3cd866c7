// TRTFPreviewForm, "Preview Letters": one record's merged letter a page at a
// time on white paper in a grey scroll box, zoom in and out, page width and
// whole page, the page buttons with their stack of page starts, and the
// record buttons, which move the main window's address record.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QWidget>
#include <memory>
#include <vector>

namespace data {
class DataSet;
}

namespace letters {

class TRTFPreviewForm;

// The sheet of paper: white whatever style the scroll box around it has;
// a click on it zooms as a click on its text does.
class PreviewPaper : public QWidget {
 public:
  explicit PreviewPaper(TRTFPreviewForm& form) : form_(form) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TRTFPreviewForm& form_;
};

// The text area on the paper: paints the shown page.
class PreviewTextArea : public QWidget {
 public:
  explicit PreviewTextArea(TRTFPreviewForm& form, QWidget* parent) : QWidget(parent), form_(form) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TRTFPreviewForm& form_;
};

class TRTFPreviewForm : public QDialog {
  Q_OBJECT

 public:
  TRTFPreviewForm(const QTextDocument& letter, data::DataSet& records, QWidget* parent = nullptr);

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);
  int PageNumber() const { return page_; }
  int ShownStart() const { return shownStart_; }
  int NextStart() const { return nextStart_; }
  const QTextDocument& WorkingCopy() const { return *working_; }

  QScrollArea* ScrollBox;
  QWidget* Paper;
  PreviewTextArea* TextArea;
  QPushButton *ZoomInButton, *ZoomOutButton, *PageWidthButton, *WholePageButton, *PrevPageButton, *NextPageButton,
      *FirstRecordButton, *PriorRecordButton, *NextRecordButton, *LastRecordButton, *OkButton, *HelpButton;

  // Paints the shown page into the text area; keeps where the next page starts.
  void PaintTextArea(QPainter& painter);
  // Paints the shown page's header and footer on the paper, around the text area.
  void PaintMargins(QPainter& painter);

 public slots:
  void ZoomChanged();
  void ZoomInClick();
  void ZoomOutClick();
  void PageWidthClick();
  void WholePageClick();
  void NextPageClick();
  void PrevPageClick();
  void RecordMoved();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuild();
  int screenDpi() const;

  // Where the page after the one starting at `start` starts; 0 for none.
  int startAfter(int start);

  std::unique_ptr<QTextDocument> letter_;   // the template
  std::unique_ptr<QTextDocument> working_;  // the template merged with the current record
  data::DataSet& records_;
  int zoom_ = 100;
  int page_ = 1;
  int shownStart_ = 0;
  int nextStart_ = 0;
  std::vector<int> stack_;
  bool ready_ = false;
  bool activated_ = false;
};

}  // namespace letters
