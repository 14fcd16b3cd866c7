// "Similar names and addresses": pairs of records that may be one person at
// one address although their texts differ: letter case, punctuation,
// accents (Müller/Muller), the usual street abbreviations (ST/STREET,
// AVE/AVENUE, APT/#, ...), a transposed or missing letter in the last name,
// a nickname for the first name (Bob/Robert, Bill/William, Peggy/Margaret,
// ...), a name part left empty in one of the two.
//
// Never all pairs: the records are sorted twice, by ZIP code and street, and
// by a phonetic key of the last name, and each is compared only with the
// few that follow it in either order (a sorted neighbourhood).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dup_check.h"
#include "xbase/cursor.h"
#include "xbase/progress.h"

namespace maintenance {

// Letters and digits only, upper case, accented letters without their
// accents (the files' code page, Windows-1252).
std::string nameForm(std::string_view name);
// The first name's form with a nickname replaced by the name it stands for.
std::string firstNameForm(std::string_view first);
// Upper case, punctuation as blanks, "#" as APT, each word in its short form.
std::string streetForm(std::string_view street);
// American Soundex of the last name (a letter and three digits); "" for none.
std::string soundex(std::string_view name);
// Equal, or one transposition of neighbouring letters, or one letter missing.
bool closeSpelling(std::string_view a, std::string_view b);

struct PersonForm {
  std::string last, first, street, zip;
};
// Whether two records' forms may be the same person at the same address:
// the name parts both have agree (last names closely spelt, first names
// equal), at least one such part, and the same street (or, neither having
// one, the same ZIP).
bool similar(const PersonForm& a, const PersonForm& b);

// How many records after each one are compared, in each of the two orders.
constexpr int kSimilarWindow = 12;

// Visits the cursor's view (query and Deleted switch apply); calls
// found(a, b) once for each similar pair (a < b). Records without any name
// take no part. The cursor's order is not changed.
DupOutcome findSimilar(xbase::Cursor& cursor, const std::function<void(uint32_t, uint32_t)>& found,
                       xbase::Progress* progress = nullptr);

}  // namespace maintenance
