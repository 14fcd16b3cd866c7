/*
 * Decides whether a key event is an Alt chord carrying a printable character, and whether it
 * arrives at a control that would type that character.
 */
#include "alt_chords.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {

bool isStrayAltChord(const QKeyEvent& key) {
  const auto mods = key.modifiers();
  // Characters below 32 and DEL (127) are control keys rather than typed text, so such chords are
  // not counted as stray.
  return key.type() == QEvent::KeyPress && (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) &&
         !key.text().isEmpty() && key.text().at(0).unicode() >= 32 && key.text().at(0).unicode() != 127;
}

bool altChordWouldType(const QObject* target, const QKeyEvent& key) {
  if (!isStrayAltChord(key) || !target) return false;
  return qobject_cast<const QLineEdit*>(target) || qobject_cast<const QTextEdit*>(target) ||
         qobject_cast<const QPlainTextEdit*>(target) || qobject_cast<const QAbstractSpinBox*>(target) ||
         qobject_cast<const QComboBox*>(target);
}

}  // namespace platform
