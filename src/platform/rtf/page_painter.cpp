#include "page_painter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "page_layout.h"
#include "running_text.h"

namespace platform::rtf {

namespace {

// Layout happens for a device of 1440 pixels to the inch (a pixel a twip)
// whatever the screen, so that a document breaks its pages the same
// everywhere, and fonts keep their true heights (at 96 dpi an 11-point line
// rounds up by a tenth). Document units are scaled to it by the layout.
QPaintDevice* layoutDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setDotsPerMeterX(56693);  // 1439.99 dpi, which Qt rounds to 1440
    img.setDotsPerMeterY(56693);
    return img;
  }();
  return &device;
}

// Layout pixels are twips.
double layoutFromTwips(double twips) { return twips; }

// The layout scales a paragraph's space before and after, and every
// measure of a table, from document units to the layout device's pixels,
// but takes a paragraph's side margins and first-line indent (and the
// indent of a list level) as they are, as pixels: on the layout device they
// are set in its pixels too, or they would print at a fifteenth of their
// size. Only copies laid out for pages are set so.
// Tab stops stand where word processors put them, measured from the text
// area's left edge, and the layout measures them from the start of the line:
// a paragraph set in has its stops (and the default stops, and the stop at
// the left indent that a hanging paragraph has, as a list item's text goes
// there) set from where its first line starts, which is where its tabs are.
QList<QTextOption::Tab> tabsFromLineStart(const QTextBlockFormat& f, const QTextOption& option) {
  const double start = f.leftMargin() + f.textIndent();
  QList<QTextOption::Tab> absolute = f.tabPositions();
  if (absolute.isEmpty()) absolute = option.tabs();
  if (f.textIndent() < 0) absolute.append(QTextOption::Tab(f.leftMargin(), QTextOption::LeftTab));
  std::sort(absolute.begin(), absolute.end(),
            [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
  const double every = option.tabStopDistance() > 0 ? option.tabStopDistance() : unitsFromTwips(kDefaultTabStop);
  const double last = absolute.isEmpty() ? 0 : absolute.back().position;
  // Default stops across the widest paper's text.
  for (double at = (std::floor(last / every) + 1) * every; at < unitsFromTwips(1440 * 22); at += every)
    absolute.append(QTextOption::Tab(at, QTextOption::LeftTab));
  QList<QTextOption::Tab> fromStart;
  for (QTextOption::Tab t : absolute)
    if (t.position - start > 0.01 && (fromStart.isEmpty() || t.position - start > fromStart.back().position + 0.01)) {
      t.position -= start;
      fromStart.append(t);
    }
  return fromStart;
}

void indentsInLayoutPixels(QTextDocument& doc) {
  QTextCursor c(&doc);
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QTextBlockFormat f = b.blockFormat();
    if (f.leftMargin() == 0 && f.rightMargin() == 0 && f.textIndent() == 0) continue;
    if (b.text().contains(QLatin1Char('\t'))) f.setTabPositions(tabsFromLineStart(f, doc.defaultTextOption()));
    f.setLeftMargin(layoutFromTwips(twipsFromUnits(f.leftMargin())));
    f.setRightMargin(layoutFromTwips(twipsFromUnits(f.rightMargin())));
    f.setTextIndent(layoutFromTwips(twipsFromUnits(f.textIndent())));
    c.setPosition(b.position());
    c.setBlockFormat(f);
  }
  doc.setIndentWidth(layoutFromTwips(twipsFromUnits(doc.indentWidth())));
}

// The text area of the page in document units.
QSizeF textAreaUnits(const QTextDocument& doc) {
  const PageLayout l = sanitised(pageLayoutOf(doc));
  return QSizeF(layoutFromTwips(l.textWidth()), layoutFromTwips(l.textHeight()));
}

// The height of a header or footer laid out across the text area's width.
double runningHeight(const QTextDocument& running, double width, const QTextOption& option) {
  if (running.isEmpty()) return 0;
  const std::unique_ptr<QTextDocument> laid = copyDocument(running);
  indentsInLayoutPixels(*laid);
  laid->documentLayout()->setPaintDevice(layoutDevice());
  laid->setDefaultTextOption(option);
  laid->setTextWidth(width);
  return laid->documentLayout()->documentSize().height();
}

// What of the text area the tallest header and footer take, in document
// units: a header reaching below the top margin pushes the text down, a
// footer reaching above the bottom margin pushes the text's end up, as word
// processors lay them out. The text keeps at least half its area.
struct Insets {
  double top = 0, bottom = 0;
};
Insets runningInsets(const QTextDocument& doc, const QSizeF& area) {
  Insets in;
  if (!hasRunningText(doc)) return in;
  const PageLayout l = sanitised(pageLayoutOf(doc));
  const RunningSetup s = runningSetupOf(doc);
  double header = 0, footer = 0;
  for (RunningPages p : {RunningPages::All, RunningPages::First, RunningPages::Even}) {
    if (QTextDocument* d = runningText(doc, RunningKind::Header, p))
      header = std::max(header, runningHeight(*d, area.width(), doc.defaultTextOption()));
    if (QTextDocument* d = runningText(doc, RunningKind::Footer, p))
      footer = std::max(footer, runningHeight(*d, area.width(), doc.defaultTextOption()));
  }
  if (header > 0) in.top = std::max(0.0, layoutFromTwips(s.headerY - l.marginTop) + header);
  if (footer > 0) in.bottom = std::max(0.0, layoutFromTwips(s.footerY - l.marginBottom) + footer);
  const double room = area.height() / 2;
  if (in.top + in.bottom > room) {
    const double k = room / (in.top + in.bottom);
    in.top *= k;
    in.bottom *= k;
  }
  return in;
}

// Paints the header or footer of page `page` (1 for the first) of `pages`
// in the margin above or below `rect`, the text area, scaled as the body is.
void paintRunning(const QTextDocument& doc, QPainter& painter, const QRectF& rect, RunningKind kind, int page,
                  int pages) {
  const QTextDocument* running = runningTextFor(doc, kind, page);
  if (!running || running->isEmpty()) return;
  const std::unique_ptr<QTextDocument> shown = withPageNumbers(*running, page, pages);
  indentsInLayoutPixels(*shown);
  shown->documentLayout()->setPaintDevice(layoutDevice());
  shown->setDefaultTextOption(doc.defaultTextOption());
  const QSizeF area = textAreaUnits(doc);
  shown->setTextWidth(area.width());
  const double sx = rect.width() / area.width(), sy = rect.height() / area.height();
  const PageLayout l = sanitised(pageLayoutOf(doc));
  const RunningSetup s = runningSetupOf(doc);
  const double height = shown->documentLayout()->documentSize().height();
  const double top = kind == RunningKind::Header
                         ? rect.top() - layoutFromTwips(l.marginTop - s.headerY) * sy
                         : rect.bottom() + layoutFromTwips(l.marginBottom - s.footerY) * sy - height * sy;
  painter.save();
  painter.translate(rect.left(), top);
  painter.scale(sx, sy);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette.setColor(QPalette::Text, Qt::black);
  shown->documentLayout()->draw(&painter, ctx);
  painter.restore();
}

// The page (0 for the first) a line whose top is at `y` lies on.
int pageOfLine(double y, double pageHeight) { return int(std::floor((y + 0.01) / pageHeight)); }

// Paints the lines on page `index` of the paragraph of the text flow that
// holds `start`, the page's first position, when the paragraph began on an
// earlier page; returns the paragraph's bottom (where the rest of the page
// is to be drawn from), or 0 when the page starts with a paragraph of its own.
double paintCarriedLines(QTextDocument& doc, QPainter& painter, int start, int index, double pageHeight) {
  const QTextBlock b = doc.findBlock(start);
  if (!b.isValid() || start <= b.position() || doc.frameAt(b.position()) != doc.rootFrame()) return 0;
  const QTextLayout* tl = b.layout();
  if (!tl) return 0;
  const QRectF box = doc.documentLayout()->blockBoundingRect(b);
  painter.save();
  painter.setPen(Qt::black);
  for (int i = 0; i < tl->lineCount(); ++i) {
    const QTextLine line = tl->lineAt(i);
    if (pageOfLine(box.top() + line.y(), pageHeight) == index) line.draw(&painter, box.topLeft());
  }
  painter.restore();
  return box.bottom() + 0.01;
}

// Space in a table's cells as word processors give it: the paragraphs'
// spaces add up as in the text flow, and the first paragraph's space before
// and the last one's space after lie inside the cell, between its padding
// and its text (the text layout keeps no paragraph's margin at a cell's
// edge: they become padding).
void addCellSpacing(QTextTable& table) {
  for (int row = 0; row < table.rows(); ++row)
    for (int column = 0; column < table.columns(); ++column) {
      QTextTableCell cell = table.cellAt(row, column);
      if (!cell.isValid() || cell.row() != row || cell.column() != column) continue;  // a merged cell once
      const QTextBlock first = cell.firstCursorPosition().block(), last = cell.lastCursorPosition().block();
      const double top = first.blockFormat().topMargin();
      double after = 0;
      for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        const double ownAfter = f.bottomMargin();
        f.setTopMargin(b == first ? 0 : f.topMargin() + after);
        f.setBottomMargin(0);
        QTextCursor(b).setBlockFormat(f);
        after = ownAfter;
        if (b == last) break;
      }
      if (top == 0 && after == 0) continue;
      QTextTableCellFormat f = cell.format().toTableCellFormat();
      f.setTopPadding(f.topPadding() + top);
      f.setBottomPadding(f.bottomPadding() + after);
      cell.setFormat(f);
    }
}

