// Initial capitals that know names and addresses: "First letter
// capitalized" would write NY as Ny, PO Box as Po Box and McDonald as
// Mcdonald, and the state and ZIP check then fails the converted records.
// The words that are written in capitals keep them, the name prefixes take
// a capital after them, and e-mail addresses are never touched.
#pragma once

#include <string>
#include <string_view>

namespace maintenance {

// The value with initial capitals: lower case, a capital at the start of
// every word, then
// - after Mc (McDonald), after Mac where the rest is a name (MacArthur; not
//   Macy, Mack), after O' (O'Brien) and after a hyphen (Smith-Jones);
// - Roman numerals II to VIII in capitals (John Smith III);
// - letters among digits in capitals (Apt 5C, K1A 0B1) but the ordinals
//   lower (1st, 22nd, 3rd);
// - in `field` STATE a two-letter value in capitals (NY);
// - in STREET and STREET2 the directionals (NE), the secondary unit
//   designators (APT, STE, BLDG ...), PO BOX and the RR and HC routes in
//   capitals.
// A word holding "@" (an e-mail address) stays exactly as it was.
std::string addressCapitals(std::string_view value, std::string_view field = {});

// Whether a blank-separated word is an e-mail address, which no case
// conversion changes.
bool isEmailWord(std::string_view word);

}  // namespace maintenance
