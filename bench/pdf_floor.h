// The floor a print run to PDF is measured against: the run's own pages,
// recorded beforehand by the kind's page loop, written into a PDF by the
// page renderer alone. That is what is left of a run when no record is
// read, no layout laid out and no page composed. (The report benchmark's
// floor goes lower still: its text runs drawn on a bare QPdfWriter.)
#pragma once

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench_support.h"
#include "print/page_stream.h"
#include "print/print_job.h"

namespace qvbench {

struct Floor {
  double seconds = 0;  // writing the recorded pages
  int pages = 0;
};

// Records the pages of the job `setUp` prepares (its paper and print
// handler), then writes them into `pdf`, in a child; the writing is timed.
inline Floor pdfFloor(const std::function<void(print::PrintJob&)>& setUp, const std::string& pdf) {
  const Measure m = inChild([&] {
    print::PrintJob job;
    setUp(job);
    print::PageStream stream;
    if (!job.runToStream(stream)) std::exit(1);
    const auto start = std::chrono::steady_clock::now();
    if (!stream.writePdf(QString::fromStdString(pdf))) std::exit(1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return std::to_string(seconds) + " " + std::to_string(stream.pageCount());
  });
  Floor f;
  if (std::sscanf(m.output.c_str(), "%lf %d", &f.seconds, &f.pages) != 2) std::exit(1);
  return f;
}

inline void printFloorRatio(const char* what, double seconds, const Floor& floor) {
  const double ratio = seconds / floor.seconds;
  std::printf("  %s: %.2f s against the floor's %.2f s for its %d pages: %.2f x the floor (within 1.5 wanted: %s)\n",
              what, seconds, floor.seconds, floor.pages, ratio, ratio <= 1.5 ? "ok" : "OVER");
  std::fflush(stdout);
}

}  // namespace qvbench
