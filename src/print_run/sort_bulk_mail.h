// The presort window "Bulk Mail Presorting" (TSortBulkMail): a task window
// that runs the sort of the selected records when first shown, with its bold
// status line (no gauge) and a "Cancel" button that asks first, writes
// "PRESORT.PSL" and closes itself.
#pragma once

#include <QCheckBox>

#include "platform/task_window.h"

namespace xbase {
class Cursor;
}

namespace print_run {

class TSortBulkMail : public platform::TaskWindow {
  Q_OBJECT

 public:
  TSortBulkMail(xbase::Cursor& cursor, int zipField, QWidget* parent = nullptr);

  // Set when the sort completed and the file was written.
  bool completed() const { return ResultCheck->isChecked(); }

  QCheckBox* ResultCheck;  // hidden; carries the result

 protected:
  void firstShown() override;
  void idleCancel() override {}  // the window closes itself once the sort ends

 private:
  xbase::Cursor& cursor_;
  int zipField_;
};

}  // namespace print_run
