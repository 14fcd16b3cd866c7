// Splitting what other address books keep in one column: a whole name
// ("Dr. Mary J. O'Neil-Smith Jr.", "Smith, John", "van der Berg") into its
// parts, and a whole address ("999 Super Way, Super, CA, 94043",
// "Hauptstr. 5, 10115 Berlin") into street, city, state and ZIP. Works on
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

}  // namespace tools
