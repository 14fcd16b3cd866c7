// Reading a delimited text file line by line for the ASCII import: at most
// 2,048 characters of a line are kept (kMaxLongLineLength when the import
// fills a memo field) (the rest of the line is skipped, so a
// line of any length costs no memory), lines end in LF or CR LF, a UTF-8
// byte-order mark is skipped, and (for files read with spreadsheet quoting)
// a line break inside a quoted value joins the next line to it. A quote that
// is never closed (the file, or the room of a line, ends inside it) joins
// nothing: its line is read alone and the lines after it stay lines of
// their own. Qt-free.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "line_splitter.h"

namespace tools {

inline constexpr std::size_t kMaxLineLength = 2048;
// A line read for an import that fills a memo field (SplitOptions::longValues):
// a memo of this size is far beyond any address file's notes, and a line
// without an end still costs no more memory than this.
inline constexpr std::size_t kMaxLongLineLength = std::size_t(16) << 20;

class TextLines {
 public:
  // Takes the file (not owned); `options` decide what "inside quotes" means.
  TextLines(std::FILE* in, const SplitOptions& options);
  // The next line (logical: quoted line breaks joined with "\n"); false at
  // the end of the file. `readError` tells a failure apart from the end.
  bool next(std::string& line);
  bool readError() const { return error_ || nulLine_ != 0; }
  // The line (from 1) where a NUL byte ended the reading, 0 when none did:
  // a text file holds none, so what follows is no text (a disk image, a
  // sparse file of gigabytes) and is not read on.
  uint64_t nulLine() const { return nulLine_; }
  // Bytes consumed so far (for progress without counting lines first).
  uint64_t position() const { return consumed_; }
  // The number (1 = the first) of the physical line the last line returned began on.
  long lineNumber() const { return lineNumber_; }

 private:
  // Goes back to `offset` bytes into the file, the physical line `line` next.
  bool rewind(uint64_t offset, long line);
  // One physical line without its ending, cut to `room` characters.
  bool physical(std::string& out, std::size_t room);
  bool fill();

  std::FILE* in_;
  SplitOptions options_;
  std::string buffer_;
  std::size_t pos_ = 0;
  uint64_t consumed_ = 0;
  bool started_ = false;
  bool error_ = false;
  bool eof_ = false;
  long physicalLines_ = 0;  // physical lines read so far
  bool openToTheEnd_ = false;  // a quote was found that the rest of the file never closes
  long lineNumber_ = 0;
  uint64_t nulLine_ = 0;
};

// What a look at the start of a file tells.
struct TextSniff {
  bool empty = true;        // no bytes at all
  bool binary = false;      // NUL bytes or mostly control characters
  bool utf8 = false;        // a byte-order mark, or valid UTF-8 beyond ASCII
  bool byteOrderMark = false;
  char delimiter = ',';     // the most frequent of comma, semicolon and tab in the first line
};
TextSniff sniffText(const std::string& path);

// Physical lines in the file (a last line without its ending counts), up
// to the line of its first NUL byte (see TextLines::nulLine); -1 when it
// cannot be read.
int64_t countLines(const std::string& path);

}  // namespace tools
