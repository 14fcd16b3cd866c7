// Sections of named values that outlive a run (the home's settings file is
// one): what the window code below the address data reads and writes its
// placements through, without knowing where they are kept.
#pragma once

#include <string>

namespace platform {

class KeyStore {
 public:
  virtual ~KeyStore() = default;
  virtual std::string readString(const std::string& section, const std::string& key, const std::string& def) const = 0;
  virtual int readInteger(const std::string& section, const std::string& key, int def) const = 0;
  virtual bool readBool(const std::string& section, const std::string& key, bool def) const = 0;
  // False when the value could not be kept.
  virtual bool writeString(const std::string& section, const std::string& key, const std::string& value) = 0;
  virtual bool writeInteger(const std::string& section, const std::string& key, int value) = 0;
  virtual bool writeBool(const std::string& section, const std::string& key, bool value) = 0;
};

}  // namespace platform
