/*
 * Asks through ThreeWayPrompts when the prompts in force implement it; other prompts ask their
 * Yes/No question with Yes as the default and never answer Cancel.
 */
#include "three_way_question.h"

#include "prompts.h"

namespace platform {

Answer askYesNoCancel(const std::string& caption, const std::string& text) {
  Prompts& p = prompts();
  if (auto* boxes = dynamic_cast<ThreeWayPrompts*>(&p)) return boxes->askOrCancel(caption, text);
  return p.ask(caption, text, false) ? Answer::Yes : Answer::No;
}

}  // namespace platform
