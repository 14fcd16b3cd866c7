/*
 * Implements the band accessors of TReportRecord, the defaults of a new report, the table of the
 * four report papers with the match of settings against it, and the conversions from design pixels
 * to thousandths of an inch and from a shade to a fill colour. Paper sizes are compared as
 * truncated inches times ppi, the same truncation newReportRecord uses, so a new report's Letter
 * portrait matches the table's first entry at any ppi.
 */
#include "report_record.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// The order matters: matchPaper returns the first entry that fits, and reportPapers hands out this
// array as it stands.
constexpr ReportPaper kPapers[kReportPaperCount] = {
    {"Letter Size, Portrait", 8.5, 11, false, false},
    {"Letter Size, Landscape", 11, 8.5, false, true},
    {"A4 Size, Portrait", 8.27, 11.68, true, false},
    {"A4 Size, Landscape", 11.68, 8.27, true, true},
};

// Truncates toward zero: at 96 ppi, 8.27 inches is 793.92 and gives 793.
int truncPixels(double inches, int ppi) { return static_cast<int>(std::trunc(inches * ppi)); }

}  // namespace

bool TReportRecord::uses(Band band) const {
  switch (band) {
    case HeaderBand: return useHeader;
    case DetailBand: return useDetail;
    case MemoBand: return useMemo;
    case FooterBand: return useFooter;
  }
  return false;
}

void TReportRecord::setUse(Band band, bool on) {
  switch (band) {
    case HeaderBand: useHeader = on; break;
    case DetailBand: useDetail = on; break;
    case MemoBand: useMemo = on; break;
    case FooterBand: useFooter = on; break;
  }
}

int TReportRecord::height(Band band) const {
  switch (band) {
    case HeaderBand: return headerHeight;
    case DetailBand: return detailHeight;
    case FooterBand: return footerHeight;
    case MemoBand: return 0;
  }
  return 0;
}

TReportRecord newReportRecord(int ppi, const TReportRecord& previous) {
  TReportRecord r;
  r.paperWidth = truncPixels(8.5, ppi);
  r.paperHeight = truncPixels(11, ppi);
  r.marginLeft = r.marginTop = r.marginRight = r.marginBottom = truncPixels(0.5, ppi);
  // Band heights are 33 pixels at any ppi, while the paper and margins scale with it.
  r.headerHeight = r.detailHeight = r.footerHeight = 33;
  r.useHeader = r.useDetail = true;
  r.useMemo = r.useFooter = false;
  r.memoFont = ReportFont{};
  r.defaultFont = ReportFont{};
  r.memoAlignment = MemoLeft;
  for (int b = 0; b < 4; ++b) r.borders[b] = previous.borders[b];
  return r;
}

const ReportPaper* reportPapers() { return kPapers; }

const ReportPaper* matchPaper(const TReportRecord& s, int ppi, bool eitherOrder) {
  for (const ReportPaper& p : kPapers) {
    const int w = truncPixels(p.width, ppi), h = truncPixels(p.height, ppi);
    if (s.paperWidth == w && s.paperHeight == h) return &p;
    // Both orders of a size name its portrait or landscape form by which side is longer.
    if (eitherOrder && s.paperWidth == h && s.paperHeight == w) {
      for (const ReportPaper& q : kPapers)
        if (q.a4 == p.a4 && q.landscape == !p.landscape) return &q;
    }
  }
  return nullptr;
}

int32_t pixelsToThousandths(int pixels, int ppi) {
  // A non-positive ppi gives 0 rather than a division by zero.
  if (ppi <= 0) return 0;
  // At 96 ppi, 816 pixels is 8.5 inches and gives 8500.
  return static_cast<int32_t>(std::trunc(static_cast<double>(pixels) / ppi * 1000.0));
}

int pixelsFromThousandths(int64_t thousandths, int ppi) {
  // Round half to even, like every rounding of the program.
  const double v = std::nearbyint(static_cast<double>(thousandths) * ppi / 1000.0);
  // The clamp keeps the cast to int defined for values far outside its range; 8500 at 96 ppi comes
  // back as 816.
  return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
}

uint32_t shadeFill(uint32_t shadeColor, int percent) {
  const int p = std::clamp(percent, 0, 100);
  // At 25 percent a channel of 0 becomes 0 + 75 * 255 / 100 = 191 under integer division.
  auto mix = [p](int c) { return c + (100 - p) * (255 - c) / 100; };
  // The input keeps red in its low byte; the result moves red to the high byte.
  const int r = mix(int(shadeColor & 0xFF)), g = mix(int((shadeColor >> 8) & 0xFF)),
            b = mix(int((shadeColor >> 16) & 0xFF));
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace reports
