// The paper question of a print run: the page the printer would take must
// match the paper the layout asks for within 0.05 inch, or the user says to
// go on anyway.
#pragma once

#include <string>

namespace print_run {

struct PaperRequest {
  std::string code;     // the layout's paper code ("LTR", "A4L", ...)
  double width = 0;     // inches, in portrait sense, as the paper is requested
  double length = 0;
};

// True to go on: the current printer takes the size, or the user answered
// Yes to "Paper Size". The built-in PDF printer takes any size.
bool paperConfirmed(const PaperRequest& paper);

}  // namespace print_run
