// TChooseLabelLayout, "Label Layout": whether the stock of a layout comes
// from a template or is typed by hand (OK with rbTemplate or rbManual checked).
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

namespace labels {

class TChooseLabelLayout : public QDialog {
  Q_OBJECT

 public:
  explicit TChooseLabelLayout(QWidget* parent = nullptr);

  QRadioButton *rbTemplate, *rbManual;
  QPushButton *OkButton, *CancelButton;
};

}  // namespace labels
