/*
 * Writes a QTextDocument out as RTF text. A Paragraphs object gathers the font and colour tables
 * from the body and from every header and footer, then writes each of them paragraph by paragraph,
 * with tables, pictures and page-number fields. writeRtf assembles the result: the font and colour
 * tables, document and section page layout, the header and footer groups, then the body. The
 * tables are written only after the body and running groups are built, because writing can still
 * add fonts or colours to them.
 */
#include "rtf_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextTable>
#include <cmath>
#include <vector>

#include "page_layout.h"
#include "rtf_reader.h"
#include "running_text.h"

namespace platform::rtf {

namespace {

// Zero-based, appending the string when it is new, so the index can be used as an \f number at
// once.
int indexOf(std::vector<QString>& list, const QString& s) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == s) return int(i);
  list.push_back(s);
  return int(list.size() - 1);
}

// One-based because the colour table starts with an empty entry (the automatic colour). The first
// colour added returns 1, the next new one 2.
int colorIndex(std::vector<QColor>& list, const QColor& c) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == c) return int(i) + 1;
  list.push_back(c);
  return int(list.size());
}

// The first family the format names, or the document's default family when it names none.
QString familyOf(const QTextCharFormat& f, const QTextDocument& doc) {
  const QStringList fams = f.fontFamilies().toStringList();
  if (!fams.isEmpty() && !fams.first().isEmpty()) return fams.first();
  return doc.defaultFont().family();
}

// pointSizeF is -1 when the default font is sized in pixels, hence the final 12 pt fallback.
double pointSizeOf(const QTextCharFormat& f, const QTextDocument& doc) {
  if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) return f.fontPointSize();
  const QFont d = doc.defaultFont();
  return d.pointSizeF() > 0 ? d.pointSizeF() : 12.0;
}

// The Windows-1252 byte of a character, or 0 when the code page lacks it.
char ansiByte(char16_t c) {
  // Entry i is the character of byte 0x80 + i; a zero entry is a byte the code page leaves
  // undefined.
  static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  // Windows-1252 and Latin-1 agree from 0xA0 to 0xFF.
  if (c >= 0xA0 && c <= 0xFF) return char(c);
  for (int i = 0; i < 32; ++i)
    if (high[i] == c && c) return char(0x80 + i);
  return 0;
}

void escapeText(QByteArray& out, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    switch (c) {
      case '\\': out += "\\\\"; continue;
      case '{': out += "\\{"; continue;
      case '}': out += "\\}"; continue;
      case '\t': out += "\\tab "; continue;
      case 0x2028: out += "\\line "; continue;
      case 0x00A0: out += "\\~"; continue;
      case '\n': case '\r': out += "\\line "; continue;
      default: break;
    }
    // Other control characters are dropped.
    if (c < 0x20) continue;
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    const short signedValue = static_cast<short>(c);
    out += "\\u" + QByteArray::number(signedValue);
    const char b = ansiByte(c);
    if (b) {
      static const char hex[] = "0123456789abcdef";
      out += "\\'";
      out += hex[(static_cast<unsigned char>(b) >> 4) & 15];
      out += hex[static_cast<unsigned char>(b) & 15];
    } else {
      out += '?';
    }
  }
}

// Rounds to the nearest whole twip or half-point.
QByteArray num(double v) { return QByteArray::number(qRound(v)); }

}  // namespace

namespace {

// The paragraphs of a document (the body, a header or a footer), with the
// font and colour tables they share.
class Paragraphs {
 public:
  // The default family is entered first so that \deff0 names it.
  explicit Paragraphs(const QTextDocument& main) : main_(main) { indexOf(fonts, main.defaultFont().family()); }

  std::vector<QString> fonts;
  std::vector<QColor> colors;

