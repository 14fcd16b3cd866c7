// The failure of a new tag's build that left the index file as it was: the
// build had written only pages past the file's old end, and cut them off.
// The index is then still in step with the table.
#pragma once

#include "error.h"

namespace xbase {

class NewTagFailure : public Error {
 public:
  explicit NewTagFailure(const std::string& message) : Error(message) {}
};

}  // namespace xbase
