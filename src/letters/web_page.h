// A web page (.html) read as a letter by the program itself: its text,
// paragraphs, fonts and tables as RTF. Nothing the page names elsewhere is
// read (style sheets, pictures, frames by file name or address), since a
// page someone hands over could name this user's own files; only pictures
// carried inside the page (data: addresses in PNG, JPEG or GIF) are kept, within
// the budget RTF pictures have.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

namespace letters {

struct WebPage {
  QByteArray rtf;
  int leftOut = 0;         // pictures, style sheets and frames named elsewhere, not read
  int carriedNotKept = 0;  // pictures in the page in a form a letter does not hold (SVG...)
};

// `bytes` is the page as stored; `unicode` when it was Unicode text already
// turned into UTF-8. The page's text is in `base` (the letters' default
// font) where it names no font, its headings larger as a browser shows them.
WebPage webPageAsRtf(const QByteArray& bytes, bool unicode, const QFont& base);

}  // namespace letters
