// The main window's keys. The window sees every key meant for it first,
// whichever of its controls has the focus (overtype, Alt+Enter, Ctrl+Enter,
// Page Down, Page Up, Escape, Enter, the record moves on Ctrl+arrows, Alt+S
// while editing); keys meant for a dialog or a message box are not its own.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <QTextCursor>

#include "address_main.h"
#include "platform/alt_chords.h"
#include "platform/prompts.h"

namespace app {

namespace {

// Keys that do not type: control and navigation keys, function keys.
bool typesText(const QKeyEvent* key) {
  if (key->text().isEmpty()) return false;
  ushort c = key->text().at(0).unicode();
  return c >= 32 && c != 127 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// A shortcut a menu shows (enabled or not) other than the editing keys of
// the Edit menu, which belong to the field: the menu's, from every field.
bool menuShortcutKey(const QMenuBar* bar, const QKeyEvent* key) {
  const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
  if (!(mods & Qt::ControlModifier)) return false;
  // The record moves are the window's own keys (isWindowKey); while editing
  // they are the field's word moves.
  if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
      key->key() == Qt::Key_Down)
    return false;
  const QKeySequence pressed(key->key() | mods.toInt());
  // Undo typing, cut, copy and paste act on the field itself.
  for (const QKeySequence& editing : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_X),
                                      QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V)})
    if (pressed == editing) return false;
  std::function<bool(const QList<QAction*>&)> holds = [&](const QList<QAction*>& actions) {
    for (QAction* a : actions) {
      if (a->menu() && holds(a->menu()->actions())) return true;
      if (a->shortcuts().contains(pressed)) return true;
    }
    return false;
  };
  return holds(bar->actions());
}

}  // namespace

bool TAddressMain::ownsKey(QObject* watched) const {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this) return false;
  // A popup menu or a modal window has the keyboard then.
  return QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() == nullptr;
}

bool TAddressMain::memoSearchKey() const {
  return Notebook->currentIndex() == 1 && SearchMemoButton->isVisible() && SearchMemoButton->isEnabled();
}

bool TAddressMain::isWindowKey(const QKeyEvent* key) const {
  const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  switch (key->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Insert:
      return true;
    case Qt::Key_Escape:
      return editing_;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return mods & (Qt::ControlModifier | Qt::AltModifier);
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The Record menu's moves; while editing that menu is off and the
      // edits have the keys (Ctrl+Left and Ctrl+Right move by words).
      return mods == Qt::ControlModifier && !editing_;
    case Qt::Key_S:
      // "&Save" and the "&Sort" menu share the letter; while editing the menu is off.
      if (mods == Qt::AltModifier && editing_) return true;
      break;
    case Qt::Key_Z:
      // Outside an edit there is no typing to undo: Ctrl+Z is Record > Undo.
      if (mods == Qt::ControlModifier && !editing_) return true;
      break;
    case Qt::Key_M:
      // "&Memo" and "Search &Memo" share the letter; on the Memo page the
      // tab has nothing left to do, so the button takes it.
      if (mods == Qt::AltModifier && memoSearchKey()) return true;
      break;
    default:
      break;
  }
  return offMenuKey(key);
}

bool TAddressMain::offMenuKey(const QKeyEvent* key) const {
  // The menu bar would mark the title of a menu that is off (the Record
  // menu while editing) and leave it marked, opening nothing: the chord
  // comes here instead and does nothing.
  const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (mods != Qt::AltModifier) return false;
  const QKeySequence chord(int(key->key()) | int(Qt::AltModifier));
  for (QAction* title : menuBar()->actions())
    if (title->isVisible() && !title->isEnabled() && QKeySequence::mnemonic(title->text()) == chord) return true;
  return false;
}

