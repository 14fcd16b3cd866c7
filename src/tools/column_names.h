// What a column heading means: which address field it fills, and how it
// stands beside the other columns. Other address books' headings are read
// as words, so that "Home Phone", "Tel. privat" and "Telefon (privat)" are
// one idea; their prefixes are structure, not names to list one by one:
// `Home` / `Work` / `Business` / `Privat` / `Geschäftlich` ... put a column
// in an address group, `Address 1 - Street` is the street of the first
// address, `E-mail 2 - Value` the second e-mail. A heading matches only as a
// whole word sequence, so "County" and "Country Code" fill nothing.
// English, German, French, Spanish, Italian and Dutch headings are known.
// Qt-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

// A field a column can fill: its name and display label.
struct TargetField {
  std::string name;   // LNAME
  std::string label;  // "Last Name"
};

// Targets that are no field of the record: a whole name split into the name
// fields, a whole address split into the address fields, a name suffix
// (kept after the last name), and the type of a numbered address or phone
// ("Home", "Work Fax") that decides where its values go.
inline constexpr const char* kWholeName = "*NAME";
inline constexpr const char* kWholeAddress = "*ADDRESS";
inline constexpr const char* kNameSuffix = "*SUFFIX";
inline constexpr const char* kAddressType = "*ADDRTYPE";
inline constexpr const char* kPhoneType = "*PHONETYPE";

// Address groups: one record takes one whole address from one group.
inline constexpr int kPlainGroup = 0, kHomeGroup = 1, kWorkGroup = 2, kOtherGroup = 3;
inline constexpr int kNumberedAddress = 10;  // + n for "Address n - ..."
inline constexpr int kNumberedPhone = 100;   // + n for "Phone n - ..."

// What one column does for the record.
struct ColumnRole {
  std::string field;  // a field name, one of the k... targets above, or "" (not imported)
  int group = 0;      // address group, or the numbered phone a value and its type share
  int rank = 0;       // among columns of one field, the lower is tried first
  bool operator==(const ColumnRole&) const = default;
};
using ImportPlan = std::vector<ColumnRole>;

// The heading without case, blanks and punctuation ("E-Mail Address" -> "EMAILADDRESS").
std::string headingKey(std::string_view heading);

// The heading's words: lower case, accents dropped, split at blanks,
// punctuation and between letters and digits ("Home Address2" -> home address 2).
std::vector<std::string> headingWords(std::string_view heading);

// What the heading (UTF-8) of column `column` means, by the table of
// synonyms alone; field "" when nothing.
ColumnRole headingMeaning(std::string_view heading, int column);

// True when the value reads as a heading: it means a field, or all its
// words are words headings use ("Pager", "Web Page", "E-mail 1 - Type").
bool looksLikeHeading(std::string_view value);

// The plan for a file's headings: each column's role among `targets`
// (pseudo targets included only when they are among them). A heading
// equal to a target's field name or label is understood too.
ImportPlan planColumns(const std::vector<std::string>& headings, const std::vector<TargetField>& targets);

// The field each column fills (the plan without its structure).
std::vector<std::string> fieldsOf(const ImportPlan& plan);
// A plan of plain columns: column i fills fields[i].
ImportPlan plainPlan(const std::vector<std::string>& fields);

}  // namespace tools
