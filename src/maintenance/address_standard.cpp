#include "address_standard.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "text_fold.h"

namespace maintenance {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0xC0;
}
bool hasDigit(const std::string& s) { return std::any_of(s.begin(), s.end(), isDigit); }
bool allDigits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), isDigit); }
bool hasLower(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

struct Token {
  std::string text;  // as typed, punctuation taken off
  std::string up;    // in capitals
};

// The words of a line: commas are blanks; a period goes (P.O., St.) or
// parts two words (N.Main), but stays between digits (39.2); "#" is a word
// of its own; a hyphen or slash stays inside a word (102-09, 1/2, 5-C) and
// goes when it stands alone. Null for a line with characters no address
// holds (a note, an e-mail address).
std::optional<std::vector<Token>> words(const std::string& line) {
  std::string spaced;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '.') {
      const bool betweenDigits = i > 0 && isDigit(line[i - 1]) && i + 1 < line.size() && isDigit(line[i + 1]);
      if (betweenDigits) {
        spaced += c;
        continue;
      }
      // A single letter before it is an abbreviation's (P.O., N.E.): the
      // letters join; after a longer word a period parts it from the next.
      std::size_t run = 0;
      for (std::size_t k = spaced.size(); k > 0 && isLetter(spaced[k - 1]); --k) ++run;
      if (run != 1) spaced += ' ';
    } else if (c == ',' || c == ' ' || c == '\t') {
      spaced += ' ';
    } else if (c == '#') {
      spaced += " # ";
    } else if (isLetter(c) || isDigit(c) || c == '-' || c == '/' || c == '\'' || c == '&') {
      spaced += c;
    } else {
      return std::nullopt;
    }
  }
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < spaced.size()) {
    while (i < spaced.size() && spaced[i] == ' ') ++i;
    std::size_t j = i;
    while (j < spaced.size() && spaced[j] != ' ') ++j;
    std::string w = spaced.substr(i, j - i);
    while (!w.empty() && (w.front() == '-' || w.front() == '/')) w.erase(0, 1);
    while (!w.empty() && (w.back() == '-' || w.back() == '/')) w.pop_back();
    if (!w.empty()) out.push_back({w, upperAscii(w)});
    i = j;
  }
  return out;
}

// What made a word of the standard form, for its letter case.
enum class Kind { Kept, Code, Abbrev, Spelt };

struct Word {
  std::string text;
  Kind kind;
};
using Line = std::vector<Word>;

enum class Parse { NoMatch, Bad, Ok };

bool unitNumber(const std::string& up) {
  return hasDigit(up) || (up.size() <= 2 && std::all_of(up.begin(), up.end(), isLetter));
}

std::string withoutLeadingZeros(const std::string& digits) {
  std::size_t i = 0;
  while (i + 1 < digits.size() && digits[i] == '0') ++i;
  return digits.substr(i);
}

bool at(const std::vector<Token>& t, std::size_t i, std::initializer_list<const char*> any) {
  if (i >= t.size()) return false;
  for (const char* a : any)
    if (t[i].up == a) return true;
  return false;
}

// PO BOX 123 from P.O. Box 123, P O Box, Post Office Box, POB, POBox, Box,
// and from the other words a box is written with, which the standard
// changes to PO BOX: Caller, Firm Caller, Bin, Lockbox, Drawer.
Parse poBox(const std::vector<Token>& t, Line& out) {
  std::size_t i = 0;
  bool maybeStreet = false;  // words a street line may begin with too: no box unless a number follows
  if (at(t, 0, {"PO"}) && at(t, 1, {"BOX"})) i = 2;
  else if (at(t, 0, {"P"}) && at(t, 1, {"O"}) && at(t, 2, {"BOX"})) i = 3;
  else if (at(t, 0, {"POST"}) && at(t, 1, {"OFFICE"}) && at(t, 2, {"BOX"})) i = 3;
  else if (at(t, 0, {"FIRM"}) && at(t, 1, {"CALLER"})) i = 2, maybeStreet = true;
  else if (at(t, 0, {"LOCK"}) && at(t, 1, {"BOX"})) i = 2, maybeStreet = true;
  else if (at(t, 0, {"POB", "POBOX"})) i = 1;
  else if (at(t, 0, {"BOX", "CALLER", "BIN", "LOCKBOX", "DRAWER"})) i = 1, maybeStreet = true;
  else return Parse::NoMatch;
  if (at(t, i, {"#", "NO"})) ++i;
  if (i + 1 != t.size() || !hasDigit(t[i].up)) return maybeStreet ? Parse::NoMatch : Parse::Bad;
  out = {{"PO", Kind::Code}, {"BOX", Kind::Abbrev}, {t[i].text, Kind::Kept}};
  return Parse::Ok;
}

