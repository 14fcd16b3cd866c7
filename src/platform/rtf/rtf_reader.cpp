#include "rtf_reader.h"

#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QUrl>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <array>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "page_layout.h"
#include "platform/symbol_fonts.h"
#include "running_text.h"

namespace platform::rtf {

namespace {

// Deeper groups are still balanced but share the state of the deepest kept one,
// so a flood of '{' costs no memory.
constexpr int kMaxStateDepth = 256;
constexpr int kMaxParam = 1 << 30;

enum class Dest { Text, Skip, FontTable, FontEntry, ColorTable, FieldResult, CharDefaults, FieldInstruction, Picture,
                  ListTable, LevelText };

// A picture's data stops being kept beyond this; such a picture is not
// shown, nor any picture after the first kMaxPictures, nor one whose pixels
// would take the document past kMaxPicturePixels (4 bytes each decoded: a
// letter's pictures never hold more than 256 MB, however many are given).
constexpr qsizetype kMaxPictureBytes = 32 << 20;
constexpr int kMaxPictures = 64;
constexpr qint64 kMaxPicturePixels = (qint64(256) << 20) / 4;

enum class PictureFormat { Other, Png, Jpeg };

// A \pict group: PNG and JPEG pictures are shown, other kinds skipped.
struct Picture {
  PictureFormat format = PictureFormat::Other;  // \pngblip, \jpegblip
  bool shown = false;  // \pngblip or \jpegblip
  int goalWidth = 0, goalHeight = 0;  // \picwgoal, \pichgoal: twips
  int scaleX = 100, scaleY = 100;     // \picscalex, \picscaley: per cent
  QByteArray data;
  int nibble = -1;  // the first half of a hex byte seen
  bool tooBig = false;
};

// Text a document keeps beside its body: headers, footers and notes. They
// are read apart; headers and footers become the document's own, printed on
// every page (inserted into another document, which has its own, they join
// the body: headers before it, footers after it), and the notes end up
// after the body, so none of their text is lost.
enum class Region { Body, Header, Footer, Note };

// The pages a header or footer of this control word is for.
RunningPages pagesOf(const QByteArray& w) {
  if (w.endsWith('f')) return RunningPages::First;
  if (w.endsWith('l')) return RunningPages::Even;
  return RunningPages::All;
}

// A field's instruction that stands for a page number.
PageField pageFieldOf(const QString& instruction) {
  const QString name = instruction.trimmed().section(QChar(' '), 0, 0).toUpper();
  if (name == QLatin1String("PAGE")) return PageField::Page;
  if (name == QLatin1String("NUMPAGES") || name == QLatin1String("SECTIONPAGES")) return PageField::NumPages;
  return PageField::None;
}

// The name a merge field's instruction gives ("MERGEFIELD First \\* MERGEFORMAT",
// "MERGEFIELD \"Street 2\""); empty for any other field.
QString mergeFieldOf(const QString& instruction) {
  const QString s = instruction.simplified();
  if (s.section(QChar(' '), 0, 0).toUpper() != QLatin1String("MERGEFIELD")) return {};
  const QString rest = s.section(QChar(' '), 1);
  if (rest.startsWith(QChar('"'))) return rest.mid(1).section(QChar('"'), 0, 0).trimmed();
  return rest.section(QChar(' '), 0, 0);
}

Region regionOf(const QByteArray& w) {
  if (w == "header" || w == "headerl" || w == "headerr" || w == "headerf") return Region::Header;
  if (w == "footer" || w == "footerl" || w == "footerr" || w == "footerf") return Region::Footer;
  if (w == "footnote") return Region::Note;
  return Region::Body;
}

struct Aside {
  Aside(Region p, RunningPages pg) : part(p), pages(pg) {}
  Region part;
  RunningPages pages;
  QTextDocument doc;
  QTextCursor cursor{&doc};
};

struct CharState {
  int font = -1;
  int associatedFont = -1;  // \\af: the font of other scripts, where some writers name a symbol font
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false, hidden = false;
  int color = 0, background = 0;
  int vertical = 0;  // 1 super, -1 sub
  PageField field = PageField::None;  // the text is a page-number field's
  QString mergeField;                 // the text is the result of the merge field of this name
  QFont::Capitalization caps = QFont::MixedCase;  // \caps, \scaps
};

struct ParaState {
  Qt::Alignment align = Qt::AlignLeft;
  int left = 0, right = 0, first = 0, before = 0, after = 0, line = 0;
  bool lineMultiple = false;
  std::vector<QTextOption::Tab> tabs;
  QTextOption::TabType nextTabType = QTextOption::LeftTab;
  bool breakBefore = false;  // \pagebb: the paragraph starts a page
  bool inTable = false;      // \intbl: a row of a table, its cells one per tab
  int style = 0;             // \sN
  bool contextual = false;   // \contextualspace: no space beside a paragraph of its style
  int list = 0, level = 0;   // \lsN and \ilvlN: a paragraph of a list
};

struct GroupState {
  Dest dest = Dest::Text;
  CharState ch;
  ParaState para;
  int skipAfterUnicode = 1;
  bool starSeen = false;  // "\*" opened this group
  bool firstWord = true;  // no control word seen in this group yet
  Aside* aside = nullptr; // where the group's text goes; null: the body
  bool field = false;     // the group is a \field
  bool listText = false;  // the group is a \listtext or \pntext: a list label as the writer printed it
};

// A level of a numbered or bulleted list: how its number is written and
// its label (\leveltext: the characters below 9 stand for the numbers of
// those levels).
struct ListLevel {
  int format = 0;  // \levelnfc: 0 decimal, 1 and 2 roman, 3 and 4 letters, 22 two digits, 23 bullet, 255 none
  int startAt = 1;
  int follow = 0;  // \levelfollow: 0 a tab, 1 a space, 2 nothing
  QString text;
};

QString listNumber(int n, int format) {
  auto roman = [](int v) {
    static const std::pair<int, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                        {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"},
                                                        {5, "V"}, {4, "IV"}, {1, "I"}};
    QString out;
    for (const auto& [value, digits] : parts)
      while (v >= value && out.size() < 64) out += QLatin1String(digits), v -= value;
    return out;
  };
  auto letters = [](int v) {
    QString out;
    for (; v > 0 && out.size() < 16; v = (v - 1) / 26) out.prepend(QChar('A' + (v - 1) % 26));
    return out;
  };
  switch (format) {
    case 1: return roman(n);
    case 2: return roman(n).toLower();
    case 3: return letters(n);
    case 4: return letters(n).toLower();
    case 22: return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
    case 23: case 255: return QString();
    default: return QString::number(n);
  }
}

struct Font {
  QString name;
  int codePage = 0;  // 0: the document's
};

int codePageOfCharset(int charset) {
  switch (charset) {
    case 0: return 1252;
    case 1: return 0;
    case 2: return 1252;  // symbol: keep the bytes as they are
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

QByteArray codecName(int codePage) {
  switch (codePage) {
    case 10000: return "macintosh";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 874: return "windows-874";
    case 65001: return "UTF-8";
    default: return "windows-" + QByteArray::number(codePage);
  }
}

// Decoders are made once per code page for the whole process.
QString decodeBytes(const QByteArray& bytes, int codePage) {
  static std::map<int, std::unique_ptr<QStringDecoder>> decoders;
  if (codePage == 1252 || codePage <= 0) {
    QString out;
    out.reserve(bytes.size());
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (char c : bytes) {
      const unsigned char b = static_cast<unsigned char>(c);
      out += QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return out;
  }
  auto it = decoders.find(codePage);
  if (it == decoders.end()) {
    auto d = std::make_unique<QStringDecoder>(codecName(codePage).constData());
    if (!d->isValid()) d.reset();
    it = decoders.emplace(codePage, std::move(d)).first;
  }
  if (!it->second) return decodeBytes(bytes, 1252);
  QStringDecoder& d = *it->second;
  d.resetState();
  return d.decode(bytes);
}

bool isKnownDestination(const QByteArray& w) {
  static const char* const skipped[] = {
      "info", "stylesheet", "header", "footer", "headerl", "headerr", "headerf", "footerl",
      "footerr", "footerf", "footnote", "fldinst", "object", "objdata", "listtable",
      "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles",
      "datastore", "xmlnstbl", "pgdsctbl", "revtbl", "filetbl", "nonshppict", "xe", "tc", "bkmkstart",
      "bkmkend", "annotation", "atnid", "atnauthor", "comment", "template", "docvar", "mmathPr",
      "fchars", "lchars", "pnseclvl", "pntxta", "pntxtb", "userprops", "wgrffmtfilter",
      "sp", "sn", "sv", "do", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
      "falt", "panose", "fname", "title", "subject", "author", "operator", "keywords", "doccomm",
      "company", "category", "passwordhash", "blipuid", "protusertbl", "xmlopen", "xmlattrname",
      "xmlattrvalue", "formfield", "datafield", "pgptbl", "mhtmltag", "htmltag", "private",
      "fontemb", "fontfile", "listpicture", "txfieldtext", "expandedcolortbl"};
  for (const char* s : skipped)
    if (w == s) return true;
  return false;
}

// Characters a document cannot hold as text: control codes (but the tab and,
// where `keepNewlines`, the line feed), the paragraph and object marks
// QTextDocument reserves, and halves of broken surrogate pairs.
QString cleaned(const QString& in, bool keepNewlines) {
  QString out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char16_t c = in[i].unicode();
    if (c == '\t' || (keepNewlines && c == '\n')) {
      out += QChar(c);
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC || c == 0xFEFF) continue;
    if (c == 0x2029) {
      out += QChar::LineSeparator;
      continue;
    }
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < in.size() && in[i + 1].isLowSurrogate()) {
        out += in[i];
        out += in[i + 1];
        ++i;
      }
      continue;
    }
    if (QChar::isLowSurrogate(c)) continue;
    out += QChar(c);
  }
  return out;
}

class Reader {
 public:
  Reader(const QByteArray& in, QTextCursor& cursor, bool wholeDocument)
      : in_(in), cursor_(cursor), out_(&cursor), whole_(wholeDocument) {
    stack_.reserve(kMaxStateDepth + 1);
  }

