// A letter far longer than the text layout's coordinates reach in one piece
// (about 2,589 pages at a twip a pixel): PAGES pages of one word each, a
// hard page break between two, laid out and written to a PDF, then read
// back with pdftotext. Prints the pages, the time to lay out and to write,
// and how many of the words the PDF holds on their own pages.
//
//   build/bench/long_letter_bench [PAGES=20000] [FOLDER]
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  QTemporaryDir scratch;
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();

  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
  for (int i = 1; i <= pages; ++i) rtf += (i > 1 ? "\\page w" : "w") + QByteArray::number(i) + " ";
  rtf += "\\par}";
  QTextDocument doc;
  platform::rtf::readRtf(rtf, doc);

  QElapsedTimer t;
  t.start();
  const int laidOut = platform::rtf::pageCount(doc);
  const double layout = t.elapsed() / 1000.0;
  t.restart();
  const QString pdf = folder + "/long-letter.pdf";
  if (!platform::rtf::writePdf(doc, pdf)) return 1;
  const double write = t.elapsed() / 1000.0;

  QProcess text;
  text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
  text.waitForFinished(-1);
  // pdftotext ends every page with a form feed: the word of page n is
  // found when it stands in the n-th page's text.
  const QStringList onPages = QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'));
  int found = 0;
  for (int i = 0; i < pages && i < onPages.size(); ++i)
    found += onPages[i].trimmed() == "w" + QString::number(i + 1);
  std::printf("%d pages asked, %d laid out in %.2f s, PDF written in %.2f s (%.0f pages/s)\n", pages, laidOut,
              layout, write, pages / std::max(write, 1e-9));
  std::printf("words on their own pages in the PDF: %d of %d\n", found, pages);
  return found == pages ? 0 : 1;
}
