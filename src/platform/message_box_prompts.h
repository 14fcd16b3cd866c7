// The prompt seam's window-system side: every information box, error box and
// Yes/No question becomes a real QMessageBox over the active window, and a
// beep rings the display's bell.
//
// With QUILLVANE_PROMPT_LOG naming a file, each box is also written to that
// file as one JSON line when it appears ("show": kind, caption, text) and one
// when it is answered ("answer"), and each beep as a "beep" line, so that a
// test driving the real program can tell which message it met.
#pragma once

#include <QString>

#include "prompts.h"
#include "three_way_question.h"

namespace platform {

class MessageBoxPrompts final : public Prompts, public ThreeWayPrompts {
 public:
  // `logPath` empty: no log.
  explicit MessageBoxPrompts(const QString& logPath = QString());

  void info(const std::string& text) override;
  void error(const std::string& text) override;
  bool ask(const std::string& caption, const std::string& text, bool defaultNo) override;
  Answer askOrCancel(const std::string& caption, const std::string& text) override;
  void beep() override;

 private:
  void log(const char* event, const QString& kind = QString(), const QString& caption = QString(),
           const QString& text = QString());

  QString logPath_;  // the prompt log, or empty
};

// The texts reach the seam as bytes: UTF-8 when they are (paths, the
// program's own words), else the tables' Windows code page.
QString promptText(const std::string& text);

}  // namespace platform