bool TAddressMain::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
      (watched == AddButton || watched == SaveButton))
    rowPressedAt_ = clock_.elapsed();
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
    return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (!ownsKey(watched)) {
    // The windows it opens keep the rule of its own fields: an Alt chord
    // that is no access key types nothing.
    if (platform::altChordWouldType(watched, *key)) return true;
    return QMainWindow::eventFilter(watched, event);
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // Taken here, the key comes back as a key press instead of firing a
    // shortcut or a button's access key.
    if (isWindowKey(key)) {
      key->accept();
      return true;
    }
    // Not taken by a field (Ctrl+E would be end of line): the menu's shortcut fires.
    if (menuShortcutKey(menuBar(), key)) {
      key->ignore();
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  // A menu shortcut that reaches a field as a key press belongs to a command
  // that is off just now: it does nothing in the field either.
  if (menuShortcutKey(menuBar(), key)) return true;
  bool handled = false;
  guarded([&] { handled = windowKey(watched, key); });
  return handled || QMainWindow::eventFilter(watched, event);
}

bool TAddressMain::windowKey(QObject* watched, QKeyEvent* key) {
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  const bool alt = key->modifiers() & Qt::AltModifier;
  const bool enter = isEnter(key);
  auto& prompts = platform::prompts();
  const bool inEdit = qobject_cast<FieldEdit*>(watched) != nullptr;

  if (key->key() == Qt::Key_Insert && !ctrl && !alt) {
    insertMode_ = !insertMode_;
    return true;
  }
  if (enter && alt) {
    if (editing_) {
      SaveButtonClick();
      if (!editing_ && prompts.ask("Add", "Add another record?", false)) AddButtonClick();
    }
    return true;
  }
  if (enter && ctrl) {
    if (editing_) SaveButtonClick();
    return true;
  }
  if (key->key() == Qt::Key_Z && ctrl && !alt && !(key->modifiers() & Qt::ShiftModifier) && !editing_) {
    mnuUndoRecordClick();
    return true;
  }
  if (key->key() == Qt::Key_S && alt && editing_) {
    SaveButtonClick();
    return true;
  }
  if (key->key() == Qt::Key_M && alt && !ctrl && memoSearchKey()) {
    SearchMemoButton->click();
    return true;
  }
  if (key->key() == Qt::Key_PageDown) {
    if (editing_) {
      if (prompts.ask("Save", "Save changes?", false)) SaveButtonClick();
    } else if (table_->active()) {
      ctrl ? RecordLastClick() : RecordNextClick();
    }
    return true;
  }
  if (key->key() == Qt::Key_PageUp) {
    if (!editing_ && table_->active()) ctrl ? RecordFirstClick() : RecordPrevClick();
    return true;
  }
  if (ctrl && !alt && !editing_ &&
      (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
       key->key() == Qt::Key_Down)) {
    // The Record menu's shortcuts: the record moves, not the caret.
    if (RecordMenu->isEnabled()) {
      switch (key->key()) {
        case Qt::Key_Up: RecordFirstClick(); break;
        case Qt::Key_Left: RecordPrevClick(); break;
        case Qt::Key_Right: RecordNextClick(); break;
        default: RecordLastClick(); break;
      }
    }
    return true;
  }
  if (key->key() == Qt::Key_Escape) {
    if (editing_) {
      if (watched == MemoEdit && CancelButton->isEnabled()) CancelButtonClick();
      else if (prompts.ask("Cancel", "Cancel changes?", false)) CancelButtonClick();
      return true;
    }
    return false;
  }
  // An Alt chord that is no access key does nothing; it never types its
  // letter (Ctrl+Alt is AltGr on some keyboards, which does type).
  if (platform::isStrayAltChord(*key)) return true;
  if (enter && inEdit) {
    focusNextChild();
    return true;
  }
  // Overtype: the typed character replaces the one at the caret.
  if (!insertMode_ && typesText(key)) {
    if (auto* edit = qobject_cast<FieldEdit*>(watched)) {
      if (!edit->hasSelectedText() && edit->cursorPosition() < edit->text().size())
        edit->setSelection(edit->cursorPosition(), 1);
    } else if (watched == MemoEdit) {
      QTextCursor c = MemoEdit->textCursor();
      if (!c.hasSelection() && !c.atBlockEnd()) {
        c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
        MemoEdit->setTextCursor(c);
      }
    }
  }
  return false;
}

}  // namespace app