// Space between paragraphs as word processors give it: the space after one
// paragraph and the space before the next add up (the text layout takes
// only the larger of the two), or in a Word document the larger of them. Each paragraph of the text flow gets the
// sum as its space before and none after; a paragraph after a hard page
// break keeps only its own. The text layout keeps no paragraph's margin
// next to a table: the space after the paragraph before a table becomes
// the table's space above, the space before the paragraph after it the
// table's space below; and its cells get theirs.
void addParagraphSpacing(QTextDocument& doc) {
  const bool larger = spacingTakesTheLarger(doc);
  QTextCursor c(&doc);
  double after = 0;           // the previous paragraph's space after
  bool previousInFlow = false;  // the previous paragraph is one of the text flow
  bool broken = false;        // the previous paragraph breaks the page after it
  QTextTable* tableBefore = nullptr;  // the table the text flow goes on after
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (QTextFrame* frame = doc.frameAt(b.position()); frame != doc.rootFrame()) {
      auto* table = qobject_cast<QTextTable*>(frame);
      if (table && table != tableBefore) {
        // The empty paragraph a table stands in front of passes no margin on
        // to it: its space above is the table's own. (The layout gives that
        // space again at the top of each page the table goes on to.)
        QTextTableFormat f = table->format();
        if (previousInFlow && !broken && after > 0 && !f.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore)) {
          f.setTopMargin(f.topMargin() + after);
          table->setFormat(f);
        }
        addCellSpacing(*table);
        tableBefore = table;
      }
      previousInFlow = false;
      continue;
    }
    // That empty paragraph: the space before the table is the table's.
    if (b.length() == 1 && b.next().isValid() && doc.frameAt(b.next().position()) != doc.rootFrame()) continue;
    QTextBlockFormat f = b.blockFormat();
    const double ownAfter = f.bottomMargin();
    double before = f.topMargin();
    if (tableBefore) {
      if (before != 0 && !f.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore)) {
        QTextTableFormat t = tableBefore->format();
        t.setBottomMargin(t.bottomMargin() + before);
        tableBefore->setFormat(t);
        before = 0;
      }
      tableBefore = nullptr;
    } else if (previousInFlow && !broken && !f.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore)) {
      before = larger ? std::max(before, after) : before + after;
    }
    if (before != f.topMargin() || ownAfter != 0) {
      f.setTopMargin(before);
      f.setBottomMargin(0);
      c.setPosition(b.position());
      c.setBlockFormat(f);
    }
    after = ownAfter;
    broken = f.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysAfter);
    previousInFlow = true;
  }
}

