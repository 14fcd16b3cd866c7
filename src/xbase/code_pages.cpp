#include "code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace xbase {

bool doubleByteCodePage(uint8_t mark) { return mark >= 0x78 && mark <= 0x7B; }

const char* codePageName(uint8_t mark) {
  switch (mark) {
    case 0x01: return "CP437";
    case 0x02: return "CP850";
    case 0x03: return "CP1252";
    case 0x04: return "MACINTOSH";
    case 0x57:  // dBASE's language drivers for Windows ANSI
    case 0x58:
    case 0x59: return "CP1252";
    case 0x64: return "CP852";
    case 0x65: return "CP866";
    case 0x66: return "CP865";
    case 0x67: return "CP861";
    case 0x6A: return "CP737";
    case 0x6B: return "CP857";
    case 0x78: return "BIG5";
    case 0x79: return "CP949";
    case 0x7A: return "GBK";
    case 0x7B: return "CP932";
    case 0x7C: return "CP874";
    case 0x7D: return "CP1255";
    case 0x7E: return "CP1256";
    case 0x96: return "MAC-CYRILLIC";
    case 0x97: return "MAC-CENTRALEUROPE";
    case 0xC8: return "CP1250";
    case 0xC9: return "CP1251";
    case 0xCA: return "CP1254";
    case 0xCB: return "CP1253";
    default: return nullptr;  // unmarked, or Kamenicky, Mazovia and Macintosh Greek, which the system lacks
  }
}

namespace {

// Bytes of one code page to 32-bit characters and back, a character the
// target lacks or bytes the source cannot read becoming '?'.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; `step` is how much input to skip where a unit
  // cannot be converted (1 byte of source text, 4 of 32-bit characters).
  std::string run(const std::string& in, std::size_t step, const std::string& unknown) const {
    std::string out;
    out.reserve(in.size() * 4 + 8);
    char* inp = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::vector<char> buffer(in.size() * 4 + 16);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* outp = buffer.data();
      std::size_t outLeft = buffer.size();
      const std::size_t r = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
      out.append(buffer.data(), std::size_t(outp - buffer.data()));
      if (r != std::size_t(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: a unit that does not convert, or is cut short.
      out += unknown;
      const std::size_t skip = std::min(step, inLeft);
      inp += skip;
      inLeft -= skip;
    }
    char* outp = buffer.data();
    std::size_t outLeft = buffer.size();
    iconv(cd_, nullptr, nullptr, &outp, &outLeft);
    out.append(buffer.data(), std::size_t(outp - buffer.data()));
    return out;
  }

 private:
  iconv_t cd_;
};

const std::string kUnknownWide("?\0\0\0", 4);  // '?' as a 32-bit little-endian character

}  // namespace

struct CodePageRecoder::Converter {
  Converter(const char* from, const char* to) : decode("UTF-32LE", from), encode(to, "UTF-32LE") {}
  Iconv decode, encode;
  std::string run(const std::string& text) const {
    return encode.run(decode.run(text, 1, kUnknownWide), 4, "?");
  }
};

CodePageRecoder::CodePageRecoder(uint8_t from, uint8_t to) {
  const char* source = codePageName(from);
  const char* target = codePageName(to);
  if (!source || !target || std::strcmp(source, target) == 0) return;
  auto converter = std::make_unique<Converter>(source, target);
  if (!converter->decode.ok() || !converter->encode.ok()) return;
  if (doubleByteCodePage(from) || doubleByteCodePage(to)) {
    converter_ = std::move(converter);
    mode_ = Mode::Converter;
    return;
  }
  // One byte for one: a table of 256, ASCII as it is.
  for (int b = 0; b < 256; ++b) {
    const std::string one = converter->run(std::string(1, char(b)));
    table_[b] = one.size() == 1 ? one[0] : '?';
  }
  for (int b = 0; b < 128; ++b) table_[b] = char(b);
  mode_ = Mode::ByteTable;
}

CodePageRecoder::CodePageRecoder(FromUtf8, uint8_t to) {
  const char* named = codePageName(to);
  auto converter = std::make_unique<Converter>("UTF-8", named ? named : "CP1252");
  if (!converter->decode.ok() || !converter->encode.ok()) return;
  converter_ = std::move(converter);
  mode_ = Mode::Converter;
}

CodePageRecoder::~CodePageRecoder() = default;

void CodePageRecoder::recode(std::string& text) const {
  switch (mode_) {
    case Mode::Unchanged: return;
    case Mode::ByteTable:
      for (char& c : text) c = table_[static_cast<unsigned char>(c)];
      return;
    case Mode::Converter: {
      bool ascii = true;
      for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 128;
      if (!ascii) text = converter_->run(text);
      return;
    }
  }
}

}  // namespace xbase