  // The pictures shown, by the names the document's images have.
  const std::vector<std::pair<QString, QImage>>& pictures() const { return pictureImages_; }

  ReadResult run() {
    // One edit: outside of one every insertion lays the whole paragraph
    // out again (to place the cursor), which makes a long paragraph built
    // of many pieces cost the square of its length.
    struct EditBlock {
      QTextCursor& c;
      explicit EditBlock(QTextCursor& cursor) : c(cursor) { c.beginEditBlock(); }
      ~EditBlock() { c.endEditBlock(); }
    } edit(cursor_);
    ReadResult result;
    result.wasRtf = true;
    stack_.push_back(GroupState{});
    size_t p = 0;
    const size_t n = size_t(in_.size());
    while (p < n) {
      const char c = in_[qsizetype(p)];
      if (c == '{') {
        flushBytes();
        ++p;
        ++depth_;
        if (int(stack_.size()) <= kMaxStateDepth) {
          GroupState g = stack_.back();
          g.starSeen = false;
          g.firstWord = true;
          g.field = false;
          if (g.dest == Dest::FontTable) g.dest = Dest::FontEntry;
          stack_.push_back(g);
        } else {
          ++overflow_;
        }
      } else if (c == '}') {
        flushBytes();
        ++p;
        if (depth_ == 0) {
          unbalanced_ = true;
          continue;
        }
        --depth_;
        skipChars_ = 0;
        if (overflow_ > 0) {
          --overflow_;
        } else if (stack_.size() > 1) {
          endGroup();
          stack_.pop_back();
        }
        if (depth_ == 0 && whole_) {
          p = n;  // text after the document's closing brace is not part of it
        }
      } else if (c == '\\') {
        p = controlWord(p);
      } else if (c == '\r' || c == '\n') {
        ++p;
      } else {
        flushBytes();
        // Plain characters up to the next special one are one run.
        size_t q = p;
        while (q < n) {
          const char d = in_[qsizetype(q)];
          if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n') break;
          ++q;
        }
        plainBytes(in_.mid(qsizetype(p), qsizetype(q - p)));
        p = q;
      }
    }
    flushBytes();
    flushText();
    if (depth_ != 0) unbalanced_ = true;
    finishParagraph(false);
    // The paragraph mark that ends the last paragraph leaves an empty block behind.
    if (paragraphs_ > 0 && cursor_.block().length() == 1 && cursor_.block().previous().isValid()) {
      cursor_.deletePreviousChar();
    }
    if (whole_) mergeAsides();
    if (whole_) {
      PageLayout l;
      // A document of one section prints on that section's page; with more
      // sections the document's page stands for them (a section without
      // values of its own takes the document's).
      const bool oneSection = sections_ == 0;
      auto pick = [oneSection](int section, int document, int fallback, int least) {
        if (!oneSection) std::swap(section, document);
        return section >= least ? section : document >= least ? document : fallback;
      };
      l.paperWidth = pick(sectPaperw_, paperw_, l.paperWidth, 1);
      l.paperHeight = pick(sectPaperh_, paperh_, l.paperHeight, 1);
      l.marginLeft = pick(sectMargl_, margl_, l.marginLeft, 0);
      l.marginRight = pick(sectMargr_, margr_, l.marginRight, 0);
      l.marginTop = pick(sectMargt_, margt_, l.marginTop, 0);
      l.marginBottom = pick(sectMargb_, margb_, l.marginBottom, 0);
      setPageLayout(*cursor_.document(), l);
      setDefaultTabStop(*cursor_.document(), deftab_);
      setSpacingTakesTheLarger(*cursor_.document(), largerSpacing_);
    }
    QStringList warnings;
    if (unbalanced_) warnings << QStringLiteral("The RTF's braces do not balance; it was read as far as it goes.");
    if (picturesOverBudget_)
      warnings << QStringLiteral("%1 picture(s) were left out: a letter holds at most %2 pictures of 256 MB in all.")
                      .arg(picturesOverBudget_)
                      .arg(kMaxPictures);
    if (picturesUnreadable_)
      warnings << QStringLiteral("%1 picture(s) were left out: they are not the PNG or JPEG pictures they are said to be.")
                      .arg(picturesUnreadable_);
    if (columns_ > 1)
      warnings << QStringLiteral("Text set in %1 columns prints in one column.").arg(columns_);
    result.warning = warnings.join(QLatin1Char(' '));
    return result;
  }

 private:
  GroupState& st() { return stack_.back(); }
  QTextCursor& out() { return *out_; }
  bool inBody() const { return out_ == &cursor_; }

  // The group opens a header, a footer or a note: its text goes apart.
  void beginAside(Region part, RunningPages pages) {
    flushBytes();
    flushText();
    Aside* a = nullptr;
    if (part == Region::Note && notes_) {
      a = notes_;
      // each note a paragraph of its own
      if (a->cursor.block().length() > 1) a->cursor.insertBlock(QTextBlockFormat(), charFormat());
    } else if (asides_.size() < 1024) {
      asides_.push_back(std::make_unique<Aside>(part, pages));
      a = asides_.back().get();
      if (part == Region::Note) notes_ = a;
    } else {
      st().dest = Dest::Skip;
      return;
    }
    st().aside = a;
    st().starSeen = false;  // the star marked the note, not the words in it
    out_ = &a->cursor;
  }

  // Headers and footers become the document's own: for each kind of page
  // the first one given (a letter prints on the pages of its first
  // section). Then the notes under a short rule after the body.
  void mergeAsides() {
    QTextDocument& doc = *cursor_.document();
    for (const auto& a : asides_) {
      // A last paragraph mark leaves an empty paragraph behind.
      QTextCursor c(&a->doc);
      c.movePosition(QTextCursor::End);
      while (c.block().length() == 1 && c.block().previous().isValid()) c.deletePreviousChar();
    }
    for (const auto& a : asides_) {
      if (a->part == Region::Note || a->part == Region::Body) continue;
      const RunningKind kind = a->part == Region::Header ? RunningKind::Header : RunningKind::Footer;
      if (runningText(doc, kind, a->pages)) continue;
      QTextDocument& running = makeRunningText(doc, kind, a->pages);
      for (const auto& [name, image] : pictureImages_) running.addResource(QTextDocument::ImageResource, QUrl(name), image);
      if (!a->doc.toPlainText().trimmed().isEmpty()) {
        QTextCursor(&running).insertFragment(QTextDocumentFragment(&a->doc));
      }
    }
    RunningSetup setup;
    setup.titlePage = titlePage_;
    setup.facingPages = facingPages_;
    if (headerY_ >= 0) setup.headerY = headerY_;
    if (footerY_ >= 0) setup.footerY = footerY_;
    if (hasRunningText(doc)) setRunningSetup(doc, setup);
    if (notes_ && !notes_->doc.toPlainText().trimmed().isEmpty()) {
      QTextCursor end(&doc);
      end.movePosition(QTextCursor::End);
      if (!doc.isEmpty()) end.insertBlock(QTextBlockFormat(), end.charFormat());
      end.insertBlock(QTextBlockFormat(), end.charFormat());
      end.insertText(QStringLiteral("__________"));
      if (!doc.isEmpty()) end.insertBlock(QTextBlockFormat(), end.charFormat());
      end.insertFragment(QTextDocumentFragment(&notes_->doc));
    }
  }

