/*
 * Writes a TReportRecord as a flat list of values and reads it back, then clamps what was read
 * into ranges the designer and the print can use, adding a sentence for each change to `adjusted`
 * when that list is given. Lengths travel as thousandths of an inch and return as design pixels at
 * the reader's ppi. The order is fixed: nine lengths, four band flags, memo font, memo alignment,
 * default font, then each band's four edges, line width, shade percent and colour, and three group
 * values only when a group field is set. fitBandsToPage is a separate pass that shrinks bands so
 * they fit the page between its margins.
 */
#include "report_settings_stream.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace reports {

const char* const kIncompleteSettings = "The report settings in the layout file are incomplete.";

namespace {

// The values the Part's list holds; a grouped list adds three.
constexpr std::size_t kSettingsValues = 9 + 4 + 5 + 4 + 4 * 7;
// Field, length and header height; with the 50 values above, a grouped list holds 53.
constexpr std::size_t kGroupValues = 3;

void writeFont(design::LayoutWriter& w, const ReportFont& f) {
  w.stringValue(f.name);
  w.integerValue(f.size);
  w.booleanValue(f.bold);
  w.booleanValue(f.italic);
}

// A cursor over the list: reading past its end throws kIncompleteSettings instead of indexing out
// of bounds.
class Values {
 public:
  explicit Values(const std::vector<design::Value>& v) : v_(v) {}
  const design::Value& next() {
    if (pos_ >= v_.size()) throw design::LayoutError(kIncompleteSettings);
    return v_[pos_++];
  }
  int32_t integer() { return design::integerOf(next()); }
  bool boolean() { return design::booleanOf(next()); }
  std::string string() { return design::stringOf(next()); }
  // Tells the reader whether the optional group values follow the 50 fixed ones.
  bool more() const { return pos_ < v_.size(); }

 private:
  const std::vector<design::Value>& v_;
  std::size_t pos_ = 0;
};

ReportFont readFont(Values& in) {
  ReportFont f;
  f.name = in.string();
  f.size = in.integer();
  f.bold = in.boolean();
  f.italic = in.boolean();
  return f;
}

// Indexed by Band, for the messages about borders.
const char* const kBandNames[4] = {"header", "detail", "memo", "footer"};

// Each change a message of its own, starting with a capital like the others.
void say(std::vector<std::string>* adjusted, std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (adjusted) adjusted->push_back(text);
}

std::string inches(int pixels, int ppi) {
  char buf[32];
  // Two decimals, so 48 pixels at 96 ppi reads "0.50"; a non-positive ppi prints 0.00.
  std::snprintf(buf, sizeof buf, "%.2f", ppi > 0 ? double(pixels) / ppi : 0.0);
  return buf;
}

void clampFont(ReportFont& f, const char* which, std::vector<std::string>* adjusted) {
  // An empty or all-blank name becomes Arial and is reported.
  if (f.name.find_first_not_of(' ') == std::string::npos) {
    say(adjusted, std::string("the ") + which + " font had no name; Arial is used");
    f.name = "Arial";
  }
  // A longer name is cut to 64 characters without a message.
  if (f.name.size() > 64) f.name.resize(64);
  if (f.size < 1 || f.size > 400) {
    say(adjusted, std::string("the ") + which + " font size " + std::to_string(f.size) + " was taken as 10 points");
    f.size = 10;
  }
}

}  // namespace

void writeReportSettings(design::LayoutWriter& w, const TReportRecord& s, int ppi) {
  // The order here must match the lengths array of readReportSettings.
  for (int px : {s.paperWidth, s.paperHeight, s.marginLeft, s.marginTop, s.marginRight, s.marginBottom,
                 s.headerHeight, s.detailHeight, s.footerHeight})
    w.integerValue(pixelsToThousandths(px, ppi));
  for (bool b : {s.useHeader, s.useDetail, s.useMemo, s.useFooter}) w.booleanValue(b);
  writeFont(w, s.memoFont);
  w.integerValue(s.memoAlignment);
  writeFont(w, s.defaultFont);
  for (const BandBorder& b : s.borders) {
    for (bool e : {b.left, b.top, b.right, b.bottom}) w.booleanValue(e);
    w.integerValue(b.lineWidth);
    w.integerValue(b.shadePercent);
    // The colour travels as the bits of a signed 32-bit value and is cast back on reading.
    w.integerValue(static_cast<int32_t>(b.shadeColor));
  }
  // Left out when ungrouped, so an ordinary report's list is exactly 50 values.
  if (s.group.used()) {
    w.stringValue(s.group.field);
    w.integerValue(s.group.length);
    w.integerValue(pixelsToThousandths(s.group.headerHeight, ppi));
  }
}

