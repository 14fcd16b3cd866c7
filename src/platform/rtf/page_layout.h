// The page a rich-text document is laid out on: paper size and margins in
// twips, carried by the document itself so that it travels with the text
// through the RTF reader, the writer, the editor and the page painter.
// Document units (indents, tab stops, spacing) are 1/96 inch.
#pragma once

#include <QTextDocument>

namespace platform::rtf {

struct PageLayout {
  int paperWidth = 12240;   // twips (8.5 in)
  int paperHeight = 15840;  // twips (11 in)
  int marginLeft = 1440;
  int marginRight = 1440;
  int marginTop = 1440;
  int marginBottom = 1440;

  int textWidth() const { return paperWidth - marginLeft - marginRight; }
  int textHeight() const { return paperHeight - marginTop - marginBottom; }
  bool operator==(const PageLayout&) const = default;
};

// Twips per document unit (1440 / 96).
constexpr double kTwipsPerUnit = 15.0;
inline double unitsFromTwips(double twips) { return twips / kTwipsPerUnit; }
inline int twipsFromUnits(double units) { return qRound(units * kTwipsPerUnit); }

// The distance between default tab stops in twips: RTF's when a document
// gives none, kept in the document's default text option.
constexpr int kDefaultTabStop = 720;
void setDefaultTabStop(QTextDocument& doc, int twips);
int defaultTabStop(const QTextDocument& doc);

// How the document spaces its paragraphs. Word's way (RTF's \htmautsp, which
// Writer also writes for a Word document): of the space after one paragraph
// and the space before the next, only the larger. Without it they add up,
// as in Writer's own documents.
void setSpacingTakesTheLarger(QTextDocument& doc, bool larger);
bool spacingTakesTheLarger(const QTextDocument& doc);

// The layout the document carries; the default letter page when it carries none.
PageLayout pageLayoutOf(const QTextDocument& doc);
// Stores the layout in the document, keeping sizes that make no page sane.
void setPageLayout(QTextDocument& doc, const PageLayout& layout);
// A layout with every size brought into a range a page can have.
PageLayout sanitised(PageLayout layout);

}  // namespace platform::rtf
