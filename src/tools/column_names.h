// Which address field a column heading means: the field's name, its display
// label, or a common synonym that spreadsheets and other address books use
// ("Surname", "Postcode", "E-mail address"). Qt-free.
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

// The heading without case, blanks and punctuation ("E-Mail Address" -> "EMAILADDRESS").
std::string headingKey(std::string_view heading);

// For each heading, the name of the target it fills, or "" (each target at
// most once, the first heading that names it winning).
std::vector<std::string> matchHeadings(const std::vector<std::string>& headings,
                                       const std::vector<TargetField>& targets);

}  // namespace tools