TReportRecord readReportSettings(const std::vector<design::Value>& values, int ppi,
                                 std::vector<std::string>* adjusted) {
  // A short list fails before anything is read; values beyond 50 signal a group.
  if (values.size() < kSettingsValues) throw design::LayoutError(kIncompleteSettings);
  Values in(values);
  TReportRecord s;
  int* lengths[] = {&s.paperWidth, &s.paperHeight, &s.marginLeft, &s.marginTop, &s.marginRight,
                    &s.marginBottom, &s.headerHeight, &s.detailHeight, &s.footerHeight};
  for (int* v : lengths) *v = pixelsFromThousandths(in.integer(), ppi);
  s.useHeader = in.boolean();
  s.useDetail = in.boolean();
  s.useMemo = in.boolean();
  s.useFooter = in.boolean();
  s.memoFont = readFont(in);
  s.memoAlignment = in.integer();
  s.defaultFont = readFont(in);
  for (BandBorder& b : s.borders) {
    b.left = in.boolean();
    b.top = in.boolean();
    b.right = in.boolean();
    b.bottom = in.boolean();
    b.lineWidth = in.integer();
    b.shadePercent = in.integer();
    b.shadeColor = static_cast<uint32_t>(in.integer());
  }
  if (in.more()) {
    // More than 50 values but fewer than 53 is incomplete.
    if (values.size() < kSettingsValues + kGroupValues) throw design::LayoutError(kIncompleteSettings);
    s.group.field = in.string();
    s.group.length = in.integer();
    s.group.headerHeight = pixelsFromThousandths(in.integer(), ppi);
  }
  // Every value read from a file passes the clamp, and each change reaches `adjusted`.
  clampReportSettings(s, ppi, adjusted);
  return s;
}

void clampReportSettings(TReportRecord& s, int ppi, std::vector<std::string>* adjusted) {
  // 96 stands in for a missing ppi so the ranges below are never zero.
  if (ppi <= 0) ppi = 96;
  // A paper of 3 to 50 inches a side; anything else is no paper: Letter.
  auto sane = [ppi](int px) { return px >= 3 * ppi && px <= 50 * ppi; };
  if (!sane(s.paperWidth) || !sane(s.paperHeight)) {
    say(adjusted, "the paper size " + inches(s.paperWidth, ppi) + " x " + inches(s.paperHeight, ppi) +
                      " inches was taken as Letter");
    s.paperWidth = static_cast<int>(std::trunc(8.5 * ppi));
    s.paperHeight = static_cast<int>(std::trunc(11 * ppi));
  }
  // Margins of 0 to 2.5 inches that leave at least an inch of paper between them.
  const int most = static_cast<int>(std::trunc(2.5 * ppi));
  const char* names[] = {"left", "top", "right", "bottom"};
  int* margins[] = {&s.marginLeft, &s.marginTop, &s.marginRight, &s.marginBottom};
  for (int i = 0; i < 4; ++i) {
    // Left and right margins are measured against the width, top and bottom against the height: at
    // 96 ppi on Letter width 816, (816 - 96) / 2 = 360, so the limit is 240 for 2.5 inches.
    const int across = (i % 2 == 0) ? s.paperWidth : s.paperHeight;
    const int limit = std::min(most, (across - ppi) / 2);
    const int v = std::clamp(*margins[i], 0, limit);
    if (v != *margins[i]) {
      say(adjusted, std::string("the ") + names[i] + " margin " + inches(*margins[i], ppi) + " inches was taken as " +
                        inches(v, ppi));
      *margins[i] = v;
    }
  }
  // Bands: none taller than the space between the margins, and the header
  // and footer leave a quarter inch for the records between them.
  const int printable = s.paperHeight - s.marginTop - s.marginBottom;
  // Each height is clamped to the printable height first, so the header and footer check below
  // starts from values that fit singly.
  int* heights[] = {&s.headerHeight, &s.detailHeight, &s.footerHeight, &s.group.headerHeight};
  const char* bands[] = {"header", "detail", "footer", "group header"};
  for (int i = 0; i < 4; ++i) {
    const int v = std::clamp(*heights[i], 0, printable);
    if (v != *heights[i]) {
      say(adjusted, std::string("the ") + bands[i] + " band's height " + inches(*heights[i], ppi) +
                        " inches was taken as " + inches(v, ppi));
      *heights[i] = v;
    }
  }
  // The footer gives way first and the header only as far as it alone exceeds the room: at 96 ppi
  // with half-inch margins on Letter, room is 936, and a header of 600 with a footer of 500 leaves
  // the footer at 336.
  const int room = printable - ppi / 4;
  if (s.headerHeight + s.footerHeight > room) {
    const int footer = std::max(0, room - s.headerHeight);
    const int header = std::min(s.headerHeight, room - footer);
    say(adjusted, "the header and footer bands left no room for the records and were made shorter");
    s.footerHeight = footer;
    s.headerHeight = std::max(0, header);
  }
  for (int b = 0; b < 4; ++b) {
    BandBorder& border = s.borders[b];
    // Widths outside 0 to 3 and percents outside 0 to 100 are pulled in, with one message per
    // band.
    const int w = std::clamp(border.lineWidth, 0, 3), p = std::clamp(border.shadePercent, 0, 100);
    if (w != border.lineWidth || p != border.shadePercent)
      say(adjusted, std::string("the ") + kBandNames[b] + " band's line width or shade was out of range");
    border.lineWidth = w;
    border.shadePercent = p;
  }
  if (s.memoAlignment < MemoLeft || s.memoAlignment > MemoCentered) {
    say(adjusted, "the memo alignment " + std::to_string(s.memoAlignment) + " was taken as left");
    s.memoAlignment = MemoLeft;
  }
  clampFont(s.memoFont, "memo", adjusted);
  clampFont(s.defaultFont, "default", adjusted);
  // An out-of-range group length becomes the whole value, and a field name is cut to 10
  // characters, both without a message.
  if (s.group.length < 0 || s.group.length > 254) s.group.length = 0;
  if (s.group.field.size() > 10) s.group.field.resize(10);
}

