/*
 * Writes and reads the binary element stream of layouts. Each element starts with "TPF0" and its
 * class and name as short strings, followed by property name and value pairs that end at an empty
 * name. Every value opens with a one-byte tag from the k constants, followed by its payload in
 * little-endian order. LayoutReader walks a string by position, checks each length against what is
 * left, and throws LayoutError on anything out of place. The functions ending in Of then turn a
 * read Value into the type a property needs and throw on a mismatch. Colours are written by name
 * when the table has one and are read back from either form.
 */
#include "layout_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "xbase/file.h"

namespace design {

// Boxes compare by their held value only.
bool StoredValueBox::operator==(const StoredValueBox& other) const { return value == other.value; }

namespace {

// Tag bytes that open each value. The zero byte also closes lists, and as an empty short string it
// closes sets and property lists.
constexpr uint8_t kEnd = 0x00, kList = 0x01, kInt8 = 0x02, kInt16 = 0x03, kInt32 = 0x04, kExtended = 0x05,
                  kString = 0x06, kIdent = 0x07, kFalse = 0x08, kTrue = 0x09, kBinary = 0x0A, kSet = 0x0B,
                  kLongString = 0x0C, kNil = 0x0D;
// Lists nested deeper than this are refused, which bounds how far the reader recurses.
constexpr int kMaxNesting = 64;
// No caption, text or field list of a layout comes near this; a longer text
// in a file is damage, and laying it out would hold the program for minutes.
constexpr uint32_t kMaxTextBytes = 1u << 20;

struct ColorName {
  const char* name;
  uint32_t value;
};

// Each name and each value appears once, so both lookups below give a single answer and a colour
// written by name reads back to the same value.
const ColorName kColors[] = {
    {"clBlack", 0x000000},         {"clMaroon", 0x000080},        {"clGreen", 0x008000},
    {"clOlive", 0x008080},         {"clNavy", 0x800000},          {"clPurple", 0x800080},
    {"clTeal", 0x808000},          {"clGray", 0x808080},          {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},           {"clLime", 0x00FF00},          {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},          {"clFuchsia", 0xFF00FF},       {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},         {"clNone", 0x1FFFFFFF},        {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},  {"clActiveCaption", 0x80000002}, {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},        {"clWindow", 0x80000005},      {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},    {"clWindowText", 0x80000008},  {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A}, {"clInactiveBorder", 0x8000000B}, {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},   {"clHighlightText", 0x8000000E}, {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},   {"clGrayText", 0x80000011},    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013}, {"clBtnHighlight", 0x80000014}, {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},     {"clInfoText", 0x80000017},    {"clInfoBk", 0x80000018},
};

// Writes the low `bytes` bytes of v, lowest first. A negative value cast to uint64_t gives its
// two's-complement bytes: -2 in 2 bytes is FE FF.
void putLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<std::string> colorIdentifier(uint32_t value) {
  for (const ColorName& c : kColors)
    if (c.value == value) return std::string(c.name);
  return std::nullopt;
}

std::optional<uint32_t> colorValue(const std::string& identifier) {
  for (const ColorName& c : kColors)
    if (identifier == c.name) return c.value;
  return std::nullopt;
}

// Builds an 80-bit extended number: 8 mantissa bytes with the integer bit explicit, then a 15-bit
// exponent biased by 16383 and topped by the sign bit. Zero, infinities and NaN all become ten
// zero bytes. For 1.0, frexp gives 0.5 with exponent 1, so the mantissa is 0x8000000000000000 and
// the exponent field is 16383 (0x3FFF).
std::string toExtended(double value) {
  std::string out(10, '\0');
  if (value == 0 || !std::isfinite(value)) return out;
  bool negative = value < 0;
  int exponent = 0;
  double m = std::frexp(std::fabs(value), &exponent);  // m in [0.5, 1)
  uint64_t mantissa = uint64_t(std::ldexp(m, 64));     // explicit integer bit on top
  uint16_t e = uint16_t(exponent - 1 + 16383) | (negative ? 0x8000 : 0);
  for (int i = 0; i < 8; ++i) out[std::size_t(i)] = char((mantissa >> (8 * i)) & 0xFF);
  out[8] = char(e & 0xFF);
  out[9] = char(e >> 8);
  return out;
}

// Reverses toExtended: value = mantissa × 2^(exponent − 63), so mantissa 0x8000000000000000 with
// field 0x3FFF gives 2^63 × 2^−63 = 1. A zero mantissa gives 0 whatever the exponent. The caller
// must pass at least ten bytes, as take(10) does.
double fromExtended(const std::string& b) {
  uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | static_cast<unsigned char>(b[std::size_t(i)]);
  uint16_t e = uint16_t(static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8));
  if (mantissa == 0) return 0;
  int exponent = int(e & 0x7FFF) - 16383;
  double v = std::ldexp(double(mantissa), exponent - 63);
  return (e & 0x8000) ? -v : v;
}