  // Tables first: one pass over the fragments.
  void collect(const QTextDocument& doc) {
    // Colours take table numbers in the order they are first met.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        indexOf(fonts, familyOf(f, main_));
        if (f.hasProperty(QTextFormat::ForegroundBrush)) colorIndex(colors, f.foreground().color());
        if (f.hasProperty(QTextFormat::BackgroundBrush)) colorIndex(colors, f.background().color());
      }
    }
  }

  // Returns the paragraphs only; the font and colour numbers refer to the tables this object
  // holds.
  QByteArray write(const QTextDocument& doc) {
    QByteArray body;
    body.reserve(doc.characterCount() * 2 + 256);
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      const QTextBlockFormat bf = b.blockFormat();
      // A break before a later paragraph follows the previous \par; the first paragraph has had no
      // \pard yet, so its break brings its own.
      if (!first && (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) body += "\\page\n";
      if (first && (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) body += "\\pard\\page\n";
      // The empty paragraph a table stands on (its frame's start) is no paragraph of the text.
      if (b.length() == 1 && doc.characterAt(b.position()) == QChar(0xFDD0) /* a frame begins */) continue;
      // Set only after the frame-start skip, so a table at the very start does not use up the
      // first paragraph.
      first = false;
      // A table's paragraph: its row's definition before the row's first.
      const auto* table = qobject_cast<const QTextTable*>(doc.frameAt(b.position()));
      QTextTableCell cell;
      if (table) {
        cell = table->cellAt(b.position());
        // The row definition goes before the first paragraph of each row's column-0 cell, once per
        // row.
        if (cell.column() == 0 && b.position() == cell.firstPosition()) body += rowDefinition(*table, cell.row());
      }
      body += table ? "\\pard\\intbl" : "\\pard";
      // Left alignment is RTF's default and is not written.
      const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
      if (a & Qt::AlignRight) body += "\\qr";
      else if (a & Qt::AlignHCenter) body += "\\qc";
      else if (a & Qt::AlignJustify) body += "\\qj";
      if (bf.leftMargin() != 0) body += "\\li" + num(bf.leftMargin() * kTwipsPerUnit);
      if (bf.rightMargin() != 0) body += "\\ri" + num(bf.rightMargin() * kTwipsPerUnit);
      if (bf.textIndent() != 0) body += "\\fi" + num(bf.textIndent() * kTwipsPerUnit);
      if (bf.topMargin() != 0) body += "\\sb" + num(bf.topMargin() * kTwipsPerUnit);
      if (bf.bottomMargin() != 0) body += "\\sa" + num(bf.bottomMargin() * kTwipsPerUnit);
      switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
          // \sl240\slmult1 is single spacing: 150% gives \sl360\slmult1.
          if (bf.lineHeight() != 100) body += "\\sl" + num(bf.lineHeight() * 240 / 100) + "\\slmult1";
          break;
        // A positive \sl is an at-least height; the negative one on the next line is an exact
        // height.
        case QTextBlockFormat::MinimumHeight: body += "\\sl" + num(bf.lineHeight() * kTwipsPerUnit) + "\\slmult0"; break;
        case QTextBlockFormat::FixedHeight: body += "\\sl-" + num(bf.lineHeight() * kTwipsPerUnit) + "\\slmult0"; break;
        default: break;
      }
      // A left tab needs no type word before its \tx.
      for (const QTextOption::Tab& t : bf.tabPositions()) {
        if (t.type == QTextOption::RightTab) body += "\\tqr";
        else if (t.type == QTextOption::CenterTab) body += "\\tqc";
        else if (t.type == QTextOption::DelimiterTab) body += "\\tqdec";
        body += "\\tx" + num(t.position * kTwipsPerUnit);
      }
      // The space ends the last control word so the text cannot run into it.
      body += ' ';
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (frag.charFormat().isImageFormat()) {
          writePictures(body, doc, frag);
          continue;
        }
        const int field = frag.charFormat().intProperty(kPageFieldProperty);
        // The field wraps the fragment's own group, so the fragment's text becomes the field's
        // result.
        if (field != int(PageField::None)) {
          // A page-number field, its result the number it shows now.
          body += field == int(PageField::Page) ? "{\\field{\\*\\fldinst PAGE}{\\fldrslt " : "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt ";
        }
        // Each fragment is its own group opened with \plain, so no formatting carries over to the
        // next fragment.
        body += '{' + charProps(frag.charFormat()) + ' ';
        escapeText(body, frag.text());
        body += '}';
        if (field != int(PageField::None)) body += "}}";
      }
      // Qt keeps a paragraph mark's format on the block that follows it; an
      // empty paragraph's own format gives its height.
      const QTextBlock next = b.next();
      // A non-empty paragraph takes its mark's format from the next block; an empty or final one
      // uses its own.
      const QTextCharFormat mark = b.length() > 1 && next.isValid() ? next.charFormat() : b.charFormat();
      // In a table, a cell's last paragraph ends with \cell instead of \par, formatted like its
      // last fragment.
      if (table && b.position() + b.length() - 1 == cell.lastPosition()) {
        // A cell's last paragraph ends the cell, the row's last cell the row.
        QTextCharFormat last = b.charFormat();
        for (auto it = b.begin(); !it.atEnd(); ++it) last = it.fragment().charFormat();
        body += '{' + charProps(last) + "\\cell}";
        // Spans count: in three columns, a cell at column 1 spanning two ends the row, since 1 + 2
        // >= 3.
        if (cell.column() + cell.columnSpan() >= table->columns()) body += "\\row";
        body += '\n';
        continue;
      }
      body += '{' + charProps(mark) + "\\par}\n";
    }
    return body;
  }

 private:
  // A picture the document shows, as PNG at the size it is shown; one it
  // does not hold is left out.
  void writePictures(QByteArray& body, const QTextDocument& doc, const QTextFragment& frag) {
    const QTextImageFormat f = frag.charFormat().toImageFormat();
    // The picture is looked up by its image name among the document's resources.
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    if (image.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return;
    const QByteArray hex = png.toHex();
    // The shown size is the format's width and height when set, otherwise the image's pixel size.
    const double w = f.width() > 0 ? f.width() : image.width(), h = f.height() > 0 ? f.height() : image.height();
    // A fragment of several replacement characters with one format shows the same picture each
    // time, so it is written once per character.
    for (int i = 0; i < frag.length(); ++i) {
      body += "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
              QByteArray::number(image.height()) + "\\picwgoal" + num(w * kTwipsPerUnit) + "\\pichgoal" +
              num(h * kTwipsPerUnit) + '\n';
      // Hex data broken into lines of 128 characters.
      for (qsizetype at = 0; at < hex.size(); at += 128) body += hex.mid(at, 128) + '\n';
      body += "}";
    }
  }

  // The paragraph mark carries the block's character format, so an empty
  // paragraph keeps its height.
  QByteArray charProps(const QTextCharFormat& f) {
    QByteArray s = "\\plain\\f" + QByteArray::number(indexOf(fonts, familyOf(f, main_)));
    // \fs is in half-points: 10.5 pt gives \fs21.
    s += "\\fs" + num(pointSizeOf(f, main_) * 2);
    // DemiBold and heavier are written as bold.
    if (f.fontWeight() >= QFont::DemiBold) s += "\\b";
    if (f.fontItalic()) s += "\\i";
    if (f.fontUnderline()) s += "\\ul";
    if (f.fontStrikeOut()) s += "\\strike";
    if (f.fontCapitalization() == QFont::SmallCaps || f.boolProperty(kSmallCapsProperty)) s += "\\scaps";
    else if (f.fontCapitalization() == QFont::AllUppercase) s += "\\caps";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) s += "\\super";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) s += "\\sub";
    // Colours first met here are still appended to the table, which writeRtf writes afterwards.
    if (f.hasProperty(QTextFormat::ForegroundBrush)) s += "\\cf" + QByteArray::number(colorIndex(colors, f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush))
      s += "\\highlight" + QByteArray::number(colorIndex(colors, f.background().color()));
    return s;
  }

  // \\trowd and the cells of a table's row: their borders, padding and
  // right edges.
  static QByteArray rowDefinition(const QTextTable& table, int row) {
    const QTextTableFormat tf = table.format();
    // \trgaph0 leaves cell spacing to the per-side padding written below.
    QByteArray d = "\\trowd\\trgaph0";
    const double left = tf.leftMargin();
    if (left != 0) d += "\\trleft" + num(left * kTwipsPerUnit);
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    // \cellx values are right edges, accumulated from the table's left margin.
    double right = left;
    for (int c = 0; c < table.columns(); ++c) {
      const QTextTableCellFormat f = table.cellAt(row, c).format().toTableCellFormat();
      const struct {
        const char* word;
        double width;
        QTextFrameFormat::BorderStyle style;
      } borders[] = {{"\\clbrdrt", f.topBorder(), f.topBorderStyle()},
                     {"\\clbrdrl", f.leftBorder(), f.leftBorderStyle()},
                     {"\\clbrdrb", f.bottomBorder(), f.bottomBorderStyle()},
                     {"\\clbrdrr", f.rightBorder(), f.rightBorderStyle()}};
      for (const auto& b : borders)
        if (b.width > 0 && b.style != QTextFrameFormat::BorderStyle_None)
          d += QByteArray(b.word) + "\\brdrs\\brdrw" + num(b.width * kTwipsPerUnit);
      // Left as \clpadt and top as \clpadl, as Word writes them and Writer reads them.
      d += "\\clpadft3\\clpadt" + num(f.leftPadding() * kTwipsPerUnit) + "\\clpadfl3\\clpadl" +
           num(f.topPadding() * kTwipsPerUnit) + "\\clpadfb3\\clpadb" + num(f.bottomPadding() * kTwipsPerUnit) +
           "\\clpadfr3\\clpadr" + num(f.rightPadding() * kTwipsPerUnit);
      // A column without a fixed width gets an equal share of 9360 twips: with three columns each
      // \cellx lies 3120 twips past the last.
      const double width = c < widths.size() && widths[c].type() == QTextLength::FixedLength
                               ? widths[c].rawValue()
                               : 9360.0 / kTwipsPerUnit / table.columns();
      right += width;
      d += "\\cellx" + num(right * kTwipsPerUnit);
    }
    return d + '\n';
  }

  // Held by reference, so a Paragraphs must not outlive the document it was made for.
  const QTextDocument& main_;
};