// RR 2 BOX 152 and HC 68 BOX 23A, from their other names, with the route's
// leading zeros dropped and "2-152" read as route and box.
Parse route(const std::vector<Token>& t, Line& out) {
  std::size_t i = 0;
  const char* code = nullptr;
  bool needsBox = false;  // Route 2 alone is a highway; with a box it is a rural route
  if (at(t, 0, {"RR", "RFD"})) i = 1, code = "RR";
  else if (at(t, 0, {"R"}) && at(t, 1, {"R"})) i = 2, code = "RR";
  else if (at(t, 0, {"RURAL"}) && at(t, 1, {"ROUTE", "RTE", "RT"})) i = 2, code = "RR";
  else if (at(t, 0, {"RD"}) && t.size() > 1 && allDigits(t[1].up.substr(0, t[1].up.find('-')))) i = 1, code = "RR";
  else if (at(t, 0, {"ROUTE", "RTE", "RT"})) i = 1, code = "RR", needsBox = true;
  else if (at(t, 0, {"HC"})) i = 1, code = "HC";
  else if (at(t, 0, {"H"}) && at(t, 1, {"C"})) i = 2, code = "HC";
  else if (at(t, 0, {"HIGHWAY", "HWY"}) && at(t, 1, {"CONTRACT"})) i = 2, code = "HC";
  else if (at(t, 0, {"STAR"}) && at(t, 1, {"ROUTE", "RTE", "RT"})) i = 2, code = "HC";
  else return Parse::NoMatch;
  if (code == std::string("RR") && at(t, i, {"ROUTE", "RTE", "RT"}) && i == 1) ++i;  // RFD Route 2
  if (code == std::string("HC") && at(t, i, {"ROUTE", "RTE", "RT"})) ++i;             // Highway Contract Route 68
  if (i >= t.size()) return needsBox ? Parse::NoMatch : Parse::Bad;
  std::string number = t[i].up, box;
  if (const std::size_t dash = number.find('-'); dash != std::string::npos) {
    box = t[i].text.substr(dash + 1);
    number = number.substr(0, dash);
  }
  if (!allDigits(number)) return needsBox ? Parse::NoMatch : Parse::Bad;
  ++i;
  if (box.empty() && i < t.size()) {
    if (at(t, i, {"BOX", "#"})) ++i;
    if (at(t, i, {"#"})) ++i;
    if (i + 1 != t.size() || !hasDigit(t[i].up)) return needsBox ? Parse::NoMatch : Parse::Bad;
    box = t[i].text;
  } else if (i != t.size()) {
    return needsBox ? Parse::NoMatch : Parse::Bad;
  }
  if (needsBox && box.empty()) return Parse::NoMatch;
  out = {{code, Kind::Code}, {withoutLeadingZeros(number), Kind::Kept}};
  if (!box.empty()) {
    out.push_back({"BOX", Kind::Abbrev});
    out.push_back({box, Kind::Kept});
  }
  return Parse::Ok;
}

// A unit's number from the token at `i` to the end: one word, or a number
// and a letter written apart ("7 B" is 7B); "" when the rest is neither.
std::string unitNumberFrom(const std::vector<Token>& t, std::size_t i) {
  if (i + 1 == t.size()) return unitNumber(t[i].up) ? t[i].text : std::string();
  if (i + 2 == t.size() && hasDigit(t[i].up) && t[i + 1].up.size() == 1 && isLetter(t[i + 1].up[0]) &&
      std::none_of(t[i].up.begin(), t[i].up.end(), isLetter))
    return t[i].text + t[i + 1].up;
  return {};
}

// A secondary unit standing alone: APT 5, STE 200, # 12, APT 7 B, BSMT.
bool unitOnly(const std::vector<Token>& t, std::size_t from, const AddressTables& tables, Line& out) {
  const std::size_t n = t.size() - from;
  if (n == 0) return false;
  const Token& first = t[from];
  if (first.up == "#") {
    const std::string number = n >= 2 ? unitNumberFrom(t, from + 1) : std::string();
    if (number.empty()) return false;
    out = {{"#", Kind::Code}, {number, Kind::Kept}};
    return true;
  }
  const UnitDesignator* u = tables.unit(first.up);
  if (!u) return false;
  if (!u->range && n == 1) {
    out = {{u->abbrev, Kind::Abbrev}};
    return true;
  }
  // A designator that needs no number may still have one (Office 12).
  std::size_t i = from + 1;
  if (at(t, i, {"#"})) ++i;
  const std::string number = i < t.size() ? unitNumberFrom(t, i) : std::string();
  if (number.empty()) return false;
  out = {{u->abbrev, Kind::Abbrev}, {number, Kind::Kept}};
  return true;
}

