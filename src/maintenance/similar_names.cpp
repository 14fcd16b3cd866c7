#include "similar_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "address_standard.h"
#include "text_fold.h"
#include "zip_count.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace maintenance {

namespace {

bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The plain capitals an accented letter of the files' code page
// (Windows-1252) is written with when the accent is left off (MÜLLER and
// MULLER, FRANÇOISE and FRANCOISE are one name typed two ways); null for a
// byte that is no letter.
const char* plainCapitals(unsigned char c) {
  static const char* const upper[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // C0-CF
      "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "SS",  // D0-DF
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // E0-EF
      "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "Y",   // F0-FF
  };
  if (c >= 0xC0) return upper[c - 0xC0];
  switch (c) {
    case 0x8A: case 0x9A: return "S";
    case 0x8C: case 0x9C: return "OE";
    case 0x8E: case 0x9E: return "Z";
    case 0x9F: return "Y";
    default: return nullptr;
  }
}

// Nickname -> the names it stands for (all in nameForm), the commonest first.
const std::unordered_map<std::string, std::vector<std::string>>& nicknames() {
  static const std::unordered_map<std::string, std::vector<std::string>> table = [] {
    const std::vector<std::pair<const char*, std::vector<const char*>>> groups = {
        {"ROBERT", {"BOB", "BOBBY", "ROB", "ROBBIE", "BERT"}},
        {"WILLIAM", {"BILL", "BILLY", "WILL", "WILLIE", "WILLY", "LIAM"}},
        {"MARGARET", {"PEGGY", "MAGGIE", "MEG", "MARGE", "MARGIE", "PEG", "GRETA"}},
        {"RICHARD", {"DICK", "RICK", "RICKY", "RICH", "RICHIE"}},
        {"JAMES", {"JIM", "JIMMY", "JAMIE"}},
        {"JOHN", {"JACK", "JOHNNY", "JON"}},
        {"JOSEPH", {"JOE", "JOEY"}},
        {"THOMAS", {"TOM", "TOMMY"}},
        {"CHARLES", {"CHARLIE", "CHUCK", "CHAS"}},
        {"MICHAEL", {"MIKE", "MICKEY", "MICK"}},
        {"EDWARD", {"ED", "EDDIE", "TED", "TEDDY", "NED"}},
        {"ELIZABETH", {"BETH", "BETTY", "LIZ", "LIZZIE", "LIBBY", "BETSY", "ELIZA", "LISA"}},
        {"KATHERINE", {"KATE", "KATHY", "KATIE", "KAT", "KATHRYN", "CATHERINE", "CATHY"}},
        {"PATRICIA", {"PAT", "PATTY", "TRISH", "PATSY"}},
        {"JENNIFER", {"JEN", "JENNY"}},
        {"SUSAN", {"SUE", "SUSIE", "SUZY"}},
        {"DEBORAH", {"DEB", "DEBBIE", "DEBRA"}},
        {"ANTHONY", {"TONY"}},
        {"DANIEL", {"DAN", "DANNY"}},
        {"DAVID", {"DAVE", "DAVEY"}},
        {"STEVEN", {"STEVE", "STEPHEN"}},
        {"CHRISTOPHER", {"CHRIS", "KIT"}},
        {"ANDREW", {"ANDY", "DREW"}},
        {"MATTHEW", {"MATT"}},
        {"NICHOLAS", {"NICK", "NICKY"}},
        {"ALEXANDER", {"ALEX", "SANDY"}},
        {"BENJAMIN", {"BEN", "BENNY"}},
        {"SAMUEL", {"SAM", "SAMMY"}},
        {"TIMOTHY", {"TIM", "TIMMY"}},
        {"GREGORY", {"GREG"}},
        {"RONALD", {"RON", "RONNIE"}},
        {"DONALD", {"DON", "DONNIE"}},
        {"KENNETH", {"KEN", "KENNY"}},
        {"LAWRENCE", {"LARRY"}},
        {"GERALD", {"JERRY", "GERRY"}},
        {"HENRY", {"HANK", "HARRY"}},
        {"FRANCIS", {"FRANK", "FRANKIE"}},
        {"PETER", {"PETE"}},
        {"PHILIP", {"PHIL"}},
        {"RAYMOND", {"RAY"}},
        {"DOROTHY", {"DOT", "DOTTIE"}},
        {"BARBARA", {"BARB", "BABS"}},
        {"REBECCA", {"BECKY", "BECCA"}},
        {"VICTORIA", {"VICKY", "TORI"}},
        {"ABIGAIL", {"ABBY"}},
        {"CHRISTINE", {"CHRISTY", "TINA"}},
        {"ALBERT", {"AL", "BERTIE"}},
        {"FREDERICK", {"FRED", "FREDDIE"}},
        {"EUGENE", {"GENE"}},
        {"LEONARD", {"LEN", "LENNY", "LEO"}},
        {"RUSSELL", {"RUSS", "RUSTY"}},
        {"JACQUELINE", {"JACKIE", "JACKI", "JACQUI"}},
        {"JONATHAN", {"JON", "JONNY", "JONNIE"}},
        {"ALEXANDRA", {"ALEX", "SANDY", "LEXI"}},
        {"SANDRA", {"SANDY", "SANDI"}},
        {"CHRISTINA", {"CHRIS", "TINA"}},
        {"SAMANTHA", {"SAM", "SAMMY"}},
        {"ALBERTA", {"AL"}},
        {"ALFRED", {"AL", "ALF", "FRED"}},
        {"VINCENT", {"VINCE", "VINNY", "VIN"}},
        {"THEODORE", {"TED", "TEDDY", "THEO"}},
        {"NATHAN", {"NATE"}},
        {"NATHANIEL", {"NATE", "NAT", "NATHAN"}},
        {"JOSEPHINE", {"JOSIE", "JO", "JOSEY"}},
        {"DOUGLAS", {"DOUG"}},
        {"WALTER", {"WALT", "WALLY"}},
        {"HAROLD", {"HAL", "HARRY"}},
        {"JEFFREY", {"JEFF"}},
        {"JOSHUA", {"JOSH"}},
        {"ZACHARY", {"ZACH", "ZACK"}},
        {"JACOB", {"JAKE"}},
        {"STANLEY", {"STAN"}},
        {"BERNARD", {"BERNIE"}},
        {"CLIFFORD", {"CLIFF"}},
        {"BRADLEY", {"BRAD"}},
        {"PATRICK", {"PAT", "PADDY"}},
        {"THERESA", {"TERRY", "TESS", "TESSA", "TERESA"}},
        {"CYNTHIA", {"CINDY"}},
        {"JUDITH", {"JUDY"}},
        {"PAMELA", {"PAM"}},
        {"KIMBERLY", {"KIM"}},
        {"MELISSA", {"MISSY", "MEL"}},
        {"JESSICA", {"JESS", "JESSIE"}},
        {"ANGELA", {"ANGIE"}},
        {"STEPHANIE", {"STEPH"}},
        {"VALERIE", {"VAL"}},
        {"VIRGINIA", {"GINNY", "GINGER"}},
        {"FRANKLIN", {"FRANK"}},
        {"HERBERT", {"HERB"}},
        {"ERNEST", {"ERNIE"}},
        {"TERRENCE", {"TERRY"}},
        {"MITCHELL", {"MITCH"}},
        {"MAXWELL", {"MAX"}},
        {"GABRIEL", {"GABE"}},
        {"DOMINIC", {"DOM"}},
        {"LOUIS", {"LOU"}},
        {"ELEANOR", {"ELLIE", "NELL"}},
        {"NORMAN", {"NORM"}},
        {"WESLEY", {"WES"}},
        {"KATHLEEN", {"KATHY", "KATE"}},
        {"CAROLINE", {"CARRIE"}},
        {"FRANCES", {"FRAN", "FRANNIE"}},
        {"VICTOR", {"VIC"}},
        {"GWENDOLYN", {"GWEN"}},
        {"MANUEL", {"MANNY"}},
        {"CHRISTIAN", {"CHRIS"}},
        {"ISABEL", {"IZZY", "BELLA"}},
        {"ISABELLA", {"IZZY", "BELLA"}},
        {"NICOLE", {"NIKKI"}},
        {"OLIVER", {"OLLIE"}},
        {"ALLISON", {"ALLIE"}},
        {"SUSANNAH", {"SUSIE"}},
        {"CAMERON", {"CAM"}},
        {"EDMUND", {"ED", "NED"}},
        {"EDWIN", {"ED"}},
        {"LEONARDO", {"LEO"}},
    };
    std::unordered_map<std::string, std::vector<std::string>> t;
    for (const auto& [name, short_] : groups)
      for (const char* s : short_) t[s].push_back(name);
    return t;
  }();
  return table;
}

const std::unordered_map<std::string, std::string>& streetWords() {
  static const std::unordered_map<std::string, std::string> table = {
      {"STREET", "ST"},    {"STR", "ST"},        {"AVENUE", "AVE"},    {"AV", "AVE"},      {"AVN", "AVE"},
      {"ROAD", "RD"},      {"DRIVE", "DR"},      {"LANE", "LN"},       {"BOULEVARD", "BLVD"}, {"COURT", "CT"},
      {"PLACE", "PL"},     {"APARTMENT", "APT"}, {"UNIT", "APT"},      {"NO", "APT"},      {"SUITE", "STE"},
      {"NORTH", "N"},      {"SOUTH", "S"},       {"EAST", "E"},        {"WEST", "W"},      {"HIGHWAY", "HWY"},
      {"PARKWAY", "PKWY"}, {"CIRCLE", "CIR"},    {"TERRACE", "TER"},   {"SQUARE", "SQ"},   {"TRAIL", "TRL"},
      {"POB", "PO BOX"},   {"FIRST", "1ST"},     {"SECOND", "2ND"},    {"THIRD", "3RD"},
  };
  return table;
}

char soundexDigit(char c) {
  switch (c) {
    case 'B': case 'F': case 'P': case 'V': return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z': return '2';
    case 'D': case 'T': return '3';
    case 'L': return '4';
    case 'M': case 'N': return '5';
    case 'R': return '6';
    case 'H': case 'W': return 'h';  // does not separate equal codes
    default: return '0';             // vowels: separate equal codes
  }
}

}  // namespace

