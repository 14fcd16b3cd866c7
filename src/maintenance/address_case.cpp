#include "address_case.h"

#include <algorithm>
#include <iterator>

#include "text_fold.h"

namespace maintenance {

namespace {

bool isLetter(char c) { return isLetter1252(c); }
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

// Words of Roman numerals' letters that are names more often than numbers.
constexpr std::string_view kNotNumerals[] = {"LI", "LIV", "XI"};

// Written in capitals on an address line: the directionals, the post
// office box, the rural and highway contract routes and US of a US highway.
constexpr std::string_view kAddressCodes[] = {"N",  "S",   "E",  "W",  "NE", "NW", "SE",
                                              "SW", "PO", "POB", "RR", "HC", "US"};

// The secondary unit designators' abbreviations: written as the other
// abbreviations of a street line are (Apt 5C, as St and Ave), whatever case
// they were typed in. An address standardized without capitals writes them
// so, and a line this conversion wrote is one it leaves as it is.
constexpr std::string_view kDesignators[] = {
    "APT", "STE", "BLDG", "FL", "RM", "DEPT", "SPC", "TRLR", "HNGR", "BSMT", "FRNT",
    "LBBY", "LOWR", "OFC", "PH", "UPPR", "FLR", "APTS", "UNIT",
};

bool ordinal(std::string_view core) {
  std::size_t digits = 0;
  while (digits < core.size() && isDigit(core[digits])) ++digits;
  if (digits == 0 || core.size() != digits + 2) return false;
  const std::string tail = upperAscii(std::string(core.substr(digits)));
  return tail == "ST" || tail == "ND" || tail == "RD" || tail == "TH";
}

// A Roman numeral of two letters or more, I to C, written the one way a
// numeral is (XIV, not XIIII or IXV).
bool romanNumeral(const std::string& up) {
  if (up.size() < 2 || among(kNotNumerals, up)) return false;
  auto value = [](char c) {
    switch (c) {
      case 'I': return 1;
      case 'V': return 5;
      case 'X': return 10;
      case 'L': return 50;
      case 'C': return 100;
      default: return 0;
    }
  };
  int total = 0;
  for (std::size_t i = 0; i < up.size(); ++i) {
    const int v = value(up[i]);
    if (v == 0) return false;
    total += i + 1 < up.size() && v < value(up[i + 1]) ? -v : v;
  }
  if (total <= 0 || total >= 400) return false;
  static const std::pair<int, const char*> kSteps[] = {{100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"},
                                                       {9, "IX"},  {5, "V"},   {4, "IV"},  {1, "I"}};
  std::string written;
  for (const auto& [v, letters] : kSteps)
    while (total >= v) written += letters, total -= v;
  return written == up;
}

// The letters and digits of a word, in capitals (P.O. is PO, O'Brien OBRIEN).
std::string plainForm(std::string_view s) {
  std::string out;
  for (char c : s)
    if (isAlnum(c)) out += upper1252(c);
  return out;
}

// One part of a name (a hyphen parts them), in small letters: a capital
// at its start, and after O' or D' (O'Brien, D'Angelo), Mc (McDonald) or
// Mac where the rest is a name (MacLeod).
void capitalizePart(std::string& word, std::size_t from, std::size_t to) {
  while (from < to && !isLetter(word[from])) ++from;
  if (from >= to) return;
  word[from] = upper1252(word[from]);
  const std::size_t n = to - from;
  std::size_t lead = 0;  // the letters this piece of the name begins with
  while (lead < n && isLetter(word[from + lead])) ++lead;
  const std::string letters = upper1252(word.substr(from, lead));
  if (n > 2 && word[from + 1] == '\'' && (letters == "O" || letters == "D") && isLetter(word[from + 2])) {
    word[from + 2] = upper1252(word[from + 2]);
  } else if (lead >= 4 && letters.compare(0, 2, "MC") == 0) {
    word[from + 2] = upper1252(word[from + 2]);
  } else if (lead > 3 && letters.compare(0, 3, "MAC") == 0 && among(kMacNames, std::string_view(letters).substr(3))) {
    word[from + 3] = upper1252(word[from + 3]);
  }
}

// Name prefixes after which people write a capital of their own
// (OConnell, DeVito, LaSalle, VanDyke, FitzGerald): kept where the value
// already has it, since a name typed in capitals says nothing either way.
constexpr std::string_view kWrittenPrefixes[] = {"O", "D", "DA", "DE", "DI", "DU", "DEL", "DELA", "LA", "LE",
                                                 "VAN", "VON", "FITZ", "ST"};

bool isCapital(char c) { return isLetter(c) && lower1252(c) != c; }
bool isSmall(char c) { return isLetter(c) && upper1252(c) != c; }

// A part written as names are, with a capital of its own inside (JoAnn,
// DeVito, LeBlanc): a capital first, a small letter after it, and every
// other capital after a small letter. Capitals side by side (SMith, MAry,
// McDONALD) are a slip of the shift key, not a spelling.
bool writtenInsideCapital(std::string_view part) {
  if (part.size() < 3 || !isCapital(part[0]) || !isSmall(part[1])) return false;
  bool inside = false;
  for (std::size_t k = 2; k < part.size(); ++k) {
    if (!isCapital(part[k])) continue;
    if (!isSmall(part[k - 1])) return false;
    inside = true;
  }
  return inside;
}

// Words that stand small inside a name or place (van der Berg, de Souza,
// Rua da Silva): kept small where the user wrote them so in a value that
// is otherwise written as names are. A value all in capitals or all in
// small letters says nothing either way.
constexpr std::string_view kSmallParticles[] = {"VAN", "VON", "DER", "DEN", "DE", "DA", "DI", "DU", "DEL",
                                                "DELLA", "DOS", "DAS", "TEN", "TER", "LA", "LE"};

// Whether a value holds a word written as names are: a capital, then a small letter.
bool writtenAsNames(std::string_view value) {
  for (std::size_t k = 0; k + 1 < value.size(); ++k)
    if (isCapital(value[k]) && isSmall(value[k + 1]) && (k == 0 || !isLetter(value[k - 1]))) return true;
  return false;
}

// `word` (converted) takes back the capitals `original` has between `from`
// and `to` (one piece of a hyphenated name) where the user wrote them
// (JoAnn), or after such a prefix (OConnell), when that piece is in mixed case.
void keepWrittenCapital(std::string& word, std::string_view original, std::size_t from, std::size_t to) {
  while (from < to && !isLetter(original[from])) ++from;
  if (from >= to || upper1252(original[from]) != original[from]) return;
  const std::string_view part = original.substr(from, to - from);
  const bool mixed = std::any_of(part.begin(), part.end(), [](char c) { return isLetter(c) && upper1252(c) != c; });
  if (!mixed) return;
  if (writtenInsideCapital(part)) {
    word.replace(from, to - from, part);
    return;
  }
  for (std::string_view prefix : kWrittenPrefixes) {
    const std::size_t at = from + prefix.size();
    if (at + 1 >= to || upper1252(original.substr(from, prefix.size())) != prefix) continue;
    const char next = original[at];
    if (isLetter(next) && lower1252(next) != next) word[at] = next;
  }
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
      return upper1252(value);
  }
  std::string out(value);
  const bool asNames = writtenAsNames(value);
  // The two words before, for PO BOX and RR 2 BOX.
  std::string previousPlain, beforePrevious;
  std::size_t words = 0;  // the words before this one (a numeral follows a name)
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
      beforePrevious.clear();
      previousPlain.clear();
      i = end;
      continue;
    }
    std::string word = lower1252(original);
    // The core: the word without punctuation around it.
    std::size_t from = 0, to = word.size();
    while (from < to && !isAlnum(word[from])) ++from;
    while (to > from && !isAlnum(word[to - 1])) --to;
    const std::string core = upper1252(word.substr(from, to - from));
    const std::string plain = plainForm(core);
    auto capitals = [&] {
      for (std::size_t k = from; k < to; ++k) word[k] = upper1252(word[k]);
    };
    const bool letters = !core.empty() && std::all_of(core.begin(), core.end(), isLetter);
    const bool box = plain == "BOX" && (previousPlain == "PO" || ((beforePrevious == "RR" || beforePrevious == "HC") &&
                                                                  !previousPlain.empty() && isDigit(previousPlain[0])));
    if (letters && (street || words > 0) && romanNumeral(core)) {
      capitals();  // Louis XIV, John Smith III; a first name Vi is a name
    } else if (!core.empty() && std::any_of(core.begin(), core.end(), isDigit) && !ordinal(core)) {
      capitals();  // 5C, K1A
    } else if (ordinal(core)) {
      // 1st, 22nd: in small letters already
    } else if (street && among(kAddressCodes, plain)) {
      capitals();
    } else if (street && (among(kDesignators, plain) || box)) {
      capitalizePart(word, from, to);  // Apt, Ste, PO Box
    } else if (asNames && letters && among(kSmallParticles, plain) &&
               std::none_of(original.begin(), original.end(), isCapital)) {
      // van der Berg: small as written
    } else {
      // Each part of a hyphenated name as the first (Smith-O'Brien, McDonald-MacLeod),
      // and each letter after a full stop (J.R., P.O.Box).
      for (std::size_t part = from; part < to;) {
        std::size_t next = word.find_first_of("-.", part);
        if (next == std::string::npos || next > to) next = to;
        capitalizePart(word, part, next);
        keepWrittenCapital(word, original, part, next);
        part = next + 1;
      }
    }
    out.replace(i, end - i, word);
    ++words;
    beforePrevious = previousPlain;
    previousPlain = plain;
    i = end;
  }
  return out;
}

}  // namespace maintenance