// NE from N and E written apart ("North East"); "" when they make none.
std::string joinedDirectional(const std::string& a, const std::string& b) {
  if ((a == "N" || a == "S") && (b == "E" || b == "W")) return a + b;
  return {};
}

// A highway's name spelt out: HIGHWAY 64, STATE ROUTE 9, COUNTY ROAD 12,
// US HIGHWAY 1, INTERSTATE 95. Null when the words are no highway.
std::optional<Line> highway(const std::vector<Token>& w) {
  std::size_t i = 0;
  Line name;
  auto take = [&](std::initializer_list<const char*> any, std::initializer_list<const char*> spelt) {
    if (!at(w, i, any)) return false;
    for (const char* s : spelt) name.push_back({s, Kind::Spelt});
    ++i;
    return true;
  };
  std::string number;
  if (w.size() == 1 && (w[0].up.rfind("I-", 0) == 0) && allDigits(w[0].up.substr(2))) {
    return Line{{"INTERSTATE", Kind::Spelt}, {w[0].up.substr(2), Kind::Kept}};
  }
  if (at(w, 0, {"STATE", "ST"}) && at(w, 1, {"HIGHWAY", "HWY", "HIWAY", "HWAY"})) {
    name = {{"STATE", Kind::Spelt}, {"HIGHWAY", Kind::Spelt}};
    i = 2;
  } else if (at(w, 0, {"STATE", "ST"}) && at(w, 1, {"ROUTE", "RTE", "RT"})) {
    name = {{"STATE", Kind::Spelt}, {"ROUTE", Kind::Spelt}};
    i = 2;
  } else if (at(w, 0, {"COUNTY", "CO", "CNTY"}) && at(w, 1, {"ROAD", "RD"})) {
    name = {{"COUNTY", Kind::Spelt}, {"ROAD", Kind::Spelt}};
    i = 2;
  } else if (at(w, 0, {"COUNTY", "CO", "CNTY"}) && at(w, 1, {"HIGHWAY", "HWY"})) {
    name = {{"COUNTY", Kind::Spelt}, {"HIGHWAY", Kind::Spelt}};
    i = 2;
  } else if (at(w, 0, {"US"}) && at(w, 1, {"HIGHWAY", "HWY", "HIWAY"})) {
    name = {{"US", Kind::Code}, {"HIGHWAY", Kind::Spelt}};
    i = 2;
  } else if (!(take({"HIGHWAY", "HWY", "HIWAY", "HWAY", "HIGHWY", "HIWY"}, {"HIGHWAY"}) ||
               take({"ROUTE", "RTE", "RT"}, {"ROUTE"}) || take({"SR"}, {"STATE", "ROUTE"}) ||
               take({"CR"}, {"COUNTY", "ROAD"}) || take({"US"}, {"US", "HIGHWAY"}) ||
               take({"INTERSTATE", "I", "IH"}, {"INTERSTATE"}))) {
    return std::nullopt;
  }
  if (i + 1 != w.size() || !hasDigit(w[i].up)) return std::nullopt;
  name.front().kind = name.front().text == "US" ? Kind::Code : Kind::Spelt;
  name.push_back({w[i].text, Kind::Kept});
  return name;
}

