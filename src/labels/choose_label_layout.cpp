/*
 * Builds the "Label Layout" dialog: two radio buttons stacked above an Ok/Cancel row. The template
 * choice starts checked, so one choice is set before the user picks.
 */
#include "choose_label_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/dialog_buttons.h"

namespace labels {

TChooseLabelLayout::TChooseLabelLayout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TChooseLabelLayout"));
  setWindowTitle(QStringLiteral("Label Layout"));
  auto* layout = new QVBoxLayout(this);
  rbTemplate = new QRadioButton(QStringLiteral("&Select layout from a list of templates"), this);
  rbManual = new QRadioButton(QStringLiteral("&Enter the layout values manually (user defined layout)"), this);
  // With the template choice as the default, a plain OK leads to the template list.
  rbTemplate->setChecked(true);
  layout->addWidget(rbTemplate);
  layout->addWidget(rbManual);
  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;
  platform::acceptOrReject(*this, buttons);
}

}  // namespace labels
