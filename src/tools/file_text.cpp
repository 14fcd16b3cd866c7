#include "file_text.h"

#include <QString>

#include "platform/ansi_text.h"

namespace tools {

namespace {

// Characters without a decomposition that still have an obvious plain form.
char plainForm(char32_t c) {
  switch (c) {
    case 0x0141: return 'L';  // L with stroke
    case 0x0142: return 'l';
    case 0x0110: return 'D';  // D with stroke
    case 0x0111: return 'd';
    case 0x0131: return 'i';  // dotless i
    case 0x0127: return 'h';
    case 0x0126: return 'H';
    case 0x2010: case 0x2011: case 0x2012: case 0x2015: case 0x2212: return '-';
    case 0x2032: case 0x02BC: return '\'';
    case 0x2033: return '"';
    case 0x00A0: case 0x2002: case 0x2003: case 0x2009: case 0x202F: return ' ';
    default: return 0;
  }
}

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || c == 0xC0 || c == 0xC1 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string utf8ToFileText(std::string_view utf8, std::size_t& approximated) {
  if (isAscii(utf8)) return std::string(utf8);
  if (!validUtf8(utf8)) return std::string(utf8);
  const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  std::string out;
  out.reserve(utf8.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      units = 2;
    }
    const QString one = text.mid(i, units);
    i += units - 1;
    const std::string encoded = platform::toFileText(one);
    if (encoded != "\x1A") {
      out += encoded;
      continue;
    }
    ++approximated;
    if (char plain = plainForm(c)) {
      out.push_back(plain);
      continue;
    }
    // The base letter of a decomposed character (e with ogonek -> e).
    const QString decomposed = one.normalized(QString::NormalizationForm_KD);
    std::string base;
    for (QChar part : decomposed) {
      std::string b = platform::toFileText(QString(part));
      if (b != "\x1A" && !part.isMark()) base += b;
    }
    out += base.empty() ? std::string("?") : base;
  }
  return out;
}

std::string fileTextToUtf8(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  return platform::fromFileText(std::string(text)).toUtf8().toStdString();
}

}  // namespace tools
