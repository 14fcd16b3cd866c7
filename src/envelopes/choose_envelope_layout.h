// "Envelope Size" (TChooseEnvelopeLayout): the list of envelope sizes, the
// entry of the given code selected when first shown (the first entry for a
// code in no entry). "Ok" gives the selected entry's code, "Cancel" nothing.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <optional>

namespace envelopes {

class TChooseEnvelopeLayout : public QDialog {
  Q_OBJECT

 public:
  explicit TChooseEnvelopeLayout(int code, QWidget* parent = nullptr);

  // The selected entry's code; the given code while none is selected.
  int Code() const;

  QListWidget* SizeList;
  QPushButton *OkButton, *CancelButton;

 private:
  int given_;
};

// Runs the dialog preset with `code`; the chosen code, or nothing when cancelled.
std::optional<int> chooseEnvelopeSize(int code, QWidget* parent = nullptr);

}  // namespace envelopes
