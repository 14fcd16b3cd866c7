// "Similar names and addresses": pairs of records that may be one person at
// one address although their texts differ: letter case, punctuation,
// accents (Müller/Muller), the address written another way (compared in
// its postal standard form, both street lines together: P.O. Box and PO
// BOX, an apartment on either line, Apt. 5-C and Apt 5C, Mount and Mt), a
// transposed, missing or changed letter in the last name, first and last
// name swapped, a name part left empty in one of the two. A nickname (Bob
// for Robert) or a misspelt first name pairs two records only with more
// agreeing evidence: the same address, and no middle initial, phone,
// e-mail or form of address (Mr against Mrs) that tells them apart.
//
// Never all pairs: the records are sorted twice, by ZIP code and address,
// and by a phonetic key of the last name, and each is compared only with the
// few that follow it in either order (a sorted neighbourhood).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "address_tables.h"
#include "dup_check.h"
#include "xbase/cursor.h"
#include "xbase/progress.h"

namespace maintenance {

// Letters and digits only, upper case, accented letters without their
// accents (the files' code page, Windows-1252).
std::string nameForm(std::string_view name);
// The first name's form with a nickname replaced by the name it stands for
// (the first of them, for a nickname of several: Jon is John or Jonathan).
std::string firstNameForm(std::string_view first);
// Whether two first names' forms (nameForm of the first word) are one
// name by the nickname table: equal, or one a nickname of the other, or
// both nicknames of one name.
bool nicknameOf(const std::string& a, const std::string& b);
// Upper case, punctuation as blanks, "#" as APT, each word in its short form.
std::string streetForm(std::string_view street);
// American Soundex of the last name (a letter and three digits); "" for none.
std::string soundex(std::string_view name);
// Equal, or one transposition of neighbouring letters, or one letter missing.
bool closeSpelling(std::string_view a, std::string_view b);
// Equal, or one letter changed (Clark, Clank), for names of four letters or more.
bool oneLetterChanged(std::string_view a, std::string_view b);

struct PersonForm {
  std::string last, first, street, zip;
  std::string given;    // nameForm of the first name's first word, no nickname replaced
  std::string middle;   // the middle initial
  std::string phone;    // the digits of the phone number
  std::string email;    // in small letters
  char sex = 0;         // 'M' for Mr, 'F' for Mrs, Ms, Miss; 0 when not told
  std::string state;    // the state's two-letter code, "" when it cannot be told
};
// Whether two records' forms may be the same person at the same address:
// the name parts both have agree (last names closely spelt, or first and
// last swapped), at least one such part, and the same street (or, neither
// having one, the same ZIP). First names agree when equal; a nickname or a
// misspelling agrees only at the same street with nothing telling them apart;
// a first initial against a first name it begins needs the same phone or
// e-mail besides. Two ZIP codes (five digits) or two states that differ part
// any two records, unless two neighbouring digits of the ZIP are swapped and
// the whole name and the street agree; a house number with two neighbouring
// digits swapped pairs only when the names, the ZIP code and a phone or
// e-mail agree.
bool similar(const PersonForm& a, const PersonForm& b);
// Whether a nickname (in nameForm) stands for a woman's name and a man's
// alike (Sandy: Sandra, Alexander): it pairs only with a phone or e-mail
// in common, as a first initial does.
bool eitherSexNickname(const std::string& name);

// The form an address is compared in: the postal standard's delivery line
// of both street lines (`tables` null: the usual abbreviations only), the
// unit designators and hyphens left out, Mount/Mt, Saint/St, Fort/Ft,
// Route/Rte written one way, the numbers to ninety-nine in figures (One/1,
// Eleventh/11th, Twenty-First and Twenty First/21st), and a letter typed
// apart from its house number joined to it (14 A Main St/14A Main St).
std::string addressForm(std::string_view street, std::string_view street2, const AddressTables* tables);

// How many records after each one are compared, in each of the two orders.
constexpr int kSimilarWindow = 12;

// Visits the cursor's view (query and Deleted switch apply); calls
// found(a, b) once for each similar pair (a < b). Records without any name
// take no part. The cursor's order is not changed.
// `tables`: the postal standard's tables (null: addresses compared by
// their usual abbreviations only).
DupOutcome findSimilar(xbase::Cursor& cursor, const std::function<void(uint32_t, uint32_t)>& found,
                       xbase::Progress* progress = nullptr, const AddressTables* tables = nullptr);

}  // namespace maintenance
