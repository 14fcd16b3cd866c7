// Form letters to PDF through the headless command beside LibreOffice
// converting the same pages: a two-page letter (merge tokens, a hard page
// break) merged for every record into one PDF by `quillvane letters`, and
// the same merged letters written as one RTF that `soffice --headless
// --convert-to pdf` turns into a PDF. Prints time, pages per second and
// peak memory of each (the best time of three, the highest peak), and the
// command's peak at a tenth of the records, which should be about the same.
// Beside the command, the same letters printed from the Print Letters window
// over the main window (offscreen, the real status window), from Print to the
// PDF's last write, with the ratio of the two (at most 1.2 wanted) and the
// record the main window stands on before and after; then the command against
// its floor (pdf_floor.h). QVBENCH_NO_OFFICE set
// leaves LibreOffice out.
//
//   build/bench/letter_bench [RECORDS=1000] [FOLDER]
#include <QApplication>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <ctime>
#include <fstream>

#include "address_home.h"
#include "pdf_floor.h"
#include "window_run.h"
#include "data/address_file.h"
#include "letters/letter_print.h"
#include "app/address_main.h"
#include "data/data_set.h"
#include "letters/merge.h"
#include "letters/qv_letters.h"
#include "print/printers.h"
#include "platform/rtf/page_layout.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

using namespace qvbench;

namespace {

// Two pages of Letter paper in 11 pt Liberation Serif: the address block,
// the date, a greeting, body paragraphs, a hard break and a second page.
std::string letterRtf() {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}"
      "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 "
      "\\pard\\qr\\f1\\fs20 [Long Date]\\par\\pard\\f0\\fs22 [Name and Address]\\par\\par "
      "Dear {\\b [First]},\\par\\pard\\qj\\sa120 ";
  for (int i = 0; i < 8; ++i)
    rtf += "We are writing to [Full Name]at [Street] in [City] about the spring meeting of the garden club, "
           "with the programme, the speakers and the dates of the walks, and to ask whether you would like to "
           "bring a guest or help with the seed exchange this year.\\par ";
  rtf += "\\page\\pard\\f1\\fs28\\b The programme\\par\\pard\\f0\\fs22 ";
  for (int i = 0; i < 6; ++i)
    rtf += "\\tab Week " + std::to_string(i + 1) + ":\\tab a walk, a talk and tea, for members and their guests.\\par ";
  rtf += "Yours sincerely,\\par The Secretary\\par}";
  return rtf;
}

// The merged letters of every record as one RTF, a page break between two.
void writeMergedRtf(const std::string& dbf, const std::string& out) {
  xbase::Environment env;
  data::DataSet records(env);
  records.declare(data::DataSet::addressRecordView());
  if (!records.openTableFile(dbf, xbase::OpenMode::SharedReadOnly)) std::exit(1);
  records.cursor().setQuery("NOT ISDEL");
  QTextDocument letter;
  platform::rtf::readRtf(QByteArray::fromStdString(letterRtf()), letter);
  QTextDocument all;
  platform::rtf::readRtf(QByteArray::fromStdString(letterRtf()), all);  // the page settings
  all.clear();
  QTextCursor end(&all);
  bool first = true;
  const letters::FieldText fields = [&records](std::string_view f) { return records.text(f); };
  for (bool more = records.first(); more; more = records.next()) {
    std::unique_ptr<QTextDocument> one(letter.clone());
    letters::ReplaceTokens(*one, fields, letters::today());
    if (!first) {
      QTextBlockFormat b;
      b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      end.insertBlock(b);
    }
    end.insertFragment(QTextDocumentFragment(one.get()));
    first = false;
  }
  platform::rtf::setPageLayout(all, platform::rtf::PageLayout{});
  std::ofstream(out, std::ios::binary) << platform::rtf::writeRtf(all).toStdString();
}

long countAfter(const std::string& text, const std::string& marker) {
  const auto at = text.find(marker);
  return at == std::string::npos ? 0 : std::atol(text.c_str() + at + marker.size());
}

// Print Letters, from the main window's Print menu.
std::vector<WindowRunKind> windowKinds() {
  return {{"letters", "letters::TqVLetters", [](app::TAddressMain& w) { w.mnuPrintLettersClick(); },
           [](QDialog& d) {
             auto& letters = static_cast<letters::TqVLetters&>(d);
             letters.rbQAll->setChecked(true);
             QApplication::processEvents();
             letters.PrintNowClick();
           }}};
}

}  // namespace

