#include "column_names.h"

#include <algorithm>
#include <utility>

namespace tools {

namespace {

// Headings other programs use, by the field they mean (keys as headingKey gives them).
const std::vector<std::pair<const char*, std::vector<const char*>>>& synonyms() {
  static const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
      {"LNAME", {"LASTNAME", "SURNAME", "FAMILYNAME", "NAMELAST", "LAST"}},
      {"FNAME", {"FIRSTNAME", "GIVENNAME", "FORENAME", "NAMEFIRST", "FIRST"}},
      {"MIDDLE", {"MIDDLENAME", "MIDDLEINITIAL", "MI", "INITIAL"}},
      {"PREFIX", {"SALUTATION", "NAMEPREFIX", "HONORIFIC"}},
      {"TITLE", {"JOBTITLE", "POSITION"}},
      {"ORG", {"ORGANIZATION", "ORGANISATION", "COMPANY", "COMPANYNAME", "BUSINESS"}},
      {"STREET", {"ADDRESS", "ADDRESS1", "ADDRESSLINE1", "STREETADDRESS", "STREET1", "ADDR1", "BUSINESSSTREET",
                  "HOMESTREET"}},
      {"STREET2", {"ADDRESS2", "ADDRESSLINE2", "ADDR2", "BUSINESSSTREET2", "HOMESTREET2"}},
      {"CITY", {"TOWN", "LOCALITY", "BUSINESSCITY", "HOMECITY"}},
      {"STATE", {"PROVINCE", "REGION", "STATEPROVINCE", "COUNTY", "BUSINESSSTATE", "HOMESTATE"}},
      {"ZIP", {"ZIPCODE", "POSTALCODE", "POSTCODE", "ZIPPOSTALCODE", "POSTAL", "BUSINESSPOSTALCODE",
               "HOMEPOSTALCODE"}},
      {"COUNTRY", {"COUNTRYREGION", "NATION", "BUSINESSCOUNTRYREGION", "HOMECOUNTRYREGION"}},
      {"PHONE", {"PHONE1", "TELEPHONE", "PHONENUMBER", "TEL", "BUSINESSPHONE", "HOMEPHONE", "PRIMARYPHONE"}},
      {"PHONE2", {"MOBILE", "MOBILEPHONE", "CELL", "CELLPHONE", "BUSINESSPHONE2", "HOMEPHONE2"}},
      {"FAX", {"FAXNUMBER", "BUSINESSFAX", "HOMEFAX"}},
      {"EMAIL", {"EMAILADDRESS", "MAIL", "EMAIL1", "EMAIL1ADDRESS", "EMAILADDR"}},
      {"CODES", {"CODE", "CATEGORIES"}},
      {"USER1", {"COMMENT1", "COMMENT", "COMMENTS", "NOTES"}},
      {"USER2", {"COMMENT2"}},
      {"MEMO", {"NOTE"}},
  };
  return table;
}

}  // namespace

std::string headingKey(std::string_view heading) {
  std::string key;
  for (char c : heading) {
    if (c >= 'a' && c <= 'z') key.push_back(char(c - 'a' + 'A'));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

std::vector<std::string> matchHeadings(const std::vector<std::string>& headings,
                                       const std::vector<TargetField>& targets) {
  std::vector<std::string> result(headings.size());
  std::vector<bool> taken(targets.size(), false);
  auto meaning = [&](const std::string& key) -> int {
    for (std::size_t t = 0; t < targets.size(); ++t)
      if (!taken[t] && (key == headingKey(targets[t].name) || key == headingKey(targets[t].label))) return int(t);
    for (const auto& [field, words] : synonyms()) {
      if (std::find_if(words.begin(), words.end(), [&](const char* w) { return key == w; }) == words.end()) continue;
      for (std::size_t t = 0; t < targets.size(); ++t)
        if (!taken[t] && targets[t].name == field) return int(t);
    }
    return -1;
  };
  for (std::size_t h = 0; h < headings.size(); ++h) {
    const std::string key = headingKey(headings[h]);
    if (key.empty()) continue;
    int t = meaning(key);
    if (t < 0) continue;
    taken[std::size_t(t)] = true;
    result[h] = targets[std::size_t(t)].name;
  }
  return result;
}

}  // namespace tools
