// TLabelEdit, "User Defined Label Layout": the label stock typed by hand, in
// inches or millimetres, checked before it is taken.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <array>
#include <stdexcept>

#include "label_stock.h"

namespace labels {

// A value the geometry editor refuses; its message is shown as it stands.
class EValid : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The checks of a stock typed by hand, in the order the user meets them;
// throws EValid with the first failure's message.
void validateUserStock(const LabelStock& stock);

class TLabelEdit : public QDialog {
  Q_OBJECT

 public:
  // Shows `stock`'s height, width, across, down, margins, pitches, sheet
  // size, paper code and shape.
  explicit TLabelEdit(const LabelStock& stock, QWidget* parent = nullptr);

  // After OK: `stock` takes the values typed and becomes a user-defined stock
  // (no template, printer or product, maker "USER", no gaps, no art).
  void TakeValues(LabelStock& stock) const;
  const LabelStock& Values() const { return result_; }
  bool Millimeters() const { return rbMillimeters->isChecked(); }

  QRadioButton *rbInches, *rbMillimeters;
  QLineEdit *LabelWidthEdit, *LabelHeightEdit, *HorizPitchEdit, *VertPitchEdit, *LeftMarginEdit, *TopMarginEdit,
      *PaperWidthEdit, *PaperHeightEdit;
  QSpinBox *AcrossSpin, *DownSpin;
  QComboBox *PaperSizeCombo, *ShapeCombo;
  QPushButton *OkButton, *CancelButton;

 public slots:
  void OkButtonClick();
  void UnitsClick();
  void LabelWidthExit();
  void LabelHeightExit();
  void PaperSizeChange(int index);

 private:
  enum Field { Width, Height, HPitch, VPitch, Left, Top, PaperW, PaperH };
  QLineEdit* edit(Field f) const;
  double value(Field f) const;
  void setValue(Field f, double v);
  void show(Field f);
  void readEdits();

  std::array<double, 8> values_{};  // as shown, in the current unit, at full precision
  bool mm_ = false;
  bool switchedBack_ = false;  // "#0.0##" once the user has been to millimetres and back
  std::string paperCode_;      // the code given, kept while no paper entry is chosen
  LabelStock result_;
};

}  // namespace labels
