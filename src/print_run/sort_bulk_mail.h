// The presort window "Bulk Mail Presorting" (TSortBulkMail): runs the sort
// of the selected records when first shown, with its status line and a
// "Cancel" button that asks first, writes "PRESORT.PSL" and closes itself.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace xbase {
class Cursor;
}

namespace print_run {

class TSortBulkMail : public QDialog {
  Q_OBJECT

 public:
  TSortBulkMail(xbase::Cursor& cursor, int zipField, QWidget* parent = nullptr);

  // Set when the sort completed and the file was written.
  bool completed() const { return ResultCheck->isChecked(); }

  QLabel* StatusLabel;
  QPushButton* CancelButton;
  QCheckBox* ResultCheck;  // hidden; carries the result

 public slots:
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void sort();

  xbase::Cursor& cursor_;
  int zipField_;
  bool started_ = false, running_ = false, cancelRequested_ = false;
};

}  // namespace print_run