  bool emitting() const {
    const GroupState& g = stack_.back();
    return (g.dest == Dest::Text || g.dest == Dest::FieldResult) && !g.ch.hidden;
  }

  int currentCodePage() const {
    const int f = stack_.back().ch.font;
    auto it = fonts_.find(f);
    if (it != fonts_.end() && it->second.codePage > 0) return it->second.codePage;
    return ansiCodePage_;
  }

  // Bytes of \'xx escapes are gathered so that a double-byte code page sees both halves.
  void flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    const QByteArray bytes = pendingBytes_;
    pendingBytes_.clear();
    appendText(decodeBytes(bytes, currentCodePage()));
  }

  void plainBytes(const QByteArray& bytes) {
    if (skipChars_ > 0) {
      const qsizetype k = std::min<qsizetype>(skipChars_, bytes.size());
      skipChars_ -= int(k);
      if (k < bytes.size()) plainBytes(bytes.mid(k));
      return;
    }
    GroupState& g = st();
    if (g.dest == Dest::Skip) return;
    if (g.dest == Dest::Picture) return pictureHex(bytes);
    if (g.dest == Dest::LevelText) {
      levelText_ += decodeBytes(bytes, ansiCodePage_);
      return;
    }
    if (g.dest == Dest::FontEntry || g.dest == Dest::FontTable) {
      fontName_ += decodeBytes(bytes, ansiCodePage_);
      return;
    }
    if (g.dest == Dest::ColorTable) {
      if (bytes.contains(';')) {
        for (int i = 0; i < bytes.count(';'); ++i) {
          colorDone();
        }
      }
      return;
    }
    pendingBytes_ += bytes;
  }

  // An entry without values (usually the first) is the automatic colour.
  void colorDone() {
    if (colors_.size() < 4096)
      colors_.push_back(colorSeen_ ? QColor(red_, green_, blue_) : QColor());
    red_ = green_ = blue_ = 0;
    colorSeen_ = false;
  }

  void appendText(const QString& raw) {
    QString s = cleaned(raw, false);
    if (s.isEmpty()) return;
    GroupState& g = st();
    if (g.dest == Dest::FontEntry || g.dest == Dest::FontTable) {
      fontName_ += s;
      return;
    }
    if (g.dest == Dest::FieldInstruction) {
      if (fieldInstruction_.size() < 256) fieldInstruction_ += s;
      return;
    }
    if (!emitting()) return;
    if (inBody()) {
      leaveTable();
      enterCell();
    }
    if (g.ch.field != PageField::None || !g.ch.mergeField.isEmpty()) fieldTextSeen_ = true;
    if (g.listText) {
      listTextSeen_ = true;
      // A label's leading blanks (LibreOffice writes one) would set it
      // right of where its list puts it.
      if (!listLabelSeen_) {
        qsizetype blanks = 0;
        while (blanks < s.size() && s[blanks] == QLatin1Char(' ')) ++blanks;
        s.remove(0, blanks);
        if (s.isEmpty()) return;
      }
      if (!s.trimmed().isEmpty()) listLabelSeen_ = true;
    }
    if (sectionBreakPending_ && inBody()) {
      sectionBreakPending_ = false;
      if (cursor_.block().length() == 1 && pending_.isEmpty()) pageBreakBefore_ = true;
    }
    if (pending_.isEmpty()) pendingFormat_ = textFormat();
    else if (!(pendingState_ == charStateKey())) {
      flushText();
      pendingFormat_ = textFormat();
    }
    pendingState_ = charStateKey();
    pending_ += symbolsOfFont(s, g.ch);
    paragraphHasText_ = true;
  }

  // The format text takes: text set in a symbol font takes the document's
  // font instead, as it is turned into the symbols it shows (below), which
  // a symbol font here would not draw.
  QTextCharFormat textFormat() const {
    QTextCharFormat f = charFormat();
    const CharState& ch = stack_.back().ch;
    const auto it = fonts_.find(ch.font >= 0 ? ch.font : defaultFont_);
    if (it != fonts_.end() && platform::symbolFontNamed(it->second.name.toStdU16String()) != platform::SymbolFont::None) {
      f.clearProperty(QTextFormat::FontFamilies);
      f.clearProperty(QTextFormat::FontFamily);
    }
    return f;
  }

  // Text set in a symbol font (Symbol, WingDings) as the symbols it shows
  // there, which the fonts here show too. A code in the private-use area
  // (U+F020 to U+F0FF) is a symbol font's whichever font is named: a Word
  // document's bullet comes as U+F0B7 in Symbol, the font sometimes named
  // only as the associated one, or not at all. (A list level's text counts
  // its characters: there, a symbol beyond the basic plane stays as it was.)
  QString symbolsOfFont(const QString& text, const CharState& ch, bool levelText = false) const {
    const auto symbolFontOf = [&](int font) {
      const auto it = fonts_.find(font);
      return it == fonts_.end() ? platform::SymbolFont::None : platform::symbolFontNamed(it->second.name.toStdU16String());
    };
    const platform::SymbolFont own = symbolFontOf(ch.font >= 0 ? ch.font : defaultFont_);
    platform::SymbolFont privateUse = own != platform::SymbolFont::None ? own : symbolFontOf(ch.associatedFont);
    if (privateUse == platform::SymbolFont::None) privateUse = platform::SymbolFont::Symbol;
    QString shown;
    for (const char32_t c : text.toUcs4()) {
      const bool inPrivateUse = c >= 0xF020 && c <= 0xF0FF;
      char32_t s = c < 9 ? c : platform::shownSymbol(inPrivateUse ? privateUse : own, c);  // level text's number places stay
      if (levelText && s > 0xFFFF) s = c;
      shown += QString::fromUcs4(&s, 1);
    }
    return shown;
  }

  struct Key {
    CharState ch;
    bool operator==(const Key& o) const {
      return ch.font == o.ch.font && ch.halfPoints == o.ch.halfPoints && ch.bold == o.ch.bold &&
             ch.italic == o.ch.italic && ch.underline == o.ch.underline && ch.strike == o.ch.strike &&
             ch.color == o.ch.color && ch.background == o.ch.background && ch.vertical == o.ch.vertical &&
             ch.field == o.ch.field && ch.caps == o.ch.caps && ch.mergeField == o.ch.mergeField;
    }
  };
  Key charStateKey() const { return Key{stack_.back().ch}; }

