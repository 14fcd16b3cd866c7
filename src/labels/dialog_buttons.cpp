/*
 * Appends an Ok / Cancel row to a dialog's layout and returns both buttons, unconnected, for the
 * caller to wire up.
 */
#include "dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace labels {

OkCancelButtons addOkCancelRow(QDialog& dialog, QBoxLayout& layout) {
  auto* row = new QHBoxLayout;
  // The stretch goes in first, so both buttons sit at the right edge.
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout.addLayout(row);
  return {ok, cancel};
}

}  // namespace labels