// The header and footer groups of the section, each for the pages it is for.
QByteArray runningGroups(const QTextDocument& doc, Paragraphs& paragraphs) {
  QByteArray out;
  // A document without headers or footers gets no \headery, \footery or groups at all.
  if (!hasRunningText(doc)) return out;
  const RunningSetup s = runningSetupOf(doc);
  out += "\\headery" + QByteArray::number(s.headerY) + "\\footery" + QByteArray::number(s.footerY);
  if (s.titlePage) out += "\\titlepg";
  out += '\n';
  struct Destination {
    RunningKind kind;
    RunningPages pages;
    const char* word;
  } destinations[] = {{RunningKind::Header, RunningPages::All, "header"},  {RunningKind::Header, RunningPages::Even, "headerl"},
               {RunningKind::Header, RunningPages::First, "headerf"}, {RunningKind::Footer, RunningPages::All, "footer"},
               {RunningKind::Footer, RunningPages::Even, "footerl"},  {RunningKind::Footer, RunningPages::First, "footerf"}};
  // Only the kinds and pages the document has text for are written, each through the shared tables
  // so font and colour numbers agree with the body's.
  for (const Destination& p : destinations)
    if (const QTextDocument* d = runningText(doc, p.kind, p.pages))
      out += QByteArray("{\\") + p.word + '\n' + paragraphs.write(*d) + "}\n";
  return out;
}

}  // namespace

