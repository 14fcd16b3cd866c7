// A Yes/No/Cancel question (closing a window with unsaved typing, say)
// through the prompts in force. Prompts that can show a third button
// implement ThreeWayPrompts; any other answers it as its Yes/No question.
#pragma once

#include <string>

namespace platform {

enum class Answer { Yes, No, Cancel };

class ThreeWayPrompts {
 public:
  virtual ~ThreeWayPrompts() = default;
  // Yes is the default button; Escape and the close box mean Cancel.
  virtual Answer askOrCancel(const std::string& caption, const std::string& text) = 0;
};

Answer askYesNoCancel(const std::string& caption, const std::string& text);

}  // namespace platform