// 123 N MAIN ST NE APT 5: a primary number first (a unit typed before it
// goes to the end), then the street's words.
Parse streetLine(std::vector<Token> t, const AddressTables& tables, Line& out) {
  if (t.empty()) return Parse::NoMatch;
  // A unit typed first ("Apt 5, 12 Main St"): the standard puts it last.
  std::vector<Token> leadingUnit;
  {
    const UnitDesignator* u = tables.unit(t[0].up);
    std::size_t len = 0;
    if (t[0].up == "#" && t.size() > 2 && unitNumber(t[1].up)) len = 2;
    else if (u && u->range && t.size() > 2 && unitNumber(t[1].up)) len = 2;
    else if (u && u->range && t.size() > 3 && t[1].up == "#" && unitNumber(t[2].up)) len = 3;
    if (len && len < t.size() && isDigit(t[len].up[0])) {
      leadingUnit.assign(t.begin(), t.begin() + long(len));
      t.erase(t.begin(), t.begin() + long(len));
    }
  }
  if (!isDigit(t[0].up[0])) return Parse::NoMatch;
  Line line{{t[0].text, Kind::Kept}};
  std::size_t i = 1;
  // A fraction: 101 1/2 Main St.
  if (i < t.size() && t[i].up.find('/') != std::string::npos && isDigit(t[i].up[0])) line.push_back({t[i++].text, Kind::Kept});
  // The unit: the last words, after at least one word of the street.
  Line unit;
  std::size_t end = t.size();
  for (std::size_t j = i + 1; j < t.size(); ++j) {
    Line found;
    if ((t[j].up == "#" || tables.unit(t[j].up)) && unitOnly(t, j, tables, found)) {
      unit = found;
      end = j;
      break;
    }
  }
  std::vector<Token> w(t.begin() + long(i), t.begin() + long(end));
  if (w.empty()) return Parse::Bad;
  std::string pre, post, suffix;
  Line name;
  // The postdirectional, then the suffix, then the predirectional, each
  // only while a word of the name is left.
  if (w.size() >= 3) post = joinedDirectional(tables.directional(w[w.size() - 2].up), tables.directional(w.back().up));
  if (!post.empty()) {
    w.resize(w.size() - 2);
  } else if (w.size() >= 2 && !(post = tables.directional(w.back().up)).empty()) {
    w.pop_back();
  }
  if (std::optional<Line> road = highway(w)) {
    name = *road;
  } else if (w.size() >= 2 && highway({w.begin() + 1, w.end()}) && !tables.directional(w[0].up).empty()) {
    pre = tables.directional(w[0].up);
    name = *highway({w.begin() + 1, w.end()});
  } else {
    if (w.size() >= 2 && !(suffix = tables.suffix(w.back().up)).empty()) w.pop_back();
    if (w.size() >= 3) pre = joinedDirectional(tables.directional(w[0].up), tables.directional(w[1].up));
    if (!pre.empty()) w.erase(w.begin(), w.begin() + 2);
    else if (w.size() >= 2 && !(pre = tables.directional(w[0].up)).empty()) w.erase(w.begin());
    for (const Token& word : w) name.push_back({word.text, Kind::Kept});
  }
  if (!pre.empty()) line.push_back({pre, Kind::Code});
  line.insert(line.end(), name.begin(), name.end());
  if (!suffix.empty()) line.push_back({suffix, Kind::Abbrev});
  if (!post.empty()) line.push_back({post, Kind::Code});
  if (!leadingUnit.empty()) {
    Line lead;
    if (!unitOnly(leadingUnit, 0, tables, lead)) return Parse::Bad;
    line.insert(line.end(), lead.begin(), lead.end());
  }
  line.insert(line.end(), unit.begin(), unit.end());
  out = line;
  return Parse::Ok;
}

Parse deliveryLine(const std::vector<Token>& t, const AddressTables& tables, Line& out) {
  for (Parse (*p)(const std::vector<Token>&, Line&) : {poBox, route}) {
    const Parse r = p(t, out);
    if (r != Parse::NoMatch) return r;
  }
  return streetLine(t, tables, out);
}

std::string titleCase(const std::string& up) {
  std::string s = lowerAscii(up);
  if (!s.empty()) s[0] = upperAscii(s[0]);
  return s;
}

std::string written(const Line& line, bool capitals) {
  std::string s;
  for (const Word& w : line) {
    if (!s.empty()) s += ' ';
    if (capitals) s += upperAscii(w.text);
    else if (w.kind == Kind::Abbrev || w.kind == Kind::Spelt) s += titleCase(w.text);
    else s += w.text;
  }
  return s;
}

