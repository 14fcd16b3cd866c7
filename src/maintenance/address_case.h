// Initial capitals that know names and addresses: "First letter
// capitalized" would write NY as Ny, PO Box as Po Box and McDonald as
// Mcdonald, and the state and ZIP check then fails the converted records.
// The words that are written in capitals keep them, the name prefixes take
// a capital after them, and e-mail addresses are never touched.
#pragma once

#include <string>
#include <string_view>

namespace maintenance {

// The value with initial capitals (the accented letters of the code page
// too): lower case, a capital at the start of every word, then
// - in each part of a hyphenated name: after Mc (McDonald), after Mac where
//   the rest is a name (MacArthur; not Macy, Mack), after O' and D'
//   (O'Brien, D'Angelo): Smith-O'Brien, McDonald-MacLeod;
// - Roman numerals of two letters or more in capitals after another word
//   (Smith III, Louis XIV) and on a street line, but for LI, LIV and XI,
//   which are names; a value's first word is a name (a first name Vi);
// - letters among digits in capitals (Apt 5C, K1A 0B1) but the ordinals
//   lower (1st, 22nd, 3rd);
// - in `field` STATE a two-letter value in capitals (NY);
// - in STREET and STREET2 the directionals (NE), PO, the RR and HC routes
//   and US (US Highway 1) in capitals; the secondary unit designators and
//   the BOX of a PO box or route with a capital first (Apt 5C, PO Box 12),
//   as standardizing an address without capitals writes them.
// A word holding "@" (an e-mail address) stays exactly as it was.
std::string addressCapitals(std::string_view value, std::string_view field = {});

// Whether a blank-separated word is an e-mail address, which no case
// conversion changes.
bool isEmailWord(std::string_view word);

}  // namespace maintenance
