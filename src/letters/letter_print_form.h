// TLetterPrint, the "Print Status Screen": runs the letter print over the
// records at its first activation, shows "Printing page N" after each
// record, and asks "Cancel print job?" when Cancel is pressed; then its
// button turns into OK.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

class QTextDocument;

namespace data {
class DataSet;
}

namespace letters {

class LetterDevice;

class TLetterPrint : public QDialog {
  Q_OBJECT

 public:
  enum class State { NotStarted, Running, CancelRequested, Cancelled, Finished };

  TLetterPrint(int copies, bool onlyCurrent, const QTextDocument& letter, data::DataSet& records,
               QWidget* parent = nullptr);
  ~TLetterPrint() override;

  // The PDF file the print dialog was given; the run then writes it
  // without asking again.
  void SetPdfFile(const QString& path) { pdfFile_ = path; }
  State state() const { return state_; }
  int pageCounter() const { return pageCounter_; }

  QLabel* StatusLine;
  QPushButton* CancelButton;

 public slots:
  void FormActivate();  // the run
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Esc and the close box only while the run is over

 private:
  bool afterRecord(int pageCounter);

  int copies_;
  bool onlyCurrent_;
  const QTextDocument& letter_;
  data::DataSet& records_;
  State state_ = State::NotStarted;
  int pageCounter_ = 0;
  bool activated_ = false;
  std::unique_ptr<LetterDevice> device_;
  QString pdfFile_;
};

}  // namespace letters
