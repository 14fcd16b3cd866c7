// Pages of a rich-text document: the document is laid out on the text area
// of its own page layout (paper size less margins, hard page breaks kept) in
// document units, and a page is painted scaled into any rectangle, so the
// printer, a PDF and the screen break the pages in the same places.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QTextDocument>

class QPainter;

namespace platform::rtf {

// Lays the document out on its pages (idempotent; cheap when nothing changed).
void layOutPages(QTextDocument& doc);

// The start position of every page; the first is always 0.
QList<int> pageStarts(QTextDocument& doc);

int pageCount(QTextDocument& doc);

// Paints the page that begins at `start` (0 for the first) into `rect`, the
// page's text area in the painter's coordinates, and returns where the next
// page begins, or 0 when this page is the last. A start inside a page paints
// that page.
int paintPage(QTextDocument& doc, QPainter& painter, const QRectF& rect, int start);

// The text area of the page (paper less margins) in a device's pixels, the
// paper's top-left corner at the origin.
QRectF textArea(const QTextDocument& doc, double dpiX, double dpiY);

// Writes every page of the document to a PDF of the document's paper size.
bool writePdf(QTextDocument& doc, const QString& path, QString* message = nullptr);

}  // namespace platform::rtf