// The layout keeps positions in fixed point (26.6 bits): at a pixel a twip a
// text flow overflows after 33,554,432 twips, some 2,589 pages of 9 inches.
// A long document is laid out in parts, each well below that and starting
// where a page starts.
constexpr double kPartHeight = 16777216;  // twips a part is laid out over at most
// The size of a part in characters, a hard page break counting for a page of them.
constexpr int kPartBudget = 1000000;
constexpr int kPageBreakUnits = 4000;
// Paragraphs carried on to a page's top set anew in one part at most.
constexpr int kMostPageTopFixes = 16;

int unitsOf(const QTextBlock& b) {
  return b.length() + (b.blockFormat().pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore) ? kPageBreakUnits : 0);
}

// Prepares a piece of the text for laying out on pages of `size` (document
// units). Each setting lays the text out anew, and so does making its
// layout, unless the page has no size at all (0 by 0; a new document's is
// -1 by -1, laid out as lines without end): the page size goes to none
// first and to its own last, so that the text is laid out once.
void prepare(QTextDocument& doc, const QSizeF& size) {
  const bool resized = doc.pageSize() != size;
  if (resized) doc.setPageSize(QSizeF(0, 0));
  if (doc.documentMargin() != 0) doc.setDocumentMargin(0);
  if (!doc.useDesignMetrics()) doc.setUseDesignMetrics(true);
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  const bool newDevice = layout->paintDevice() != layoutDevice();
  if (newDevice) layout->setPaintDevice(layoutDevice());
  if (resized) doc.setPageSize(size);
  else if (newDevice) doc.markContentsDirty(0, doc.characterCount());
}

