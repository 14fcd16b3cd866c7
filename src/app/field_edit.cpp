#include "field_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <cstdio>

#include "data/short_date.h"

#include "platform/closest_text.h"
#include "platform/prompts.h"
#include "xbase/error.h"

namespace app {

QString fieldText(const data::DataSet& dataSet, const QString& field) {
  return fromFileText(dataSet.text(field.toStdString()));
}

FieldEdit::FieldEdit(data::DataSet& dataSet, const QString& field, QWidget* parent)
    : QLineEdit(parent), dataSet_(dataSet), field_(field) {
  setObjectName(field);
  connect(this, &QLineEdit::textEdited, this, &FieldEdit::written);
}

void FieldEdit::setUpperCase(bool on) { upperCase_ = on; }

void FieldEdit::setDateEntry(const QString& dateField) {
  dateField_ = dateField;
  setToolTip(QStringLiteral("Type a date as ") + QString::fromStdString(data::shortDateFormat()) +
             QStringLiteral(", or press \"Date\" for the calendar"));
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Leaving the field for another one of the window takes the date; a
  // message box or a menu that opens over the window does not.
  if (!dateField_.isEmpty() && event->reason() != Qt::ActiveWindowFocusReason &&
      event->reason() != Qt::PopupFocusReason)
    commitDate();
}

bool FieldEdit::commitDate() {
  if (dateField_.isEmpty() || isReadOnly() || !isModified()) return true;
  if (complaining_) return false;
  const QString typed = text().trimmed();
  int year = 0, month = 0, day = 0;
  bool ok = typed.isEmpty() || data::parseShortDate(typed.toStdString(), data::shortDateFormat(), year, month, day);
  if (ok) {
    char stamp[16] = "";
    if (!typed.isEmpty()) std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", year, month, day);
    try {
      dataSet_.setText(dateField_.toStdString(), stamp);
    } catch (const std::exception&) {
      ok = false;
    }
  }
  if (ok) {
    setModified(false);
    refresh();
    return true;
  }
  // Nothing is stored for a text that is no date, and nothing typed is
  // thrown away: the user corrects it where it was typed.
  complaining_ = true;
  platform::prompts().error("\"" + typed.toStdString() + "\" in \"" + (caption_.isEmpty() ? field_ : caption_).toStdString() +
                            "\" is not a date. Type the date as " + data::shortDateFormat() +
                            ", or leave the field empty.");
  complaining_ = false;
  setFocus(Qt::OtherFocusReason);
  selectAll();
  return false;
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (upperCase_ && !typed.isEmpty() && typed != typed.toUpper()) {
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), typed.toUpper(), event->isAutoRepeat(),
                    ushort(event->count()));
    QLineEdit::keyPressEvent(&upper);
    event->setAccepted(upper.isAccepted());
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void FieldEdit::refresh() {
  refreshing_ = true;
  bool active = dataSet_.active();
  int index = active ? dataSet_.fieldIndex(field_.toStdString()) : -1;
  if (index >= 0) {
    const data::DataField& f = dataSet_.fields()[std::size_t(index)];
    // Setting the length re-sets the text (and the caret): only when it changes.
    if (!f.calculated && f.size > 0 && maxLength() != f.size) setMaxLength(f.size);
  }
  QString value = index >= 0 ? fieldText(dataSet_, field_) : QString();
  bool editing = dataSet_.state() == data::DataSet::State::Edit || dataSet_.state() == data::DataSet::State::Insert;
  // The record keeps a value without its trailing blanks, and letters the
  // code page lacks in their closest form: while the user types, the edit
  // keeps the text as typed (a blank just typed at the end, so that the next
  // character does not join the word before it; a letter the file cannot
  // hold, so that the save can name it and the user can still see it).
  QString shown = text();
  if (editing && value != shown) {
    qsizetype end = shown.size();
    while (end > 0 && shown.at(end - 1) == QLatin1Char(' ')) --end;
    std::size_t approximated = 0;
    if (platform::toFileTextClosest(shown.left(end), approximated) == toFileText(value)) value = shown;
  }
  // A date being typed stays as typed until it is taken.
  if (value != shown && !(editing && !dateField_.isEmpty() && isModified())) setText(value);
  setReadOnly(!editing || (index >= 0 && dataSet_.fields()[std::size_t(index)].calculated && dateField_.isEmpty()));
  refreshing_ = false;
}

void FieldEdit::written(const QString& text) {
  if (refreshing_ || !dateField_.isEmpty()) return;
  try {
    QStringList changes;
    dataSet_.setText(field_.toStdString(), platform::toFileTextClosest(text, changes));
    if (!changes.isEmpty()) emit approximated(changes);
  } catch (const xbase::Error& e) {
    platform::prompts().beep();
  } catch (const std::logic_error&) {
    // not editing: the edit is read-only then, so nothing was typed
  }
}

void FieldEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (dataSet_.state() == data::DataSet::State::Browse) emit editRequested();
  QLineEdit::mouseDoubleClickEvent(event);
}

}  // namespace app