// ---------------------------------------------------------------- writer

void LayoutWriter::shortString(const std::string& text) {
  // The length is one byte, so longer texts are cut to their first 255 bytes.
  std::size_t n = std::min<std::size_t>(text.size(), 255);
  out_.push_back(char(n));
  out_.append(text, 0, n);
}

// Writes only the element's header. After the properties, the reader expects an empty property
// name and then kEnd.
void LayoutWriter::beginElement(const std::string& className, const std::string& name) {
  out_ += "TPF0";
  shortString(className);
  shortString(name);
}

void LayoutWriter::integerValue(int64_t v) {
  // Picks the narrowest of the three widths that holds v: 100 goes as kInt8, 300 as kInt16 and
  // 70000 as kInt32.
  if (v >= -128 && v <= 127) {
    out_.push_back(char(kInt8));
    putLE(out_, uint64_t(v), 1);
  } else if (v >= -32768 && v <= 32767) {
    out_.push_back(char(kInt16));
    putLE(out_, uint64_t(v), 2);
  } else {
    out_.push_back(char(kInt32));
    putLE(out_, uint64_t(v), 4);
  }
}

void LayoutWriter::stringValue(const std::string& v) {
  // Texts over 255 bytes go as kLongString with a four-byte length, so this path does not cut them
  // the way shortString does.
  if (v.size() <= 255) {
    out_.push_back(char(kString));
    shortString(v);
  } else {
    out_.push_back(char(kLongString));
    putLE(out_, v.size(), 4);
    out_ += v;
  }
}

void LayoutWriter::booleanValue(bool v) { out_.push_back(char(v ? kTrue : kFalse)); }

void LayoutWriter::integer(const std::string& property, int64_t value) {
  shortString(property);
  integerValue(value);
}

void LayoutWriter::extended(const std::string& property, double value) {
  shortString(property);
  out_.push_back(char(kExtended));
  out_ += toExtended(value);
}

void LayoutWriter::string(const std::string& property, const std::string& value) {
  shortString(property);
  stringValue(value);
}

void LayoutWriter::identifier(const std::string& property, const std::string& name) {
  shortString(property);
  out_.push_back(char(kIdent));
  shortString(name);
}

void LayoutWriter::boolean(const std::string& property, bool value) {
  shortString(property);
  booleanValue(value);
}

// A four-byte little-endian length, then the raw bytes.
void LayoutWriter::binary(const std::string& property, const std::string& bytes) {
  shortString(property);
  out_.push_back(char(kBinary));
  putLE(out_, bytes.size(), 4);
  out_ += bytes;
}

// Members go as short strings followed by a zero byte, which the reader takes as an empty member
// and stops at.
void LayoutWriter::set(const std::string& property, const std::vector<std::string>& members) {
  shortString(property);
  out_.push_back(char(kSet));
  for (const std::string& m : members) shortString(m);
  out_.push_back('\x00');
}

// A value not in the table is written in its signed 32-bit form, so 0x80000019 goes out as a
// negative kInt32 and colorOf turns it back.
void LayoutWriter::color(const std::string& property, uint32_t value) {
  if (auto name = colorIdentifier(value)) identifier(property, *name);
  else integer(property, int64_t(int32_t(value)));
}

// Stored under the property name with ".Strings" added, as a list of string values closed by kEnd.
// stringsOf reads it back.
void LayoutWriter::strings(const std::string& property, const std::vector<std::string>& lines) {
  shortString(property + ".Strings");
  out_.push_back(char(kList));
  for (const std::string& line : lines) stringValue(line);
  out_.push_back('\x00');
}

