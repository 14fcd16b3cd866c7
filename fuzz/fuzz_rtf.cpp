// Reads fuzzed RTF into a document, lays it out on pages, paints the first
// pages and writes it back, as a letter row or an imported file would go.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QTextDocument doc;
  platform::rtf::readRtf(bytes, doc);
  static QImage image(200, 260, QImage::Format_RGB32);
  QPainter p(&image);
  int start = 0;
  for (int page = 0; page < 3; ++page) {
    start = platform::rtf::paintPage(doc, p, QRectF(10, 10, 180, 240), start);
    if (start <= 0) break;
  }
  p.end();
  // What we write we must read back to the same text.
  QTextDocument back;
  platform::rtf::readRtf(platform::rtf::writeRtf(doc), back);
  if (back.toPlainText() != doc.toPlainText()) std::abort();
  return 0;
}