std::string nameForm(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (isAlnum(c)) out += upperAscii(c);
    else if (const char* plain = plainCapitals(static_cast<unsigned char>(c))) out += plain;
  }
  return out;
}

std::string firstNameForm(std::string_view first) {
  // The first word only: "Bob J." and "Robert" are one first name.
  std::string_view word = first.substr(0, std::min(first.find(' '), first.size()));
  std::string form = nameForm(word);
  auto it = nicknames().find(form);
  return it == nicknames().end() ? form : it->second.front();
}

namespace {

// The women's names of the table above: a nickname that stands for a
// woman's and a man's name (Sandy, Chris, Sam, Al, Pat) may be either one
// of a couple.
bool womansName(const std::string& name) {
  static const std::unordered_set<std::string> names = {
      "MARGARET", "ELIZABETH", "KATHERINE", "PATRICIA", "JENNIFER", "SUSAN",     "DEBORAH",  "DOROTHY",
      "BARBARA",  "REBECCA",   "VICTORIA",  "ABIGAIL",  "CHRISTINE", "JACQUELINE", "ALEXANDRA", "SANDRA",
      "CHRISTINA", "SAMANTHA", "ALBERTA",   "JOSEPHINE", "THERESA",  "CYNTHIA",   "JUDITH",   "PAMELA",
      "KIMBERLY", "MELISSA",   "JESSICA",   "ANGELA",   "STEPHANIE", "VALERIE",   "VIRGINIA", "ELEANOR",
      "KATHLEEN", "CAROLINE",  "FRANCES",   "GWENDOLYN", "ISABEL",   "ISABELLA",  "NICOLE",   "ALLISON",
      "SUSANNAH"};
  return names.count(name) != 0;
}

}  // namespace

