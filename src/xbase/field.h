// Field descriptions of a table: what a caller asks for at creation, and what
// an open table declares.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

// The type letters of DBF field descriptors.
enum class FieldType : char {
  Character = 'C',
  Numeric = 'N',
  Float = 'F',
  Logical = 'L',
  Date = 'D',
  Memo = 'M',
  General = 'G',
  Picture = 'P',
  // Visual FoxPro types, read only.
  Integer = 'I',
  Currency = 'Y',
  Double = 'B',
  DateTime = 'T',
  Varchar = 'V',
  Varbinary = 'Q',
  Blob = 'W',
  NullFlags = '0',
};

constexpr uint8_t kFieldNullable = 0x02;

// A field as the caller declares it when creating a table.
struct FieldSpec {
  std::string name;    // up to 10 characters; stored upper case
  char type = 'C';     // C, N, F, L, D or M
  int width = 0;       // ignored for L, D and M, whose widths are fixed
  int decimals = 0;    // N and F only
};

// A field as an open table declares it.
struct FieldDef {
  std::string name;     // upper case as stored
  FieldType type = FieldType::Character;
  uint16_t width = 0;   // bytes in the record
  uint8_t decimals = 0;
  uint32_t offset = 0;  // position in the record; the deletion flag is byte 0
  uint8_t flags = 0;    // Visual FoxPro field flags (0x02 nullable, ...)
  // Visual FoxPro: the field's bits in the record's _NullFlags bytes (which
  // start at flagsOffset), -1 when it has none.
  int16_t nullBit = -1;     // set: the value is null
  int16_t lengthBit = -1;   // set: a varchar/varbinary value shorter than the field
  uint32_t flagsOffset = 0;

  bool isNull(const char* record) const { return nullBit >= 0 && flagBit(record, nullBit); }
  // The bytes a varchar/varbinary value takes (the whole width for other fields).
  std::size_t valueLength(const char* record) const {
    if (lengthBit < 0 || !flagBit(record, lengthBit)) return width;
    return std::min<std::size_t>(static_cast<unsigned char>(record[offset + width - 1u]), width - 1u);
  }
  bool flagBit(const char* record, int bit) const {
    return (static_cast<unsigned char>(record[flagsOffset + unsigned(bit) / 8]) >> (bit % 8)) & 1;
  }

  bool isMemo() const {
    return type == FieldType::Memo || type == FieldType::General || type == FieldType::Picture ||
           type == FieldType::Blob;
  }
};

// Parses the FIELDS argument of the command-line tool and of tests:
// "LNAME:C:30,AGE:N:3:0,NOTE:M". Throws xbase::Error on a malformed list.
std::vector<FieldSpec> parseFieldList(const std::string& text);

}  // namespace xbase