  QTextCharFormat charFormat() const {
    const CharState& c = stack_.back().ch;
    QTextCharFormat f;
    auto it = fonts_.find(c.font >= 0 ? c.font : defaultFont_);
    if (it != fonts_.end() && !it->second.name.isEmpty()) f.setFontFamilies({it->second.name});
    f.setFontPointSize(std::clamp(c.halfPoints, 2, 3276) / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    if (c.caps != QFont::MixedCase) f.setFontCapitalization(QFont::AllUppercase);
    if (c.caps == QFont::SmallCaps) f.setProperty(kSmallCapsProperty, true);
    if (c.color >= 0 && c.color < int(colors_.size()) && colors_[size_t(c.color)].isValid())
      f.setForeground(colors_[size_t(c.color)]);
    if (c.background > 0 && c.background < int(colors_.size()) && colors_[size_t(c.background)].isValid())
      f.setBackground(colors_[size_t(c.background)]);
    if (c.vertical > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (c.vertical < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.field != PageField::None) f.setProperty(kPageFieldProperty, int(c.field));
    if (!c.mergeField.isEmpty()) f.setProperty(kMergeFieldProperty, c.mergeField);
    return f;
  }

  void flushText() {
    if (pending_.isEmpty()) return;
    out().insertText(pending_, pendingFormat_);
    pending_.clear();
  }

  QTextBlockFormat blockFormat() const {
    const ParaState& p = stack_.back().para;
    QTextBlockFormat f;
    f.setAlignment(p.align);
    f.setLeftMargin(unitsFromTwips(std::clamp(p.left, -kMaxParam, kMaxParam)));
    f.setRightMargin(unitsFromTwips(std::clamp(p.right, -kMaxParam, kMaxParam)));
    f.setTextIndent(unitsFromTwips(std::clamp(p.first, -kMaxParam, kMaxParam)));
    f.setTopMargin(unitsFromTwips(std::max(0, p.before)));
    f.setBottomMargin(unitsFromTwips(std::max(0, p.after)));
    if (p.line != 0) {
      if (p.lineMultiple && p.line > 0)
        f.setLineHeight(std::min(1000.0, p.line * 100.0 / 240.0), QTextBlockFormat::ProportionalHeight);
      else if (p.line > 0)
        f.setLineHeight(unitsFromTwips(std::min(p.line, 1440 * 20)), QTextBlockFormat::MinimumHeight);
      else
        f.setLineHeight(unitsFromTwips(std::min(-p.line, 1440 * 20)), QTextBlockFormat::FixedHeight);
    }
    if (!p.tabs.empty()) {
      QList<QTextOption::Tab> tabs(p.tabs.begin(), p.tabs.end());
      f.setTabPositions(tabs);
    } else if (p.inTable && !inCell_ && cellRight_.size() > 1) {
      // Each cell starts where the row's definition puts it, not at the
      // next default tab stop.
      QList<QTextOption::Tab> tabs;
      for (size_t i = 0; i + 1 < cellRight_.size(); ++i) {
        const int x = cellRight_[i] - rowLeft_ + cellGap_;
        if (x > 0 && (tabs.isEmpty() || unitsFromTwips(x) > tabs.back().position))
          tabs.append(QTextOption::Tab(unitsFromTwips(std::min(x, 1440 * 200)), QTextOption::LeftTab));
      }
      f.setTabPositions(tabs);
    }
    if (inBody() && (pageBreakBefore_ || p.breakBefore)) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
  }

  void listWord(const QByteArray& w, int v) {
    if (w == "list") {
      levels_.clear();
      listOverride_ = false;
    } else if (w == "listoverride") {
      listOverride_ = true;
      overrideList_ = 0;
    } else if (w == "listid") {
      if (listOverride_) overrideList_ = v;
      else if (lists_.size() < 4096) lists_[v] = levels_;
    } else if (w == "ls" && listOverride_) {
      if (listOfOverride_.size() < 4096) listOfOverride_[v] = overrideList_;
    } else if (listOverride_) {
      return;  // an override's own levels are not read
    } else if (w == "listlevel") {
      if (levels_.size() < 9) levels_.push_back(ListLevel{});
    } else if (!levels_.empty()) {
      if (w == "levelnfc" || w == "levelnfcn") levels_.back().format = v;
      else if (w == "levelstartat") levels_.back().startAt = v;
      else if (w == "levelfollow") levels_.back().follow = v;
    }
  }

  // A paragraph of a list whose writer left its label out (an empty
  // \listtext, or none) gets the label its list's level gives, the numbers
  // counted through the document.
  void listLabel() {
    const int ls = st().para.list, level = st().para.level;
    const bool labelled = listLabelSeen_, listText = listTextSeen_;
    listTextSeen_ = listLabelSeen_ = false;
    if (ls <= 0) return;
    const auto o = listOfOverride_.find(ls);
    const auto l = lists_.find(o != listOfOverride_.end() ? o->second : ls);
    if (l == lists_.end() || level >= int(l->second.size())) return;
    const std::vector<ListLevel>& levels = l->second;
    std::array<int, 9>& counts = listCounts_.try_emplace(l->first, std::array<int, 9>{}).first->second;
    counts[size_t(level)] = counts[size_t(level)] > 0 ? counts[size_t(level)] + 1 : levels[size_t(level)].startAt;
    for (size_t deeper = size_t(level) + 1; deeper < counts.size(); ++deeper) counts[deeper] = 0;
    if (labelled) return;
    const QString& text = levels[size_t(level)].text;
    QString label;
    const int length = text.isEmpty() ? 0 : std::min<int>(text[0].unicode(), int(text.size()) - 1);
    for (int i = 1; i <= length; ++i) {
      const char16_t c = text[i].unicode();
      if (c < 9) {
        const size_t at = c;
        if (at < levels.size()) label += listNumber(std::max(counts[at], levels[at].startAt), levels[at].format);
      } else {
        label += text[i];
      }
    }
    if (label.isEmpty()) return;
    if (!listText) {
      const int follow = levels[size_t(level)].follow;
      if (follow == 0) label += QLatin1Char('\t');
      else if (follow == 1) label += QLatin1Char(' ');
    }
    // In the format of the paragraph's first character.
    QTextCursor first(out().block());
    if (out().block().length() > 1) first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat f = out().block().length() > 1 ? first.charFormat() : charFormat();
    QTextCursor(out().block()).insertText(label, f);
  }

  // Rows of a table (\\trowd ... \\cell ... \\row) in the body become a
  // QTextTable: its columns as wide as the row's \\cellx say, its cells'
  // borders and padding; rows that follow each other with as many cells
  // are one table.
  // A cell without a width of its own (\\clmrg, a \\cellx no further
  // right) is merged into the one before it: the row's columns are the
  // right edges that go further right.
  std::vector<int> columnEdges() const {
    std::vector<int> edges;
    for (int right : cellRight_)
      if (right > (edges.empty() ? rowLeft_ : edges.back())) edges.push_back(right);
    return edges;
  }
  // The column the definition's cell `i` is part of.
  int columnOf(size_t i) const {
    int column = -1, edge = rowLeft_;
    for (size_t k = 0; k <= i && k < cellRight_.size(); ++k)
      if (cellRight_[k] > edge) {
        edge = cellRight_[k];
        ++column;
      }
    return std::max(0, column);
  }
  bool tableFits() const { return !columnEdges().empty(); }

  QTextTableFormat tableFormat() const {
    QTextTableFormat f;
    f.setBorderCollapse(true);
    f.setBorder(0);
    f.setCellSpacing(0);
    f.setCellPadding(0);
    f.setMargin(0);
    f.setAlignment(Qt::AlignLeft);
    QList<QTextLength> widths;
    int left = rowLeft_;
    for (int right : columnEdges()) {
      widths << QTextLength(QTextLength::FixedLength, unitsFromTwips(std::clamp(right - left, 0, 1440 * 50)));
      left = right;
    }
    f.setColumnWidthConstraints(widths);
    if (rowLeft_ > 0) f.setLeftMargin(unitsFromTwips(std::min(rowLeft_, 1440 * 50)));
    if (pageBreakBefore_ || stack_.back().para.breakBefore) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
  }

  // The format of column `column`: its first cell's in the definition.
  QTextTableCellFormat cellFormat(int column) const {
    size_t c = 0;
    while (c < cellDefs_.size() && columnOf(c) < column) ++c;
    const CellDef d = c < cellDefs_.size() ? cellDefs_[c] : CellDef{};
    auto pad = [&](size_t side) {
      const int v = d.pad[side] >= 0 ? d.pad[side] : rowPad_[side] >= 0 ? rowPad_[side] : (side % 2 == 1 ? cellGap_ : 0);
      return unitsFromTwips(v);
    };
    QTextTableCellFormat f;
    f.setTopPadding(pad(0));
    f.setLeftPadding(pad(1));
    f.setBottomPadding(pad(2));
    f.setRightPadding(pad(3));
    const auto solid = QTextFrameFormat::BorderStyle_Solid, none = QTextFrameFormat::BorderStyle_None;
    f.setTopBorder(unitsFromTwips(d.border[0]));
    f.setTopBorderStyle(d.border[0] > 0 ? solid : none);
    f.setLeftBorder(unitsFromTwips(d.border[1]));
    f.setLeftBorderStyle(d.border[1] > 0 ? solid : none);
    f.setBottomBorder(unitsFromTwips(d.border[2]));
    f.setBottomBorderStyle(d.border[2] > 0 ? solid : none);
    f.setRightBorder(unitsFromTwips(d.border[3]));
    f.setRightBorderStyle(d.border[3] > 0 ? solid : none);
    f.setBorderBrush(QBrush(Qt::black));
    return f;
  }

  // Text of a table's paragraph goes into its cell: the table (or its next
  // row) is made at the row's first text.
  void enterCell() {
    if (inCell_ || !inBody() || !st().para.inTable || !tableFits()) return;
    flushText();
    const std::vector<int> edges = columnEdges();
    const int columns = int(edges.size());
    // A row of other columns is a table of its own.
    if (table_ && cursor_.position() == table_->lastPosition() + 1 && edges == tableEdges_ && rowLeft_ == tableLeft_) {
      table_->appendRows(1);
      ++tableRow_;
    } else {
      table_ = cursor_.insertTable(1, columns, tableFormat());
      tableRow_ = 0;
      tableEdges_ = edges;
      tableLeft_ = rowLeft_;
    }
    for (int c = 0; c < columns; ++c) table_->cellAt(tableRow_, c).setFormat(cellFormat(c));
    tableCell_ = 0;
    cellIndex_ = 0;
    cursor_ = table_->cellAt(tableRow_, 0).firstCursorPosition();
    inCell_ = true;
  }

  // A paragraph outside any table ends the one in hand.
  void leaveTable() {
    if (table_ && !inCell_ && inBody() && !st().para.inTable) table_ = nullptr;
  }

  void nextCell() {
    enterCell();  // a row may start with an empty cell
    flushBytes();
    flushText();
    listLabel();
    out().setBlockFormat(blockFormat());
    if (out().block().length() == 1) out().setBlockCharFormat(charFormat());
    paragraphHasText_ = false;
    // The next cell of the definition, unless it is merged into this one;
    // cells beyond the definition go on in the row's last.
    const size_t next = size_t(++cellIndex_);
    if (next < cellRight_.size() && columnOf(next) != tableCell_ && columnOf(next) < table_->columns()) {
      tableCell_ = columnOf(next);
      cursor_ = table_->cellAt(tableRow_, tableCell_).firstCursorPosition();
    }
  }

  void endRow() {
    flushBytes();
    flushText();
    inCell_ = false;
    cellIndex_ = 0;
    cursor_.setPosition(table_->lastPosition() + 1);
  }

  // Ends the paragraph in hand; with `next` a new one follows.
  void finishParagraph(bool next) {
    enterCell();
    leaveTable();
    flushBytes();
    flushText();
    listLabel();
    out().setBlockFormat(blockFormat());
    if (out().block().length() == 1) out().setBlockCharFormat(charFormat());
    if (!inBody()) {
      if (next) out().insertBlock(QTextBlockFormat(), charFormat());
      return;
    }
    pageBreakBefore_ = false;
    contextualSpacing();
    if (next) {
      cursor_.insertBlock(QTextBlockFormat(), charFormat());
      ++paragraphs_;
    }
    paragraphHasText_ = false;
  }

  // Two paragraphs of one style, the second with contextual spacing: no
  // space between them, as word processors lay them out.
  void contextualSpacing() {
    const ParaState& p = stack_.back().para;
    const QTextBlock previous = cursor_.block().previous();
    if (p.contextual && previous.isValid() && previousStyle_ == p.style) {
      QTextBlockFormat f = cursor_.blockFormat();
      f.setTopMargin(0);
      cursor_.setBlockFormat(f);
      QTextCursor before(previous);
      QTextBlockFormat b = previous.blockFormat();
      b.setBottomMargin(0);
      before.setBlockFormat(b);
    }
    previousStyle_ = p.style;
  }

  void pictureWord(const QByteArray& w, int v) {
    Picture& p = picture_;
    if (w == "pngblip" || w == "jpegblip") {
      p.shown = true;
      p.format = w == "pngblip" ? PictureFormat::Png : PictureFormat::Jpeg;
    } else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "dibitmap" || w == "wbitmap" ||
               w == "pmmetafile") {
      p.shown = false;
      p.format = PictureFormat::Other;
    }
    else if (w == "picwgoal") p.goalWidth = v;
    else if (w == "pichgoal") p.goalHeight = v;
    else if (w == "picscalex") p.scaleX = v;
    else if (w == "picscaley") p.scaleY = v;
  }

  void pictureData(const QByteArray& bytes) {
    Picture& p = picture_;
    if (!p.shown || p.tooBig) return;
    if (p.data.size() + bytes.size() > kMaxPictureBytes) {
      p.tooBig = true;
      p.data.clear();
      return;
    }
    p.data += bytes;
  }

  void pictureHex(const QByteArray& hex) {
    Picture& p = picture_;
    if (!p.shown || p.tooBig) return;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2 + 1);
    for (char c : hex) {
      int v;
      if (c >= '0' && c <= '9') v = c - '0';
      else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
      else continue;
      if (p.nibble < 0) {
        p.nibble = v;
      } else {
        bytes += char(p.nibble * 16 + v);
        p.nibble = -1;
      }
    }
    pictureData(bytes);
  }

