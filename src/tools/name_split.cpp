/*
 * Splits one free-text name or address into the separate fields a record holds, using word lists
 * and shape tests. splitWholeName first peels off trailing comma groups made of suffixes. It then
 * reads two or more comma groups as "Last, Given" and a single group as "Given Last", taking
 * prefixes from the front and suffixes from the back while always keeping a word for the name
 * itself. splitWholeAddress cuts at commas and line breaks, takes off a trailing country, and
 * tries the US shape before the European one. splitStreetLines merges street lines into two
 * fields.
 */
#include "name_split.h"

#include <algorithm>
#include <vector>

namespace tools {

namespace {

std::string trim(std::string_view s) {
  // Commas count as blank here, so a piece like "Smith," loses its trailing comma too.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// ASCII only: bytes outside A to Z, including every byte of a multibyte UTF-8 sequence, are left
// unchanged.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Cuts only at spaces, tabs and line breaks, and a run of them yields no empty words. Commas stay
// part of a word.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::string w;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!w.empty()) out.push_back(std::move(w));
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  if (!w.empty()) out.push_back(std::move(w));
  return out;
}

std::string join(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
  std::string out;
  // A `to` past the end stops at the last word.
  for (std::size_t i = from; i < to && i < w.size(); ++i) {
    if (!out.empty()) out.push_back(' ');
    out += w[i];
  }
  return out;
}

// The word without dots and commas, lower case: "Dr." and "dr" are one.
std::string bare(const std::string& word) {
  std::string out;
  for (char c : lower(word))
    if (c != '.' && c != ',') out.push_back(c);
  return out;
}

bool isPrefix(const std::string& word) {
  static const char* const kPrefixes[] = {"mr",   "mrs",  "ms",   "miss", "mx",   "dr",   "prof", "rev", "sir",
                                          "hon",  "herr", "frau", "mme",  "mlle", "m",    "sr",   "sra", "srta",
                                          "don",  "dona", "sig",  "sigra", "dhr", "mevr", "fr",   "pr",  "lady",
                                          "lord", "capt", "col",  "gen",  "maj",  "lt",   "dott"};
  // For example, "Dr.", "dr" and "DR" all reduce to "dr" and match.
  const std::string b = bare(word);
  // "M" alone is a French salutation only with its dot ("M."), not an initial.
  if (b == "m") return word == "M.";
  return std::find(std::begin(kPrefixes), std::end(kPrefixes), b) != std::end(kPrefixes);
}

bool isSuffix(const std::string& word) {
  static const char* const kSuffixes[] = {"jr", "sr", "ii", "iii", "iv", "v", "phd", "md", "esq", "dds",
                                          "cpa", "mba", "jun", "sen", "jnr", "snr", "rn", "dvm", "ma", "msc"};
  const std::string b = bare(word);
  // A lone capital V is more often an initial than "the fifth".
  if (b == "v" || b == "ma") return false;
  return std::find(std::begin(kSuffixes), std::end(kSuffixes), b) != std::end(kSuffixes);
}

bool isParticle(const std::string& word) {
  static const char* const kParticles[] = {"van", "von", "der", "den", "de",  "del", "della", "di", "da",  "du",
                                           "la",  "le",  "ten", "ter", "zu",  "dos", "das",   "des", "vom", "zum",
                                           "zur", "af",  "av",  "op",  "het", "'t",  "bin",   "ibn", "al",  "y"};
  // Only in lower case: "De Niro" keeps "De" as a name when it stands first.
  return std::find(std::begin(kParticles), std::end(kParticles), word) != std::end(kParticles);
}

// The first character of a middle name (a UTF-8 sequence kept whole).
std::string initialOf(const std::string& word) {
  if (word.empty()) return {};
  std::size_t n = 1;
  const auto c = static_cast<unsigned char>(word[0]);
  // A lead byte of 0xC0 or above starts a multibyte sequence, and the continuation bytes
  // (10xxxxxx) that follow are taken with it. A two-byte letter therefore gives a two-byte
  // initial.
  if (c >= 0xC0) {
    while (n < word.size() && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80) ++n;
  }
  return word.substr(0, n);
}

// Given and middle names, and any particles trailing them ("Jan van der" of
// "Berg, Jan van der"), which belong to the last name.
void givenNames(std::vector<std::string> w, NameParts& parts) {
  std::vector<std::string> particles;
  // One word always stays as the given name: for "Berg, van", w is {"van"}, the loop never runs,
  // and "van" becomes the first name.
  while (w.size() > 1 && isParticle(w.back())) {
    particles.insert(particles.begin(), w.back());
    w.pop_back();
  }
  // For example, "Berg, Jan van der" gives particles {"van", "der"}, and the last name becomes
  // "van der Berg".
  if (!particles.empty()) parts.last = join(particles, 0, particles.size()) + " " + parts.last;
  if (w.empty()) return;
  parts.first = w[0];
  // Only the second word's initial is kept; a third or later given word is dropped.
  if (w.size() > 1) parts.middle = initialOf(w[1]);
}

}  // namespace

NameParts splitWholeName(std::string_view name) {
  NameParts parts;
  std::string text = trim(name);
  if (text.empty()) return parts;

  // "Smith, John" and "Smith, John, Jr."; "O'Neil, Jr." is not a comma form.
  std::vector<std::string> commaParts;
  {
    std::size_t b = 0;
    for (;;) {
      const std::size_t e = text.find(',', b);
      // Empty pieces, such as the one between two adjacent commas, are dropped.
      std::string piece = trim(std::string_view(text).substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (!piece.empty()) commaParts.push_back(piece);
      if (e == std::string::npos) break;
      b = e + 1;
    }
  }
  std::vector<std::string> suffixes;
  // At least one group always remains. "Smith, John, Jr." ends as groups {Smith, John} with suffix
  // "Jr.". "O'Neil, Jr." ends as the single group {O'Neil}, so it falls through to the plain form
  // below.
  while (commaParts.size() > 1) {
    const std::vector<std::string> w = words(commaParts.back());
    if (w.empty() || !std::all_of(w.begin(), w.end(), isSuffix)) break;
    suffixes.insert(suffixes.begin(), commaParts.back());
    commaParts.pop_back();
  }

  // The first group is the last name. The words of the remaining groups are pooled to supply
  // prefixes, given names and suffixes.
  if (commaParts.size() >= 2) {
    std::vector<std::string> rest = words(commaParts[1]);
    for (std::size_t i = 2; i < commaParts.size(); ++i)
      for (std::string& w : words(commaParts[i])) rest.push_back(std::move(w));
    std::size_t p = 0;
    std::vector<std::string> prefixes;
    while (p < rest.size() && rest.size() - p > 1 && isPrefix(rest[p])) prefixes.push_back(rest[p++]);
    // Suffixes follow the same rule: at least one word is left after the prefixes.
    while (rest.size() > p + 1 && isSuffix(rest.back())) {
      suffixes.insert(suffixes.begin(), rest.back());
      rest.pop_back();
    }
    parts.prefix = join(prefixes, 0, prefixes.size());
    parts.last = commaParts[0];
    givenNames(std::vector<std::string>(rest.begin() + std::ptrdiff_t(p), rest.end()), parts);
    parts.suffix = join(suffixes, 0, suffixes.size());
    return parts;
  }

  std::vector<std::string> w = words(commaParts.empty() ? text : commaParts[0]);
  std::size_t b = 0, e = w.size();
  std::vector<std::string> prefixes;
  while (b < e && e - b > 1 && isPrefix(w[b])) prefixes.push_back(w[b++]);
  while (e > b + 1 && isSuffix(w[e - 1])) suffixes.insert(suffixes.begin(), w[--e]);
  parts.prefix = join(prefixes, 0, prefixes.size());
  parts.suffix = join(suffixes, 0, suffixes.size());
  // For example, "Dr. Smith" gives prefix "Dr." and last name "Smith".
  if (e - b == 1) {
    parts.last = w[b];
    return parts;
  }
  // "van der Berg": a name that starts with a particle is a last name alone.
  if (isParticle(w[b])) {
    parts.last = join(w, b, e);
    return parts;
  }
  // The last name defaults to the final word, but the first particle after the first word starts
  // it instead. "Ludwig van Beethoven" gives last name "van Beethoven" and no middle. "Anna Maria
  // de la Cruz" gives middle "M" and last name "de la Cruz".
  std::size_t lastStart = e - 1;
  for (std::size_t i = b + 1; i < e - 1; ++i)
    if (isParticle(w[i])) {
      lastStart = i;
      break;
    }
  parts.first = w[b];
  // Words between the middle name and the last name are lost: "A B C D" gives first "A", middle
  // "B" and last "D", dropping "C".
  if (lastStart > b + 1) parts.middle = initialOf(w[b + 1]);
  parts.last = join(w, lastStart, e);
  return parts;
}

namespace {

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isUpperLetters(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// 12345 or 12345-6789.
bool isUsZip(std::string_view s) {
  if (s.size() == 5) return allDigits(s);
  return s.size() == 10 && allDigits(s.substr(0, 5)) && s[5] == '-' && allDigits(s.substr(6));
}

// Any two capital letters pass; there is no list of states.
bool isUsState(std::string_view s) { return s.size() == 2 && isUpperLetters(s); }

bool isCountry(const std::string& part) {
  static const char* const kCountries[] = {
      "us", "usa", "u.s.a.", "u.s.", "united states", "united states of america", "canada", "germany", "deutschland",
      "brd", "france", "frankreich", "espana", "spain", "italia", "italy", "nederland", "netherlands", "the netherlands",
      "belgium", "belgie", "belgique", "osterreich", "austria", "schweiz", "suisse", "switzerland", "uk",
      "united kingdom", "great britain", "england", "ireland", "denmark", "danmark", "sweden", "sverige", "norway",
      "norge", "poland", "polska", "portugal", "luxembourg", "de", "fr", "nl", "it", "es", "at", "ch", "be"};
  std::string l = lower(part);
  if (l.rfind("\xC3\xB6", 0) == 0) l = "o" + l.substr(2);  // Österreich
  for (const char* c : kCountries)
    if (l == c) return true;
  return false;
}

// "10115 Berlin", "D-10115 Berlin", "1012 AB Amsterdam", "75001 Paris".
bool europeanCityLine(const std::string& part, std::string& zip, std::string& city) {
  const std::vector<std::string> w = words(part);
  if (w.size() < 2) return false;
  std::string code = w[0];
  std::size_t dash = code.find('-');
  // Capitals before a dash in position 1 or 2 are taken off the code, so "D-10115" becomes
  // "10115".
  if (dash != std::string::npos && dash <= 2 && isUpperLetters(code.substr(0, dash))) code = code.substr(dash + 1);
  if (!allDigits(code) || code.size() < 4 || code.size() > 5) return false;
  std::size_t cityFrom = 1;
  // Four digits followed by two capitals form a Dutch code: "1012 AB Amsterdam" gives zip "1012
  // AB" and city "Amsterdam". A third word is required so that a city remains.
  if (code.size() == 4 && w.size() >= 3 && w[1].size() == 2 && isUpperLetters(w[1])) cityFrom = 2;  // Dutch
  zip = cityFrom == 2 ? code + " " + w[1] : code;
  city = join(w, cityFrom, w.size());
  return !city.empty();
}

void streetLines(const std::vector<std::string>& parts, std::size_t count, AddressParts& out) {
  // For example, with count 3 and pieces {"1 Main St", "Apt 2", "Suite 3"}, street is "1 Main St"
  // and street2 is "Apt 2, Suite 3".
  if (count >= 1) out.street = parts[0];
  std::string second;
  for (std::size_t i = 1; i < count; ++i) second += (second.empty() ? "" : ", ") + parts[i];
  out.street2 = second;
}

}  // namespace

AddressParts splitWholeAddress(std::string_view address) {
  AddressParts out;
  std::vector<std::string> parts;
  {
    std::string piece;
    for (char c : address) {
      // Commas and line breaks both cut, and empty pieces are dropped.
      if (c == ',' || c == '\n' || c == '\r') {
        std::string t = trim(piece);
        if (!t.empty()) parts.push_back(t);
        piece.clear();
      } else {
        piece.push_back(c);
      }
    }
    std::string t = trim(piece);
    if (!t.empty()) parts.push_back(t);
  }
  // With fewer than two pieces nothing is set and ok stays false.
  if (parts.size() < 2) return out;
  std::size_t n = parts.size();
  std::string country;
  // The country is removed only when at least two pieces remain afterwards, so "Paris, France"
  // keeps both pieces.
  if (n >= 3 && isCountry(parts[n - 1])) country = parts[--n];

  // US: "..., City, ST 12345", "..., City, ST, 12345", "..., City, ST".
  {
    const std::vector<std::string> lastWords = words(parts[n - 1]);
    std::string state, zip;
    std::size_t cityAt = 0;
    bool found = false;
    // For example, "1600 Amphitheatre Pkwy, Mountain View CA 94043" gives zip 94043 and state CA.
    // The last piece is rewritten to "Mountain View" as the city, and the street is "1600
    // Amphitheatre Pkwy".
    if (lastWords.size() >= 2 && isUsZip(lastWords.back()) && isUsState(lastWords[lastWords.size() - 2])) {
      zip = lastWords.back();
      state = lastWords[lastWords.size() - 2];
      if (lastWords.size() > 2) {
        // "Mountain View CA 94043" without a comma before the state.
        parts[n - 1] = join(lastWords, 0, lastWords.size() - 2);
        cityAt = n - 1;
      } else {
        cityAt = n - 2;
      }
      found = n >= 2;
    } else if (n >= 3 && isUsZip(parts[n - 1]) && isUsState(parts[n - 2])) {
      zip = parts[n - 1];
      state = parts[n - 2];
      cityAt = n - 3;
      found = true;
    } else if (n >= 3 && isUsState(parts[n - 1])) {
      state = parts[n - 1];
      cityAt = n - 2;
      found = true;
    }
    // A piece must come before the city. "Springfield, IL 62701" yields cityAt 0, so it fails here
    // and also fails the European test, leaving ok false.
    if (found && cityAt >= 1) {
      out.ok = true;
      out.city = parts[cityAt];
      out.state = state;
      out.zip = zip;
      out.country = country;
      streetLines(parts, cityAt, out);
      return out;
    }
  }
  // Europe: "street, 12345 City[, country]".
  for (std::size_t i = n; i-- > 1;) {
    std::string zip, city;
    if (europeanCityLine(parts[i], zip, city)) {
      out.ok = true;
      out.zip = zip;
      out.city = city;
      out.country = country;
      // A piece after the city line replaces any country removed earlier. For "Hauptstr. 1, 10115
      // Berlin, Germany", "Germany" is stripped first and kept, since nothing follows the city
      // line.
      if (i + 1 < n) out.country = parts[i + 1];
      streetLines(parts, i, out);
      return out;
    }
  }
  // No recognised shape: every field stays empty and ok stays false.
  return out;
}

StreetLines splitStreetLines(std::string_view street, std::string_view more) {
  // The lines of a text, blank ones dropped.
  auto linesOf = [](std::string_view text, std::vector<std::string>& lines) {
    for (std::size_t b = 0;;) {
      const std::size_t e = text.find_first_of("\r\n", b);
      const std::string_view line = text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
      // Lines holding only spaces and tabs are dropped; every other line is trimmed of spaces and
      // tabs at both ends.
      if (const std::size_t from = line.find_first_not_of(" \t"); from != std::string_view::npos)
        lines.emplace_back(line.substr(from, line.find_last_not_of(" \t") + 1 - from));
      if (e == std::string_view::npos) break;
      b = e + 1;
    }
  };
  std::vector<std::string> lines;
  linesOf(street, lines);
  StreetLines out;
  if (!lines.empty()) {
    // The first non-blank line of `street` becomes street, and the rest of its lines plus all of
    // `more`'s are joined into street2. For example, "1 Main St\nApt 2" and "Bldg C" give street2
    // "Apt 2, Bldg C". When `street` is blank, `more`'s lines all go to street2.
    out.street = lines.front();
    lines.erase(lines.begin());
  }
  linesOf(more, lines);
  for (const std::string& line : lines) out.street2 += (out.street2.empty() ? "" : ", ") + line;
  return out;
}

}  // namespace tools
