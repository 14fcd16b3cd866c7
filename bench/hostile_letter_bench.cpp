// Letters made to stall the reader and the merge: N pieces of one paragraph
// (RTF fields, merge tokens) or N empty paragraphs, read into a document and
// merged with one record, with how they measure against what a letter may
// hold (a letter beyond it is refused before any of this). Prints the time
// of each step, which should grow in step with N, not with its square.
//
//   build/bench/hostile_letter_bench [N=100000]
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

#include "letters/letter_import.h"
#include "letters/merge.h"
#include "platform/rtf/rtf_reader.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
  const struct {
    const char* name;
    QByteArray rtf;
  } shapes[] = {
      {"fields in one paragraph", head + QByteArray("{\\field{\\*\\fldinst MERGEFIELD LNAME}{\\fldrslt x}}").repeated(n) + "}"},
      {"merge tokens in one paragraph", head + QByteArray("[Last] ").repeated(n) + "}"},
      {"empty paragraphs", head + QByteArray("\\par").repeated(n) + "}"},
  };
  const letters::FieldText record = [](std::string_view field) {
    return field == "LNAME" ? std::string("Cole") : field == "FNAME" ? std::string("Ann") : std::string();
  };
  for (const auto& s : shapes) {
    QElapsedTimer t;
    t.start();
    const QString refusal = letters::letterBeyondBounds(s.rtf, QStringLiteral("it"));
    const double measure = t.elapsed() / 1000.0;
    t.restart();
    QTextDocument doc;
    platform::rtf::readRtf(s.rtf, doc);
    const double read = t.elapsed() / 1000.0;
    t.restart();
    letters::ReplaceTokens(doc, record, letters::Date{2026, 1, 2});
    const double merge = t.elapsed() / 1000.0;
    std::printf("%d %s: measured in %.3f s (%s), read in %.2f s, merged in %.2f s\n", n, s.name, measure,
                refusal.isEmpty() ? "within a letter's bounds" : "refused as a letter", read, merge);
  }
  return 0;
}
