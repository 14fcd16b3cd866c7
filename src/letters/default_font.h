// The letters' default font: what new letter text is set in, and what a
// letter imported without a font of its own takes ("Letter" section of the
// settings file: DefaultFontName, DefaultFontSize, DefaultFontBold,
// DefaultFontItalic).
#pragma once

#include <QString>
#include <QTextCharFormat>

namespace letters {

struct DefaultFont {
  QString name = QStringLiteral("Arial");
  int size = 10;
  bool bold = false, italic = false;
};
DefaultFont readDefaultFont();
void writeDefaultFont(const DefaultFont& font);
// The character format of the default font.
QTextCharFormat defaultFontFormat(const DefaultFont& font);
// "&Default Font: Arial, 10 pt , bold"
QString defaultFontCaption(const DefaultFont& font);

}  // namespace letters
