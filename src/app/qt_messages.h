// Qt's own messages as a user of the program meets them: the notes that say
// nothing to a user (the runtime folder Qt would like to have) are not
// shown, and a window system that cannot be reached ends the program with
// one plain line and exit code 2, instead of Qt's abort and its list of
// platform plugins.
#pragma once

#include <string>

namespace app {

// Installs the filter for the rest of the run.
void filterQtMessages();

// Whether a message from Qt is one that users are not shown.
bool isQuietQtMessage(const std::string& text);

// Why no window can be opened with the environment as it is (no display
// named, and no platform chosen); "" when one may be.
std::string missingDisplay();

}  // namespace app
