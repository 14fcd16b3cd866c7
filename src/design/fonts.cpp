/*
 * Maps the font names that layouts store onto installed families through Qt's font substitution
 * table, and turns text in the symbol face into the Unicode symbols its codes stand for. The
 * kMappings table feeds both the substitutions and the list of names the menus offer.
 * resolvedFamily registers the substitutions before asking Qt which family a name matches.
 */
#include "fonts.h"

#include <QFont>
#include <QFontInfo>

#include "platform/ansi_text.h"
#include "platform/symbol_fonts.h"

namespace design {

namespace {

struct Mapping {
  const char* layoutName;
  const char* substitute;  // the installed family, or nullptr while there is none
};

const Mapping kMappings[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"WingDings", "Symbola"},
    {"SmallFonts", "Liberation Sans Narrow"},
    {"System", "DejaVu Sans"},
};


}  // namespace

bool isSymbolFont(const QString& layoutName) {
  // The match ignores case, so "wingdings" and "WINGDINGS" count as the symbol face too.
  return layoutName.compare(QLatin1String("WingDings"), Qt::CaseInsensitive) == 0;
}

QString glyphText(const QString& layoutName, const QString& text) {
  if (!isSymbolFont(layoutName)) return text;
  QString shown;
  // The text goes through its file bytes, and each byte is read as unsigned so codes from 128 up
  // index the symbol table rather than going negative; each code yields exactly one code point.
  for (char byte : platform::toFileText(text)) {
    const char32_t symbol = platform::wingDingsSymbol(static_cast<unsigned char>(byte));
    shown += QString::fromUcs4(&symbol, 1);
  }
  return shown;
}

void registerLayoutFonts() {
  static bool done = false;
  if (done) return;
  // Set before the loop, so each call after the first returns at once.
  done = true;
  for (const Mapping& m : kMappings)
    if (m.substitute) QFont::insertSubstitution(QLatin1String(m.layoutName), QLatin1String(m.substitute));
  // The one WingDings sign Symbola lacks (Om) comes from a Devanagari face.
  QFont::insertSubstitution(QStringLiteral("WingDings"), QStringLiteral("Lohit Devanagari"));
}

QStringList layoutFontNames() {
  QStringList names;
  for (const Mapping& m : kMappings) names << QLatin1String(m.layoutName);
  return names;
}

// QFontInfo reports the family the font database actually matched once the substitutions apply,
// not the name that was asked for.
QString resolvedFamily(const QString& layoutName) {
  registerLayoutFonts();
  return QFontInfo(QFont(layoutName)).family();
}

}  // namespace design
