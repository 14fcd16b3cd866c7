// A typed character that a full line edit cannot take is not lost in
// silence: the edit beeps and names its width, in the window's status line
// when it has one, else in a tip beside the edit. Pasted text cut to the
// width is told the same way.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;

namespace platform {

// "<caption>" holds at most N character(s).
QString fullFieldNote(const QString& caption, int width);

// Watches `edit` (for as long as it lives). `note` shows the note; without
// one it shows as a tip under the edit.
void sayWhenFull(QLineEdit* edit, const QString& caption, std::function<void(const QString&)> note = {});

}  // namespace platform