std::string collapsed(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The state's two-letter code from its code in any case or with periods
// (n.y.) or its name (New York); "" when the table knows neither.
std::string stateCode(const std::string& state, const AddressTables& tables) {
  std::string plain;
  for (char c : state)
    if (c != '.') plain += upperAscii(c);
  plain = collapsed(plain);
  while (!plain.empty() && plain.front() == ' ') plain.erase(0, 1);
  if (tables.isStateCode(plain)) return plain;
  return tables.stateCode(plain);
}

// 12345-6789 from 123456789 or 12345 6789; other codes as they are.
std::string zipPlusFour(const std::string& zip) {
  std::string digits;
  for (char c : zip) {
    if (isDigit(c)) digits += c;
    else if (c != '-' && c != ' ') return zip;
  }
  if (digits.size() != 9 || zip.size() > 10) return zip;
  return digits.substr(0, 5) + "-" + digits.substr(5);
}

// Whether a line without small letters shows it was typed in capitals: it
// has a word of two letters or more besides the codes that are always
// written in capitals.
bool tellsCase(const std::string& line) {
  static const char* const kAlwaysCapitals[] = {"PO", "POB", "POBOX", "RR", "HC", "NE", "NW", "SE", "SW", "US"};
  const std::optional<std::vector<Token>> tokens = words(line);
  if (!tokens) return true;
  for (const Token& t : *tokens) {
    if (t.up.size() < 2 || !std::all_of(t.up.begin(), t.up.end(), isLetter)) continue;
    if (std::none_of(std::begin(kAlwaysCapitals), std::end(kAlwaysCapitals), [&](const char* c) { return t.up == c; }))
      return true;
  }
  return false;
}

}  // namespace

StandardAddress standardizeAddress(const AddressLines& in, const AddressTables& tables, bool upperCase) {
  StandardAddress result{in, AddressVerdict::Unchanged};
  AddressLines& out = result.lines;
  const std::optional<std::vector<Token>> one = words(in.street), two = words(in.street2);
  Line line1, line2;
  const Parse p1 = one ? deliveryLine(*one, tables, line1) : Parse::Bad;
  Parse p2 = Parse::NoMatch;
  if (two && !two->empty()) {
    if (unitOnly(*two, 0, tables, line2)) p2 = Parse::Ok;
    else p2 = deliveryLine(*two, tables, line2);
  }
  const bool unitOnTwo = p2 == Parse::Ok && two && unitOnly(*two, 0, tables, line2);
  const bool delivery1 = p1 == Parse::Ok, delivery2 = p2 == Parse::Ok && !unitOnTwo;
  if (!in.street.empty() && !delivery1 && !delivery2) {
    result.verdict = AddressVerdict::Unparsable;
    return result;
  }
  if (in.street.empty() && !in.street2.empty() && p2 != Parse::Ok) {
    result.verdict = AddressVerdict::Unparsable;
    return result;
  }
  // What was typed in capitals stays in capitals; a line of words always
  // written so (POB 14225, 12 NE 5) tells nothing, and takes the case of
  // the rest of the address: POB 14225 and P.O. Box 14225 come out alike.
  const bool typedSmall = hasLower(in.street) || hasLower(in.street2) || hasLower(in.city);
  auto caps = [&](const std::string& typed) {
    if (upperCase) return true;
    if (hasLower(typed)) return false;
    return tellsCase(typed) || !typedSmall;
  };
  if (delivery1) out.street = written(line1, caps(in.street));
  if (p2 == Parse::Ok) out.street2 = written(line2, caps(in.street2));
  // The city without periods and commas (St. Louis).
  {
    std::string city;
    for (char c : in.city) city += c == '.' || c == ',' ? ' ' : c;
    city = collapsed(city);
    out.city = caps(in.city) ? upperAscii(city) : city;
  }
  if (const std::string code = stateCode(in.state, tables); !code.empty()) out.state = code;
  out.zip = zipPlusFour(in.zip);
  if (!(out == in)) result.verdict = AddressVerdict::Changed;
  return result;
}

std::string standardDeliveryLine(const std::string& street, const std::string& street2, const AddressTables& tables) {
  const std::optional<std::vector<Token>> one = words(street), two = words(street2);
  Line line1, line2, unit1, unit2;
  const bool delivery1 = one && !one->empty() && deliveryLine(*one, tables, line1) == Parse::Ok;
  const bool alone1 = one && unitOnly(*one, 0, tables, unit1);
  const bool alone2 = two && unitOnly(*two, 0, tables, unit2);
  const bool delivery2 = !alone2 && two && !two->empty() && deliveryLine(*two, tables, line2) == Parse::Ok;
  // The unit goes with the delivery line, whichever line it was typed on.
  if (delivery1) {
    if (alone2) line1.insert(line1.end(), unit2.begin(), unit2.end());
    return written(line1, true);
  }
  if (delivery2) {
    if (alone1) line2.insert(line2.end(), unit1.begin(), unit1.end());
    return written(line2, true);
  }
  return {};
}

}  // namespace maintenance
