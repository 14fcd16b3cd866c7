// What a rich-text file would make of a document, measured from its bytes
// without reading it into one: its size, paragraphs, fields and longest run
// of characters without a space or a break. Reading RTF costs time and memory
// in these, so a file from someone else is held to bounds before it is read.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::rtf {

struct RtfMeasure {
  qint64 bytes = 0;
  qint64 paragraphs = 0;  // paragraph, page and section breaks, table rows
  qint64 fields = 0;      // \field groups, and merge tokens ("[" in the text)
  qint64 longestRun = 0;  // characters of text without a space, tab or break
};

// One pass over the bytes: the text of RTF (pictures, font and colour tables,
// \* destinations and \bin data are not text), or plain text when the bytes
// are not RTF (its lines then are its paragraphs).
RtfMeasure measureRtf(const QByteArray& bytes);

// "" when `m` is within `most`; else what lies beyond, in words ("200,000
// paragraphs (at most 5,000)").
QString beyond(const RtfMeasure& m, const RtfMeasure& most);

}  // namespace platform::rtf