int main(int argc, char** argv) {
  if (isWindowRun(argc, argv)) return windowRun(argc, argv, windowKinds());
  if (argc < 2) {
    static char def[] = "1000";
    static char* args[] = {argv[0], def, nullptr};
    argv = args;
    argc = 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  BenchSetup setup(argc, argv);
  const std::string dbf = makeAddressHome(setup);
  if (dbf.empty()) return 1;
  setenv("QUILLVANE_HOME", setup.folder.c_str(), 1);
  {
    std::ofstream(setup.file("letter.rtf"), std::ios::binary) << letterRtf();
  }
  run({QUILLVANE_PATH, "letters", "--import-rtf", setup.file("letter.rtf"), "--description", "Bench"});

  auto best = [](const std::function<Measure()>& once) {
    Measure b{1e9, 0, {}, 1e9};
    for (int round = 0; round < 3; ++round) {
      Measure m = once();
      if (m.seconds < b.seconds) b.seconds = m.seconds, b.output = m.output;
      b.cpuSeconds = std::min(b.cpuSeconds, m.cpuSeconds);
      b.maxRssKb = std::max(b.maxRssKb, m.maxRssKb);
    }
    return b;
  };
  const Measure ours = best([&] {
    return run({QUILLVANE_PATH, "letters", "--file", dbf, "--letter", "Bench", "--pdf", setup.file("letters.pdf")});
  });
  const long pages = countAfter(ours.output, "letters, ");
  // A tenth of the records (the current record's filter is not wanted: a
  // smaller file of the same kind) for the memory's slope.
  std::string tenth = std::to_string(std::max(1L, setup.records / 10));
  char* smallArgs[] = {argv[0], tenth.data(), nullptr};
  BenchSetup small(2, smallArgs);
  const std::string smallDbf = makeAddressHome(small);
  setenv("QUILLVANE_HOME", small.folder.c_str(), 1);
  run({QUILLVANE_PATH, "letters", "--import-rtf", setup.file("letter.rtf"), "--description", "Bench"});
  const Measure fewer =
      run({QUILLVANE_PATH, "letters", "--file", smallDbf, "--letter", "Bench", "--pdf", small.file("letters.pdf")});
  const long fewerPages = countAfter(fewer.output, "letters, ");
  setenv("QUILLVANE_HOME", setup.folder.c_str(), 1);
  platform::setHomeFolder(setup.folder);

  std::printf("    %s", ours.output.c_str());
  auto line = [](const char* what, long n, const Measure& m) {
    std::printf("%-52s %7.2f s (%6.2f s CPU) %7.1f pages/s %7.1f MiB peak\n", what, m.seconds, m.cpuSeconds,
                double(n) / m.seconds, double(m.maxRssKb) / 1024.0);
  };
  line("quillvane letters -> PDF", pages, ours);
  line("quillvane letters -> PDF, a tenth of the records", fewerPages, fewer);
  // The window, the best of three as for the command.
  std::string windowSaid;
  const double windowSeconds = bestWindowSeconds(argv[0], "letters", setup.folder, &windowSaid);
  std::printf("    %s", windowSaid.c_str());
  std::printf("%-52s %7.2f s %25.1f pages/s\n", "Print Letters window -> PDF", windowSeconds,
              double(pages) / windowSeconds);
  printWindowRatio("Print Letters window -> PDF", windowSeconds, ours.seconds);
  // Against the floor: the same merged pages, recorded, painted into a PDF.
  {
    xbase::Environment env;
    data::DataSet records(env);
    QTextDocument letter;
    const Floor floor = pdfFloor(
        [&](print::PrintJob& job) {
          bool valid = false;
          if (!data::openAddressFile(records, dbf, valid) || !platform::rtf::loadFile(QString::fromStdString(setup.file("letter.rtf")), letter))
            std::exit(1);
          records.cursor().setQuery("NOT ISDEL");
          records.first();
          job.setPaper(letters::letterPaper(letter));
          job.onPrint = [&](print::Canvas& canvas) {
            letters::LetterLoopInput in;
            in.letter = &letter;
            in.today = letters::today();
            letters::composeLetters(canvas, records, in);
          };
        },
        setup.file("floor.pdf"));
    printFloorRatio("letters", ours.seconds, floor);
  }
  if (!qEnvironmentVariableIsEmpty("QVBENCH_NO_OFFICE")) return 0;

  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) {
    std::printf("soffice (LibreOffice) is not installed: no comparison\n");
    return 0;
  }
  writeMergedRtf(dbf, setup.file("merged.rtf"));
  QTemporaryDir profile;
  const Measure theirs = best([&] {
    return run({soffice.toStdString(), "-env:UserInstallation=file://" + profile.path().toStdString(), "--headless",
                "--convert-to", "pdf", "--outdir", setup.file("lo"), setup.file("merged.rtf")});
  });
  line("LibreOffice: the merged letters' RTF -> PDF", pages, theirs);
  std::printf("quillvane takes %.2f of LibreOffice's time (at most 1 wanted): %s; memory at %ld and %ld records: "
              "%.1f and %.1f MiB\n",
              ours.seconds / theirs.seconds, ours.seconds <= theirs.seconds ? "ok" : "OVER", setup.records,
              small.records, double(ours.maxRssKb) / 1024, double(fewer.maxRssKb) / 1024);
  return 0;
}
