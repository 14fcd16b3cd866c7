/*
 * Reads vCard text into rows of 22 values in kVCardColumns order, and writes one record back as a
 * 3.0 card. Physical lines come either from VCardReader (a buffered FILE, reading stops at a NUL
 * byte) or from the lambda in readVCards (a string, turned from UTF-16 into UTF-8 first). joinNext
 * unfolds them into property lines, through VCardReader::line or Unfolder, which both hold one
 * line read ahead. nextCard groups the lines between BEGIN:VCARD and END:VCARD, takeProperty fills
 * a fresh CardState per card, and finishCard settles the street lines and whether the card names a
 * person or an organisation. The damaged count and the passedOver list are shared by all cards of
 * one read.
 */
#include "vcard.h"

#include <algorithm>
#include <cstring>

#include "name_split.h"

namespace tools {

namespace {

// Indexes into vectors sized by kVCardColumns.size(); the order must stay that of kVCardColumns
// and kVCardFields, or values land in the wrong columns.
enum Column {
  kLast, kFirst, kMiddle, kPrefix, kFull, kTitle, kOrg, kStreet, kStreet2, kCity, kState, kZip, kCountry,
  kPhone1, kPhone2, kFax, kEmail, kCodes, kComment1, kComment2, kDate, kNote
};

// Only ASCII letters change, so bytes of UTF-8 sequences pass untouched and property names compare
// without any locale.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// Covers code points below 0x10000 in one to three bytes; utf16ToUtf8 writes the four-byte form
// itself. Example: 0xE9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// Windows-1252 (a superset of ISO-8859-1's printable range) to UTF-8.
std::string fromWindows1252(std::string_view s) {
  static const uint16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  // Only bytes 0x80..0x9F are looked up, at index c - 0x80; every other byte is taken as the code
  // point of the same number, so 0xE9 becomes U+00E9.
  for (unsigned char c : s) appendUtf8(out, c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c);
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "=" and two hex digits become one byte ("=C3=A9" gives 0xC3 0xA9); an "=" without two hex digits
// after it is kept as it is. Soft line breaks are already removed by joinNext.
std::string decodeQuotedPrintable(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size()) {
      int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(char(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// "\n" or "\N" becomes a line break, and any other escaped character stands for itself ("\," gives
// ","). A backslash that ends the value is kept.
std::string unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      char n = value[++i];
      out.push_back(n == 'n' || n == 'N' ? '\n' : n);
    } else {
      out.push_back(value[i]);
    }
  }
  return out;
}

// Splits at unescaped `sep`; the pieces keep their escapes.
std::vector<std::string> rawComponents(std::string_view value, char sep) {
  // Starts with one empty piece, so an empty value gives one piece and "a;;b" three. An escaped
  // pair is copied whole, so "\;" never splits.
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      out.back().push_back(c);
      out.back().push_back(value[++i]);
    } else if (c == sep) {
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

// Splits at unescaped `sep` and unescapes each piece.
std::vector<std::string> components(std::string_view value, char sep) {
  std::vector<std::string> out = rawComponents(value, sep);
  for (std::string& piece : out) piece = unescape(piece);
  return out;
}

// Drops spaces, tabs, CR and LF at both ends only.
std::string trimmed(std::string s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && blank(s[b])) ++b;
  return s.substr(b);
}

// One card being read. The have* flags decide whether a later property of the same kind may
// replace one already taken.
struct CardState {
  std::vector<std::string> values = std::vector<std::string>(kVCardColumns.size());
  bool haveName = false, haveAddress = false, haveEmail = false;
  bool preferredAddress = false, preferredEmail = false;  // marked PREF: no later one replaces it
  bool organisation = false;                             // KIND:org
  bool version21 = false;                                // VERSION:2.1, which has no lists of values
  // The address taken: its street as the card holds it (escapes kept: in
  // 3.0 and 4.0 a comma separates its lines), its extended address and PO box.
  std::string street, extended, poBox;
  int phones = 0;
  // The same list for every card of one read, so a name is listed once for the whole file; null
  // when the caller wants no list.
  std::vector<std::string>* passedOver = nullptr;  // what the cards hold that is not imported
};

// A property the record has no room for, named once for the whole file.
void passOver(CardState& card, const std::string& what) {
  // The linear search keeps each entry once, in the order first met.
  if (!card.passedOver) return;
  if (std::find(card.passedOver->begin(), card.passedOver->end(), what) == card.passedOver->end())
    card.passedOver->push_back(what);
}

// Properties that hold nothing a user would miss (the card's own bookkeeping,
// and the address label, which repeats the ADR taken).
bool bookkeeping(const std::string& name) {
  // Names are compared after upper(), so the uppercase spellings here match any case in the file.
  static const char* const names[] = {"VERSION", "PRODID", "REV", "UID", "SOURCE", "NAME", "PROFILE",
                                      "CLIENTPIDMAP", "LABEL", "SORT-STRING", "X-ABUID", "KIND", "FN"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// The kinds a property names ("TEL;TYPE=CELL,VOICE" -> "CELL"), for the user.
std::string kindsOf(const std::vector<std::string>& params) {
  // params[0] is the property name and is skipped. A "TYPE=" value and a bare 2.1 parameter are
  // split at commas; other "X=Y" parameters are ignored. Example: TEL;TYPE=CELL,VOICE gives
  // "CELL", since VOICE is dropped.
  std::string out;
  for (std::size_t i = 1; i < params.size(); ++i) {
    std::string p = params[i];
    if (p.rfind("TYPE=", 0) == 0) p = p.substr(5);
    else if (p.find('=') != std::string::npos) continue;
    std::size_t b = 0;
    for (;;) {
      const std::size_t e = p.find(',', b);
      std::string kind = p.substr(b, e == std::string::npos ? std::string::npos : e - b);
      kind.erase(std::remove(kind.begin(), kind.end(), '"'), kind.end());
      if (!kind.empty() && kind != "PREF" && kind != "VOICE" && kind != "INTERNET" && out.find(kind) == std::string::npos)
        out += (out.empty() ? "" : " ") + kind;
      if (e == std::string::npos) break;
      b = e + 1;
    }
  }
  return out;
}

// One unfolded property line into the card.
void takeProperty(const std::string& text, CardState& card) {
  // The name and parameters end at the first colon outside a quoted parameter.
  std::size_t colon = std::string::npos;
  // A colon inside a quoted parameter value does not end the head.
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  // A line without a colon is no property and is ignored.
  if (colon == std::string::npos) return;
  // Only the head is uppercased, so names and parameters match in any case while the value keeps
  // its own.
  std::string head = upper(std::string_view(text).substr(0, colon));
  std::string_view raw = std::string_view(text).substr(colon + 1);
  std::vector<std::string> params;
  {
    std::size_t b = 0;
    for (;;) {
      std::size_t e = head.find(';', b);
      params.push_back(head.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
      b = e + 1;
    }
  }
  std::string name = params.front();
  // A group prefix is dropped: "ITEM1.EMAIL" is read as "EMAIL".
  if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  bool qp = false, latin = false, fax = false, preferred = false;
  for (std::size_t i = 1; i < params.size(); ++i) {
    const std::string& p = params[i];
    // PREF (2.1), TYPE=...,PREF (3.0), PREF=1 (4.0)
    if (p == "PREF" || p.rfind("PREF=", 0) == 0 || (p.rfind("TYPE=", 0) == 0 && p.find("PREF") != std::string::npos))
      preferred = true;
    if (p == "QUOTED-PRINTABLE" || p == "ENCODING=QUOTED-PRINTABLE") qp = true;
    if (p.rfind("CHARSET=", 0) == 0 && p != "CHARSET=UTF-8" && p != "CHARSET=\"UTF-8\"") latin = true;
    if (p.find("FAX") != std::string::npos) fax = true;
  }
  // Quoted-printable is decoded before the charset, since the encoding hides the very bytes the
  // charset names.
  std::string value = qp ? decodeQuotedPrintable(raw) : std::string(raw);
  if (latin) value = fromWindows1252(value);
  auto& v = card.values;
  const std::string kinds = kindsOf(params);
  const std::string labelled = kinds.empty() ? name : name + " " + kinds;
  // The address is listed when it will not replace the one taken: one was taken and either that
  // one was preferred or this one is not. A plain first ADR followed by ADR;PREF is not listed;
  // the second replaces the first.
  if (name == "ADR" && card.haveAddress && (card.preferredAddress || !preferred)) passOver(card, "a second address (" + labelled + ")");
  if (name == "EMAIL" && card.haveEmail && (card.preferredEmail || !preferred)) passOver(card, "a second e-mail (" + labelled + ")");
  // Only the first N is taken; a later N falls through every branch without being listed. resize
  // gives "Smith;John" empty middle and prefix.
  if (name == "N" && !card.haveName) {
    auto parts = components(value, ';');
    parts.resize(5);
    v[kLast] = trimmed(parts[0]);
    v[kFirst] = trimmed(parts[1]);
    v[kMiddle] = trimmed(parts[2]);
    v[kPrefix] = trimmed(parts[3]);
    card.haveName = true;
  } else if (name == "VERSION") {
    // Kept for finishCard, since VERSION may come after ADR.
    card.version21 = trimmed(value) == "2.1";
  } else if (name == "KIND") {
    card.organisation = upper(trimmed(unescape(value))) == "ORG";
  } else if (name == "FN") {
    v[kFull] = trimmed(unescape(value));
  } else if (name == "ORG") {
    // Only the organisation name, the part before the first unescaped ';', is kept.
    v[kOrg] = trimmed(components(value, ';').front());
  } else if (name == "TITLE") {
    v[kTitle] = trimmed(unescape(value));
  } else if (name == "ADR" && !card.preferredAddress && (!card.haveAddress || preferred)) {
    // The first address, unless a later one is marked as the preferred one.
    auto escaped = rawComponents(value, ';');
    escaped.resize(7);
    std::vector<std::string> parts;
    for (const std::string& part : escaped) parts.push_back(unescape(part));
    bool empty = true;
    for (const std::string& part : parts) empty = empty && trimmed(part).empty();
    // An ADR of blanks only is skipped and does not count as the address taken.
    if (empty) return;
    // The street's lines are known once the card's version is (it may come last).
    card.street = escaped[2];
    card.extended = parts[1];
    card.poBox = trimmed(parts[0]);
    v[kCity] = trimmed(parts[3]);
    v[kState] = trimmed(parts[4]);
    v[kZip] = trimmed(parts[5]);
    v[kCountry] = trimmed(parts[6]);
    card.haveAddress = true;
    card.preferredAddress = preferred;
  } else if (name == "TEL") {
    std::string number = trimmed(unescape(value));
    // A "tel:" URI prefix, in any case, is removed.
    if (upper(number.substr(0, 4)) == "TEL:") number = number.substr(4);
    // A TEL with FAX in any parameter is the fax; the first one is kept.
    if (fax) {
      if (v[kFax].empty()) v[kFax] = number;
      else passOver(card, "a second fax (" + labelled + ")");
    } else if (card.phones < 2) {
      // The first two other numbers fill Phone 1 and Phone 2 in the order read.
      v[card.phones++ == 0 ? kPhone1 : kPhone2] = number;
    } else {
      passOver(card, "a phone after the first two (" + labelled + ")");
    }
  } else if (name == "EMAIL" && !card.preferredEmail && (!card.haveEmail || preferred)) {
    v[kEmail] = trimmed(unescape(value));
    card.haveEmail = true;
    card.preferredEmail = preferred;
  } else if (name == "NOTE") {
    // Note and the X-QUILLVANE text values are not trimmed, so line breaks and leading blanks
    // survive.
    v[kNote] = unescape(value);
  } else if (name == "X-QUILLVANE-CODES") {
    v[kCodes] = unescape(value);
  } else if (name == "X-QUILLVANE-USER1") {
    v[kComment1] = unescape(value);
  } else if (name == "X-QUILLVANE-USER2") {
    v[kComment2] = unescape(value);
  } else if (name == "X-QUILLVANE-DATE") {
    v[kDate] = trimmed(unescape(value));
  } else if (name != "N" && name != "ADR" && name != "EMAIL" && !bookkeeping(name) && !trimmed(std::string(raw)).empty()) {
    passOver(card, name);
  }
}

// Runs at END:VCARD, when every property, VERSION included, has been read.
void finishCard(CardState& card) {
  auto& v = card.values;
  if (card.haveAddress) {
    // A street of several lines, as every import takes one: the first line,
    // then the others and the extended address as the second.
    std::string lines;
    // A 2.1 street is one value; a 3.0 or 4.0 street splits at unescaped commas. Example: "Hall
    // 3,Main St 1" gives "Hall 3\nMain St 1\n" for splitStreetLines.
    for (const std::string& line : card.version21 ? std::vector<std::string>{unescape(card.street)}
                                                  : components(card.street, ','))
      lines += line + "\n";
    StreetLines street = splitStreetLines(lines, card.extended);
    // The PO box stands in only when the split leaves no street.
    if (street.street.empty()) street.street = card.poBox;
    v[kStreet] = street.street;
    v[kStreet2] = street.street2;
  }
  // An organisation's card names the organisation, not a person: its
  // formatted name (often the organisation's name again) is no person's
  // name. A card with an ORG and no N is one when its formatted name is
  // the organisation's, or missing.
  const bool sameAsOrg = upper(trimmed(v[kFull])) == upper(trimmed(v[kOrg]));
  // Example: ORG:Acme, FN:ACME and no N match without regard to case, so the name columns are
  // cleared and the organisation kept. KIND:org with no ORG moves the formatted name into the
  // organisation.
  if (card.organisation || (!card.haveName && !v[kOrg].empty() && (v[kFull].empty() || sameAsOrg))) {
    if (v[kOrg].empty()) v[kOrg] = v[kFull];
    for (int c : {kLast, kFirst, kMiddle, kPrefix, kFull}) v[std::size_t(c)].clear();
    return;
  }
  // A card without N (allowed from version 4.0): the formatted name's last
  // word is the last name.
  if (!card.haveName && !v[kFull].empty()) {
    // "Anna Maria Berg" gives last "Berg", first "Anna Maria"; a single word becomes the last
    // name.
    std::size_t sp = v[kFull].rfind(' ');
    if (sp == std::string::npos) {
      v[kLast] = v[kFull];
    } else {
      v[kLast] = v[kFull].substr(sp + 1);
      v[kFirst] = trimmed(v[kFull].substr(0, sp));
    }
  }
}

// Whether `next` continues `line`: folded (starts with a blank) or after a
// quoted-printable soft break (vCard 2.1: the line ends in "="). Appends it then.
bool joinNext(std::string& line, const std::string& next) {
  // The leading blank of a folded line is dropped, and the joined line is cut at kMaxVCardLine.
  if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
    if (line.size() < kMaxVCardLine) line.append(next, 1, kMaxVCardLine - line.size());
    return true;
  }
  // A soft break never takes in the end of the card.
  const std::string key = next.size() <= 16 ? upper(trimmed(next)) : std::string();
  if (key == "END:VCARD" || key == "BEGIN:VCARD") return false;
  // A soft break needs a trailing "=" and QUOTED-PRINTABLE in the head before the first colon; the
  // "=" is removed and the next line is joined whole.
  if (!line.empty() && line.back() == '=' &&
      upper(line.substr(0, line.find(':'))).find("QUOTED-PRINTABLE") != std::string::npos) {
    line.pop_back();
    if (line.size() < kMaxVCardLine) line.append(next, 0, kMaxVCardLine - line.size());
    return true;
  }
  return false;
}

// Unfolds the physical lines of a text into property lines.
template <typename Physical>
class Unfolder {
 public:
  explicit Unfolder(Physical physical) : physical_(physical) {}
  bool line(std::string& out) {
    out.clear();
    // ahead_ holds the line read too far by the last call; have_ tells whether it is still unused.
    if (!have_ && !physical_(ahead_)) return false;
    have_ = false;
    out.swap(ahead_);
    // Reads on until a line does not continue; that line waits in ahead_ for the next call.
    while (physical_(ahead_)) {
      if (!joinNext(out, ahead_)) {
        have_ = true;
        break;
      }
    }
    return true;
  }

 private:
  Physical physical_;
  std::string ahead_;
  bool have_ = false;
};

// Returns one card per call and sets values only on true. Example: "foo", BEGIN, FN:A, BEGIN,
// FN:B, END gives the card B and raises damaged by 2.
template <typename LineSource>
bool nextCard(LineSource& lines, std::vector<std::string>& values, std::size_t& damaged,
              std::vector<std::string>* passedOver) {
  std::string text;
  CardState card;
  bool inCard = false;
  while (lines.line(text)) {
    std::string key = upper(trimmed(text));
    if (key == "BEGIN:VCARD") {
      if (inCard) ++damaged;  // a card that never ended: start again
      // A fresh CardState has no list, so the shared one is attached again.
      card = CardState();
      card.passedOver = passedOver;
      inCard = true;
    } else if (key == "END:VCARD") {
      if (!inCard) {
        ++damaged;
        continue;
      }
      finishCard(card);
      values = std::move(card.values);
      return true;
    } else if (inCard) {
      // The markers are matched on the uppercased key, but takeProperty gets the line as read.
      takeProperty(text, card);
    } else if (!key.empty()) {
      ++damaged;
    }
  }
  // A card cut short where a NUL byte ended the reading is told as that, not as damaged.
  bool cutByNul = false;
  // Only a source with nulLine(), VCardReader, can report a cut; Unfolder has none, so cutByNul
  // stays false for readVCards.
  if constexpr (requires { lines.nulLine(); }) cutByNul = lines.nulLine() != 0;
  if (inCard && !cutByNul) ++damaged;
  return false;
}

}  // namespace

// FF FE is the little-endian byte-order mark, FE FF the big-endian one.
bool isUtf16(std::string_view start) {
  return start.size() >= 2 && ((start[0] == '\xFF' && start[1] == '\xFE') || (start[0] == '\xFE' && start[1] == '\xFF'));
}

std::string utf16ToUtf8(std::string_view text) {
  if (!isUtf16(text)) return std::string(text);
  const bool little = text[0] == '\xFF';
  std::string out;
  out.reserve(text.size() / 2 + 16);
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
    return little ? uint32_t(a | (b << 8)) : uint32_t((a << 8) | b);
  };
  // Starts after the mark; a last odd byte is ignored.
  for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
    uint32_t cp = unit(i);
    // A high surrogate and a low one form one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < text.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (cp < 0x10000) {
      appendUtf8(out, cp);
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Returns the next byte without taking it, refilling 64 KiB when the buffer is used up. A
// zero-length read sets eof_, and error_ tells a stdio error from the end.
int VCardReader::peekByte() {
  if (pos_ >= buffer_.size()) {
    if (eof_) return EOF;
    buffer_.resize(1 << 16);
    std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    buffer_.resize(n);
    pos_ = 0;
    if (n == 0) {
      eof_ = true;
      error_ = std::ferror(in_) != 0;
      return EOF;
    }
  }
  return static_cast<unsigned char>(buffer_[pos_]);
}

// Searches the buffer for '\n' with memchr chunk by chunk, so a line spanning refills is assembled
// across them.
bool VCardReader::physical(std::string& out) {
  out.clear();
  // After a NUL byte, no further line is returned.
  if (nulLine_ || peekByte() == EOF) return false;
  ++physicalLines_;
  for (;;) {
    if (peekByte() == EOF) break;
    const char* begin = buffer_.data() + pos_;
    const std::size_t avail = buffer_.size() - pos_;
    const char* nl = static_cast<const char*>(std::memchr(begin, '\n', avail));
    const std::size_t take = nl ? std::size_t(nl - begin) : avail;
    if (std::memchr(begin, '\0', take)) {
      // Nothing from here on is taken: a NUL never belongs to a name or an address.
      nulLine_ = physicalLines_;
      out.clear();
      return false;
    }
    // Bytes beyond kMaxVCardLine are still consumed but not kept.
    if (out.size() < kMaxVCardLine) out.append(begin, std::min(take, kMaxVCardLine - out.size()));
    pos_ += take;
    consumed_ += take;
    if (nl) {
      ++pos_;
      ++consumed_;
      break;
    }
  }
  // The UTF-8 byte-order mark is removed only from the first line.
  if (firstLine_ && out.rfind("\xEF\xBB\xBF", 0) == 0) out.erase(0, 3);
  firstLine_ = false;
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

// Same lookahead as Unfolder::line: pending_ holds the line that ended the last unfolding.
bool VCardReader::line(std::string& out) {
  out.clear();
  if (!havePending_ && !physical(pending_)) return false;
  havePending_ = false;
  out.swap(pending_);
  while (physical(pending_)) {
    if (!joinNext(out, pending_)) {
      havePending_ = true;
      break;
    }
  }
  return true;
}

// The reader is its own line source, so nextCard can see nulLine().
bool VCardReader::next(std::vector<std::string>& values) { return nextCard(*this, values, damaged_, &passedOver_); }

std::vector<std::vector<std::string>> readVCards(std::string_view input, std::size_t* damaged,
                                                 std::vector<std::string>* passedOver) {
  // UTF-16 text is converted once; other text is read in place through the view.
  const std::string converted = isUtf16(input) ? utf16ToUtf8(input) : std::string();
  const std::string_view text = converted.empty() ? input : std::string_view(converted);
  std::size_t pos = 0;
  auto physical = [&](std::string& out) {
    if (pos >= text.size()) return false;
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    // A long line is cut, and pos then moves past its newline, so the rest of that line is
    // dropped.
    out.assign(text.substr(pos, std::min(nl - pos, kMaxVCardLine)));
    if (pos == 0 && out.rfind("\xEF\xBB\xBF", 0) == 0) out.erase(0, 3);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    pos = nl + 1;
    return true;
  };
  Unfolder<decltype(physical)> lines(physical);
  std::vector<std::vector<std::string>> cards;
  std::vector<std::string> values;
  std::size_t bad = 0;
  while (nextCard(lines, values, bad, passedOver)) cards.push_back(values);
  if (damaged) *damaged = bad;
  return cards;
}

// CR LF, a lone CR and LF each become "\n": "a,b\r\nc" gives "a\,b\nc".
std::string escapeVCardText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' || c == ',' || c == ';') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

namespace {

// Folds a content line at 75 octets, never inside a UTF-8 sequence.
void putLine(std::string& out, const std::string& line) {
  std::size_t start = 0;
  std::size_t limit = 75;
  // The first segment holds 75 octets and each later one 74, since its leading blank counts.
  // Example: an 80-byte ASCII line gives 75 octets, CR LF, a blank, then 5.
  while (line.size() - start > limit) {
    std::size_t cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, start, cut - start);
    out += "\r\n ";
    start = cut;
    limit = 74;  // the leading blank counts
  }
  out.append(line, start, std::string::npos);
  out += "\r\n";
}

}  // namespace

void fillVCardFullName(std::vector<std::string>& values) {
  values.resize(kVCardColumns.size());
  // "John", "" and "Smith" give "John" then "John Smith"; all empty gives an empty full name.
  std::string first = values[kFirst] + " " + values[kMiddle];
  while (!first.empty() && first.back() == ' ') first.pop_back();
  std::string full = first + " " + values[kLast];
  const std::size_t b = full.find_first_not_of(' ');
  values[kFull] = b == std::string::npos ? std::string() : full.substr(b);
  while (!values[kFull].empty() && values[kFull].back() == ' ') values[kFull].pop_back();
}

std::string addressVCard(const std::function<std::string(const char* field)>& field) {
  std::vector<std::string> values(kVCardColumns.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (kVCardFields[i]) values[i] = field(kVCardFields[i]);
  fillVCardFullName(values);
  return writeVCard(values);
}

std::string writeVCard(const std::vector<std::string>& in) {
  // A copy resized to all columns, so a shorter input reads as empty values.
  std::vector<std::string> v = in;
  v.resize(kVCardColumns.size());
  auto e = [&](int c) { return escapeVCardText(v[std::size_t(c)]); };
  std::string out;
  putLine(out, "BEGIN:VCARD");
  putLine(out, "VERSION:3.0");
  // N is always written, even empty, with an empty suffix last.
  putLine(out, "N:" + e(kLast) + ";" + e(kFirst) + ";" + e(kMiddle) + ";" + e(kPrefix) + ";");
  // FN falls back to the organisation when there is no full name.
  putLine(out, "FN:" + (v[kFull].empty() ? e(kOrg) : e(kFull)));
  if (!v[kOrg].empty()) putLine(out, "ORG:" + e(kOrg));
  if (!v[kTitle].empty()) putLine(out, "TITLE:" + e(kTitle));
  // Written as empty PO box, then Address 2 as the extended address and Address 1 as the street.
  if (!(v[kStreet].empty() && v[kStreet2].empty() && v[kCity].empty() && v[kState].empty() && v[kZip].empty() &&
        v[kCountry].empty()))
    putLine(out, "ADR;TYPE=WORK:;" + e(kStreet2) + ";" + e(kStreet) + ";" + e(kCity) + ";" + e(kState) + ";" + e(kZip) +
                     ";" + e(kCountry));
  // The first voice number read back is the first phone, so an empty first
  // phone keeps its place when there is a second.
  if (!v[kPhone1].empty() || !v[kPhone2].empty()) putLine(out, "TEL;TYPE=VOICE:" + e(kPhone1));
  if (!v[kPhone2].empty()) putLine(out, "TEL;TYPE=VOICE:" + e(kPhone2));
  if (!v[kFax].empty()) putLine(out, "TEL;TYPE=FAX:" + e(kFax));
  if (!v[kEmail].empty()) putLine(out, "EMAIL;TYPE=INTERNET:" + e(kEmail));
  if (!v[kNote].empty()) putLine(out, "NOTE:" + e(kNote));
  // These X-QUILLVANE lines carry the fields vCard has no property for, and takeProperty reads
  // them back into the same columns.
  if (!v[kCodes].empty()) putLine(out, "X-QUILLVANE-CODES:" + e(kCodes));
  if (!v[kComment1].empty()) putLine(out, "X-QUILLVANE-USER1:" + e(kComment1));
  if (!v[kComment2].empty()) putLine(out, "X-QUILLVANE-USER2:" + e(kComment2));
  if (!v[kDate].empty()) putLine(out, "X-QUILLVANE-DATE:" + e(kDate));
  putLine(out, "END:VCARD");
  return out;
}

}  // namespace tools
