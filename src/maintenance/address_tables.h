// The tables of the postal addressing standard that "Standardize
// Addresses" follows, as delivered in SYSDATA (built from resources/):
// state and possession names with their two-letter codes (P28STATE), street
// suffixes with their common forms and standard abbreviations (P28SUFFX),
// secondary unit designators with their abbreviations (P28UNITS), and the
// directionals (P28DIRS). Every key is in capitals.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace maintenance {

struct UnitDesignator {
  std::string abbrev;  // APT
  bool range = true;   // a unit number follows it (APT 5); BSMT, REAR ... stand alone
};

class AddressTables {
 public:
  // Reads the four tables from `sysdataFolder`. Throws xbase::Error naming a
  // table that is missing or not of its structure.
  static AddressTables read(const std::string& sysdataFolder);
  // The same, nothing where the tables cannot be read: similar addresses
  // are then compared by their usual abbreviations.
  static std::optional<AddressTables> readIfThere(const std::string& sysdataFolder);
  // The file names, in SYSDATA.
  static const char* const kFiles[4];

  void addState(const std::string& name, const std::string& code);
  void addSuffix(const std::string& variant, const std::string& standard);
  void addUnit(const std::string& name, const std::string& abbrev, bool range);
  void addDirectional(const std::string& word, const std::string& abbrev);

  // NEW YORK -> NY; "" for a name the table does not hold.
  std::string stateCode(const std::string& name) const;
  bool isStateCode(const std::string& code) const { return codes_.count(code) != 0; }
  // STREET, STR, ST -> ST; "" for a word that is no suffix.
  std::string suffix(const std::string& word) const;
  // APARTMENT, APT -> {APT, range}; null for no designator.
  const UnitDesignator* unit(const std::string& word) const;
  // NORTHEAST, NE -> NE; "" for no directional.
  std::string directional(const std::string& word) const;

 private:
  std::unordered_map<std::string, std::string> states_;
  std::unordered_set<std::string> codes_;
  std::unordered_map<std::string, std::string> suffixes_;
  std::unordered_map<std::string, UnitDesignator> units_;
  std::unordered_map<std::string, std::string> directionals_;
};

}  // namespace maintenance
