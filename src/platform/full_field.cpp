/*
 * A per-edit event filter, owned by the edit it watches, inspects each key press before the edit
 * handles it. When a printable key or a paste would not fit within maxLength, it beeps through the
 * prompts and shows fullFieldNote, either through the caller's note function or as a tool tip
 * under the edit. The filter never consumes the event, so the edit still truncates as it always
 * does.
 */
#include "full_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include "prompts.h"

namespace platform {

namespace {

class FullFieldWatch : public QObject {
 public:
  // Parented to the edit, so Qt deletes the watch together with the edit.
  FullFieldWatch(QLineEdit* edit, QString caption, std::function<void(const QString&)> note)
      : QObject(edit), edit_(edit), caption_(std::move(caption)), note_(std::move(note)) {
    edit->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false on every path lets each key reach the edit; a read-only edit takes no text,
    // so it is never reported.
    if (watched != edit_ || event->type() != QEvent::KeyPress || edit_->isReadOnly()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const int width = edit_->maxLength();
    // A selection is replaced by what is typed, and overwrite mode does not grow the text.
    if (printable && !edit_->hasSelectedText() && edit_->text().size() >= width) tell(width);
    else if (key->matches(QKeySequence::Paste)) checkPaste(width);
    return false;
  }

 private:
  void tell(int width) {
    prompts().beep();
    const QString text = fullFieldNote(caption_, width);
    if (note_) note_(text);
    else QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), text, edit_);
  }

  // QLineEdit cuts a paste to its width without a word.
  void checkPaste(int width) {
    // The selection counts as free room because a paste replaces it: with width 10, a text of 8
    // and 3 selected, room is 10 - (8 - 3) = 5.
    const qsizetype room = width - (edit_->text().size() - edit_->selectedText().size());
    QString pasted = QGuiApplication::clipboard()->text();
    pasted = pasted.left(pasted.indexOf(QLatin1Char('\n')));  // a line edit takes the first line
    if (pasted.size() > room) tell(width);
  }

  QLineEdit* edit_;
  QString caption_;
  std::function<void(const QString&)> note_;
};

}  // namespace

QString fullFieldNote(const QString& caption, int width) {
  return QStringLiteral("\"%1\" holds at most %2 %3.")
      .arg(caption)
      .arg(width)
      .arg(width == 1 ? QStringLiteral("character") : QStringLiteral("characters"));
}

void sayWhenFull(QLineEdit* edit, const QString& caption, std::function<void(const QString&)> note) {
  new FullFieldWatch(edit, caption, std::move(note));
}

}  // namespace platform
