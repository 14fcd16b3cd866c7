/*
 * Moves preferences between a Settings store and plain structs. The "Adding" booleans go through
 * one table of keys paired with member pointers, so reading and writing walk the same list.
 * loadPreferences also writes the tag identifier back, so loading can change the settings. Recent
 * files are kept as up to four keys, Item1 to Item4.
 */
#include "preferences.h"

#include "platform/home.h"
#include "tag_identifier.h"
#include "xbase/string_ops.h"

namespace data {

namespace {

const char* kAdding = "Adding";

// A settings key paired with the AddingPreferences flag it fills, so one table serves both
// readAddingPreferences and writeAddingPreferences.
struct BoolKey {
  const char* key;
  bool AddingPreferences::*member;
};

const BoolKey kBoolKeys[] = {
    {"PlugDate", &AddingPreferences::plugDate},
    {"PlugCityState", &AddingPreferences::plugCityState},
    {"AutoDupCheck", &AddingPreferences::autoDupCheck},
    {"CarryOrg", &AddingPreferences::carryOrg},
    {"CarrySA1", &AddingPreferences::carrySA1},
    {"CarrySA2", &AddingPreferences::carrySA2},
    {"CarryCity", &AddingPreferences::carryCity},
    {"CarryState", &AddingPreferences::carryState},
    {"CarryZip", &AddingPreferences::carryZip},
    {"CarryCountry", &AddingPreferences::carryCountry},
    {"SkipOrganization", &AddingPreferences::skipOrganization},
    {"SkipPhone1", &AddingPreferences::skipPhone1},
    {"SkipEmail", &AddingPreferences::skipEmail},
    {"SkipState", &AddingPreferences::skipState},
    {"SkipZip", &AddingPreferences::skipZip},
    {"SkipCountry", &AddingPreferences::skipCountry},
    {"SkipAddress2", &AddingPreferences::skipAddress2},
    {"SkipLastName", &AddingPreferences::skipLastName},
    {"SkipMiddleInitial", &AddingPreferences::skipMiddleInitial},
    {"SkipfirstName", &AddingPreferences::skipFirstName},
    {"Skiptitle", &AddingPreferences::skipTitle},
    {"SkipPhone2", &AddingPreferences::skipPhone2},
    {"SkipFax", &AddingPreferences::skipFax},
    {"SkipCodes", &AddingPreferences::skipCodes},
    {"SkipPrefix", &AddingPreferences::skipPrefix},
    {"SkipComments1", &AddingPreferences::skipComments1},
    {"SkipDate", &AddingPreferences::skipDate},
    {"Skipcomments2", &AddingPreferences::skipComments2},
};

}  // namespace

AddingPreferences readAddingPreferences(const Settings& settings) {
  AddingPreferences p;
  // A key missing from the settings reads as false.
  for (const BoolKey& k : kBoolKeys) p.*k.member = settings.readBool(kAdding, k.key, false);
  // Cut to 30 characters on read, as it is on write, so a 35-character value keeps its first 30.
  p.defaultCountry = settings.readString(kAdding, "DefaultCountry", "").substr(0, 30);
  return p;
}

void writeAddingPreferences(Settings& settings, const AddingPreferences& p) {
  for (const BoolKey& k : kBoolKeys) settings.writeBool(kAdding, k.key, p.*k.member);
  settings.writeString(kAdding, "DefaultCountry", p.defaultCountry.substr(0, 30));
}

Preferences loadPreferences(Settings& settings) {
  Preferences p;
  p.adding = readAddingPreferences(settings);
  p.gettingStartedOff = settings.readBool("Misc", "GettingStarted", false);
  p.tagIdentifier = storedTagIdentifier(settings);
  // A missing identifier is made from the current time. It is then saved in every case, so the
  // first load stores it, and a stored lower-case or longer one is written back upper-cased and
  // cut to 8.
  if (p.tagIdentifier.empty()) p.tagIdentifier = makeTagIdentifier(platform::now());
  saveTagPref(settings, p.tagIdentifier);
  return p;
}

std::string storedTagIdentifier(const Settings& settings) {
  // Upper case, as the identifiers made here are: the filter compares
  // UPPER(TAG), so a tag written in lower case would never match its own.
  std::string id = settings.readString("Misc", "GlobalTagId", "").substr(0, 8);
  xbase::upperInPlace(id.data(), id.size());
  return id;
}

void saveTagPref(Settings& settings, const std::string& tagIdentifier) {
  settings.writeString("Misc", "GlobalTagId", tagIdentifier);
}

std::vector<std::string> readRecentFiles(const Settings& settings) {
  std::vector<std::string> out;
  // Empty entries are skipped, so with Item2 empty the result holds Item1, Item3 and Item4 as
  // three entries.
  for (int i = 1; i <= 4; ++i) {
    std::string p = settings.readString("MRU", "Item" + std::to_string(i), "");
    if (!p.empty()) out.push_back(p);
  }
  return out;
}

void writeRecentFiles(Settings& settings, const std::vector<std::string>& paths) {
  // Only as many keys as there are entries: a list never grows shorter, so
  // no key is left behind.
  for (std::size_t i = 0; i < paths.size() && i < 4; ++i)
    settings.writeString("MRU", "Item" + std::to_string(i + 1), paths[i]);
}

}  // namespace data
