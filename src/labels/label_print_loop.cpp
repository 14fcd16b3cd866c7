#include "label_print_loop.h"

#include <QString>
#include <cmath>

#include "data/data_set.h"
#include "design/layout_to_print.h"
#include "design/element_classes.h"
#include "design/element_printing.h"
#include "design/elements/imail_element.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"
#include "print_run/fit_notices.h"
#include "print_run/page_loop.h"

namespace labels {

namespace {

// What the loop prints next: the data set's records in their order, or the
// presort list (group headers, and for each ZIP line the records of that
// ZIP code found through the "ZIP" order).
class RecordWalk {
 public:
  RecordWalk(const LabelLoopInput& in) : in_(in), records_(*in.records) {
    if (!in_.presorted) {
      ended_ = records_.eof();
      return;
    }
    records_.environment().exact = false;  // a stored ZIP+4 is found by its first five characters
    records_.cursor().setOrder("ZIP");
    takeNextEntry();
  }

  bool ended() const { return ended_; }
  bool breakPending() const { return breakPending_; }
  const std::string& entry() const { return entry_; }

  // After the label (or all copies of it) at hand.
  void advance() {
    // A move past the last record fails and stays on it: its answer, not
    // eof(), says the records are done.
    if (!in_.presorted) {
      ended_ = !records_.next();
      return;
    }
    if (breakPending_) {
      breakPending_ = false;
      takeNextEntry();
      return;
    }
    if (!records_.next() || zip5() != entry_) takeNextEntry();
  }

  void end() { ended_ = true; }

 private:
  std::string zip5() const { return records_.text("ZIP").substr(0, 5); }

  void takeNextEntry() {
    while (next_ < in_.presort.size()) {
      entry_ = in_.presort[next_++];
      if (entry_.find("**") != std::string::npos) {
        breakPending_ = true;
        return;
      }
      // A ZIP line without records in the selection is passed over.
      records_.cursor().seek(entry_);
      records_.refresh();
      if (!records_.eof() && zip5() == entry_) return;
    }
    ended_ = true;
  }

