/*
 * Shows the program's prompts as modal message boxes and, when a log path was given, appends one
 * JSON line for each box shown and each answer. Each public method converts its byte strings with
 * promptText, logs "show", runs the box through show, then logs the answer. show parents the box
 * to the active modal or active window, widens it to fit the caption, and swaps any busy cursor
 * for an arrow while it waits.
 */
#include "message_box_prompts.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QStringDecoder>

#include "ansi_text.h"

namespace platform {

QString promptText(const std::string& text) {
  // A stateless decoder converts the whole text in one call, and hasError reports any invalid
  // UTF-8, in which case fromFileText rereads the bytes in the tables' code page.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
  if (utf8.hasError()) s = fromFileText(text);
  // The messages break lines the Windows way; a box wants one line break.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

namespace {

// The box's parent: the window the user is working in, so that the box is
// centred over it and stays on top of it.
QWidget* owner() {
  // A modal dialog comes first, so the box is parented to the dialog the user is answering rather
  // than to the window beneath it.
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return nullptr;
}

QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton dflt) {
  QMessageBox box(icon, caption, text, buttons, owner());
  box.setDefaultButton(dflt);
  // A box sizes itself to its text; a caption longer than that is kept whole.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont title = box.font();
    title.setBold(true);
    // The caption is measured in bold, and the spacer spans every column in a new bottom row, so
    // the box cannot shrink narrower than that width.
    const int width = QFontMetrics(title).horizontalAdvance(caption) + 120;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  // An hourglass set by the command that asks would hide that an answer is awaited.
  const bool busy = QApplication::overrideCursor() != nullptr;
  // Only when an override cursor is active: the arrow is pushed on top and popped after exec,
  // leaving the caller's cursor stack as it was.
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  QAbstractButton* clicked = box.clickedButton();
  // A box closed without any button clicked gives NoButton, which ask counts as No.
  return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

}  // namespace

MessageBoxPrompts::MessageBoxPrompts(const QString& logPath) : logPath_(logPath) {}

void MessageBoxPrompts::log(const char* event, const QString& kind, const QString& caption, const QString& text) {
  if (logPath_.isEmpty()) return;
  QJsonObject line{{QStringLiteral("event"), QString::fromLatin1(event)}};
  if (!kind.isEmpty()) line.insert(QStringLiteral("kind"), kind);
  if (!caption.isEmpty()) line.insert(QStringLiteral("caption"), caption);
  // The text is stored under "answer" for answer events and under "text" otherwise; empty fields
  // are left out.
  if (!text.isEmpty()) line.insert(QString::fromLatin1(qstrcmp(event, "answer") == 0 ? "answer" : "text"), text);
  QFile f(logPath_);
  // The file is reopened in append mode for each line, so each entry is written as it happens; a
  // failed open drops the line without notice.
  if (f.open(QIODevice::Append)) f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

void MessageBoxPrompts::info(const std::string& text) {
  const QString t = promptText(text);
  log("show", QStringLiteral("info"), QStringLiteral("Information"), t);
  show(QMessageBox::Information, QStringLiteral("Information"), t, QMessageBox::Ok, QMessageBox::Ok);
  log("answer", {}, {}, QStringLiteral("OK"));
}

void MessageBoxPrompts::error(const std::string& text) {
  const QString t = promptText(text);
  log("show", QStringLiteral("error"), QStringLiteral("Error"), t);
  show(QMessageBox::Critical, QStringLiteral("Error"), t, QMessageBox::Ok, QMessageBox::Ok);
  log("answer", {}, {}, QStringLiteral("OK"));
}

bool MessageBoxPrompts::ask(const std::string& caption, const std::string& text, bool defaultNo) {
  const QString c = promptText(caption), t = promptText(text);
  log("show", QStringLiteral("ask"), c, t);
  const bool yes = show(QMessageBox::Question, c, t, QMessageBox::Yes | QMessageBox::No,
                        defaultNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
  log("answer", {}, {}, yes ? QStringLiteral("Yes") : QStringLiteral("No"));
  return yes;
}

Answer MessageBoxPrompts::askOrCancel(const std::string& caption, const std::string& text) {
  const QString c = promptText(caption), t = promptText(text);
  log("show", QStringLiteral("ask"), c, t);
  const auto pressed = show(QMessageBox::Question, c, t, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                            QMessageBox::Yes);
  // The close box and Escape are Cancel.
  const Answer answer = pressed == QMessageBox::Yes ? Answer::Yes : pressed == QMessageBox::No ? Answer::No
                                                                                               : Answer::Cancel;
  log("answer", {}, {},
      answer == Answer::Yes ? QStringLiteral("Yes") : answer == Answer::No ? QStringLiteral("No")
                                                                           : QStringLiteral("Cancel"));
  return answer;
}

void MessageBoxPrompts::beep() {
  // A beep is logged before it sounds, with no kind, caption or text.
  log("beep");
  QApplication::beep();
}

}  // namespace platform