// A paragraph the text flow carries on to a new page starts at the top of
// that page, as word processors set it: the space before it (with the space
// after the paragraph before) is what moved it there, and no part of it is
// carried over. The layout would carry what did not fit on the page before,
// and each page would start lower than the last. Space before a paragraph
// after a hard page break is its own and stays.
// Each paragraph set anew lays out again all that follows it: when more
// than `mostFixes` stand so in the layout as it is, nothing is set and the
// answer is false (a long document is then laid out in parts of a few pages).
bool dropSpaceAtPageTops(QTextDocument& doc, int mostFixes) {
  const double h = doc.pageSize().height();
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  const auto walk = [&](bool fix) {
    int found = 0;
    double previousBottom = 0;  // of the paragraph of the text flow before, when there is one
    bool previousInFlow = false, breaksAfter = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      const QTextLayout* tl = b.layout();
      if (doc.frameAt(b.position()) != doc.rootFrame() || !tl || tl->lineCount() == 0) {
        previousInFlow = false;
        continue;
      }
      QTextBlockFormat f = b.blockFormat();
      QRectF box = layout->blockBoundingRect(b);
      const bool hardBreak = breaksAfter || f.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
      // Set again until the line stands at the page's top (the layout rounds).
      for (int attempt = 0; attempt < 3 && previousInFlow && !hardBreak && f.topMargin() > 0; ++attempt) {
        const double y = box.top() + tl->lineAt(0).y();
        const int page = pageOfLine(y, h);
        const double over = y - page * h;
        if (page <= pageOfLine(std::max(0.0, previousBottom - 0.02), h) || over <= 0.5) break;
        if (attempt == 0) ++found;
        if (!fix) break;
        f.setTopMargin(std::max(0.0, f.topMargin() - unitsFromTwips(over)));
        QTextCursor(b).setBlockFormat(f);
        box = layout->blockBoundingRect(b);
      }
      previousBottom = box.bottom();
      previousInFlow = true;
      breaksAfter = f.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysAfter);
    }
    return found;
  };
  if (walk(false) > mostFixes) return false;
  walk(true);
  return true;
}

// The layout sets space only between paragraphs, none above a document's
// first: an empty paragraph of no height goes before it, so that its space
// before is kept, as word processors keep it at the top of the first page.
// Returns the positions that paragraph takes (1), or 0 when none was needed.
int leadSpaceBefore(QTextDocument& part) {
  const QTextBlockFormat first = part.begin().blockFormat();
  if (part.frameAt(0) != part.rootFrame() || first.topMargin() <= 0 ||
      first.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore))
    return 0;
  QTextCursor c(&part);
  c.insertBlock();
  c.movePosition(QTextCursor::Start);
  QTextBlockFormat lead;
  lead.setLineHeight(0, QTextBlockFormat::FixedHeight);
  c.setBlockFormat(lead);
  return 1;
}

