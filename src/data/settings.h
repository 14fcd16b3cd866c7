// The settings file QUILLV.ini in the home, read and written key by key as
// the Windows INI routines do: every call opens the file, nothing is cached.
// Booleans are written 1 / 0 and read true for any non-zero integer.
#pragma once

#include <string>

#include "platform/key_store.h"

namespace data {

// The home's settings file: home + "QUILLV.ini".
std::string settingsPath();

class Settings : public platform::KeyStore {
 public:
  explicit Settings(std::string path = settingsPath()) : path_(std::move(path)) {}

  std::string readString(const std::string& section, const std::string& key, const std::string& def) const override;
  // A missing key or a value that does not start with an integer gives `def`.
  int readInteger(const std::string& section, const std::string& key, int def) const override;
  bool readBool(const std::string& section, const std::string& key, bool def) const override;
  // False when the file could not be written (the old file is then intact).
  bool writeString(const std::string& section, const std::string& key, const std::string& value) override;
  bool writeInteger(const std::string& section, const std::string& key, int value) override;
  bool writeBool(const std::string& section, const std::string& key, bool value) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace data