// ---------------------------------------------------------------- reader

uint8_t LayoutReader::byte() {
  // Every read goes through byte or take, and both throw LayoutError at the end of the data rather
  // than read past it.
  if (pos_ >= data_.size()) throw LayoutError("Invalid stream format");
  return static_cast<uint8_t>(data_[pos_++]);
}

std::string LayoutReader::take(std::size_t n) {
  // Lengths come from the file: check them against what is there before using them.
  if (n > data_.size() - pos_) throw LayoutError("Invalid stream format");
  std::string s = data_.substr(pos_, n);
  pos_ += n;
  return s;
}

std::string LayoutReader::shortString() { return take(byte()); }

uint32_t LayoutReader::u32() {
  std::string b = take(4);
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[std::size_t(i)]);
  return v;
}

// Reads one tag and its payload. depth is 1 for a property value and grows by one for each nested
// list.
Value LayoutReader::value(int depth) {
  if (depth > kMaxNesting) throw LayoutError("Invalid stream format");
  switch (byte()) {
    case kList: {
      std::vector<StoredValueBox> items;
      while (pos_ < data_.size() && static_cast<uint8_t>(data_[pos_]) != kEnd) items.push_back({value(depth + 1)});
      byte();  // the end of the list
      return items;
    }
    // Sign-extended, so the byte 0xFF gives -1.
    case kInt8: return int64_t(int8_t(byte()));
    case kInt16: {
      std::string b = take(2);
      return int64_t(int16_t(uint16_t(static_cast<unsigned char>(b[0]) | (static_cast<unsigned char>(b[1]) << 8))));
    }
    case kInt32: return int64_t(int32_t(u32()));
    case kExtended: return fromExtended(take(10));
    case kString: return shortString();
    case kIdent: return Identifier{shortString()};
    case kFalse: return false;
    case kTrue: return true;
    // take checks the length read from the stream against the bytes left.
    case kBinary: return Binary{take(u32())};
    case kSet: {
      SetValue s;
      // The members end at the first empty string, which is the zero byte the writer appends.
      for (std::string m = shortString(); !m.empty(); m = shortString()) s.members.push_back(m);
      return s;
    }
    case kLongString: {
      uint32_t length = u32();
      // Beyond take's bounds check, long texts are also capped at kMaxTextBytes.
      if (length > kMaxTextBytes) throw LayoutError("Invalid stream format");
      return take(length);
    }
    case kNil: return Nil{};
    default: throw LayoutError("Invalid property value");
  }
}

StoredElement LayoutReader::element() {
  if (take(4) != "TPF0") throw LayoutError("Invalid stream format");
  // An optional prefix 0xF0 + flags; flag 2 is followed by an integer.
  if (pos_ < data_.size() && (static_cast<uint8_t>(data_[pos_]) & 0xF0) == 0xF0) {
    uint8_t flags = byte() & 0x0F;
    // The integer that follows flag 2 is read and dropped.
    if (flags & 2) value(1);
  }
  StoredElement e;
  e.className = shortString();
  e.name = shortString();
  // Properties are read until an empty name. The element must then close with kEnd, so a stored
  // element with children is refused.
  for (std::string property = shortString(); !property.empty(); property = shortString())
    e.properties.push_back({property, value(1)});
  if (byte() != kEnd) throw LayoutError("Invalid stream format");  // no children
  return e;
}

// The list must open with kList. Each element is handed to `each` as soon as it is read. The count
// is checked before the read, so one element beyond kMostElementsInAList throws.
void LayoutReader::readList(const std::function<void(StoredElement&&)>& each) {
  if (byte() != kList) throw LayoutError("Invalid stream format");
  for (std::size_t n = 0; pos_ < data_.size() && static_cast<uint8_t>(data_[pos_]) != kEnd; ++n) {
    if (n == kMostElementsInAList)
      throw LayoutError("More than " + std::to_string(kMostElementsInAList) + " elements in one list");
    each(element());
  }
  // Throws if the data ended without a closing kEnd.
  byte();  // the end of the list
}

