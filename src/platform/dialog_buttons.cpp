/*
 * Builds a right-aligned Ok/Cancel row into a dialog's layout and returns both buttons, so the
 * caller can wire them itself or pass them to acceptOrReject.
 */
#include "dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace platform {

OkCancelButtons addOkCancelRow(QDialog& dialog, QBoxLayout& layout) {
  // The row has no parent of its own; addLayout below hands it to the dialog's layout, while the
  // buttons are parented to the dialog.
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  row->addWidget(ok);
  row->addWidget(cancel);
  layout.addLayout(row);
  return {ok, cancel};
}

void acceptOrReject(QDialog& dialog, const OkCancelButtons& buttons) {
  QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

}  // namespace platform
