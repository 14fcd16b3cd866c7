// vCard files (2.1, 3.0 and 4.0): reading cards into the columns the import
// matches to address fields, and writing one card of version 3.0. Values are
// UTF-8 here; the import turns them into the file's code page. Qt-free.
//
// Read: N, FN, ORG, TITLE, ADR (a street of several lines, or of several
// values in 3.0 and 4.0, as the two address lines name_split.h makes), TEL (the first two voice numbers and a FAX),
// EMAIL, NOTE, KIND (an organisation's card fills the organisation and no
// name), and the X-QUILLVANE-* values this program writes for fields
// vCard has no property for. Folded lines are unfolded; QUOTED-PRINTABLE and
// a CHARSET of ISO-8859-1 or Windows-1252 are decoded; other properties,
// and those beyond the record's room (a third phone, a second e-mail or
// address), are skipped and named (VCardReader::passedOver).
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The columns a card gives, in this order; the names are headings the
// import knows (column_names.h).
inline constexpr std::array<const char*, 22> kVCardColumns = {
    "Last Name", "First Name", "Middle", "Prefix", "Full Name", "Job Title", "Organization", "Address 1",
    "Address 2", "City",       "State",  "Zip/Postal Code", "Country", "Phone 1", "Phone 2", "Fax",
    "Email",     "Codes",      "Comment 1", "Comment 2", "Date", "Note"};

// A UTF-16 text (with its byte-order mark) as UTF-8; other text as it is.
std::string utf16ToUtf8(std::string_view text);
bool isUtf16(std::string_view start);

// Reads cards one by one from a stream of bytes; a property line longer than
// `kMaxVCardLine` is cut, and text outside BEGIN:VCARD ... END:VCARD is skipped.
inline constexpr std::size_t kMaxVCardLine = 65536;

class VCardReader {
 public:
  explicit VCardReader(std::FILE* in) : in_(in) {}
  // The next card's values in kVCardColumns order; false at the end.
  bool next(std::vector<std::string>& values);
  // Cards begun but never ended, or lines that were not properties.
  std::size_t damaged() const { return damaged_; }
  bool readError() const { return error_ || nulLine_ != 0; }
  // The physical line (from 1) where a NUL byte ended the reading, 0 when
  // none did: a card file holds none, so what follows is no text.
  uint64_t nulLine() const { return nulLine_; }
  uint64_t position() const { return consumed_; }
  // What the cards read so far hold that no column takes ("NICKNAME", "a
  // second e-mail (EMAIL WORK)"), each named once, in the order first met.
  const std::vector<std::string>& passedOver() const { return passedOver_; }
  // One unfolded line, without its ending.
  bool line(std::string& out);

 private:
  bool physical(std::string& out);
  int peekByte();

  std::FILE* in_;
  std::string buffer_;
  std::size_t pos_ = 0;
  uint64_t consumed_ = 0;
  bool eof_ = false;
  bool error_ = false;
  uint64_t physicalLines_ = 0;
  uint64_t nulLine_ = 0;
  std::size_t damaged_ = 0;
  std::vector<std::string> passedOver_;
  bool firstLine_ = true;    // a byte-order mark may open it
  std::string pending_;      // a physical line read ahead
  bool havePending_ = false;
};

// All cards of a text (the fuzzer's and the tests' way in).
std::vector<std::vector<std::string>> readVCards(std::string_view text, std::size_t* damaged = nullptr,
                                                 std::vector<std::string>* passedOver = nullptr);

// One address record as a card: the values by kVCardColumns, UTF-8. Lines
// end in CR LF and are folded at 75 octets.
std::string writeVCard(const std::vector<std::string>& values);

// The address field each column is written from (none for the full name,
// which is made from the name fields by fillVCardFullName).
inline constexpr std::array<const char*, 22> kVCardFields = {
    "LNAME",  "FNAME", "MIDDLE", "PREFIX", nullptr, "TITLE", "ORG",   "STREET", "STREET2", "CITY", "STATE",
    "ZIP",    "COUNTRY", "PHONE", "PHONE2", "FAX",  "EMAIL", "CODES", "USER1",  "USER2",   "DATE", "MEMO"};
void fillVCardFullName(std::vector<std::string>& values);

// The card of an address record whose fields `field` gives by name (UTF-8,
// without trailing blanks): what the export writes for it, and what a QR
// code on a label carries.
std::string addressVCard(const std::function<std::string(const char* field)>& field);

// Escaping of a text value (backslash, comma, semicolon, line breaks).
std::string escapeVCardText(std::string_view text);

}  // namespace tools