bool eitherSexNickname(const std::string& name) {
  const auto it = nicknames().find(name);
  if (it == nicknames().end()) return false;
  const auto& full = it->second;
  return std::any_of(full.begin(), full.end(), womansName) &&
         std::any_of(full.begin(), full.end(), [](const std::string& n) { return !womansName(n); });
}

bool nicknameOf(const std::string& a, const std::string& b) {
  if (a == b) return true;
  auto names = [](const std::string& n) {
    std::vector<std::string> out{n};
    if (auto it = nicknames().find(n); it != nicknames().end()) out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
  };
  const std::vector<std::string> x = names(a), y = names(b);
  for (const std::string& n : x)
    if (std::find(y.begin(), y.end(), n) != y.end()) return true;
  return false;
}

std::string streetForm(std::string_view street) {
  std::string spaced;
  for (char c : street) {
    if (c == '#') spaced += " APT ";
    else if (isAlnum(c)) spaced += upperAscii(c);
    else if (const char* plain = plainCapitals(static_cast<unsigned char>(c))) spaced += plain;
    else if (c == '\'') continue;  // O'Hara Lane
    else spaced += ' ';
  }
  std::string out;
  std::size_t i = 0;
  while (i < spaced.size()) {
    while (i < spaced.size() && spaced[i] == ' ') ++i;
    std::size_t j = i;
    while (j < spaced.size() && spaced[j] != ' ') ++j;
    if (j > i) {
      std::string word = spaced.substr(i, j - i);
      auto it = streetWords().find(word);
      if (!out.empty()) out += ' ';
      out += it == streetWords().end() ? word : it->second;
    }
    i = j;
  }
  // "APT APT 4" from "Apt. #4".
  for (std::size_t at; (at = out.find("APT APT")) != std::string::npos;) out.erase(at, 4);
  return out;
}

