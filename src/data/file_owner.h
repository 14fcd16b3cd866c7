// Who owns a file, as the output rule and the link rules tell it: the
// user's own files and root's are trusted, another user's are named.
#pragma once

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace data {

inline std::string userName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user ? std::string(user->pw_name) : "user " + std::to_string(uid);
}

inline bool ownOrRoot(uid_t uid) { return uid == ::geteuid() || uid == 0; }

}  // namespace data
