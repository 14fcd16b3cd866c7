// Where the running program lies: the folder its delivered files are found
// from, installed or in the build folder.
#pragma once

#include <string>

namespace platform {

// The folder the running program's executable lies in, ending with "/";
// "" when the system does not say.
std::string executableFolder();

}  // namespace platform
