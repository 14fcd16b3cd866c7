#include "address_case.h"

#include <algorithm>
#include <iterator>

#include "text_fold.h"

namespace maintenance {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isLetter(c) || isDigit(c); }

template <std::size_t N>
bool among(const std::string_view (&words)[N], std::string_view w) {
  return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// What follows Mac in the names that take a capital after it; Macy, Mack,
// Machado, Macon keep their small letters.
constexpr std::string_view kMacNames[] = {
    "ALISTER", "ALLISTER", "ARTHUR",  "AULAY",   "BETH",    "BRIDE",   "CALLUM",  "CORMACK", "CRAE",    "DERMOTT",
    "DONALD",  "DONNELL", "DOUGAL",  "DOUGALL", "DOWELL",  "DUFF",    "EWAN",    "EWEN",    "FADYEN",  "FARLAND",
    "FARLANE", "GILL",    "GOWAN",   "GREGOR",  "GUIRE",   "INNES",   "INTOSH",  "INTYRE",  "IVER",    "KAY",
    "KENNA",   "KENZIE",  "KINLAY",  "KINLEY",  "KINNON",  "LACHLAN", "LAREN",   "LAUGHLIN", "LEAN",   "LELLAN",
    "LENNAN",  "LEOD",    "MAHON",   "MILLAN",  "MURRAY",  "NAB",     "NAMARA",  "NAUGHTON", "NEIL",   "NEILL",
    "NICOL",   "PHAIL",   "PHEE",    "PHERSON", "QUARRIE", "QUEEN",   "RAE",     "SWEEN",   "TAGGART", "TAVISH",
    "VICAR",   "WILLIAMS", "ALPINE", "AVOY",    "CABE",    "CARTHY",  "CLURE",   "COLL",    "GILLIVRAY", "HALE",
    "KIE",     "ROBERT",
};

constexpr std::string_view kRomanNumerals[] = {"II", "III", "IV", "VI", "VII", "VIII"};

// Written in capitals on an address line: the directionals, the secondary
// unit designators' abbreviations, the post office box and the rural and
// highway contract routes.
constexpr std::string_view kAddressCapitals[] = {
    "N",    "S",    "E",    "W",    "NE",   "NW",   "SE",   "SW",   "APT",  "STE",
    "BLDG", "FL",   "RM",   "DEPT", "SPC",  "TRLR", "HNGR", "BSMT", "FRNT", "LBBY",
    "LOWR", "OFC",  "PH",   "UPPR", "PO",   "POB",  "RR",   "HC",   "FLR",  "APTS",
};

bool ordinal(std::string_view core) {
  std::size_t digits = 0;
  while (digits < core.size() && isDigit(core[digits])) ++digits;
  if (digits == 0 || core.size() != digits + 2) return false;
  const std::string tail = upperAscii(std::string(core.substr(digits)));
  return tail == "ST" || tail == "ND" || tail == "RD" || tail == "TH";
}

// The letters and digits of a word, in capitals (P.O. is PO, O'Brien OBRIEN).
std::string plainForm(std::string_view s) {
  std::string out;
  for (char c : s)
    if (isAlnum(c)) out += upperAscii(c);
  return out;
}

}  // namespace

bool isEmailWord(std::string_view word) { return word.find('@') != std::string_view::npos; }

std::string addressCapitals(std::string_view value, std::string_view field) {
  const bool street = field == "STREET" || field == "STREET2";
  if (field == "STATE") {
    // A state or province code: NY, N.Y.
    if (plainForm(value).size() == 2 && std::all_of(value.begin(), value.end(), [](char c) {
          return isLetter(c) || c == '.' || c == ' ';
        }))
      return upperAscii(value);
  }
  std::string out(value);
  std::string previousPlain;  // the word before, for PO BOX
  std::size_t i = 0;
  while (i < out.size()) {
    if (out[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = out.find(' ', i);
    if (end == std::string::npos) end = out.size();
    std::string_view original = value.substr(i, end - i);
    if (isEmailWord(original)) {
      previousPlain.clear();
      i = end;
      continue;
    }
    std::string word = lowerAscii(original);
    if (isLetter(word[0])) word[0] = upperAscii(word[0]);
    for (std::size_t k = 1; k < word.size(); ++k)
      if (word[k - 1] == '-' && isLetter(word[k])) word[k] = upperAscii(word[k]);
    // The core: the word without punctuation around it.
    std::size_t from = 0, to = word.size();
    while (from < to && !isAlnum(word[from])) ++from;
    while (to > from && !isAlnum(word[to - 1])) --to;
    const std::string core = upperAscii(word.substr(from, to - from));
    const std::string plain = plainForm(core);
    auto capitals = [&] {
      for (std::size_t k = from; k < to; ++k) word[k] = upperAscii(word[k]);
    };
    const bool letters = !core.empty() && std::all_of(core.begin(), core.end(), isLetter);
    // The letters the word begins with (McDonald's: MCDONALD).
    std::size_t leadLength = 0;
    while (leadLength < core.size() && isLetter(core[leadLength])) ++leadLength;
    const std::string lead = core.substr(0, leadLength);
    if (core.size() > 3 && core[1] == '\'' && core[0] == 'O' && isLetter(core[2])) {
      word[from + 2] = upperAscii(word[from + 2]);  // O'Brien
    } else if (lead.size() >= 4 && lead.compare(0, 2, "MC") == 0) {
      word[from + 2] = upperAscii(word[from + 2]);  // McDonald
    } else if (lead.size() > 3 && lead.compare(0, 3, "MAC") == 0 && among(kMacNames, lead.substr(3))) {
      word[from + 3] = upperAscii(word[from + 3]);  // MacArthur
    } else if (letters && among(kRomanNumerals, core)) {
      capitals();
    } else if (!core.empty() && std::any_of(core.begin(), core.end(), isDigit) && !ordinal(core)) {
      capitals();  // 5C, K1A
    } else if (ordinal(core)) {
      for (std::size_t k = from; k < to; ++k) word[k] = lowerAscii(word[k]);
    } else if (street && (among(kAddressCapitals, plain) || (plain == "BOX" && previousPlain == "PO"))) {
      capitals();
    }
    // Mc and Mac inside a hyphenated name: Smith-McDonald.
    for (std::size_t k = from + 1; k + 3 < to; ++k)
      if (word[k - 1] == '-' && (word[k] == 'M') && lowerAscii(word[k + 1]) == 'c' && isLetter(word[k + 2]))
        word[k + 2] = upperAscii(word[k + 2]);
    out.replace(i, end - i, word);
    previousPlain = plain;
    i = end;
  }
  return out;
}

}  // namespace maintenance
