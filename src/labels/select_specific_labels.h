// The sheet dialog "Labels Print" (TSelectSpecificLabels): a picture of the
// sheet at 20 % scale in which clicking a label position switches it on or
// off (red: printed), "&All" and "&None", the position the first sheet
// starts at (for a sheet partly used before), the number of each label to
// print (hidden for presorted runs) and the printer. The mask is sized across x
// down, so every stock the geometry check admits fits.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <vector>

#include "label_stock.h"

namespace labels {

class SheetPicture;

class TSelectSpecificLabels : public QDialog {
  Q_OBJECT

 public:
  // `mask` has one flag per position (column + row x across).
  TSelectSpecificLabels(const LabelStock& stock, std::vector<bool> mask, bool presort, QWidget* parent = nullptr);

  const std::vector<bool>& mask() const;
  int copies() const { return CopiesEdit->value(); }
  // The first position used on the first sheet (1 = the top left label);
  // the mask applies to every sheet, this to the first alone.
  int startAt() const { return StartAtEdit->value(); }

  SheetPicture* Sheet;
  QPushButton *AllButton, *NoneButton, *OkButton, *CancelButton, *HelpButton;
  QLabel* CopiesLabel;
  QSpinBox* CopiesEdit;
  QSpinBox* StartAtEdit;
  QComboBox* PrinterCombo;

 public slots:
  void AllButtonClick();
  void NoneButtonClick();
  void OkButtonClick();
  void PrinterComboChange();
};

// The sheet drawn at 20 % of its size at the screen's resolution.
class SheetPicture : public QWidget {
  Q_OBJECT

 public:
  SheetPicture(const LabelStock& stock, std::vector<bool> mask, QWidget* parent = nullptr);
  const std::vector<bool>& mask() const { return mask_; }
  void setAll(bool used);
  // Positions before `position` (1-based) are drawn grey: the first sheet skips them.
  void setStartAt(int position);
  // The position's rectangle in widget pixels.
  QRect positionRect(int column, int row) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  LabelStock stock_;
  std::vector<bool> mask_;
  int startAt_ = 1;
};

}  // namespace labels
