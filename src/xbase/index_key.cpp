/*
 * Turns compiled key expressions into the fixed-length byte keys a tag compares with memcmp, and
 * turns seek text into keys of the same form. keySpecFor fixes a key's type and length once;
 * buildKey then fills that many bytes per record, and makeSeekKey builds a key of the same spec
 * plus how many leading bytes must match. Numbers and dates share one 8-byte form whose byte order
 * follows numeric order, and the null-prefixed form recurses on a key one byte shorter.
 */
#include "index_key.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "error.h"
#include "field_codec.h"

namespace xbase {

KeyType keyTypeOf(ValueType t) {
  switch (t) {
    case ValueType::Character: return KeyType::Character;
    case ValueType::Numeric: return KeyType::Numeric;
    case ValueType::Date: return KeyType::Date;
    case ValueType::Logical: return KeyType::Logical;
  }
  return KeyType::Character;
}

KeySpec keySpecFor(const Expression& e) {
  if (e.usesMemo()) throw ExpressionError(e.text(), 1, "a memo field cannot be indexed");
  KeySpec keyForm;
  keyForm.type = keyTypeOf(e.type());
  switch (keyForm.type) {
    case KeyType::Character: {
      std::size_t w = e.width();
      if (w == 0) throw ExpressionError(e.text(), 1, "the key would be empty");
      if (w > kMaxKeyLength)
        throw ExpressionError(e.text(), 1, "the key is longer than " + std::to_string(kMaxKeyLength) + " characters");
      keyForm.length = uint16_t(w);
      break;
    }
    case KeyType::Numeric: case KeyType::Date: keyForm.length = 8; break;
    case KeyType::Logical: keyForm.length = 1; break;
  }
  return keyForm;
}

void encodeNumberKey(double value, char* out8) {
  if (value == 0) value = 0;  // -0.0 indexes as 0
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  // Inverting a negative double reverses its magnitude order and clears its sign bit, while
  // setting the sign bit of a non-negative one lifts it above every negative, so the big-endian
  // bytes sort like the values: -1.0 gives 40 0F FF.., 0 gives 80 00.., 1.0 gives BF F0 00...
  if (value < 0) bits = ~bits;
  else bits |= uint64_t(1) << 63;
  for (int i = 0; i < 8; ++i) out8[i] = char(bits >> (8 * (7 - i)));
}

double decodeNumberKey(const char* key8) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(key8[i]);
  if (bits >> 63) bits &= ~(uint64_t(1) << 63);
  else bits = ~bits;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void encodeIntegerKey(double value, char* out4) {
  int64_t n = std::llround(value);
  n = std::clamp<int64_t>(n, INT32_MIN, INT32_MAX);
  // Flipping the sign bit makes unsigned byte order follow signed order: -1 gives 7F FF FF FF and
  // 0 gives 80 00 00 00, after rounding and clamping to 32 bits.
  uint32_t bits = uint32_t(int32_t(n)) ^ 0x80000000u;
  for (int i = 0; i < 4; ++i) out4[i] = char(bits >> (8 * (3 - i)));
}

void buildKey(Expression& e, const KeySpec& keyForm, const EvalContext& ctx, char* out) {
  // The marker written here is always kKeyNotNull; the remaining bytes are built as an ordinary
  // key one byte shorter.
  if (keyForm.nullPrefix) {
    KeySpec inner = keyForm;
    inner.nullPrefix = false;
    inner.length = uint16_t(keyForm.length - 1);
    out[0] = kKeyNotNull;
    buildKey(e, inner, ctx, out + 1);
    return;
  }
  if (keyForm.integer) {
    encodeIntegerKey(e.number(ctx), out);
    return;
  }
  switch (keyForm.type) {
    case KeyType::Character: {
      std::string_view v = e.characters(ctx);
      std::size_t n = std::min<std::size_t>(v.size(), keyForm.length);
      std::memcpy(out, v.data(), n);
      std::memset(out + n, ' ', keyForm.length - n);
      return;
    }
    case KeyType::Numeric: encodeNumberKey(e.number(ctx), out); return;
    case KeyType::Date: encodeNumberKey(double(e.date(ctx)), out); return;
    case KeyType::Logical: out[0] = e.logical(ctx) ? 'T' : 'F'; return;
  }
}

SeekKey makeSeekKey(const KeySpec& keyForm, std::string_view text, bool exact) {
  // The marker counts as a significant byte, so even a prefix seek must match it.
  if (keyForm.nullPrefix) {
    KeySpec inner = keyForm;
    inner.nullPrefix = false;
    inner.length = uint16_t(keyForm.length - 1);
    SeekKey s = makeSeekKey(inner, text, exact);
    s.key.insert(s.key.begin(), kKeyNotNull);
    ++s.significant;
    return s;
  }
  SeekKey s;
  s.key.assign(keyForm.length, keyForm.fill());
  switch (keyForm.type) {
    case KeyType::Character: {
      std::size_t n = std::min<std::size_t>(text.size(), keyForm.length);
      std::memcpy(s.key.data(), text.data(), n);
      // Without exact, only the text's own bytes must match: "AB" on a 10-byte key gives AB plus 8
      // blanks with significant 2, matching every key that starts with AB.
      s.significant = exact ? keyForm.length : n;
      return s;
    }
    case KeyType::Numeric: {
      bool complete = false;
      double v = parseNumber(text, &complete);
      if (!complete) throw Error("\"" + std::string(text) + "\" is not a number");
      if (keyForm.integer) encodeIntegerKey(v, s.key.data());
      else encodeNumberKey(v, s.key.data());
      break;
    }
    case KeyType::Date: {
      std::string_view t = trimBlanks(text);
      // Blank text seeks the empty date, Julian day 0; any other text must be exactly 8 characters
      // and parse to a non-zero day.
      JulianDay d = t.empty() ? 0 : parseDtos(t);
      if (!t.empty() && (d == 0 || t.size() != 8)) throw Error("\"" + std::string(text) + "\" is not a date (YYYYMMDD)");
      encodeNumberKey(double(d), s.key.data());
      break;
    }
    case KeyType::Logical: {
      std::string_view t = trimBlanks(text);
      if (t.size() == 3 && t[0] == '.' && t[2] == '.') t = t.substr(1, 1);
      if (t == "T" || t == "t" || t == "Y" || t == "y") s.key[0] = 'T';
      else if (t == "F" || t == "f" || t == "N" || t == "n") s.key[0] = 'F';
      else throw Error("\"" + std::string(text) + "\" is not a logical value (T or F)");
      break;
    }
  }
  s.significant = keyForm.length;
  return s;
}

}  // namespace xbase
