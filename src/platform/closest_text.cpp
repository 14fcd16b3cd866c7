#include "closest_text.h"

#include "ansi_text.h"

namespace platform {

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
    // Letters and signs whose look-alike the code page has.
    case 0x03BC: return char(0xB5);  // Greek mu: the micro sign
    case 0x2044: case 0x2215: return '/';  // fraction and division slashes
    case 0x2219: case 0x22C5: case 0x2027: return char(0xB7);  // bullet operator, dot operator, hyphenation point: middle dot
    default: return 0;
  }
}

template <typename Changed>
std::string closest(const QString& text, Changed changed) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      units = 2;
    }
    const QString one = text.mid(i, units);
    i += units - 1;
    const std::string encoded = toFileText(one);
    if (encoded != "\x1A") {
      out += encoded;
      continue;
    }
    if (char plain = plainForm(c)) {
      out.push_back(plain);
      changed(one, std::string(1, plain));
      continue;
    }
    // The base letter of a decomposed character (e with ogonek -> e).
    std::string base;
    for (QChar part : one.normalized(QString::NormalizationForm_KD)) {
      const std::string b = toFileText(QString(part));
      if (b != "\x1A" && !part.isMark()) base += b;
    }
    if (base.empty()) base = "?";
    out += base;
    changed(one, base);
  }
  return out;
}

}  // namespace

std::string toFileTextClosest(const QString& text, std::size_t& approximated) {
  return closest(text, [&](const QString&, const std::string&) { ++approximated; });
}

std::string toFileTextClosest(const QString& text, QStringList& changes) {
  return closest(text, [&](const QString& typed, const std::string& stored) {
    const QString change = typed + QStringLiteral(" as ") + fromFileText(stored);
    if (!changes.contains(change)) changes.append(change);
  });
}

QStringList lettersWithoutClosestForm(const QString& text) {
  QStringList lost;
  closest(text, [&](const QString& typed, const std::string& stored) {
    if (stored == "?" && typed != QStringLiteral("?") && !lost.contains(typed)) lost.append(typed);
  });
  return lost;
}

}  // namespace platform