  const LabelLoopInput& in_;
  data::DataSet& records_;
  std::size_t next_ = 0;   // next line of the presort list
  std::string entry_;      // the line in hand
  bool breakPending_ = false;
  bool ended_ = false;
};

}  // namespace

LabelLoopInput withRun(LabelLoopInput input, const print_run::PageLoopContext& run) {
  input.records = run.records;
  input.presorted = run.presorted;
  input.presort = run.presort;
  input.offsetX = run.offsetX;
  input.offsetY = run.offsetY;
  return input;
}

namespace {

// Elements that reach past the label's edge are cut there: the run says so
// once for each, before anything prints.
void noticeElementsOutside(print::Canvas& canvas, design::LayoutToPrint& panel, QSize label) {
  const QRect cell(QPoint(0, 0), label);
  for (design::TGGraphicControl* e : panel.elements()) {
    const QRect r = e->StoredBounds();
    if (r.isEmpty() || cell.contains(r)) continue;
    // An Intelligent Mail barcode off the label prints nothing and says so itself.
    if (dynamic_cast<design::TGIntelligentMailBarCode*>(e)) continue;
    canvas.notice(design::DescribeElement(*e).replace(0, 1, QStringLiteral("T")) +
                  QStringLiteral(" lies partly outside the label: it is cut at the label's edge."));
  }
}

// Whether anything of a label can reach past its edge, so that each label
// must be cut at its cell: an element near the edge whose ink may run past
// its box, or any element not inside the label. (Cutting costs a PDF a
// clipping path on every label, so labels that cannot spill are not cut.)
bool needsCut(const design::LayoutToPrint& panel, QSize label) {
  const int near = int(std::ceil(design::PixelsPerInch() * 0.03));
  const int far = int(std::ceil(design::PixelsPerInch() * 0.1));
  for (const design::TGGraphicControl* e : panel.elements()) {
    const int inset = e->PrintsInsideBounds() ? near : far;
    if (!QRect(QPoint(0, 0), label).adjusted(inset, inset, -inset, -inset).contains(e->StoredBounds())) return true;
  }
  return false;
}

}  // namespace

LabelLoopResult composeLabels(print::Canvas& canvas, const LabelLoopInput& in,
                              const std::function<bool()>& keepGoing) {
  LabelLoopResult result;
  const LabelStock& s = in.stock;
  const int across = s.nbrAcross, down = s.nbrDown;
  const int positions = positionCount(s);
  auto used = [&](int index) { return std::size_t(index) >= in.mask.size() || in.mask[std::size_t(index)]; };
  int usedPerSheet = 0;
  for (int i = 0; i < positions; ++i) usedPerSheet += used(i) ? 1 : 0;
  // A sheet with no used position would turn pages for ever.
  if (usedPerSheet == 0 || !in.panel || !in.records || !in.records->active()) return result;

  const int copies = std::max(1, in.copies);
  const print::FontSpec breakFont{QStringLiteral("Arial"), 8};
  canvas.setBrush(print::BrushSpec{});
  canvas.setPen(print::PenSpec{Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0});
  canvas.setFont(breakFont);

  // Counters, and barcodes numbered by piece, count from their start in every run.
  in.panel->ResetAll();
  // The panel has the label's size, as in the designer: elements that must
  // stay on their label (a barcode) measure themselves against it.
  const double ppi = design::PixelsPerInch();
  in.panel->SetSheetSize(QSize(int(std::nearbyint(s.lblWidth * ppi)), int(std::nearbyint(s.lblHeight * ppi))));
  noticeElementsOutside(canvas, *in.panel, in.panel->SheetSize());
  const bool cut = needsCut(*in.panel, in.panel->SheetSize());
  print_run::FitNotices fit({QStringLiteral("label"), QStringLiteral("labels")});
  RecordWalk walk(in);
  int column = -1, row = 0, count = 0;
  bool firstSheet = true;
  while (!walk.ended()) {
    if (in.limit >= 0 && result.records >= in.limit && count == 0) break;
    if (++column >= across) {
      column = 0;
      if (++row >= down) {
        canvas.newPage();
        row = 0;
        firstSheet = false;
      }
    }
    const int index = column + row * across;
    if (!used(index) || (firstSheet && index < in.startAt - 1)) continue;

    const LabelOrigin o = labelOrigin(s, column, row);
    const double x = o.x + in.offsetX, y = o.y + in.offsetY;
    const bool breakLabel = walk.breakPending();
    // Nothing of a label lands on its neighbour, whatever its elements reach for.
    if (cut) canvas.setClip(x, y, x + s.lblWidth, y + s.lblHeight);
    if (breakLabel) {
      canvas.setFont(breakFont);
      canvas.textRect(x, y, x + s.horizPitch, y + s.vertPitch, x + 0.15, y + s.vertPitch / 3.0,
                      platform::fromFileText(walk.entry()));
      ++result.breakLabels;
    } else {
      in.panel->RefreshDataValues();
      const design::FitOutcome outcome = design::PrintElementsFitted(*in.panel, canvas, x, y);
      in.panel->AdvanceAll();
      if (count == 0) {
        ++result.records;
        fit.add(outcome == design::FitOutcome::Shrunk, outcome == design::FitOutcome::Cut, *in.records);
      }
      ++count;
    }
    if (cut) canvas.clearClip();
    ++result.labels;
    if (!breakLabel && count < copies) {
      if (keepGoing && !keepGoing()) {
        result.stopped = true;
        break;
      }
      continue;
    }
    count = 0;
    walk.advance();
    if (keepGoing && !keepGoing()) {
      result.stopped = true;
      break;
    }
  }
  fit.say(canvas);
  result.shrunk = fit.shrunk();
  result.cut = fit.cut();
  result.firstCut = fit.firstCut();
  return result;
}

std::vector<bool> maskFromText(const std::string& text, int positions, std::string* problem) {
  std::vector<bool> mask;
  for (char c : text) {
    if (c == ' ') continue;
    if (c != '0' && c != '1') {
      if (problem) *problem = "The position mask may hold only 0 and 1";
      return {};
    }
    mask.push_back(c == '1');
  }
  if (int(mask.size()) > positions) {
    if (problem) *problem = "The position mask has " + std::to_string(mask.size()) + " positions; the sheet has " +
                            std::to_string(positions);
    return {};
  }
  mask.resize(std::size_t(positions), true);
  return mask;
}

}  // namespace labels
