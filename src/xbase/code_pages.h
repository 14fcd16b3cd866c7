// Code page marks (byte 29 of a table's header): which code page a table's
// character and memo bytes are written in, and the recoding of such bytes
// from one marked code page into another (an import from a DOS table into a
// Windows one, say).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace xbase {

// The marks of the double-byte code pages (Big5, Korean, GBK, Japanese).
bool doubleByteCodePage(uint8_t mark);

// The system converter's name for the code page a mark stands for; nullptr
// for an unmarked table (0) and for marks whose code page it does not know.
const char* codePageName(uint8_t mark);

// Bytes written in the code page of one mark, rewritten in that of another.
// A character the target code page lacks, or bytes that are no character
// of the source's, become '?'. Where either mark names no known code page,
// or both the same one, bytes pass unchanged: an unmarked table's bytes are
// taken to be in the target's code page already.
class CodePageRecoder {
 public:
  CodePageRecoder(uint8_t from, uint8_t to);
  // From UTF-8 (what text files from elsewhere mostly are) into the code
  // page of `to`, Windows-1252 for an unmarked table; a character the code
  // page lacks becomes '?'.
  struct FromUtf8 {};
  CodePageRecoder(FromUtf8, uint8_t to);
  ~CodePageRecoder();
  CodePageRecoder(const CodePageRecoder&) = delete;
  CodePageRecoder& operator=(const CodePageRecoder&) = delete;

  bool passesUnchanged() const { return mode_ == Mode::Unchanged; }
  void recode(std::string& text) const;

 private:
  enum class Mode { Unchanged, ByteTable, Converter };
  Mode mode_ = Mode::Unchanged;
  char table_[256] = {};        // single-byte to single-byte: one byte for each
  struct Converter;             // anything else: through the system converter
  std::unique_ptr<Converter> converter_;
};

}  // namespace xbase
