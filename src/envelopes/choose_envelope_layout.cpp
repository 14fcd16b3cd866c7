/*
 * Lists every envelope size by its entry text, preselecting the row whose code matches the given
 * one, or row 0 when none does. Code maps the current row back to a size code. chooseEnvelopeSize
 * runs the dialog modally and returns that code, or nullopt when the dialog is not accepted.
 */
#include "choose_envelope_layout.h"

#include <QLabel>
#include <QVBoxLayout>

#include "envelope_sizes.h"
#include "platform/dialog_buttons.h"
#include "platform/modal.h"

namespace envelopes {

TChooseEnvelopeLayout::TChooseEnvelopeLayout(int code, QWidget* parent) : QDialog(parent), given_(code) {
  setObjectName(QStringLiteral("TChooseEnvelopeLayout"));
  setWindowTitle(QStringLiteral("Envelope Size"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QStringLiteral("&Envelope size:"), this);
  SizeList = new QListWidget(this);
  SizeList->setObjectName(QStringLiteral("SizeList"));
  caption->setBuddy(SizeList);
  int selected = 0;
  const auto& sizes = envelopeSizes();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SizeList->addItem(QString::fromLatin1(sizes[i].entry));
    // With duplicate codes the last match wins.
    if (sizes[i].code == code) selected = int(i);
  }
  SizeList->setCurrentRow(selected);
  // The height fits every row without scrolling: one row's height times the count, plus the frame
  // on both sides, plus 4.
  SizeList->setMinimumSize(300, SizeList->sizeHintForRow(0) * int(sizes.size()) + 2 * SizeList->frameWidth() + 4);
  layout->addWidget(caption);
  layout->addWidget(SizeList, 1);
  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;
  platform::acceptOrReject(*this, buttons);
  // A double-click accepts the row.
  connect(SizeList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int TChooseEnvelopeLayout::Code() const {
  const int row = SizeList->currentRow();
  const auto& sizes = envelopeSizes();
  // With no valid, selected current item, the code passed in comes back unchanged.
  if (row < 0 || row >= int(sizes.size()) || !SizeList->currentItem() || !SizeList->currentItem()->isSelected())
    return given_;
  return sizes[std::size_t(row)].code;
}

std::optional<int> chooseEnvelopeSize(int code, QWidget* parent) {
  TChooseEnvelopeLayout dialog(code, parent);
  if (platform::runModal(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.Code();
}

}  // namespace envelopes
