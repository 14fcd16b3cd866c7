// The Ok / Cancel row at the foot of the label dialogs: pushed to the right,
// Ok the default button. The dialog connects them to what they do.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace labels {

struct OkCancelButtons {
  QPushButton* ok;
  QPushButton* cancel;
};

OkCancelButtons addOkCancelRow(QDialog& dialog, QBoxLayout& layout);

}  // namespace labels
