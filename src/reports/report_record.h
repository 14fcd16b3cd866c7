// The settings of one report (TReportRecord): paper, margins and band
// heights in design pixels, which bands are used, each band's borders and
// shading, the memo and default fonts, and the optional group field of a
// grouped list. They travel as the fourth list of a ".R" layout file
// (report_settings_stream.h); the designer, the "Report Layout" dialog and
// the run all work on one of these.
#pragma once

#include <cstdint>
#include <string>

namespace reports {

enum Band { HeaderBand = 0, DetailBand = 1, MemoBand = 2, FooterBand = 3 };

// Inches between a margin and the bands' elements: the bands are a quarter
// inch narrower than the space between the margins, centred in it. The
// designer's ruler and the print both count from there.
constexpr double kBandInset = 0.125;

struct BandBorder {
  bool left = false, top = false, right = false, bottom = false;
  int lineWidth = 0;     // hundredths of an inch on paper, 1 to 3 (0 before "Defaults" is pressed)
  int shadePercent = 0;  // 0 to 100
  uint32_t shadeColor = 0;  // 0x00BBGGRR
  bool operator==(const BandBorder&) const = default;
};

struct ReportFont {
  std::string name = "Arial";
  int size = 10;  // points
  bool bold = false, italic = false;
  bool operator==(const ReportFont&) const = default;
};

enum MemoAlignment { MemoLeft = 0, MemoRight = 1, MemoCentered = 2 };

// A grouped list: the detail walked in the order of the group value, a
// group header band with the value before each group and the count of its
// records at its foot. No field: an ordinary report.
struct ReportGroup {
  std::string field;      // a field of the address file ("STATE"); "" for none
  int length = 0;         // leading characters of the value that make the group (3: ZIP3); 0 the whole value
  int headerHeight = 0;   // design pixels
  bool operator==(const ReportGroup&) const = default;
  bool used() const { return !field.empty(); }
};

struct TReportRecord {
  // Design pixels at the screen's pixels per inch.
  int paperWidth = 0, paperHeight = 0;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  int headerHeight = 0, detailHeight = 0, footerHeight = 0;
  BandBorder borders[4];  // by Band
  bool useHeader = false, useDetail = false, useMemo = false, useFooter = false;
  ReportFont memoFont;
  int memoAlignment = MemoLeft;
  ReportFont defaultFont;
  ReportGroup group;
  bool operator==(const TReportRecord&) const = default;

  bool uses(Band band) const;
  void setUse(Band band, bool on);
  // The band's height (0 for the memo band, whose height is its text's).
  int height(Band band) const;
};

// The settings of a new report at `ppi`: Letter portrait, half-inch margins,
// header and detail of 33 pixels used, Arial 10 for the memo and the default.
// The borders are those of `previous` (what the last report left behind).
TReportRecord newReportRecord(int ppi, const TReportRecord& previous = {});

// The four paper sizes of reports and their layout names.
struct ReportPaper {
  const char* layoutName;  // "Letter Size, Portrait"
  double width, height;    // inches
  bool a4, landscape;
};
const ReportPaper* reportPapers();  // four, Letter portrait first
constexpr int kReportPaperCount = 4;
// The first paper whose Trunc(inches x ppi) sizes equal the settings' (in
// either orientation when `eitherOrder`); null when none does.
const ReportPaper* matchPaper(const TReportRecord& settings, int ppi, bool eitherOrder = false);

// A settings value from design pixels to thousandths of an inch and back,
// so that a length saved and read on one screen comes back to the pixel.
int32_t pixelsToThousandths(int pixels, int ppi);
int pixelsFromThousandths(int64_t thousandths, int ppi);

// The fill colour of a band's shading: the shade colour mixed with white by
// the percent (100 the colour itself, 0 white), as 0xRRGGBB.
uint32_t shadeFill(uint32_t shadeColor, int percent);

}  // namespace reports
