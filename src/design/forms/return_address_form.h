// "Return Address": the five lines of the sender's address every envelope
// with a return address prints. Ok writes them to the settings file; the
// envelope designer's element and the Print Envelope window both open it.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <vector>

#include "design/forms/form_support.h"

namespace design {

class TReturnAddressForm : public QDialog {
  Q_OBJECT

 public:
  explicit TReturnAddressForm(QWidget* parent = nullptr);

  // One edit a line, filled from the settings file.
  std::vector<QLineEdit*> Lines;
  FormButtons Buttons;

 public slots:
  // Writes the lines; an unwritable settings file is said and the form stays.
  void accept() override;
};

// Shows the form; true when the lines were changed and written.
bool editReturnAddress(QWidget* parent = nullptr);

}  // namespace design