  // The picture decoded in the one format its control word names, never
  // another its bytes might pass for (an SVG there could name other files
  // to read); null when it is not such a picture or would take the
  // document past its budget of pixels (`overBudget` then set).
  QImage decodePicture(QByteArray& data, PictureFormat format, bool& overBudget) {
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8), jpeg("\xFF\xD8\xFF", 3);
    if (!data.startsWith(format == PictureFormat::Png ? png : jpeg)) return {};
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer, format == PictureFormat::Png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxPicturePixels - picturePixels_) {
      overBudget = true;
      return {};
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) return {};
    picturePixels_ += pixels;
    return image;
  }

  // A PNG or JPEG picture at its intended size (its own size at 96 dpi
  // when it gives none), scaled; data that is no such picture shows nothing,
  // and neither does one past the document's budget: both are counted for
  // the notice.
  void insertPicture() {
    Picture p = std::move(picture_);
    picture_ = Picture{};
    if (!p.shown || !emitting()) return;
    if (p.tooBig || pictures_ >= kMaxPictures) {
      ++picturesOverBudget_;
      return;
    }
    if (p.data.isEmpty()) return;
    bool overBudget = false;
    QImage image = decodePicture(p.data, p.format, overBudget);
    if (image.isNull()) {
      ++(overBudget ? picturesOverBudget_ : picturesUnreadable_);
      return;
    }
    constexpr int kMost = 1440 * 22;  // no picture larger than a big page
    auto side = [](int goal, int own, int scale) {
      const double twips = goal > 0 ? goal : own * kTwipsPerUnit;
      return std::clamp(twips * std::clamp(scale > 0 ? scale : 100, 1, 1000) / 100.0, 15.0, double(kMost));
    };
    const double w = side(p.goalWidth, image.width(), p.scaleX), h = side(p.goalHeight, image.height(), p.scaleY);
    flushBytes();
    flushText();
    const QString name = QStringLiteral("qvpict:%1").arg(++pictures_);
    out().document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    cursor_.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    if (pictureImages_.size() < 4096) pictureImages_.emplace_back(name, image);
    QTextImageFormat f;
    f.merge(charFormat());
    f.setName(name);
    f.setWidth(unitsFromTwips(w));
    f.setHeight(unitsFromTwips(h));
    out().insertImage(f);
    paragraphHasText_ = true;
  }

  void pageBreak() {
    // A break at the very start of a paragraph moves that paragraph; elsewhere
    // it ends the paragraph and the rest starts the next page.
    flushBytes();
    flushText();
    if (!inBody()) return;  // a header or a note has no pages of its own
    // Two breaks in a row leave an empty page between them.
    if (cursor_.block().length() > 1 || pageBreakBefore_) finishParagraph(true);
    pageBreakBefore_ = true;
  }

  void endGroup() {
    GroupState& g = st();
    GroupState& parent = stack_[stack_.size() - 2];
    if (g.dest == Dest::CharDefaults) {
      // The document's default character format (Word's 11 points, say),
      // in force from here and after every \plain.
      plainChar_.halfPoints = g.ch.halfPoints;
      if (g.ch.font >= 0) plainChar_.font = g.ch.font;
      parent.ch.halfPoints = plainChar_.halfPoints;
      if (plainChar_.font >= 0) parent.ch.font = plainChar_.font;
    }
    if (parent.aside != g.aside) {
      // The header, footer or note ends: its last text goes with it.
      flushBytes();
      flushText();
      out_ = parent.aside ? &parent.aside->cursor : &cursor_;
    }
    if (g.dest == Dest::FieldInstruction && parent.dest != Dest::FieldInstruction && parent.field) {
      parent.ch.field = pageFieldOf(fieldInstruction_);
      parent.ch.mergeField = mergeFieldOf(fieldInstruction_);
      fieldInstruction_.clear();
    }
    if (g.field && g.ch.field != PageField::None && !fieldTextSeen_) {
      // A page number without a result still shows one.
      appendText(QStringLiteral("1"));
      flushText();
    }
    if (g.field && !g.ch.mergeField.isEmpty() && !fieldTextSeen_) {
      // A merge field without a result shows its name as Word does.
      appendText(QChar(0x00AB) + g.ch.mergeField + QChar(0x00BB));
      flushText();
    }
    if (g.dest == Dest::Picture && parent.dest != Dest::Picture) {
      // The picture goes where its group stands, with the formatting there.
      std::swap(stack_.back(), stack_[stack_.size() - 2]);
      insertPicture();
      std::swap(stack_.back(), stack_[stack_.size() - 2]);
    }
    if (g.dest == Dest::LevelText && parent.dest != Dest::LevelText && !listOverride_ && !levels_.empty())
      levels_.back().text = symbolsOfFont(levelText_, g.ch, true);
    if (g.dest == Dest::FontTable) fontTableSemicolonCheck();
    if (g.dest == Dest::FontEntry) {
      QString name = fontName_.trimmed();
      if (name.endsWith(';')) name.chop(1);
      if (fontNumber_ >= 0 && fonts_.size() < 4096) fonts_[fontNumber_] = Font{name.trimmed(), fontCodePage_};
      fontName_.clear();
      fontNumber_ = -1;
      fontCodePage_ = 0;
    }
  }

  // A font table written without a group per font ends each font at ';'.
  void fontTableSemicolonCheck() {
    if (st().dest != Dest::FontTable) return;
    const int i = fontName_.indexOf(';');
    if (i < 0) return;
    if (fontNumber_ >= 0 && fonts_.size() < 4096) fonts_[fontNumber_] = Font{fontName_.left(i).trimmed(), fontCodePage_};
    fontName_.clear();
    fontNumber_ = -1;
    fontCodePage_ = 0;
  }

  size_t controlWord(size_t p) {
    const size_t n = size_t(in_.size());
    ++p;  // backslash
    if (p >= n) return p;
    const char c = in_[qsizetype(p)];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++p;
      controlSymbol(c, p);
      if (c == '\'') {
        // \'xx
        int v = 0, digits = 0;
        while (digits < 2 && p < n && std::isxdigit(static_cast<unsigned char>(in_[qsizetype(p)]))) {
          const char h = in_[qsizetype(p)];
          v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
          ++p;
          ++digits;
        }
        if (digits > 0) hexByte(char(v));
      }
      return p;
    }
    const size_t start = p;
    while (p < n && p - start < 32 && std::isalpha(static_cast<unsigned char>(in_[qsizetype(p)]))) ++p;
    const QByteArray word = in_.mid(qsizetype(start), qsizetype(p - start));
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    if (p < n && in_[qsizetype(p)] == '-') {
      negative = true;
      ++p;
    }
    size_t digits = 0;
    while (p < n && std::isdigit(static_cast<unsigned char>(in_[qsizetype(p)]))) {
      if (digits < 10) param = param * 10 + (in_[qsizetype(p)] - '0');
      ++digits;
      ++p;
      hasParam = true;
    }
    if (negative) param = -param;
    param = std::clamp<long long>(param, -kMaxParam, kMaxParam);
    if (p < n && in_[qsizetype(p)] == ' ') ++p;
    if (word == "bin") {
      // Binary data: skipped, never beyond the input.
      flushBytes();
      const size_t len = std::min(size_t(std::max<long long>(0, param)), n - p);
      if (st().dest == Dest::Picture) pictureData(in_.mid(qsizetype(p), qsizetype(len)));
      p += len;
      return p;
    }
    if (skipChars_ > 0) {
      --skipChars_;
      return p;
    }
    controlWordAction(word, hasParam, int(param));
    st().firstWord = false;
    return p;
  }

  void hexByte(char b) {
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    GroupState& g = st();
    if (g.dest == Dest::FontEntry || g.dest == Dest::FontTable) {
      fontName_ += decodeBytes(QByteArray(1, b), fontCodePage_ > 0 ? fontCodePage_ : ansiCodePage_);
      return;
    }
    if (g.dest == Dest::LevelText) {
      // The numbers' places are bytes below 9, kept as they are.
      levelText_ += uchar(b) < 9 ? QString(QChar(uchar(b))) : decodeBytes(QByteArray(1, b), ansiCodePage_);
      return;
    }
    if (!emitting()) return;
    pendingBytes_ += b;
  }

  void controlSymbol(char c, size_t& /*p*/) {
    if (c == '\'') return;  // handled by the caller
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    flushBytes();
    switch (c) {
      case '\\': case '{': case '}': appendText(QString(QChar(c))); break;
      case '~': appendText(QString(QChar(0x00A0))); break;
      case '_': appendText(QString(QChar(0x2011))); break;
      case '-': break;  // optional hyphen
      case '*': st().starSeen = true; break;
      case '\r': case '\n': if (emitting()) finishParagraph(true); break;
      case '\t': appendText(QStringLiteral("\t")); break;
      default: break;
    }
  }

  void destination(Dest d) {
    flushBytes();
    flushText();
    st().dest = d;
    st().starSeen = false;  // the star marked this destination, not the words in it
  }

  void controlWordAction(const QByteArray& w, bool hasParam, int v) {
    GroupState& g = st();
    CharState& ch = g.ch;
    ParaState& para = g.para;
    const bool on = !hasParam || v != 0;
    if (w == "u") {
      flushBytes();
      if (!hasParam || v == 0) return;
      const char16_t u = char16_t(v < 0 ? v + 65536 : v);
      QString s;
      if (QChar::isSurrogate(u)) {
        if (QChar::isHighSurrogate(u)) highSurrogate_ = u;
        else if (highSurrogate_) {
          s += QChar(highSurrogate_);
          s += QChar(u);
          highSurrogate_ = 0;
        }
      } else {
        s = QString(QChar(u));
      }
      if (g.dest == Dest::FontEntry || g.dest == Dest::FontTable) fontName_ += s;
      else if (g.dest == Dest::LevelText) levelText_ += s;
      else appendText(s);
      skipChars_ = g.skipAfterUnicode;
      return;
    }
    flushBytes();
    if (g.dest == Dest::Skip) return;  // nothing inside a skipped group counts, field results included
    if (g.firstWord || g.starSeen) {
      if (w == "fonttbl") return destination(Dest::FontTable);
      if (w == "colortbl") return destination(Dest::ColorTable);
      if (w == "fldrslt") return destination(Dest::FieldResult);
      if (w == "listtable" || w == "listoverridetable") return destination(Dest::ListTable);
      if (g.dest == Dest::ListTable && w == "leveltext") {
        levelText_.clear();
        return destination(Dest::LevelText);
      }
      if (w == "defchp") return destination(Dest::CharDefaults);
      if (w == "fldinst") {
        fieldInstruction_.clear();
        return destination(Dest::FieldInstruction);
      }
      if (w == "field") {
        g.field = true;
        fieldTextSeen_ = false;
        return;
      }
      if (whole_ && !g.aside && regionOf(w) != Region::Body) return beginAside(regionOf(w), pagesOf(w));
      if (w == "pict") {
        picture_ = Picture{};
        return destination(Dest::Picture);
      }
      // A shape's text box keeps its text where the shape is anchored.
      if (w == "listtext" || w == "pntext") g.listText = true;
      if (w == "field" || w == "shppict" || w == "result" || w == "listtext" || w == "pntext" ||
          w == "ltrch" || w == "rtlch" || w == "shp" || w == "shpinst" || w == "shptxt") {
        g.starSeen = false;  // the star marked this group, not the words in it
        return;              // their text is the document's
      }
      if (isKnownDestination(w)) return destination(Dest::Skip);
      if (g.starSeen) return destination(Dest::Skip);  // \* marks a destination we may ignore
    }
    if (g.dest == Dest::Skip) return;
    if (g.dest == Dest::Picture) return pictureWord(w, v);
    if (g.dest == Dest::ListTable || g.dest == Dest::LevelText) return listWord(w, v);
    if (g.dest == Dest::FontTable || g.dest == Dest::FontEntry) {
      if (w == "f") {
        fontTableSemicolonCheck();
        fontNumber_ = v;
      } else if (w == "fcharset") {
        fontCodePage_ = codePageOfCharset(v);
      } else if (w == "cpg") {
        fontCodePage_ = v;
      }
      return;
    }
    if (g.dest == Dest::ColorTable) {
      if (w == "red") red_ = std::clamp(v, 0, 255), colorSeen_ = true;
      else if (w == "green") green_ = std::clamp(v, 0, 255), colorSeen_ = true;
      else if (w == "blue") blue_ = std::clamp(v, 0, 255), colorSeen_ = true;
      return;
    }
    // Document
    if (w == "ansicpg") { ansiCodePage_ = v > 0 ? v : 1252; return; }
    if (w == "mac") { ansiCodePage_ = 10000; return; }
    if (w == "pc") { ansiCodePage_ = 437; return; }
    if (w == "pca") { ansiCodePage_ = 850; return; }
    if (w == "deff") { defaultFont_ = v; if (ch.font < 0) ch.font = v; return; }
    if (w == "paperw") { paperw_ = v; return; }
    if (w == "paperh") { paperh_ = v; return; }
    if (w == "margl") { margl_ = v; return; }
    if (w == "margr") { margr_ = v; return; }
    if (w == "margt") { margt_ = v; return; }
    if (w == "margb") { margb_ = v; return; }
    // A section's own values are the page its text is printed on (word
    // processors print them, not the document's); a letter has one page, so
    // only the first section's count.
    if (w == "pgwsxn") { if (sections_ == 0) sectPaperw_ = v; return; }
    if (w == "pghsxn") { if (sections_ == 0) sectPaperh_ = v; return; }
    if (w == "marglsxn") { if (sections_ == 0) sectMargl_ = v; return; }
    if (w == "margrsxn") { if (sections_ == 0) sectMargr_ = v; return; }
    if (w == "margtsxn") { if (sections_ == 0) sectMargt_ = v; return; }
    if (w == "margbsxn") { if (sections_ == 0) sectMargb_ = v; return; }
    if (w == "titlepg") { if (sections_ == 0) titlePage_ = on; return; }
    if (w == "facingp") { facingPages_ = on; return; }
    if (w == "headery") { if (sections_ == 0 && v >= 0) headerY_ = v; return; }
    if (w == "footery") { if (sections_ == 0 && v >= 0) footerY_ = v; return; }
    if (w == "deftab") { if (v > 0) deftab_ = std::min(v, 1440 * 20); return; }
    if (w == "htmautsp") { largerSpacing_ = true; return; }
    // Columns are not laid out: text set in them runs in one column, said.
    if (w == "cols") { if (v > 1 && inBody()) columns_ = std::max(columns_, std::min(v, 99)); return; }
    if (w == "uc") { g.skipAfterUnicode = std::clamp(v, 0, 10); return; }
    // Characters
    if (w == "plain") {
      const PageField field = ch.field;  // \plain resets formatting, not what the text is
      const QString mergeField = ch.mergeField;
      ch = CharState{};
      ch.field = field;
      ch.mergeField = mergeField;
      ch.halfPoints = plainChar_.halfPoints;
      ch.font = plainChar_.font >= 0 ? plainChar_.font : defaultFont_;
      return;
    }
    if (w == "f") { ch.font = v; return; }
    if (w == "af") { ch.associatedFont = v; return; }
    if (w == "fs") { ch.halfPoints = hasParam ? std::clamp(v, 2, 3276) : 24; return; }
    if (w == "b") { ch.bold = on; return; }
    if (w == "i") { ch.italic = on; return; }
    if (w == "ul" || w == "uld" || w == "uldb" || w == "uldash" || w == "uldashd" || w == "uldashdd" ||
        w == "ulth" || w == "ulw" || w == "ulwave" || w == "uldb" || w == "ulhwave" || w == "ulldash" ||
        w == "ulthd" || w == "ulthdash") { ch.underline = on; return; }
    if (w == "ulnone") { ch.underline = false; return; }
    if (w == "strike" || w == "striked") { ch.strike = on; return; }
    if (w == "caps" || w == "scaps") {
      if (on) ch.caps = w == "caps" ? QFont::AllUppercase : QFont::SmallCaps;
      else if (ch.caps == (w == "caps" ? QFont::AllUppercase : QFont::SmallCaps)) ch.caps = QFont::MixedCase;
      return;
    }
    if (w == "v") { flushText(); ch.hidden = on; return; }
    if (w == "cf") { ch.color = v; return; }
    if (w == "cb" || w == "highlight" || w == "chcbpat") { ch.background = v; return; }
    if (w == "super") { ch.vertical = 1; return; }
    if (w == "sub") { ch.vertical = -1; return; }
    if (w == "nosupersub") { ch.vertical = 0; return; }
    // Paragraphs
    if (w == "pard") { para = ParaState{}; borderSide_ = -1; return; }
    if (w == "ql") { para.align = Qt::AlignLeft; return; }
    if (w == "qr") { para.align = Qt::AlignRight; return; }
    if (w == "qc") { para.align = Qt::AlignHCenter; return; }
    if (w == "qj") { para.align = Qt::AlignJustify; return; }
    if (w == "li") { para.left = v; return; }
    if (w == "ri") { para.right = v; return; }
    if (w == "fi") { para.first = v; return; }
    if (w == "sb") { para.before = v; return; }
    if (w == "sa") { para.after = v; return; }
    if (w == "sl") { para.line = v; return; }
    if (w == "pagebb") { para.breakBefore = on; return; }
    if (w == "intbl") { para.inTable = on; return; }
    if (w == "s") { para.style = v; return; }
    if (w == "contextualspace") { para.contextual = on; return; }
    if (w == "ls") { para.list = v; return; }
    if (w == "ilvl") { para.level = std::clamp(v, 0, 8); return; }
    if (w == "trowd") {
      cellRight_.clear();
      cellDefs_.clear();
      cellDef_ = CellDef{};
      rowPad_ = {-1, -1, -1, -1};
      rowLeft_ = 0;
      cellGap_ = 0;
      borderSide_ = -1;
      return;
    }
    if (w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrb" || w == "clbrdrr") {
      borderSide_ = w == "clbrdrt" ? 0 : w == "clbrdrl" ? 1 : w == "clbrdrb" ? 2 : 3;
      cellDef_.border[size_t(borderSide_)] = 10;  // a single line of half a point unless \brdrw says
      return;
    }
    if (w == "brdrt" || w == "brdrl" || w == "brdrb" || w == "brdrr" || w == "box" || w == "brdrbtw") {
      borderSide_ = -1;  // a paragraph's border, not read
      return;
    }
    if (w == "brdrw") { if (borderSide_ >= 0) cellDef_.border[size_t(borderSide_)] = std::clamp(v, 0, 150); return; }
    if (w == "brdrnone" || w == "brdrnil") { if (borderSide_ >= 0) cellDef_.border[size_t(borderSide_)] = 0; return; }
    if (w == "clpadt" || w == "clpadl" || w == "clpadb" || w == "clpadr") {
      // Word writes a cell's left padding as \clpadt and its top padding as
      // \clpadl, and Writer reads them so: read as they print there.
      cellDef_.pad[size_t(w == "clpadt" ? 1 : w == "clpadl" ? 0 : w == "clpadb" ? 2 : 3)] = std::clamp(v, 0, 1440 * 5);
      return;
    }
    if (w == "trpaddt" || w == "trpaddl" || w == "trpaddb" || w == "trpaddr") {
      rowPad_[size_t(w == "trpaddt" ? 0 : w == "trpaddl" ? 1 : w == "trpaddb" ? 2 : 3)] = std::clamp(v, 0, 1440 * 5);
      return;
    }
    if (w == "trleft") { rowLeft_ = v; return; }
    if (w == "trgaph") { cellGap_ = std::max(0, v); return; }
    if (w == "cellx") {
      if (cellRight_.size() < 256) {
        cellRight_.push_back(v);
        cellDefs_.push_back(cellDef_);
      }
      cellDef_ = CellDef{};
      borderSide_ = -1;
      return;
    }
    if (w == "slmult") { para.lineMultiple = v != 0; return; }
    if (w == "tqr") { para.nextTabType = QTextOption::RightTab; return; }
    if (w == "tqc") { para.nextTabType = QTextOption::CenterTab; return; }
    if (w == "tqdec") { para.nextTabType = QTextOption::DelimiterTab; return; }
    if (w == "tx" || w == "tb") {
      if (para.tabs.size() < 256) {
        QTextOption::Tab t(unitsFromTwips(std::clamp(v, 0, 1440 * 200)), para.nextTabType,
                           para.nextTabType == QTextOption::DelimiterTab ? QChar('.') : QChar());
        para.tabs.push_back(t);
        std::sort(para.tabs.begin(), para.tabs.end(),
                  [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
      }
      para.nextTabType = QTextOption::LeftTab;
      return;
    }
    if (!emitting()) return;
    // Breaks and special characters
    if (w == "par") { finishParagraph(true); return; }
    if (w == "row" && inCell_) {
      endRow();
      return;
    }
    if (w == "cell" && inBody() && para.inTable && tableFits()) {
      nextCell();
      return;
    }
    if (w == "row" || w == "nestrow") { cellIndex_ = 0; finishParagraph(true); return; }
    if (w == "cell" || w == "nestcell") {
      // Cells merged into this one (no width of their own) add no column.
      const size_t i = size_t(cellIndex_++);
      if (!(i + 1 < cellRight_.size() && cellRight_[i + 1] <= cellRight_[i])) appendText(QStringLiteral("\t"));
      return;
    }
    if (w == "sect") { finishParagraph(true); sectionBreakPending_ = true; ++sections_; return; }
    if (w == "sbknone" || w == "sbkcol") { sectionBreakPending_ = false; return; }
    if (w == "sbkpage" || w == "sbkodd" || w == "sbkeven") { return; }
    if (w == "page") { pageBreak(); return; }
    if (w == "line") { appendText(QString(QChar::LineSeparator)); return; }
    if (w == "tab") { appendText(QStringLiteral("\t")); return; }
    // The note's own mark repeats the number of its mark in the body.
    if (w == "chftn") { appendText(QString::number(inBody() ? ++footnotes_ : std::max(1, footnotes_))); return; }
    if (w == "chpgn") {
      const PageField was = ch.field;
      ch.field = PageField::Page;
      appendText(QStringLiteral("1"));
      flushText();
      st().ch.field = was;
      return;
    }
    if (w == "emdash") { appendText(QString(QChar(0x2014))); return; }
    if (w == "endash") { appendText(QString(QChar(0x2013))); return; }
    if (w == "emspace") { appendText(QString(QChar(0x2003))); return; }
    if (w == "enspace") { appendText(QString(QChar(0x2002))); return; }
    if (w == "qmspace") { appendText(QString(QChar(0x2005))); return; }
    if (w == "bullet") { appendText(QString(QChar(0x2022))); return; }
    if (w == "lquote") { appendText(QString(QChar(0x2018))); return; }
    if (w == "rquote") { appendText(QString(QChar(0x2019))); return; }
    if (w == "ldblquote") { appendText(QString(QChar(0x201C))); return; }
    if (w == "rdblquote") { appendText(QString(QChar(0x201D))); return; }
  }

  const QByteArray& in_;
  QTextCursor& cursor_;  // the body
  QTextCursor* out_;     // where text goes now: the body or an aside
  std::vector<std::unique_ptr<Aside>> asides_;
  Aside* notes_ = nullptr;
  bool whole_;
  std::vector<GroupState> stack_;
  int depth_ = 0;
  int overflow_ = 0;
  bool unbalanced_ = false;
  int skipChars_ = 0;
  char16_t highSurrogate_ = 0;
  int ansiCodePage_ = 1252;
  int defaultFont_ = -1;
  std::map<int, Font> fonts_;
  QString fontName_;
  int fontNumber_ = -1;
  int fontCodePage_ = 0;
  std::vector<QColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSeen_ = false;
  QByteArray pendingBytes_;
  QString pending_;
  QTextCharFormat pendingFormat_;
  Key pendingState_;
  bool paragraphHasText_ = false;
  // Lists: their levels by \listid, \lsN to its list, the numbers counted so far by list.
  std::map<int, std::vector<ListLevel>> lists_;
  std::map<int, int> listOfOverride_;
  std::map<int, std::array<int, 9>> listCounts_;
  std::vector<ListLevel> levels_;  // of the list being read
  bool listOverride_ = false;      // a \listoverride is being read
  int overrideList_ = 0;
  QString levelText_;
  bool listTextSeen_ = false, listLabelSeen_ = false;  // its \listtext, and whether that held a label
  bool pageBreakBefore_ = false;
  bool sectionBreakPending_ = false;
  int paragraphs_ = 0;
  int footnotes_ = 0;  // the automatic footnote numbers given so far
  bool titlePage_ = false, facingPages_ = false;
  int headerY_ = -1, footerY_ = -1;
  QString fieldInstruction_;   // the instruction of the field in hand
  Picture picture_;            // the picture in hand
  int pictures_ = 0;
  qint64 picturePixels_ = 0;   // of the pictures shown so far
  int picturesOverBudget_ = 0, picturesUnreadable_ = 0;  // left out
  int columns_ = 0;  // the most columns a section asked for (\colsN), when over one
  std::vector<std::pair<QString, QImage>> pictureImages_;  // every picture shown, for the headers' copies
  bool fieldTextSeen_ = false; // its result has given text
  int paperw_ = 0, paperh_ = 0, margl_ = -1, margr_ = -1, margt_ = -1, margb_ = -1;
  int sectPaperw_ = 0, sectPaperh_ = 0, sectMargl_ = -1, sectMargr_ = -1, sectMargt_ = -1, sectMargb_ = -1;
  int sections_ = 0;        // \sect seen so far
  int previousStyle_ = -1;  // the style of the body's last paragraph
  CharState plainChar_;     // what \plain gives: the document's default size and font
  struct CellDef {
    std::array<int, 4> border{0, 0, 0, 0};    // top, left, bottom, right, in twips
    std::array<int, 4> pad{-1, -1, -1, -1};   // the same sides; -1: the row's
  };
  std::vector<CellDef> cellDefs_;  // the cells of the row definition in hand
  CellDef cellDef_;                // the cell being defined
  std::array<int, 4> rowPad_{-1, -1, -1, -1};
  int borderSide_ = -1;            // the cell border \brdrw and \brdrnone speak of
  QTextTable* table_ = nullptr;    // the table rows go into while they follow each other
  int tableRow_ = 0, tableCell_ = 0;
  std::vector<int> tableEdges_;    // the right edges of its columns
  int tableLeft_ = 0;
  bool inCell_ = false;            // the body's text goes into the cell (tableRow_, tableCell_)
  std::vector<int> cellRight_;  // the right edges of the cells of the row in hand
  int rowLeft_ = 0, cellGap_ = 0;
  int cellIndex_ = 0;  // the cell of the row the text is in
  int deftab_ = kDefaultTabStop;
  bool largerSpacing_ = false;  // \htmautsp: paragraph spacing takes the larger of after and before
};

QString plainText(const QByteArray& bytes) {
  auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = toUtf16.decode(bytes);
  if (toUtf16.hasError()) s = decodeBytes(bytes, 1252);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  return cleaned(s, true);
}

}  // namespace