std::vector<StoredElement> LayoutReader::readList() {
  std::vector<StoredElement> elements;
  readList([&](StoredElement&& e) { elements.push_back(std::move(e)); });
  return elements;
}

// Looks ahead without moving. After the list's tag byte, a zero byte (an empty list) or "TPF0"
// means the list holds elements. With fewer than two bytes left it also answers true, and the read
// that follows raises the error.
bool LayoutReader::nextListHoldsElements() const {
  std::string_view rest(data_);
  rest.remove_prefix(std::min(pos_, data_.size()));
  return rest.size() < 2 || rest[1] == '\x00' || rest.substr(1, 4) == "TPF0";
}

// Reads a list of plain values, each at depth 1.
std::vector<Value> LayoutReader::readValueList() {
  if (byte() != kList) throw LayoutError("Invalid stream format");
  std::vector<Value> values;
  while (pos_ < data_.size() && static_cast<uint8_t>(data_[pos_]) != kEnd) values.push_back(value(1));
  byte();
  return values;
}

// Refuses anything that is not an integer, and any integer outside the int32 range.
int32_t integerOf(const Value& value) {
  const auto* v = std::get_if<int64_t>(&value);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) throw LayoutError("Invalid property value");
  return int32_t(*v);
}

// Both bounds are inclusive.
int32_t integerIn(const Value& value, int32_t low, int32_t high) {
  const int32_t v = integerOf(value);
  if (v < low || v > high) throw LayoutError("Invalid property value");
  return v;
}

bool booleanOf(const Value& value) {
  const auto* v = std::get_if<bool>(&value);
  if (!v) throw LayoutError("Invalid property value");
  return *v;
}

std::string stringOf(const Value& value) {
  const auto* v = std::get_if<std::string>(&value);
  if (!v) throw LayoutError("Invalid property value");
  return *v;
}

std::string identifierOf(const Value& value) {
  const auto* v = std::get_if<Identifier>(&value);
  if (!v) throw LayoutError("Invalid property value");
  return v->name;
}

// An identifier must be in the colour table. An integer is taken as its 32-bit pattern, so
// -2147483623 gives 0x80000019.
uint32_t colorOf(const Value& value) {
  if (const auto* v = std::get_if<Identifier>(&value)) {
    if (auto c = colorValue(v->name)) return *c;
    throw LayoutError("Invalid property value");
  }
  return uint32_t(integerOf(value));
}

std::vector<std::string> setOf(const Value& value) {
  const auto* v = std::get_if<SetValue>(&value);
  if (!v) throw LayoutError("Invalid property value");
  return v->members;
}

std::string binaryOf(const Value& value) {
  const auto* v = std::get_if<Binary>(&value);
  if (!v) throw LayoutError("Invalid property value");
  return v->bytes;
}

// Every item must be a string, or the whole value is refused.
std::vector<std::string> stringsOf(const Value& value) {
  const auto* v = std::get_if<std::vector<StoredValueBox>>(&value);
  if (!v) throw LayoutError("Invalid property value");
  std::vector<std::string> lines;
  for (const StoredValueBox& box : *v) lines.push_back(stringOf(box.value));
  return lines;
}

// An integer is accepted where a real number is asked for.
double extendedOf(const Value& value) {
  if (const auto* v = std::get_if<double>(&value)) return *v;
  return integerOf(value);
}

// Returns the index of the name in names, so the enum's order must follow the array's. The match
// is case-sensitive.
int enumOf(const Value& value, const char* const* names, int count) {
  const std::string name = identifierOf(value);
  for (int i = 0; i < count; ++i)
    if (name == names[i]) return i;
  throw LayoutError("Invalid property value");
}

// A folder without a trailing slash gets one. Counting from 100001 to 199999 and dropping the
// leading 1 gives BIN00001 to BIN99999, and the first name that no file in the folder has, found
// by a case-blind lookup, is returned. When every name is taken, BIN00000 is returned.
std::string nextLayoutName(const std::string& folder, const std::string& extension) {
  std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (int n = 100001; n <= 199999; ++n) {
    std::string name = "BIN" + std::to_string(n).substr(1) + extension;
    if (xbase::findFileNoCase(dir + name).empty()) return name;
  }
  return "BIN00000" + extension;
}

}  // namespace design
