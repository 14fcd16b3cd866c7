/*
 * Turns one address record into the text that each merge token stands for. mergeValue is the entry
 * point. It builds five composite names with their own functions and looks up every other known
 * name in plainFields, which maps the name to a stored field read through the FieldText callback
 * with trailing blanks removed. mergeFieldNames and mergeOrder hold the same 25 names in two
 * orders: one for offering them, one for merging them.
 */
#include "merge_values.h"

#include <utility>

#include "data/short_date.h"

namespace letters {

namespace {

// The stored field behind each plain merge-field name.
const std::vector<std::pair<std::string, std::string>>& plainFields() {
  // Two merge names can share one stored field: Province reads STATE and Postal Code reads ZIP, so
  // either spelling in a letter gives the same value.
  static const std::vector<std::pair<std::string, std::string>> t = {
      {"First", "FNAME"},       {"Last", "LNAME"},          {"Middle", "MIDDLE"},   {"Prefix", "PREFIX"},
      {"Title", "TITLE"},       {"Organization", "ORG"},    {"Street", "STREET"},   {"Street 2", "STREET2"},
      {"City", "CITY"},         {"State", "STATE"},         {"Province", "STATE"},  {"Zip", "ZIP"},
      {"Postal Code", "ZIP"},   {"Country", "COUNTRY"},     {"Phone", "PHONE"},     {"Phone 2", "PHONE2"},
      {"Fax", "FAX"},           {"E-Mail", "EMAIL"},        {"Comment 1", "USER1"}, {"Comment 2", "USER2"},
  };
  return t;
}

// Text trimming removes blanks only; tabs stay.
std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// Counts the leading blanks and keeps the rest, so a string of blanks only comes back empty.
std::string trimLeft(std::string s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}
std::string trim(std::string s) { return trimLeft(trimRight(std::move(s))); }

// Every stored field is read with its trailing blanks cut and its leading ones kept; composites
// that need those gone call trimLeft or trim themselves.
std::string field(const FieldText& record, std::string_view name) { return trimRight(record(name)); }

}  // namespace

const std::vector<std::string>& mergeFieldNames() {
  static const std::vector<std::string> names = {
      "Full Name", "Name and Address", "First",   "Last",       "Middle",       "Prefix",    "Title",
      "Organization", "Street",        "Street 2", "City+State+Zip", "City",    "State",     "Province",
      "Zip",       "Postal Code",      "Country", "Phone",      "Phone 2",      "Fax",       "E-Mail",
      "Today's Date", "Long Date",     "Comment 1", "Comment 2"};
  return names;
}

const std::vector<std::string>& mergeOrder() {
  // Full Name comes first, so its inserted text is searched by every later name. Name and Address
  // comes after the plain fields and the dates, so only Comment 1 and Comment 2 search its text.
  static const std::vector<std::string> names = {
      "Full Name", "First",    "Last",         "Middle",    "Prefix",     "Title",            "Organization",
      "Street",    "Street 2", "City+State+Zip", "City",    "State",      "Province",         "Zip",
      "Postal Code", "Country", "Phone",       "Phone 2",   "Fax",        "E-Mail",           "Today's Date",
      "Long Date", "Name and Address", "Comment 1", "Comment 2"};
  return names;
}

std::string fullName(const FieldText& record) {
  std::string middle = field(record, "MIDDLE");
  // A period is appended to any non-empty middle entry: "B" gives "B.".
  if (!middle.empty()) middle += '.';
  std::string out;
  // An empty part becomes " ", which trimLeft turns into nothing, so a missing part leaves no gap.
  // Prefix "", first "Ann", middle "B" and last "Smith" give "Ann B. Smith " before the final
  // space is dropped.
  for (const std::string& part : {field(record, "PREFIX"), field(record, "FNAME"), middle, field(record, "LNAME")})
    out += trimLeft(part + ' ');
  // One space between the parts and none after the last: "Dear [Full Name],"
  // reads "Dear Ann Smith," and not "Dear Ann Smith ,".
  if (!out.empty()) out.pop_back();
  return out;
}

std::string cityStateZip(const FieldText& record) {
  // Only the ends are trimmed: city "Austin", no state and zip "78701" give "Austin  78701", with
  // two spaces.
  return trim(field(record, "CITY") + " " + field(record, "STATE") + " " + field(record, "ZIP"));
}

std::string nameAndAddress(const FieldText& record) {
  std::string out;
  auto line = [&](const std::string& text) {
    // An empty value adds no line, so missing fields leave no blank lines.
    if (!text.empty()) out += text + "\r\n";
  };
  line(fullName(record));
  const std::string title = field(record, "TITLE"), org = field(record, "ORG");
  // Title and organization are joined by a comma and two spaces only when both are present;
  // otherwise whichever one is present stands alone.
  line(!title.empty() && !org.empty() ? title + ",  " + org : title + org);
  line(field(record, "STREET"));
  line(field(record, "STREET2"));
  const std::string city = field(record, "CITY"), state = field(record, "STATE"), zip = field(record, "ZIP");
  if (!city.empty() || !state.empty() || !zip.empty())
    line(trim(city + " " + state + (state.empty() ? "" : " ") + " " + zip));
  line(field(record, "COUNTRY"));
  return out;
}

std::string longDate(const Date& d) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 1 to 12 prints as "Jan"; day and year are printed as plain, unpadded numbers.
  const int m = d.month >= 1 && d.month <= 12 ? d.month - 1 : 0;
  return std::string(months[m]) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
}

std::string todaysDate(const Date& d) {
  return data::formatShortDate(d.year, d.month, d.day, data::shortDateFormat());
}

std::string mergeValue(const std::string& name, const FieldText& record, const Date& today) {
  if (name == "Full Name") return fullName(record);
  if (name == "City+State+Zip") return cityStateZip(record);
  if (name == "Name and Address") return nameAndAddress(record);
  if (name == "Today's Date") return todaysDate(today);
  if (name == "Long Date") return longDate(today);
  // Names are compared case-sensitively, so a name differing only in letter case falls through to
  // the empty result.
  for (const auto& [merge, stored] : plainFields())
    if (merge == name) return field(record, stored);
  return {};
}

}  // namespace letters
