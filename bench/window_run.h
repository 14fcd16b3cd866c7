// A print run timed from its window, as a user starts it: the main window
// on the bench home's address file (offscreen), standing on its 500th
// record, the print window opened from the Print menu with "All records"
// chosen, Print pressed, and the real status window waited on until the
// run ends. Each timing is a process of its own (`BENCH --window-run KIND
// FOLDER`), so that the command's timings beside it share nothing with it;
// it prints "window: S s (C s CPU), record B before, A after".
#pragma once

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTableWidget>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/address_main.h"
#include "bench_support.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "print/printers.h"
#include "print/run_status_window.h"
#include "platform/prompts.h"

namespace qvbench {

// What the run says goes to stderr; a question is answered Yes, as a user
// who wants the run printed answers it.
class SayAndGoOn final : public platform::Prompts {
 public:
  void info(const std::string& text) override { std::fprintf(stderr, "[info] %s\n", text.c_str()); }
  void error(const std::string& text) override { std::fprintf(stderr, "[error] %s\n", text.c_str()); }
  bool ask(const std::string& caption, const std::string& text, bool) override {
    std::fprintf(stderr, "[%s: Yes] %s\n", caption.c_str(), text.c_str());
    return true;
  }
  void beep() override {}
};

struct WindowRunKind {
  const char* name;                                    // "labels", as given after --window-run
  const char* windowClass;                             // the print window's class: "labels::TLabelSetupScreen"
  std::function<void(app::TAddressMain&)> openWindow;  // the Print menu's item
  // In the shown print window: the first layout chosen, "All records", Print pressed.
  std::function<void(QDialog&)> print;
  // The windows the run shows before it prints (a sheet's positions and
  // copies), accepted as they open.
  std::vector<std::string> accepted = {};
};

// True when the program was started as `BENCH --window-run KIND FOLDER`.
inline bool isWindowRun(int argc, char** argv) { return argc == 4 && std::string(argv[1]) == "--window-run"; }

// The timed run in this process; returns the exit code.
inline int windowRun(int argc, char** argv, const std::vector<WindowRunKind>& kinds) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string kindName = argv[2], folder = argv[3];
  const WindowRunKind* kind = nullptr;
  for (const WindowRunKind& k : kinds)
    if (kindName == k.name) kind = &k;
  if (!kind) return 2;
  QApplication app(argc, argv);
  SayAndGoOn prompts;
  platform::setPrompts(&prompts);
  platform::setHomeFolder(folder);
  platform::setModalFallback([](QDialog&) { return int(QDialog::Rejected); });
  print::setCurrentPrinter(print::kPdfPrinter);
  print::setPdfOutputFile(QString::fromStdString(folder + "/" + kindName + "-window.pdf"));
  app::TAddressMain window;
  window.FormActivate();
  window.show();
  QApplication::processEvents();
  for (int i = 1; i < 500; ++i) window.RecordNextClick();
  QApplication::processEvents();
  const uint32_t before = window.TableQVW().recno();
  double seconds = -1, cpu = 0;
  platform::setModalHandler(kind->windowClass, [&](QDialog& d) {
    d.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    kind->print(d);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return int(QDialog::Accepted);
  });
  // Every kind's status window, shown as the user sees it until the run ends.
  platform::setModalFallback([kind](QDialog& d) {
    auto* status = dynamic_cast<print::RunStatusWindow*>(&d);
    if (!status) {
      const std::string name = d.metaObject()->className();
      for (const std::string& a : kind->accepted)
        if (a == name) return int(QDialog::Accepted);
      std::fprintf(stderr, "[refused] %s\n", name.c_str());
      return int(QDialog::Rejected);
    }
    d.show();
    while (status->outcome() == print::RunStatusWindow::Outcome::NotRun || status->running())
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return int(QDialog::Accepted);
  });
  kind->openWindow(window);
  QApplication::processEvents();
  std::printf("window: %.3f s (%.2f s CPU), record %u before, %u after\n", seconds, cpu, before,
              window.TableQVW().recno());
  return seconds < 0 ? 1 : 0;
}

// The best of three window runs of `kind` (each its own process); `said` gets its line.
inline double bestWindowSeconds(const char* program, const char* kind, const std::string& folder, std::string* said) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const Measure m = run({program, "--window-run", kind, folder});
    if (m.output.rfind("window: ", 0) != 0) {
      if (said) *said = m.output;
      continue;
    }
    const double s = std::atof(m.output.c_str() + 8);
    if (s < best) {
      best = s;
      if (said) *said = m.output;
    }
  }
  return best;
}

// The window's time beside the command's, with the wanted bound.
inline void printWindowRatio(const char* what, double windowSeconds, double commandSeconds) {
  std::printf("%-52s %7.2f s, %.2f times the command's %.2f s (at most 1.2 wanted): %s\n", what, windowSeconds,
              windowSeconds / commandSeconds, commandSeconds, windowSeconds <= 1.2 * commandSeconds ? "ok" : "OVER");
}

// A print window's first layout chosen and "All records" ticked, then `press` run.
template <class Window>
void printAll(QDialog& d, QTableWidget* Window::*grid, void (Window::*press)()) {
  auto& w = static_cast<Window&>(d);
  if ((w.*grid)->rowCount() > 0) (w.*grid)->setCurrentCell(0, 0);
  w.rbQAll->setChecked(true);
  QApplication::processEvents();
  (w.*press)();
}

}  // namespace qvbench