// Where the pages of a laid-out part start; false when the part's layout
// ran past what its coordinates hold (lines out of order, or too tall), or
// when it holds more than `mostFixes` paragraphs carried on to a page's top
// (`manyFixes` then says so, and `pages` how many pages it would have).
bool partStarts(QTextDocument& doc, QList<int>& starts, int mostFixes = INT_MAX, bool* manyFixes = nullptr,
                int* pages = nullptr) {
  const double h = doc.pageSize().height();
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  double height = layout->documentSize().height();  // finishes a pending layout
  starts = {0};
  if (!(height >= 0 && height < kPartHeight)) return false;
  if (!dropSpaceAtPageTops(doc, mostFixes)) {
    if (manyFixes) *manyFixes = true;
    if (pages) *pages = std::max(1, int(height / h) + 1);
    return false;
  }
  height = layout->documentSize().height();
  int lastPage = 0;
  double lastTop = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextLayout* tl = b.layout();
    if (!tl) continue;
    const double top = layout->blockBoundingRect(b).top();
    const bool inFlow = doc.frameAt(b.position()) == doc.rootFrame();
    for (int i = 0; i < tl->lineCount(); ++i) {
      const QTextLine line = tl->lineAt(i);
      const double y = top + line.y();
      // A line far above the one before: the coordinates ran over.
      if (inFlow) {
        if (y + h < lastTop) return false;
        lastTop = y;
      }
      const int page = pageOfLine(y, h);
      if (page > lastPage) {
        const int pos = b.position() + line.textStart();
        if (pos > starts.back()) starts.append(pos);
        lastPage = page;
      }
    }
  }
  return true;
}

// The document as it is laid out on pages: a copy with the paragraph
// spacing of word processors, in one part or (long) several, kept with the
// document until it changes.
class Paging : public QObject {
 public:
  struct Part {
    std::unique_ptr<QTextDocument> doc;
    int offset = 0;  // where this piece starts in the document (-1: a paragraph was put before its text)
    int firstPage = 0;
    int pages = 0;
  };
  struct Key {
    quint64 revision = 0;
    QSizeF size;
    QFont font;
    qreal tabs = 0;
    bool operator==(const Key&) const = default;
  };

  explicit Paging(QTextDocument& doc) : QObject(&doc) {
    setObjectName(QStringLiteral("qvPaging"));
    connect(&doc, &QTextDocument::contentsChanged, this, [this] { ++revision_; });
  }
  static Paging& of(QTextDocument& doc) {
    for (QObject* child : doc.children())
      if (auto* p = dynamic_cast<Paging*>(child)) return *p;
    return *new Paging(doc);
  }

  void update(QTextDocument& doc, const QSizeF& size) {
    const Key key{revision_, size, doc.defaultFont(), doc.defaultTextOption().tabStopDistance()};
    if (built_ && key == key_) return;
    key_ = key;
    built_ = true;
    build(doc, size);
  }

  QList<int> starts;  // every page's start, in the document's positions
  std::vector<Part> parts;

  // The part that holds page `index`.
  Part& partOf(int index) {
    auto it = std::upper_bound(parts.begin(), parts.end(), index, [](int i, const Part& p) { return i < p.firstPage; });
    return it == parts.begin() ? parts.front() : *(it - 1);
  }

