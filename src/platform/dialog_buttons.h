// The Ok / Cancel row at the foot of a dialog: pushed to the right, "Ok"
// the default button, named "OkButton" and "CancelButton". The dialog
// connects them to what they do (`acceptOrReject` for plain accept and reject).
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace platform {

struct OkCancelButtons {
  QPushButton* ok;
  QPushButton* cancel;
};

OkCancelButtons addOkCancelRow(QDialog& dialog, QBoxLayout& layout);

// Ok accepts the dialog, Cancel rejects it.
void acceptOrReject(QDialog& dialog, const OkCancelButtons& buttons);

}  // namespace platform