bool looksLikeRtf(const QByteArray& bytes) {
  qsizetype i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t')) ++i;
  return bytes.mid(i, 5) == "{\\rtf";
}

ReadResult readRtf(const QByteArray& bytes, QTextDocument& doc) {
  doc.clear();
  clearRunningText(doc);
  setPageLayout(doc, PageLayout{});
  setDefaultTabStop(doc, kDefaultTabStop);
  QTextCursor cursor(&doc);
  if (!looksLikeRtf(bytes)) {
    cursor.insertText(plainText(bytes));
    return ReadResult{};
  }
  Reader r(bytes, cursor, true);
  return r.run();
}

ReadResult insertRtf(const QByteArray& bytes, QTextCursor& cursor) {
  if (!looksLikeRtf(bytes)) {
    cursor.insertText(plainText(bytes));
    return ReadResult{};
  }
  // Read into a scratch document so that the page layout of the insertion stays.
  QTextDocument scratch;
  QTextCursor c(&scratch);
  Reader r(bytes, c, true);
  ReadResult res = r.run();
  // Its headers and footers are the scratch document's: the letter's own stay.
  res.runningLeftOut = hasRunningText(scratch);
  // The pictures' names are the scratch document's: made unique in the target.
  QTextDocument& target = *cursor.document();
  static int insertions = 0;
  const QString stamp = QChar('-') + QString::number(++insertions);
  for (const auto& [name, image] : r.pictures())
    target.addResource(QTextDocument::ImageResource, QUrl(name + stamp), image);
  std::vector<std::pair<int, QTextImageFormat>> images;
  for (QTextBlock b = scratch.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        for (int i = 0; i < it.fragment().length(); ++i)
          images.emplace_back(it.fragment().position() + i, it.fragment().charFormat().toImageFormat());
  for (auto& [position, img] : images) {
    img.setName(img.name() + stamp);
    QTextCursor at(&scratch);
    at.setPosition(position);
    at.setPosition(position + 1, QTextCursor::KeepAnchor);
    at.setCharFormat(img);
  }
  cursor.insertFragment(QTextDocumentFragment(&scratch));
  return res;
}

bool loadFile(const QString& path, QTextDocument& doc, QString* message) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (message) *message = QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
    return false;
  }
  const QByteArray bytes = f.readAll();
  const ReadResult r = readRtf(bytes, doc);
  if (message) *message = r.warning;
  return true;
}

}  // namespace platform::rtf
