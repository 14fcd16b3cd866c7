#include "text_lines.h"

#include <cstring>
#include <memory>

#include "vcard.h"
#include "xbase/whole_files.h"

namespace tools {

TextLines::TextLines(std::FILE* in, const SplitOptions& options) : in_(in), options_(options) {}

bool TextLines::fill() {
  if (eof_) return false;
  buffer_.resize(1 << 16);
  const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), in_);
  buffer_.resize(n);
  pos_ = 0;
  if (n == 0) {
    eof_ = true;
    if (std::ferror(in_)) error_ = true;
    return false;
  }
  if (!started_) {
    started_ = true;
    if (n >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
      pos_ = 3;
      consumed_ = 3;
    }
  }
  return true;
}

bool TextLines::physical(std::string& out, std::size_t room) {
  if (nulLine_) return false;
  bool any = false;
  for (;;) {
    if (pos_ >= buffer_.size() && !fill()) return any;
    any = true;
    const char* begin = buffer_.data() + pos_;
    const std::size_t avail = buffer_.size() - pos_;
    const char* nl = static_cast<const char*>(std::memchr(begin, '\n', avail));
    const std::size_t take = nl ? std::size_t(nl - begin) : avail;
    if (std::memchr(begin, '\0', take)) {
      // The line is not taken, nor anything after it.
      nulLine_ = uint64_t(physicalLines_) + 1;
      eof_ = true;
      out.clear();
      return false;
    }
    if (room > out.size()) out.append(begin, std::min(take, room - out.size()));
    pos_ += take;
    consumed_ += take;
    if (nl) {
      ++pos_;
      ++consumed_;
      break;
    }
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  ++physicalLines_;
  return true;
}

bool TextLines::rewind(uint64_t offset, long line) {
  if (std::fseek(in_, long(offset), SEEK_SET) != 0) return false;
  buffer_.clear();
  pos_ = 0;
  consumed_ = offset;
  eof_ = false;
  physicalLines_ = line - 1;
  nulLine_ = 0;  // found again, at its line, when the reading reaches it
  return true;
}

bool TextLines::next(std::string& line) {
  line.clear();
  const std::size_t most = options_.longValues ? kMaxLongLineLength : kMaxLineLength;
  if (!physical(line, most)) return false;
  lineNumber_ = physicalLines_;
  // A quoted value that runs over the line ending takes the next lines in,
  // within the same room, up to the line its closing quote is on. Only
  // spreadsheet files are read so: the program's own rule leaves some
  // well-formed lines "inside quotes".
  if (!options_.spreadsheetQuotes || openToTheEnd_ || !endsInsideQuotes(line, options_)) return true;
  const uint64_t next = consumed_;
  std::string joined = line;
  while (joined.size() < most) {
    std::string more;
    if (!physical(more, most - joined.size() - 1)) {
      // What follows closes no quote: no later line need look.
      openToTheEnd_ = !error_;
      break;
    }
    joined.push_back('\n');
    joined += more;
    if (!endsInsideQuotes(joined, options_)) {
      // Closed by a quote that opens a value of a later line ("Mary), it was
      // never closed at all.
      if (!quotesCloseCleanly(joined, options_.delimiter)) break;
      line = std::move(joined);
      return true;
    }
  }
  // Never closed: the lines taken in are read again as lines of their own.
  if (!rewind(next, lineNumber_ + 1)) error_ = true;
  return true;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool validUtf8(const unsigned char* p, std::size_t n, bool& beyondAscii) {
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    beyondAscii = true;
    std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || c == 0xC0 || c == 0xC1) return false;
    if (i + len > n) return true;  // cut by the end of the sample
    for (std::size_t k = 1; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

TextSniff sniffText(const std::string& path) {
  TextSniff sniff;
  std::unique_ptr<std::FILE, FileCloser> f(xbase::openRegularStream(path));
  if (!f) return sniff;
  std::string sample(1 << 16, '\0');
  sample.resize(std::fread(sample.data(), 1, sample.size(), f.get()));
  sniff.empty = sample.empty();
  if (sniff.empty) return sniff;
  // A file in UTF-16 (with its byte-order mark, as Windows writes "Unicode
  // text") is read as the UTF-8 it holds: judged so here too.
  const bool utf16 = isUtf16(sample);
  if (utf16) sample = utf16ToUtf8(sample.substr(0, sample.size() & ~std::size_t(1)));
  const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
  std::size_t controls = 0;
  for (unsigned char c : sample) {
    if (c == 0) {
      sniff.binary = true;
      break;
    }
    if (c < 32 && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != 0x1A) ++controls;
  }
  if (controls * 10 > sample.size()) sniff.binary = true;
  sniff.byteOrderMark = sample.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0;
  bool beyondAscii = false;
  sniff.utf8 = utf16 || sniff.byteOrderMark || (validUtf8(p, sample.size(), beyondAscii) && beyondAscii);
  // The delimiter: count in the first line, outside quotes.
  std::size_t start = sniff.byteOrderMark ? 3 : 0;
  std::size_t end = sample.find('\n', start);
  if (end == std::string::npos) end = sample.size();
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (std::size_t i = start; i < end; ++i) {
    const char c = sample[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == ',') ++commas;
    else if (c == ';') ++semicolons;
    else if (c == '\t') ++tabs;
  }
  if (semicolons > commas && semicolons >= tabs) sniff.delimiter = ';';
  else if (tabs > commas && tabs > semicolons) sniff.delimiter = '\t';
  return sniff;
}

int64_t countLines(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> f(xbase::openRegularStream(path));
  if (!f) return -1;
  std::string buffer(1 << 16, '\0');
  int64_t lines = 0;
  char last = '\n';
  bool utf16 = false, first = true;
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), f.get());
    if (n == 0) break;
    // UTF-16 text holds a NUL beside every Latin letter: its line ends are counted all the same.
    if (first) utf16 = isUtf16(std::string_view(buffer.data(), n));
    first = false;
    const char* p = buffer.data();
    const char* nul = utf16 ? nullptr : static_cast<const char*>(std::memchr(p, '\0', n));
    const char* end = nul ? nul : p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr) {
      ++lines;
      ++p;
    }
    // The reading stops at a NUL byte; so does the count.
    if (nul) return lines + 1;
    last = buffer[n - (utf16 && n > 1 ? 2 : 1)];
  }
  if (std::ferror(f.get())) return -1;
  if (last != '\n') ++lines;
  return lines;
}

}  // namespace tools
