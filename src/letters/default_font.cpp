/*
 * Stores the letters' default font in the "Letter" settings section, with Arial, 10 pt, not bold
 * and not italic as the defaults each read passes. It also turns the font into a character format
 * for the editor and into the caption of the default-font menu entry. Each read or write opens its
 * own Settings object.
 */
#include "default_font.h"

#include <QFont>

#include "data/settings.h"

namespace letters {

DefaultFont readDefaultFont() {
  data::Settings s;
  DefaultFont f;
  f.name = QString::fromStdString(s.readString("Letter", "DefaultFontName", "Arial"));
  f.size = s.readInteger("Letter", "DefaultFontSize", 10);
  f.bold = s.readBool("Letter", "DefaultFontBold", false);
  f.italic = s.readBool("Letter", "DefaultFontItalic", false);
  return f;
}

void writeDefaultFont(const DefaultFont& f) {
  data::Settings s;
  s.writeString("Letter", "DefaultFontName", f.name.toStdString());
  s.writeInteger("Letter", "DefaultFontSize", f.size);
  s.writeBool("Letter", "DefaultFontBold", f.bold);
  s.writeBool("Letter", "DefaultFontItalic", f.italic);
}

QTextCharFormat defaultFontFormat(const DefaultFont& font) {
  QTextCharFormat f;
  f.setFontFamilies({font.name});
  f.setFontPointSize(font.size);
  // Only two weights come out: bold gives QFont::Bold, anything else QFont::Normal.
  f.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(font.italic);
  return f;
}

QString defaultFontCaption(const DefaultFont& f) {
  QString s = QStringLiteral("&Default Font: ") + f.name + QStringLiteral(", ") + QString::number(f.size) +
              QStringLiteral(" pt ");
  // The styles follow the "pt " in order, so a bold italic 12 pt Arial reads "&Default Font:
  // Arial, 12 pt , bold, italic".
  if (f.bold) s += QStringLiteral(", bold");
  if (f.italic) s += QStringLiteral(", italic");
  return s;
}

}  // namespace letters