std::string soundex(std::string_view name) {
  std::string letters;
  for (char c : name) {
    char u = upperAscii(c);
    if (u >= 'A' && u <= 'Z') letters += u;
  }
  if (letters.empty()) return {};
  std::string code(1, letters[0]);
  char last = soundexDigit(letters[0]);
  for (std::size_t i = 1; i < letters.size() && code.size() < 4; ++i) {
    const char d = soundexDigit(letters[i]);
    if (d == 'h') continue;
    if (d != '0' && d != last) code += d;
    last = d;
  }
  code.resize(4, '0');
  return code;
}

bool closeSpelling(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.size() == b.size()) {
    // One pair of neighbours swapped.
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
  }
  if (a.size() + 1 == b.size()) std::swap(a, b);
  if (b.size() + 1 != a.size() || b.size() < 3) return false;
  // One letter of a missing in b.
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  return a.substr(i + 1) == b.substr(i);
}

bool oneLetterChanged(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.size() < 4) return false;
  int differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return differ <= 1;
}

namespace {

// What tells two records apart though their names might be one: a middle
// initial, a phone, an e-mail address, Mr against Mrs, both given and
// different.
bool toldApart(const PersonForm& a, const PersonForm& b) {
  auto differ = [](const std::string& x, const std::string& y) { return !x.empty() && !y.empty() && x != y; };
  return differ(a.middle, b.middle) || differ(a.phone, b.phone) || differ(a.email, b.email) ||
         (a.sex && b.sex && a.sex != b.sex);
}

}  // namespace