 private:
  void build(QTextDocument& doc, const QSizeF& size) {
    starts.clear();
    parts.clear();
    // The document with the paragraph spacing and indents of the layout.
    const auto laidOutCopy = [&doc] {
      std::unique_ptr<QTextDocument> copy = copyDocument(doc);
      addParagraphSpacing(*copy);
      indentsInLayoutPixels(*copy);
      return copy;
    };
    std::unique_ptr<QTextDocument> whole = laidOutCopy();
    const int end = whole->characterCount() - 1;
    int units = 0;
    for (QTextBlock b = whole->begin(); b.isValid() && units <= kPartBudget; b = b.next()) units += unitsOf(b);
    // A document with many paragraphs carried on to a page's top is laid
    // out in parts of some eight pages: each one set anew lays out again
    // only the rest of its part.
    int firstBudget = kPartBudget;
    if (units <= kPartBudget) {
      const int lead = leadSpaceBefore(*whole);
      prepare(*whole, size);
      QList<int> local;
      bool manyFixes = false;
      int pages = 1;
      if (partStarts(*whole, local, kMostPageTopFixes, &manyFixes, &pages)) {
        add(std::move(whole), -lead, local, int(local.size()));
        return;
      }
      if (manyFixes) firstBudget = std::max(kPageBreakUnits * 2, int(qint64(units) * 8 / pages));
      // Laid out in parts instead, cut from the document as it was.
      if (lead) whole = laidOutCopy();
    }
    for (int at = 0;;) {
      int budget = firstBudget;
      bool shrinking = false;
      int upTo = 0;
      bool last = false;
      std::unique_ptr<QTextDocument> part;
      QList<int> local;
      int lead = 0;  // positions put before this piece's text (leadSpaceBefore)
      for (;;) {
        // The part: from `at` to a paragraph's end within the budget (or
        // within one long paragraph when it alone is over it).
        const QTextBlock first = whole->findBlock(at);
        upTo = first.position() + first.length() - 1;
        int used = unitsOf(first) - (at - first.position());
        if (used > budget) upTo = std::min(upTo, at + budget);
        for (QTextBlock b = first.next(); b.isValid() && used + unitsOf(b) <= budget; b = b.next()) {
          used += unitsOf(b);
          upTo = b.position() + b.length() - 1;
        }
        last = upTo >= end;
        part = cut(*whole, at, last ? end : upTo);
        lead = at == 0 ? leadSpaceBefore(*part) : 0;
        prepare(*part, size);
        const bool fits = partStarts(*part, local);
        if (!fits && budget > 64) {  // too tall for the layout: a smaller part
          budget /= 2;
          shrinking = true;
          continue;
        }
        if (!last && local.size() < 2 && !shrinking && budget < (1 << 28)) {  // not one whole page yet
          budget *= 2;
          continue;
        }
        break;
      }
      if (last) {
        add(std::move(part), at - lead, local, int(local.size()));
        return;
      }
      // Every page but the last, which may go on in the next part.
      const int keep = std::max(1, int(local.size()) - 1);
      const int next = keep < local.size() ? at - lead + local[keep] : upTo;
      add(std::move(part), at - lead, local, keep);
      if (next <= at) return;
      at = next;
    }
  }

  // A copy of the text from `from` to `to`; a paragraph cut at its start
  // goes on as its lines went on, without its first-line indent or space
  // before. Only that text is copied, so that many parts cost no more than
  // the whole.
  static std::unique_ptr<QTextDocument> cut(const QTextDocument& whole, int from, int to) {
    auto part = std::make_unique<QTextDocument>();
    part->setDefaultFont(whole.defaultFont());
    part->setDefaultTextOption(whole.defaultTextOption());
    part->setIndentWidth(whole.indentWidth());
    part->rootFrame()->setFrameFormat(whole.rootFrame()->frameFormat());
    QTextCursor range(const_cast<QTextDocument*>(&whole));
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const QTextBlock b = whole.findBlock(from);
    QTextCursor c(part.get());
    c.insertFragment(range.selection());
    // The first paragraph's own formats (a fragment leaves them behind).
    QTextBlockFormat f = b.blockFormat();
    if (from > 0) {
      f.setTopMargin(0);
      f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
      if (from > b.position()) f.setTextIndent(0);
    }
    c.setPosition(0);
    c.setBlockFormat(f);
    c.setBlockCharFormat(b.charFormat());
    // Pictures come with their images.
    for (QTextBlock pb = part->begin(); pb.isValid(); pb = pb.next())
      for (auto it = pb.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
          const QUrl name(it.fragment().charFormat().toImageFormat().name());
          part->addResource(QTextDocument::ImageResource, name, whole.resource(QTextDocument::ImageResource, name));
        }
    return part;
  }

  void add(std::unique_ptr<QTextDocument> doc, int offset, const QList<int>& local, int pages) {
    Part p;
    p.offset = offset;
    p.firstPage = int(starts.size());
    p.pages = pages;
    // A part with a paragraph put before its text starts before the document does.
    for (int i = 0; i < pages && i < local.size(); ++i) starts.append(std::max(0, offset + local[i]));
    p.doc = std::move(doc);
    parts.push_back(std::move(p));
  }

