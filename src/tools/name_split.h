// Splitting what other address books keep in one column: a whole name
// ("Dr. Mary J. O'Neil-Smith Jr.", "Smith, John", "van der Berg") into its
// parts, and a whole address ("999 Super Way, Super, CA, 94043",
// "Hauptstr. 5, 10115 Berlin") into street, city, state and ZIP, and a
// street of several lines into the record's two address lines. Works on
// UTF-8 or single-byte text alike. Qt-free.
#pragma once

#include <string>
#include <string_view>

namespace tools {

struct NameParts {
  std::string prefix, first, middle, last, suffix;
};

// The rules a mail merge uses: leading salutations are the prefix, trailing
// generational or degree marks the suffix; "Last, First Middle" when there
// is a comma; otherwise the first word is the first name, a particle
// ("van", "de", "von der" ...) or the last word starts the last name, and
// the words between are the middle names (only the initial is kept).
NameParts splitWholeName(std::string_view name);

struct AddressParts {
  bool ok = false;  // a US or European shape was found
  std::string street, street2, city, state, zip, country;
};

// "street[, more street], city, ST 12345[, country]", "street, city, ST"
// (US), or "street, 12345 City[, country]" (most of Europe; Dutch
// "1012 AB Amsterdam" too). Line breaks count as commas. `ok` false when the
// text has neither shape.
AddressParts splitWholeAddress(std::string_view address);

struct StreetLines {
  std::string street, street2;
};

// A street of several lines (CR, LF or CR LF between them) as a record
// holds it, the same for every kind of file: the first line is the street,
// the lines after it, then `more` (a second line the file gives apart),
// joined with ", ", the second line. Blank lines are dropped and each line
// is trimmed of blanks; a street of one line stays as it is.
StreetLines splitStreetLines(std::string_view street, std::string_view more = {});

}  // namespace tools