QByteArray writeRtf(const QTextDocument& doc) {
  // Collecting the body and every running text before anything is written fills the tables in a
  // fixed order.
  Paragraphs paragraphs(doc);
  paragraphs.collect(doc);
  forEachRunningText(doc, [&](QTextDocument& d) { paragraphs.collect(d); });
  // Built before the header is assembled because writing may add fonts and colours that the tables
  // below must list.
  const QByteArray running = runningGroups(doc, paragraphs);
  const QByteArray body = paragraphs.write(doc);
  const std::vector<QString>& fonts = paragraphs.fonts;
  const std::vector<QColor>& colors = paragraphs.colors;
  const PageLayout l = pageLayoutOf(doc);
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    QByteArray name;
    // Font names are escaped like text, so braces or backslashes in a name cannot break the table.
    escapeText(name, fonts[i]);
    out += "{\\f" + QByteArray::number(int(i)) + "\\fnil\\fcharset0 " + name + ";}";
  }
  // The leading semicolon is the empty automatic-colour entry that makes colorIndex one-based.
  out += "}\n{\\colortbl;";
  for (const QColor& c : colors)
    out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
  out += "}\n";
  out += "\\deftab" + QByteArray::number(defaultTabStop(doc)) + "\n";
  if (spacingTakesTheLarger(doc)) out += "\\htmautsp\n";
  // \facingp is written only when there are headers or footers it could apply to.
  if (runningSetupOf(doc).facingPages && hasRunningText(doc)) out += "\\facingp\n";
  out += "\\paperw" + QByteArray::number(l.paperWidth) + "\\paperh" + QByteArray::number(l.paperHeight) +
         "\\margl" + QByteArray::number(l.marginLeft) + "\\margr" + QByteArray::number(l.marginRight) +
         "\\margt" + QByteArray::number(l.marginTop) + "\\margb" + QByteArray::number(l.marginBottom) + "\n";
  // The same page size and margins again as section properties, for readers that take the
  // section's values.
  out += "\\sectd\\pgwsxn" + QByteArray::number(l.paperWidth) + "\\pghsxn" + QByteArray::number(l.paperHeight) +
         "\\marglsxn" + QByteArray::number(l.marginLeft) + "\\margrsxn" + QByteArray::number(l.marginRight) +
         "\\margtsxn" + QByteArray::number(l.marginTop) + "\\margbsxn" + QByteArray::number(l.marginBottom) + "\n";
  out += running;
  out += body;
  out += "}";
  return out;
}

}  // namespace platform::rtf
