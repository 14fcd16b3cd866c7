// Pages of a rich-text document: the document is laid out on the text area
// of its own page layout (paper size less margins, less what a tall header
// or footer takes, hard page breaks kept) on a device of a pixel a twip, and
// a page is painted scaled into any rectangle, its header and footer in the
// margins around it, so the printer, a PDF and the screen break the pages in
// the same places. What is laid out is a copy kept with the document until
// it changes: the space after a paragraph and the space before the next add
// up there, as in word processors, and a long document is laid out in parts
// so that no length runs out of the layout's coordinates.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QTextDocument>

class QPainter;

namespace platform::rtf {

// Lays the document out on its pages (idempotent; cheap when nothing changed).
// The document's own layout is left as it is.
void layOutPages(QTextDocument& doc);

// The start position of every page; the first is always 0.
QList<int> pageStarts(QTextDocument& doc);

int pageCount(QTextDocument& doc);

// What of a page to paint: its text, its header and footer (which lie
// outside the text area, in the margins), or both.
enum class PageParts { Body = 1, Running = 2, All = 3 };

// Paints the page that begins at `start` (0 for the first) into `rect`, the
// page's text area in the painter's coordinates, and returns where the next
// page begins, or 0 when this page is the last. A start inside a page paints
// that page. The header and footer go above and below `rect`, where the
// document's setup puts them, their page numbers counted from the document's
// first page.
int paintPage(QTextDocument& doc, QPainter& painter, const QRectF& rect, int start,
              PageParts parts = PageParts::All);

// The text area of the page (paper less margins) in a device's pixels, the
// paper's top-left corner at the origin.
QRectF textArea(const QTextDocument& doc, double dpiX, double dpiY);

// Writes every page of the document to a PDF of the document's paper size.
bool writePdf(QTextDocument& doc, const QString& path, QString* message = nullptr);

}  // namespace platform::rtf
