#include "user_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/data_set.h"
#include "design/graphic_control.h"
#include "design/layout_to_print.h"
#include "design/element_classes.h"
#include "design/element_printing.h"
#include "design/elements/base_label.h"
#include "design/elements/data_label.h"
#include "design/elements/multiline_label.h"
#include "memo_lines.h"
#include "platform/ansi_text.h"
#include "platform/counted.h"
#include "print/canvas.h"
#include "print_run/fit_notices.h"
#include "report_settings_stream.h"
#include "xbase/string_ops.h"

namespace reports {

namespace {

// The font of a group's own lines: the default font, its value bold.
print::FontSpec groupFont(const TReportRecord& s, bool bold) {
  return print::FontSpec{QString::fromStdString(s.defaultFont.name), double(std::max(1, s.defaultFont.size)), bold,
                         false};
}

QColor rgb(uint32_t c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

class Run {
 public:
  Run(print::Canvas& c, const UserReportInput& in) : c_(c), in_(in), s_(in.settings) {
    const double ppi = in.ppi > 0 ? in.ppi : 96;
    // A band not in use takes no room on the page.
    hH_ = s_.useHeader ? s_.headerHeight / ppi : 0;
    dH_ = s_.detailHeight / ppi;
    fH_ = s_.useFooter ? s_.footerHeight / ppi : 0;
    lm_ = s_.marginLeft / ppi + kBandInset;
    rm_ = s_.marginRight / ppi + kBandInset;
    tm_ = s_.marginTop / ppi;
    bm_ = s_.marginBottom / ppi;
    gH_ = s_.group.headerHeight / ppi;
    // Elements reaching below their band are cut at its edge: what stands
    // below would print over the next band, the memo or the bottom margin.
    // Only such a band is clipped (a clip per band and record costs a PDF).
    const design::LayoutToPrint* panels[3] = {in.header, in.detail, in.footer};
    const double heights[3] = {hH_, dH_, fH_};
    for (int i = 0; i < 3; ++i) clip_[i] = elementsBottom(panels[i]) > heights[i] * ppi + 0.5;
  }

  double SL() const { return c_.sectionLeft(); }
  double SR() const { return c_.sectionRight(); }
  double ST() const { return c_.sectionTop(); }
  double SB() const { return c_.sectionBottom(); }

  void shade(Band band, double left, double top, double right, double bottom) {
    const BandBorder& b = s_.borders[band];
    if (b.shadePercent > 0)
      c_.fillRect(left + 0.01, top + 0.01, right, bottom, rgb(shadeFill(b.shadeColor, b.shadePercent)));
    if (!(b.left || b.top || b.right || b.bottom)) return;
    const int w = std::clamp(b.lineWidth, 1, 3);
    const int dpi = c_.deviceDpi();
    // Given in hundredths of an inch (a negative width): a width in device
    // pixels would be drawn as that many pixels of whatever shows the page,
    // and the preview's pixels are far larger than the printer's.
    c_.setPen({Qt::black, print::PenStyle::Solid, print::PenMode::Copy, -w});
    const double dx = w > 1 ? double(w) / dpi : 0, dy = dx;
    auto line = [&](double x1, double y1, double x2, double y2) {
      c_.moveTo(x1, y1);
      c_.lineTo(x2, y2);
    };
    if (b.top) line(left + dx, top + dy, right - dx, top + dy);
    if (b.right) line(right - dx, top + dy, right - dx, bottom - dy);
    if (b.bottom) line(left + dx, bottom - dy, right - dx, bottom - dy);
    if (b.left) line(left + dx, top + dy, left + dx, bottom - dy);
    c_.setPen({Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0});
  }
  void band(Band which, double top, double height) {
    shade(which, SL() - kBandInset, top, SR() + kBandInset, top + height);
  }
  // The band's elements, none printing outside the band.
  // Returns how their text came out.
  // Text reaching past the band's right end, as the designer draws the
  // band, is cut there with "…" and counted.
  design::FitOutcome elements(int slot, design::LayoutToPrint* panel, double top, double height) {
    if (clip_[slot] && height <= 0) return design::FitOutcome::AsDesigned;
    c_.setTextRoom(QRectF(QPointF(lm_, 0), QPointF(SR(), c_.pageHeight())));
    if (clip_[slot]) c_.setClip(SL() - kBandInset, top, SR() + kBandInset, top + height);
    const design::FitOutcome fit = design::PrintElementsFitted(*panel, c_, lm_, top);
    if (clip_[slot]) c_.clearClip();
    c_.clearTextRoom();
    return fit;
  }

  void headerFooter() {
    if (!started_) return;
    if (s_.useHeader && in_.header) {
      band(HeaderBand, ST() - hH_, hH_);
      elements(0, in_.header, ST() - hH_, hH_);
    }
    if (s_.useFooter && in_.footer) {
      band(FooterBand, SB(), fH_);
      elements(2, in_.footer, SB(), fH_);
    }
    y_ = ST();
    fresh_ = true;
  }

  void newPage() {
    const int before = c_.pageNumber();
    c_.newPage();
    // An aborted job starts no page: stand as if one had started, the run ends after the record.
    if (c_.pageNumber() == before) y_ = ST();
  }

  print::FontSpec memoFontSpec() const {
    return print::FontSpec{QString::fromStdString(s_.memoFont.name), double(std::max(1, s_.memoFont.size)),
                           s_.memoFont.bold, s_.memoFont.italic};
  }
  void setMemoFont() { c_.setFont(memoFontSpec()); }

  void memo() {
    // Broken as the page measures the memo font, within the band's width
    // (the section's, which the band's elements share).
    const QStringList lines =
        memoLines(platform::fromFileText(in_.records->text("MEMO")), memoFontSpec(), SR() - SL());
    if (lines.isEmpty()) return;
    setMemoFont();
    const double lh = c_.lineHeight(), descent = c_.descent();
    int done = 0;
    while (done < lines.size()) {
      int n = lh > 0 ? int(std::trunc((SB() - y_) / lh)) : 1;
      if (n <= 0) {
        if (!fresh_) {
          newPage();
          setMemoFont();
          n = lh > 0 ? int(std::trunc((SB() - y_) / lh)) : 1;
        }
        if (n <= 0) {
          // Not one line between the header and the footer of an empty page:
          // the rest would print over the footer, or on pages without end.
          c_.notice(QStringLiteral("memo"), QStringLiteral("A memo line in the memo font does not fit between the "
                                                           "header and the footer: memo lines were left out."));
          return;
        }
      }
      n = std::min<int>(n, int(lines.size()) - done);
      band(MemoBand, y_, n * lh + descent);
      for (int i = 0; i < n; ++i, ++done) {
        c_.gotoXY(SL(), y_);
        const QString& line = lines[done];
        switch (s_.memoAlignment) {
          case MemoRight: c_.printRight(line, SR()); break;
          case MemoCentered: c_.printCenter(line, SL() + (SR() - SL()) / 2); break;
          default: c_.printLeft(line, SL()); break;
        }
        y_ += lh;
      }
      y_ += descent;
      fresh_ = false;
      if (done < lines.size()) {
        newPage();
        setMemoFont();
      }
    }
  }

  // A line of the group's own: its value before it, its count at its foot.
  // `keepWith`: the room (inches) of what has to follow on the same page,
  // so that a group's heading never stands alone at the foot of a page.
  void groupLine(const QString& text, bool bold, double keepWith = 0) {
    const double h = groupLineRoom(bold);
    if (SB() - y_ < h + keepWith && !fresh_) newPage();
    c_.gotoXY(SL(), y_);
    c_.printLeft(text, SL());
    y_ += h;
    fresh_ = false;
  }

  // The height of a group's heading (bold) or count line; leaves its font set.
  double groupLineRoom(bool bold) {
    c_.setFont(groupFont(s_, bold));
    return std::max(gH_, c_.lineHeight());
  }

  // The group key of the current record: its value as the case-blind tag
  // the list walks orders it (IL, il and Il are one group).
  QString groupKey(const data::DataSet& records) const {
    std::string upper = records.text(s_.group.field);
    xbase::upperInPlace(upper.data(), upper.size());
    return groupValue(platform::fromFileText(upper), s_.group.length);
  }
  // The heading of the group the current record starts: the spelling most
  // of its records have, so that a stray "il" first in the tag's order does
  // not name the IL group; of spellings as frequent, the one with more
  // capitals (as a name or a code is written). The current record stays current.
  QString groupHeading(data::DataSet& records, const QString& key) {
    const uint32_t start = records.recno();
    std::vector<std::pair<QString, long>> spellings;
    do {
      const QString value = groupValue(platform::fromFileText(records.text(s_.group.field)), s_.group.length);
      auto same = std::find_if(spellings.begin(), spellings.end(), [&](const auto& s) { return s.first == value; });
      if (same == spellings.end())
        spellings.emplace_back(value, 1);
      else
        ++same->second;
    } while (records.next() && !records.eof() && groupKey(records) == key);
    records.go(start);
    if (spellings.size() == 1) return spellings.front().first;
    auto capitals = [](const QString& v) { return std::count_if(v.begin(), v.end(), [](QChar c) { return c.isUpper(); }); };
    return std::max_element(spellings.begin(), spellings.end(),
                            [&](const auto& a, const auto& b) {
                              return a.second != b.second ? a.second < b.second : capitals(a.first) < capitals(b.first);
                            })
        ->first;
  }
  // Whether the next record starts another group (or there is none); the
  // current record stays current.
  bool lastOfGroup(data::DataSet& records, const QString& key) {
    if (!records.next()) return true;
    const bool last = records.eof() || groupKey(records) != key;
    records.prior();
    return last;
  }

  // What a record needs on the page below its group's heading: its detail
  // band, or the first line of its memo when it prints no detail. On a page
  // too short for both the heading goes first all the same (a fresh page is
  // never left for another).
  double firstRecordRoom() {
    if (s_.useDetail) return dH_;
    if (!s_.useMemo) return 0;
    setMemoFont();
    return c_.lineHeight();
  }

  // `keepWith`: the room of what has to follow on the same page (its group's count).
  void detail(double keepWith = 0) {
    if (SB() - y_ < dH_ + keepWith && !fresh_) newPage();
    band(DetailBand, y_, dH_);
    if (in_.detail) {
      in_.detail->RefreshDataValues();
      const design::FitOutcome fit = elements(1, in_.detail, y_, dH_);
      fit_.add(fit == design::FitOutcome::Shrunk, fit == design::FitOutcome::Cut, *in_.records);
    }
    y_ += dH_;
    fresh_ = false;
  }

  UserReportResult loop(const std::function<bool()>& keepGoing) {
    UserReportResult result;
    c_.setPen({Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0});
    c_.setMargins(lm_, tm_ + hH_, rm_, bm_ + fH_);
    c_.setNewPageHandler([this](print::Canvas&) { headerFooter(); });
    started_ = true;
    headerFooter();
    data::DataSet& records = *in_.records;
    const bool grouped = s_.group.used() && records.fieldIndex(s_.group.field) >= 0;
    QString group;  // the group's key: its value as the tag orders it (case-blind)
    long inGroup = 0, groups = 0;
    auto groupFoot = [&] {
      groupLine(QString::fromStdString(platform::counted(std::uint64_t(inGroup), "record")), false);
    };
    while (!records.eof()) {
      bool starts = false;
      bool lastInGroup = false;
      // A count line goes on the page of its group's last record when the
      // bands allow it (after a memo, which may run over pages, it simply follows).
      double footRoom = 0;
      if (grouped) {
        const QString key = groupKey(records);
        starts = inGroup == 0 || key != group;
        QString heading;
        if (starts) {
          if (inGroup > 0) groupFoot();
          group = key;
          inGroup = 0;
          ++groups;
          heading = groupHeading(records, key);
        }
        lastInGroup = lastOfGroup(records, key);
        if (s_.useDetail && !s_.useMemo && lastInGroup) footRoom = groupLineRoom(false);
        if (starts) groupLine(heading.isEmpty() ? QStringLiteral("(blank)") : heading, true, firstRecordRoom() + footRoom);
        ++inGroup;
      }
      // Below its heading the record stays: the heading kept room for it.
      if (s_.useDetail) detail(starts ? 0 : footRoom);
      if (s_.useMemo) memo();
      ++result.records;
      const bool more = records.next();
      if (!more) break;
      if (keepGoing && !keepGoing()) {
        result.stopped = true;
        break;
      }
      if (in_.onePerPage) {
        // The group's count goes on the page of its last record when it has
        // room there, not on the next group's first page.
        if (lastInGroup && SB() - y_ >= groupLineRoom(false)) {
          groupFoot();
          inGroup = 0;
        }
        newPage();
      }
    }
    if (grouped && inGroup > 0 && !result.stopped) {
      groupFoot();
      // The whole list's count under the last group's, as the groups' counts add up.
      if (groups > 1)
        groupLine(QString::fromStdString("Total: " + platform::counted(std::uint64_t(result.records), "record") +
                                         " in " + platform::counted(std::uint64_t(groups), "group")),
                  true);
    }
    fit_.say(c_);
    c_.setNewPageHandler({});
    return result;
  }

 private:
  print::Canvas& c_;
  const UserReportInput& in_;
  const TReportRecord& s_;
  double hH_, dH_, fH_, lm_, rm_, tm_, bm_, gH_;
  bool clip_[3] = {false, false, false};  // header, detail, footer
  double y_ = 0;
  bool started_ = false;
  bool fresh_ = true;  // nothing printed between the header and the footer of this page yet
  // Values of the detail band keep their size: those longer than their field are cut.
  print_run::FitNotices fit_{{QStringLiteral("report line"), QStringLiteral("report lines"), false}};
};

}  // namespace

std::vector<std::string> userReportChanges(const UserReportInput& input, TReportRecord* printed) {
  TReportRecord settings = input.settings;
  std::vector<std::string> changes = input.notices;
  clampReportSettings(settings, input.ppi, &changes);
  // A group field the address file lacks (a damaged or hand-made design) is
  // dropped with a word, not silently: the list prints as one group.
  if (settings.group.used() &&
      (groupTag(settings.group).empty() || (input.records && input.records->fieldIndex(settings.group.field) < 0))) {
    changes.push_back("The group field " + platform::fromFileText(settings.group.field).toStdString() +
                      " is not a field of this address file; the report prints without groups");
    settings.group = {};
  }
  const int linePixels = settings.group.used() ? int(std::ceil(groupLineHeight(settings) * (input.ppi > 0 ? input.ppi : 96))) : 0;
  fitBandsToPage(settings, input.ppi, &changes, linePixels);
  const int ppi = input.ppi > 0 ? input.ppi : 96;
  const design::LayoutToPrint* panels[3] = {input.header, input.detail, input.footer};
  const Band bands[3] = {HeaderBand, DetailBand, FooterBand};
  const char* names[3] = {"header", "detail", "footer"};
  for (int i = 0; i < 3; ++i) {
    if (!settings.uses(bands[i])) continue;
    const int bottom = elementsBottom(panels[i]), height = settings.height(bands[i]);
    if (bottom <= height) continue;
    char text[200];
    std::snprintf(text, sizeof text,
                  "The %s band prints %.2f inches high, less than its elements need (%.2f inches): they are "
                  "cut at the band's edge",
                  names[i], double(height) / ppi, double(bottom) / ppi);
    changes.push_back(text);
  }
  for (int i = 0; i < 3; ++i) {
    if (!settings.uses(bands[i]) || !panels[i]) continue;
    const QString overlap = firstOverlap(panels[i]->elements());
    if (!overlap.isEmpty())
      changes.push_back(QStringLiteral("In the %1 band: %2").arg(QLatin1String(names[i]), overlap).toStdString());
  }
  if (printed) *printed = settings;
  return changes;
}

QString firstOverlap(const std::vector<design::TGGraphicControl*>& elements) {
  auto isText = [](const design::TGGraphicControl* e) {
    return dynamic_cast<const design::TGBaseLabel*>(e) || dynamic_cast<const design::TGMultiLineBaseLabel*>(e);
  };
  for (const design::TGGraphicControl* field : elements) {
    if (!dynamic_cast<const design::TGPDLabel*>(field)) continue;
    for (const design::TGGraphicControl* other : elements)
      if (other != field && isText(other) && field->StoredBounds().intersects(other->StoredBounds())) {
        QString said = design::DescribeElement(*field) + QStringLiteral(" overlaps ") + design::DescribeElement(*other) +
                       QStringLiteral(": where both hold text it prints one over the other.");
        said[0] = said[0].toUpper();
        return said;
      }
  }
  return {};
}

int elementsBottom(const design::LayoutToPrint* band) {
  int bottom = 0;
  if (band)
    for (const design::TGGraphicControl* e : band->elements())
      bottom = std::max(bottom, e->StoredBounds().y() + e->StoredBounds().height());
  return bottom;
}

UserReportResult printUserReport(print::Canvas& canvas, const UserReportInput& input,
                                 const std::function<bool()>& keepGoing) {
  if (!input.records || !input.records->active()) return {};
  TReportRecord settings;
  for (const std::string& a : userReportChanges(input, &settings)) canvas.notice(QString::fromStdString(a));
  UserReportInput in = input;
  in.settings = settings;
  Run run(canvas, in);
  return run.loop(keepGoing);
}

QSizeF reportPaperSize(const TReportRecord& settings, int ppi, QSizeF fallback) {
  const ReportPaper* p = matchPaper(settings, ppi, true);
  return p ? QSizeF(p->width, p->height) : fallback;
}

const std::vector<std::string>& groupFieldNames() {
  static const std::vector<std::string> tags = {"LNAME", "FNAME", "TITLE", "ORG",   "STREET", "STREET2",
                                                "CITY",  "STATE", "ZIP",   "COUNTRY", "PHONE", "PHONE2",
                                                "FAX",   "EMAIL", "CODES", "USER1", "USER2"};
  return tags;
}

std::string groupTag(const ReportGroup& group) {
  for (const std::string& t : groupFieldNames())
    if (group.field == t) return t;
  return {};
}

double groupLineHeight(const TReportRecord& settings) { return print::measureLineHeight(groupFont(settings, true)); }

QString groupValue(const QString& value, int length) {
  return (length > 0 ? value.left(length) : value).trimmed();
}

}  // namespace reports