  quint64 revision_ = 0;
  bool built_ = false;
  Key key_;
};

// The page size of the text flow: the text area less what the header and footer take.
QSizeF flowSize(QTextDocument& doc) {
  const QSizeF area = textAreaUnits(doc);
  const Insets in = runningInsets(doc, area);
  return QSizeF(area.width(), area.height() - in.top - in.bottom);
}

Paging& paging(QTextDocument& doc) {
  Paging& p = Paging::of(doc);
  p.update(doc, flowSize(doc));
  return p;
}

}  // namespace

void layOutPages(QTextDocument& doc) { (void)paging(doc); }

QList<int> pageStarts(QTextDocument& doc) { return paging(doc).starts; }

int pageCount(QTextDocument& doc) { return int(paging(doc).starts.size()); }

int paintPage(QTextDocument& doc, QPainter& painter, const QRectF& rect, int start, PageParts parts) {
  Paging& paged = paging(doc);
  const QList<int>& starts = paged.starts;
  int index = 0;
  while (index + 1 < starts.size() && starts[index + 1] <= start) ++index;
  const int next = index + 1 < starts.size() ? starts[index + 1] : 0;
  if (int(parts) & int(PageParts::Running)) {
    paintRunning(doc, painter, rect, RunningKind::Header, index + 1, int(starts.size()));
    paintRunning(doc, painter, rect, RunningKind::Footer, index + 1, int(starts.size()));
  }
  if (!(int(parts) & int(PageParts::Body))) return next;
  Paging::Part& part = paged.partOf(index);
  QTextDocument& flow = *part.doc;
  const int local = index - part.firstPage;
  const QSizeF page = flow.pageSize();
  // The page's top: where the layout put its first line (a hard break may
  // leave the page's top empty, so take the page band rather than the line).
  const double top = local * page.height();
  // The text's band of the text area: below the header, above the footer.
  const QSizeF area = textAreaUnits(doc);
  const Insets in = runningInsets(doc, area);
  const double sy = rect.height() / area.height();
  const QRectF band = rect.adjusted(0, in.top * sy, 0, -in.bottom * sy);
  painter.save();
  painter.setClipRect(band, Qt::IntersectClip);
  painter.translate(band.topLeft());
  painter.scale(rect.width() / page.width(), band.height() / page.height());
  painter.translate(0, -top);
  // Only the lines of this page: a line that ends where the page starts,
  // or starts where it ends, belongs to the neighbour (a PDF keeps the
  // text of lines merely clipped away, where copying and searching find it).
  double clipTop = top + 0.01;
  // A paragraph carried over from the page before is drawn here line by
  // line: the layout, given a clip, still draws the last line above it of
  // a paragraph that reaches into it. The rest of the page starts below.
  if (local > 0)
    clipTop = std::max(clipTop, paintCarriedLines(flow, painter, starts[index] - part.offset, local, page.height()));
  const double clipBottom = top + page.height() - 0.01;
  if (clipTop < clipBottom) {
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, clipTop, page.width(), clipBottom - clipTop);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    flow.documentLayout()->draw(&painter, ctx);
  }
  painter.restore();
  return next;
}

QRectF textArea(const QTextDocument& doc, double dpiX, double dpiY) {
  const PageLayout l = sanitised(pageLayoutOf(doc));
  return QRectF(l.marginLeft * dpiX / 1440.0, l.marginTop * dpiY / 1440.0, l.textWidth() * dpiX / 1440.0,
                l.textHeight() * dpiY / 1440.0);
}

bool writePdf(QTextDocument& doc, const QString& path, QString* message) {
  const PageLayout l = sanitised(pageLayoutOf(doc));
  QPdfWriter pdf(path);
  pdf.setResolution(1200);
  pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(l.paperWidth / 20.0, l.paperHeight / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  if (!painter.begin(&pdf)) {
    if (message) *message = QStringLiteral("Cannot write %1").arg(path);
    return false;
  }
  const QRectF area = textArea(doc, pdf.resolution(), pdf.resolution());
  int start = 0;
  for (;;) {
    const int next = paintPage(doc, painter, area, start);
    if (next <= 0) break;
    pdf.newPage();
    start = next;
  }
  painter.end();
  return true;
}

}  // namespace platform::rtf