// Bands not in use are null here: they count as zero height and are never shrunk.
void fitBandsToPage(TReportRecord& s, int ppi, std::vector<std::string>* adjusted, int groupLine) {
  if (ppi <= 0) ppi = 96;
  const int printable = std::max(0, s.paperHeight - s.marginTop - s.marginBottom);
  // The least room between the header and the footer: a memo line (its font's
  // line, a little over its size) and a group line must fit on an empty page.
  int least = ppi / 4;
  // A 10-point memo needs 10 * 1.3 / 72 * 96 = 17.33, rounded up to 18 at 96 ppi, under the
  // quarter inch of 24; a 20-point memo needs 35.
  if (s.useMemo) least = std::max(least, int(std::ceil(std::max(1, s.memoFont.size) * 1.3 / 72.0 * ppi)));
  int* header = s.useHeader ? &s.headerHeight : nullptr;
  int* footer = s.useFooter ? &s.footerHeight : nullptr;
  int* detail = s.useDetail ? &s.detailHeight : nullptr;
  auto height = [](const int* band) { return band ? std::max(0, *band) : 0; };
  // A group heading gets what the header, the footer and one record leave:
  // a heading taller than that would squeeze the bands the design is made of.
  if (s.group.used()) {
    // The heading gets what remains after the header, the footer and one record (the detail, or
    // the least if taller).
    const int room = std::max(0, printable - height(header) - height(footer) - std::max(height(detail), least));
    if (s.group.headerHeight > room) {
      say(adjusted, "the group header band's height " + inches(s.group.headerHeight, ppi) +
                        " inches was taken as " + inches(room, ppi) + " to leave room for the other bands");
      s.group.headerHeight = room;
    }
    // An empty page must hold the group heading too.
    least = std::max(least, s.group.headerHeight);
  }
  // The least never asks for more than the page between its margins.
  least = std::min(least, printable);
  // A record of a grouped list shares its page with its group's heading and
  // count: the detail band gives them room, as far as it is taller than the least.
  if (s.group.used() && detail) {
    const int lines = 2 * std::max(s.group.headerHeight, groupLine);
    const int excess = height(header) + height(footer) + height(detail) + lines - printable;
    // At printable 960 with header and footer 100, detail 700, group header 50 and groupLine 20,
    // lines is 100, the excess 40, and the detail prints 660; it never drops below the smaller of
    // the least and its own height.
    const int fitted = std::max(std::min(least, height(detail)), height(detail) - std::max(0, excess));
    if (fitted < height(detail)) {
      say(adjusted, "the detail band prints " + inches(fitted, ppi) + " inches high (was " +
                        inches(height(detail), ppi) + ") to leave room for a group's heading and count lines on "
                        "the page of its records");
      *detail = fitted;
    }
  }
  // The detail counts at least the least, since an empty page still holds a memo line or group
  // heading.
  auto total = [&] { return height(header) + height(footer) + std::max(height(detail), least); };
  if (total() <= printable) return;
  const int before[3] = {height(header), height(detail), height(footer)};
  // A pixel at a time off the tallest band: the bands end up as alike as the excess needs.
  while (total() > printable) {
    int* tallest = nullptr;
    for (int* band : {header, footer, detail}) {
      if (!band || *band <= 0 || (band == detail && *band <= least)) continue;
      if (!tallest || *band > *tallest) tallest = band;
    }
    // When no band can give a pixel more, the loop stops with the bands still too tall.
    if (!tallest) break;
    --*tallest;
  }
  // The message is added whether or not the loop made the bands fit.
  say(adjusted, "the header, detail and footer bands together were taller than the page between its margins; "
                "they print " + inches(height(header), ppi) + ", " + inches(height(detail), ppi) + " and " +
                inches(height(footer), ppi) + " inches high (were " + inches(before[0], ppi) + ", " +
                inches(before[1], ppi) + " and " + inches(before[2], ppi) + ")");
}

}  // namespace reports
