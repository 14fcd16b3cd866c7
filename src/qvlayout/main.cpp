// qvlayout: prints and checks layout files (label, envelope and report
// designs) from the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QGuiApplication>

#include "design/label_object_filer.h"
#include "layout_dump.h"
#include "layout_render.h"
#include "xbase/error.h"
#include "xbase/whole_files.h"

namespace {

// An empty problem means help was asked for. The usage then goes to stdout with exit 0; otherwise
// the problem and usage go to stderr with exit 2.
int usage(const char* problem) {
  if (*problem) std::fprintf(stderr, "qvlayout: %s\n", problem);
  std::fprintf(*problem ? stderr : stdout,
               "usage: qvlayout dump FILE     print every list and element of a layout file\n"
               "       qvlayout check FILE    read the file as the program does; exit 1 on failure\n"
               "       qvlayout render FILE OUT.pdf [--record FIELD=VALUE ...] [--ppi N]\n"
               "                              print the first element list on a Letter page\n");
  return *problem ? 2 : 0;
}

// As the program reads a layout file: a regular file, capped.
bool readFile(const std::string& path, std::string& bytes, std::string& problem) {
  try {
    if (xbase::readWholeFile(path, design::kMaxLayoutFileBytes, bytes)) return true;
    problem = "cannot read " + path;
  } catch (const xbase::Error& e) {
    problem = e.what();
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // No argument at all is an error, "no command". "--help" or "-h" prints the usage and succeeds.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) return usage(argc < 2 ? "no command" : "");
  std::string command = argv[1];
  if (command != "dump" && command != "check" && command != "render")
    return usage(("unknown command \"" + command + "\"").c_str());
  std::string pdf;
  qvlayout::RecordFields record;
  int ppi = 96;
  if (command == "render") {
    if (argc < 4) return usage("expected FILE and OUT.pdf");
    pdf = argv[3];
    // An option given last with no value falls through to "unknown option".
    for (int i = 4; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--record" && i + 1 < argc) {
        const std::string pair = argv[++i];
        const auto eq = pair.find('=');
        // Only an empty field name is rejected. "NAME=" gives an empty value, and a value may
        // itself hold "=", since only the first one splits.
        if (eq == std::string::npos || eq == 0) return usage("--record takes FIELD=VALUE");
        record.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
      } else if (option == "--ppi" && i + 1 < argc) {
        char* end = nullptr;
        const long n = std::strtol(argv[++i], &end, 10);
        // A non-empty *end rejects trailing text such as "96x". An empty argument parses as 0 and
        // fails the range check.
        if (*end || n < 16 || n > 1200) return usage("--ppi takes a number from 16 to 1200");
        ppi = int(n);
      } else {
        return usage(("unknown option \"" + option + "\"").c_str());
      }
    }
  } else if (argc != 3) {
    return usage("expected one FILE");
  }
  // Layouts are read and printed as documents, with fonts but no widget:
  // an application without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // For every command argv[2] is the layout file.
  std::string path = argv[2], bytes, problem;
  // The program reads a missing layout as an empty one; the tool says so instead.
  if (!readFile(path, bytes, problem)) {
    std::fprintf(stderr, "qvlayout: %s\n", problem.c_str());
    // Exit 2 covers unreadable files as well as usage errors, keeping 1 for layouts that cannot be
    // read.
    return 2;
  }
  try {
    if (command == "dump") {
      std::fputs(qvlayout::dumpLayout(bytes).c_str(), stdout);
    } else if (command == "render") {
      std::vector<std::string> notices;
      // Notices are printed only once the PDF has been written. A write failure exits 2 without
      // them.
      if (!qvlayout::renderLayout(bytes, pdf, record, ppi, &notices)) {
        std::fprintf(stderr, "qvlayout: cannot write %s\n", pdf.c_str());
        return 2;
      }
      for (const std::string& n : notices) std::fprintf(stderr, "qvlayout: %s\n", n.c_str());
    } else {
      // The check command is given the path, not the bytes read above, so the earlier read still
      // rejects a missing file with exit 2.
      qvlayout::checkLayout(path);
      std::printf("%s: ok\n", path.c_str());
    }
  } catch (const design::LayoutError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    // Exit 1 marks a layout that cannot be read, as the usage text says for check.
    return 1;
  }
  return 0;
}