namespace {

// What says two records are one: the same phone or the same e-mail address.
bool sameSign(const PersonForm& a, const PersonForm& b) {
  return (!a.phone.empty() && a.phone == b.phone) || (!a.email.empty() && a.email == b.email);
}

// The five digits of a ZIP code ("" for a code that is none).
std::string fiveDigits(const std::string& zip) {
  if (zip.size() < 5 || !std::all_of(zip.begin(), zip.begin() + 5, [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  return zip.substr(0, 5);
}

// Two address lines alike but for two neighbouring digits of the house
// number swapped (6549 and 5649).
bool swappedHouseDigits(const std::string& a, const std::string& b) {
  const std::size_t ea = a.find(' '), eb = b.find(' ');
  if (ea == std::string::npos || ea != eb || ea < 2 || a.compare(ea, std::string::npos, b, eb, std::string::npos) != 0)
    return false;
  const std::string na = a.substr(0, ea), nb = b.substr(0, eb);
  if (na == nb || !std::all_of(na.begin(), na.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      !std::all_of(nb.begin(), nb.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return closeSpelling(na, nb);
}

// Two codes alike but for two neighbouring characters swapped (19103, 19130).
bool swappedNeighbours(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.compare(i + 2, std::string::npos, b, i + 2) == 0;
}

// A first initial ("R." or "R") against a first name it begins.
bool initialOf(const std::string& a, const std::string& b) {
  return (a.size() == 1 && b.size() > 1 && b[0] == a[0]) || (b.size() == 1 && a.size() > 1 && a[0] == b[0]);
}

}  // namespace

bool similar(const PersonForm& a, const PersonForm& b) {
  // Two places told apart by their ZIP codes or their states are two
  // places, whatever their street lines say (100 Main St in Springfield IL
  // and in Springfield MA).
  const std::string zipA = fiveDigits(a.zip), zipB = fiveDigits(b.zip);
  // Two neighbouring digits swapped are a slip, not a place, but only for
  // the same whole name at the same street (checked below).
  const bool zipSlip = !zipA.empty() && !zipB.empty() && zipA != zipB && swappedNeighbours(zipA, zipB);
  if (!zipA.empty() && !zipB.empty() && zipA != zipB && !zipSlip) return false;
  if (!a.state.empty() && !b.state.empty() && a.state != b.state) return false;
  // Each name part both records have must agree; a part one of them lacks
  // says nothing either way. At least one part must agree: two records
  // without names are not one person for that.
  bool agreed = false, weak = false, needsSign = false;
  // The first name as typed (its nickname not replaced), when known.
  const std::string& ga = a.given.empty() ? a.first : a.given;
  const std::string& gb = b.given.empty() ? b.first : b.given;
  const bool swapped = !a.last.empty() && !b.last.empty() && !ga.empty() && !gb.empty() && a.last == gb &&
                       ga == b.last && a.last != ga;
  if (swapped) {
    agreed = true;
  } else {
    if (!a.last.empty() && !b.last.empty()) {
      if (!closeSpelling(a.last, b.last) && !oneLetterChanged(a.last, b.last)) return false;
      agreed = true;
    }
    if (!a.first.empty() && !b.first.empty()) {
      if (ga != gb) {
        // A nickname or a slip of the pen may be another person of the
        // household: such a pair needs more than the name.
        const bool slip = (ga.size() >= 4 && gb.size() >= 4 && closeSpelling(ga, gb)) ||
                          (ga.size() >= 6 && oneLetterChanged(ga, gb));
        // An initial may be anyone of the household with that letter: the
        // same phone or e-mail must say it is this one.
        const bool initial = initialOf(ga, gb);
        if (!slip && !initial && !nicknameOf(ga, gb)) return false;
        weak = true;
        needsSign = needsSign || (initial && !slip);
        // Sandy may be Sandra beside Alexander: such a nickname pairs only
        // with the same phone or e-mail to say it is this one.
        if (!slip && !initial && (eitherSexNickname(ga) || eitherSexNickname(gb))) needsSign = true;
      }
      agreed = true;
    }
  }
  if (!agreed) return false;
  if (!a.street.empty() || !b.street.empty()) {
    // A house number with two digits swapped is a slip when all else
    // agrees: the name, the ZIP code and a phone or e-mail address.
    if (a.street != b.street &&
        !(swappedHouseDigits(a.street, b.street) && !weak && !swapped && a.last == b.last && ga == gb &&
          !zipA.empty() && zipA == zipB && sameSign(a, b)))
      return false;
  } else if (a.zip.empty() || a.zip != b.zip || weak) {
    return false;
  }
  if (needsSign && !sameSign(a, b)) return false;
  if (zipSlip && (weak || swapped || a.last != b.last || ga != gb || a.street.empty() || a.street != b.street))
    return false;
  return !weak || !toldApart(a, b);
}

namespace {

// A number in figures, as an ordinal with its ending (1ST, 12TH, 22ND).
std::string figures(int n, bool ordinal) {
  std::string out = std::to_string(n);
  if (!ordinal) return out;
  const int last = n % 10;
  if (n % 100 / 10 == 1 || last == 0 || last > 3) return out + "TH";
  return out + (last == 1 ? "ST" : last == 2 ? "ND" : "RD");
}

// The numbers one to ninety-nine written in words, as figures: "21" from
// TWENTYONE, "21ST" from TWENTYFIRST (the hyphen already dropped), "11TH"
// from ELEVENTH; "" for any other word.
std::string numberInFigures(const std::string& word) {
  static const char* const kUnits[] = {"",         "ONE",     "TWO",       "THREE",    "FOUR",
                                       "FIVE",     "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                       "TEN",      "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                       "FIFTEEN",  "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
  static const char* const kUnitOrdinals[] = {"",           "FIRST",      "SECOND",      "THIRD",      "FOURTH",
                                              "FIFTH",      "SIXTH",      "SEVENTH",     "EIGHTH",     "NINTH",
                                              "TENTH",      "ELEVENTH",   "TWELFTH",     "THIRTEENTH", "FOURTEENTH",
                                              "FIFTEENTH",  "SIXTEENTH",  "SEVENTEENTH", "EIGHTEENTH", "NINETEENTH"};
  static const char* const kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
  static const char* const kTenOrdinals[] = {"",          "",          "TWENTIETH",  "THIRTIETH", "FORTIETH",
                                             "FIFTIETH",  "SIXTIETH",  "SEVENTIETH", "EIGHTIETH", "NINETIETH"};
  for (int n = 1; n < 20; ++n) {
    if (word == kUnits[n]) return figures(n, false);
    if (word == kUnitOrdinals[n]) return figures(n, true);
  }
  for (int t = 2; t < 10; ++t) {
    if (word == kTenOrdinals[t]) return figures(t * 10, true);
    const std::string tens = kTens[t];
    if (word.compare(0, tens.size(), tens) != 0) continue;
    const std::string rest = word.substr(tens.size());
    if (rest.empty()) return figures(t * 10, false);
    for (int n = 1; n < 10; ++n) {
      if (rest == kUnits[n]) return figures(t * 10 + n, false);
      if (rest == kUnitOrdinals[n]) return figures(t * 10 + n, true);
    }
  }
  return {};
}

// TWENTY FIRST (or TWENTY 1ST, as the usual abbreviations write it) as one
// number in figures, 21ST; "" when the two words are not a ten and a unit.
std::string tensAndUnit(const std::string& tensWord, const std::string& next) {
  const std::string tens = numberInFigures(tensWord);
  if (tens.size() != 2 || tens[1] != '0' || next.empty()) return {};
  const std::string unit = next[0] >= '0' && next[0] <= '9' ? next : numberInFigures(next);
  if (unit.empty() || unit[0] < '1' || unit[0] > '9') return {};
  const int digit = unit[0] - '0';
  if (unit == figures(digit, false) || unit == figures(digit, true)) return tens[0] + unit;
  return {};
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDirectional(const std::string& w) {
  for (const char* d : {"N", "S", "E", "W", "NE", "NW", "SE", "SW"})
    if (w == d) return true;
  return false;
}

bool isSuffix(const std::string& w, const AddressTables* tables) {
  if (tables) return !tables->suffix(w).empty();
  for (const char* s : {"ST", "AVE", "RD", "DR", "LN", "BLVD", "CT", "PL", "HWY", "PKWY", "CIR", "TER", "SQ", "TRL"})
    if (w == s) return true;
  return false;
}

// Whether the single letter at `at`, after a house number, is a part of the
// number (14 A Main St is 14A Main St) rather than a directional (14 E Main
// St) or the street's name (14 B St, 14 B St NE).
bool letterOfNumber(const std::vector<std::string>& words, std::size_t at, const AddressTables* tables) {
  const std::string& letter = words[at];
  if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z' || isDirectional(letter)) return false;
  std::size_t end = words.size();
  if (end > at + 2 && isDirectional(words[end - 1])) --end;
  return !(end == at + 2 && isSuffix(words[at + 1], tables));
}

// The state as its two-letter code (NY from N.Y. or New York, with the
// postal tables); "" when it cannot be told, so that it parts no records.
std::string stateForm(std::string_view state, const AddressTables* tables) {
  std::string words;  // in capitals, periods dropped, blanks single
  for (char c : state) {
    if (c == '.') continue;
    if (c == ' ' && (words.empty() || words.back() == ' ')) continue;
    words += upperAscii(c);
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  if (tables && !tables->isStateCode(words))
    if (std::string code = tables->stateCode(words); !code.empty()) return code;
  const std::string plain = nameForm(words);
  return plain.size() == 2 ? plain : std::string();
}

}  // namespace

std::string addressForm(std::string_view street, std::string_view street2, const AddressTables* tables) {
  std::string line = tables ? standardDeliveryLine(std::string(street), std::string(street2), *tables) : std::string();
  if (line.empty()) {
    std::string both(street);
    if (!street2.empty()) both += std::string(" ") + std::string(street2);
    line = streetForm(both);
  }
  std::vector<std::string> words;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    std::string word = line.substr(i, j - i);
    i = j + 1;
    if (word.empty() || word == "#" || (tables && tables->unit(word) && tables->unit(word)->range) ||
        word == "APT" || word == "STE" || word == "UNIT")
      continue;
    word.erase(std::remove(word.begin(), word.end(), '-'), word.end());
    words.push_back(word);
  }
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (word == "MOUNT") word = "MT";
    else if (word == "SAINT") word = "ST";
    else if (word == "FORT") word = "FT";
    else if (word == "RTE" || word == "RT") word = "ROUTE";
    else if (word == "HWY") word = "HIGHWAY";
    else if (std::string both = i + 1 < words.size() ? tensAndUnit(word, words[i + 1]) : std::string(); !both.empty())
      word = both, ++i;
    else if (std::string number = numberInFigures(word); !number.empty()) word = number;
    else if (allDigits(word) && i + 1 < words.size() && letterOfNumber(words, i + 1, tables))
      word += words[++i];
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

DupOutcome findSimilar(xbase::Cursor& cursor, const std::function<void(uint32_t, uint32_t)>& found,
                       xbase::Progress* progress, const AddressTables* tables) {
  xbase::Table& table = cursor.table();
  auto field = [&](const char* name) -> const xbase::FieldDef& {
    const int i = table.fieldIndex(name);
    if (i < 0) throw xbase::Error(table.path(), std::string("the file has no field ") + name);
    return table.field(i);
  };
  // Fields an older file may lack: read as empty.
  auto optional = [&](const char* name) -> const xbase::FieldDef* {
    const int i = table.fieldIndex(name);
    return i < 0 ? nullptr : &table.field(i);
  };
  const xbase::FieldDef &lname = field("LNAME"), &fname = field("FNAME"), &street = field("STREET"), &zip = field("ZIP");
  const xbase::FieldDef *street2 = optional("STREET2"), *middle = optional("MIDDLE"), *phone = optional("PHONE"),
                        *email = optional("EMAIL"), *prefix = optional("PREFIX"), *state = optional("STATE");
  auto chars = [](const char* rec, const xbase::FieldDef* f) { return f ? xbase::fieldChars(rec, *f) : std::string_view(); };

  struct Entry {
    uint32_t recno;
    PersonForm form;
    std::string phonetic;
  };
  std::vector<Entry> people;
  const uint32_t total = table.recordCount();
  const bool wasSequential = table.sequentialReading();
  table.setSequentialReading(true);
  DupOutcome outcome;
  // Reading is the first half of the work, comparing the second.
  for (uint32_t r = 1; r <= total; ++r) {
    if (cursor.visible(r)) {
      const char* rec = table.rawRecord(r);
      if (rec[0] != '*') {
        const std::string_view first = xbase::fieldChars(rec, fname);
        Entry e{r, {}, {}};
        e.form.last = nameForm(xbase::fieldChars(rec, lname));
        e.form.first = firstNameForm(first);
        e.form.given = nameForm(first.substr(0, std::min(first.find(' '), first.size())));
        e.form.street = addressForm(xbase::fieldChars(rec, street), chars(rec, street2), tables);
        e.form.zip = std::string(zipKey(xbase::fieldChars(rec, zip)));
        e.form.middle = nameForm(chars(rec, middle).substr(0, 1));
        for (char c : chars(rec, phone))
          if (c >= '0' && c <= '9') e.form.phone += c;
        e.form.email = lowerAscii(chars(rec, email));
        e.form.state = stateForm(chars(rec, state), tables);
        const std::string title = nameForm(chars(rec, prefix));
        e.form.sex = title == "MR" ? 'M' : (title == "MRS" || title == "MS" || title == "MISS") ? 'F' : 0;
        // A record without any name can pair with none.
        if (!e.form.last.empty() || !e.form.first.empty()) {
          e.phonetic = soundex(e.form.last);
          people.push_back(std::move(e));
        }
      }
    }
    if (progress && !progress->step(r, uint64_t(total) * 2)) {
      outcome.cancelled = true;
      break;
    }
  }
  table.setSequentialReading(wasSequential);
  if (outcome.cancelled) return outcome;

  std::unordered_set<uint64_t> reported;
  uint32_t shown = 0;  // the count last shown
  std::vector<uint32_t> order(people.size());
  auto pass = [&](auto key, uint64_t before) {
    std::vector<std::string> keys(people.size());
    for (std::size_t i = 0; i < people.size(); ++i) keys[i] = key(people[i]);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return keys[x] < keys[y]; });
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Entry& a = people[order[i]];
      for (std::size_t j = i + 1; j < order.size() && j <= i + kSimilarWindow; ++j) {
        const Entry& b = people[order[j]];
        if (!similar(a.form, b.form)) continue;
        const uint32_t lo = std::min(a.recno, b.recno), hi = std::max(a.recno, b.recno);
        if (!reported.insert(uint64_t(lo) << 32 | hi).second) continue;
        ++outcome.count;
        found(lo, hi);
      }
      // The count is shown with the steps: a text for each pair would
      // have the window repaint for each.
      if (progress && i % 256 == 0 && outcome.count != shown) progress->setText(dupCountText(shown = outcome.count));
      if (progress && i % 256 == 0 && !progress->step(total + before + i * (total / 2) / std::max<std::size_t>(order.size(), 1), uint64_t(total) * 2)) {
        outcome.cancelled = true;
        if (outcome.count != shown) progress->setText(dupCountText(outcome.count));
        return false;
      }
    }
    return true;
  };
  // By place: the same ZIP and street, then names; a misspelt last name
  // still sits beside its twin.
  if (!pass([](const Entry& e) { return e.form.zip + '|' + e.form.street + '|' + e.form.first + '|' + e.form.last; }, 0))
    return outcome;
  // By sound: the same phonetic key and first name, then the street; a
  // twin typed with another ZIP or street abbreviation is found here.
  pass([](const Entry& e) { return e.phonetic + '|' + e.form.first + '|' + e.form.street + '|' + e.form.last; }, total / 2);
  if (progress && outcome.count != shown) progress->setText(dupCountText(outcome.count));
  return outcome;
}

}  // namespace maintenance
