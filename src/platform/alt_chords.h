// Alt chords that are no access key. Qt hands such a chord to the focused
// control as a key with its letter, and a text field would type it; in this
// program an Alt chord never types. One rule for every window: the main
// window applies it to its own keys and to those of the windows it opens.
#pragma once

class QKeyEvent;
class QObject;

namespace platform {

// A key press of Alt and a character, without Ctrl (Ctrl+Alt is AltGr on
// some keyboards, which does type).
bool isStrayAltChord(const QKeyEvent& key);
// isStrayAltChord, pressed in a control that takes typed text.
bool altChordWouldType(const QObject* target, const QKeyEvent& key);

}  // namespace platform
