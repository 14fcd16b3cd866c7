// Text that does not fit its element: address blocks and data fields print
// smaller (down to 6 points) rather than lose a line or cut a word, the
// city, state and ZIP line gives way last, the designer shows what prints;
// and address blocks and data fields turned to run along a label's long side.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <functional>

#include "at_ppi.h"
#include "design/elements/address_label.h"
#include "design/elements/data_label.h"
#include "design/elements/text_fit.h"
#include "design/element_classes.h"
#include "design/label_object_filer.h"
#include "design/layout_stream.h"
#include "design/panel_kinds.h"
#include "fake_panel.h"
#include "print/canvas.h"
#include "printed_ops.h"

using namespace design;
using designtest::AtPpi;
using designtest::FakePanel;

namespace {

// Six lines, one of them long: what a 5163 label lost its last line to.
std::map<std::string, std::string> sixLines() {
  return {{"PREFIX", "Dr."},          {"FNAME", "Harriet"},
          {"MIDDLE", "Q"},            {"LNAME", "Featherstonehaugh-Cholmondeley"},
          {"TITLE", "Director of Procurement"}, {"ORG", "Northwestern Regional Hospital Authority"},
          {"STREET", "1200 Innovation Parkway"},  {"STREET2", "Building C, Suite 400"},
          {"CITY", "Albuquerque"},     {"STATE", "NM"},
          {"ZIP", "87109-4321"},       {"COUNTRY", ""},
          {"PHONE", ""}};
}

print::FontSpec arial(double points) {
  print::FontSpec f;
  f.size = points;
  return f;
}

// The text drawn by a page's operations, with the size it was drawn in.
struct DrawnLine {
  QString text;
  double points = 0, rotation = 0;
  QPointF baseline;
  QRectF clip;  // empty when drawn without one
};

std::vector<DrawnLine> drawnLines(const print::Page& page) {
  std::vector<DrawnLine> out;
  print::FontSpec font;
  for (const print::Op& op : page.ops) {
    if (const auto* f = std::get_if<print::op::Font>(&op)) font = f->font;
    if (const auto* t = std::get_if<print::op::Text>(&op)) out.push_back({t->text, font.size, font.rotation, t->baseline, {}});
    if (const auto* t = std::get_if<print::op::ClippedText>(&op))
      out.push_back({t->text, font.size, font.rotation, t->baseline, t->clip});
  }
  return out;
}

// Runs of painted rows holding dark pixels inside `box`: the text lines shown.
int shownLineCount(const QImage& image, const QRect& box) {
  int lines = 0;
  bool inLine = false;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    bool dark = false;
    for (int x = box.left(); x <= box.right() && !dark; ++x) dark = qGray(image.pixel(x, y)) < 128;
    if (dark && !inLine) ++lines;
    inLine = dark;
  }
  return lines;
}

}  // namespace

TEST(TextFit, LinesShrinkHalfAPointAtATimeAndTheCityLineGivesWayLast) {
  const QStringList six = {"Dr. Harriet Q. Featherstonehaugh ", "Director", "Acme", "1 Main St", "Suite 2",
                           "Boise  ID 83702"};
  const struct {
    const char* what;
    QStringList lines;
    double length, depth;  // inches
    FitOutcome outcome;
    int lineCount;
  } cases[] = {
      {"fits as it is", {"Ann Cole ", "Boise  ID 83702"}, 2.5, 0.84, FitOutcome::AsDesigned, 2},
      {"six lines in a 5160 block", six, 2.47, 0.84, FitOutcome::Shrunk, 6},
      {"a long name in a narrow block", {"Harriet Featherstonehaugh-Cholmondeley ", "Boise  ID 83702"}, 2.0, 0.84,
       FitOutcome::Shrunk, 2},
      {"six lines on a 0.3 inch label", six, 1.5, 0.3, FitOutcome::Cut, 3},
  };
  for (const auto& c : cases) {
    const TextFit fit = FitLines(c.lines, arial(10), c.length, c.depth, int(c.lines.size()) - 1);
    EXPECT_EQ(fit.outcome, c.outcome) << c.what;
    EXPECT_EQ(fit.lines.size(), c.lineCount) << c.what;
    if (c.outcome == FitOutcome::Shrunk) {
      // Within half a point of the largest size that fits: every line whole, a point more would not do.
      EXPECT_LT(fit.points, 10) << c.what;
      EXPECT_GE(fit.points, kSmallestFitPoints) << c.what;
      EXPECT_DOUBLE_EQ(fit.points * 2, std::round(fit.points * 2)) << c.what;
      auto fits = [&](double p) {
        double widest = 0;
        for (const QString& l : c.lines) widest = std::max(widest, print::measureTextWidth(arial(p), l.trimmed()));
        const double depth = (c.lines.size() - 1) * p / 60 + print::measureAscent(arial(p)) + print::measureDescent(arial(p));
        return widest <= c.length + 0.005 && depth <= c.depth + 0.005;
      };
      EXPECT_TRUE(fits(fit.points)) << c.what;
      EXPECT_FALSE(fits(fit.points + 1)) << c.what;
    }
  }
  // Cut at 6 points: the lines from the top, and the city line instead of the ones above it.
  const TextFit cut = FitLines(six, arial(10), 1.5, 0.3, 5);
  EXPECT_EQ(cut.points, kSmallestFitPoints);
  EXPECT_EQ(cut.lines, (QStringList{six[0], six[1], six[5]}));
  // A caption: the largest size at which the word ends inside the field, or 6 points and cut.
  const TextFit caption = FitCaption("Featherstonehaugh-Cholmondeley", arial(10), 1.5);
  EXPECT_EQ(caption.outcome, FitOutcome::Shrunk);
  EXPECT_LE(print::measureTextWidth(arial(caption.points), "Featherstonehaugh-Cholmondeley"), 1.505);
  EXPECT_EQ(FitCaption("Featherstonehaugh-Cholmondeley", arial(10), 1.0).outcome, FitOutcome::Cut);
}

TEST(TextFit, AnAddressBlockPrintsEveryLineSmallerAndTheDesignerShowsIt) {
  AtPpi at(96);
  FakePanel panel;
  panel.size = {252, 96};  // Avery 5160 at 96 pixels an inch
  panel.record = sixLines();
  auto* block = panel.place<TGDMultiLineAddressLabel>();
  block->SetBounds(5, 5, 252 - 15, 96 - 15);  // as a new layout makes it
  block->RefreshData();
  ASSERT_EQ(block->Items().size(), 6);

  panel.isPrinting = true;
  const auto lines = drawnLines(designtest::printedOps([&](print::Canvas& c) { block->PrintOn(c, 0, 0); }));
  ASSERT_EQ(lines.size(), 6u) << "every line prints";
  EXPECT_EQ(block->LastPrintFit(), FitOutcome::Shrunk);
  const QRectF element(5 / 96.0, 5 / 96.0, 237 / 96.0, 81 / 96.0);
  for (const DrawnLine& l : lines) {
    EXPECT_LT(l.points, 10) << l.text.toStdString();
    const double width = print::measureTextWidth(arial(l.points), l.text.trimmed());
    const double descent = print::measureDescent(arial(l.points));
    // Wholly inside the element: no word is cut.
    EXPECT_GE(l.baseline.x(), element.left() - 1e-6);
    EXPECT_LE(l.baseline.x() + width, element.right() + 0.006) << l.text.toStdString();
    EXPECT_LE(l.baseline.y() + descent, element.bottom() + 0.006) << l.text.toStdString();
  }
  EXPECT_TRUE(lines.back().text.startsWith("Albuquerque"));

  // The designer shows the six lines too, inside the block.
  panel.isPrinting = false;
  QImage screen(260, 100, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter painter(&screen);
    block->Paint(painter);
  }
  EXPECT_EQ(shownLineCount(screen, block->BoundsRect()), 6);
}

TEST(TextFit, ADataFieldTooLongForItsBoxPrintsSmallerNotCut) {
  AtPpi at(96);
  FakePanel panel;
  panel.isPrinting = true;
  panel.fields = {{"LNAME", 'C', "Last Name"}};
  panel.record = {{"LNAME", "Featherstonehaugh-Cholmondeley"}};
  panel.size = QSize(300, 100);  // a label the field lies on
  auto* field = panel.place<TGPDLabel>();
  field->SetDataFieldName("LNAME");
  field->SetDataFieldDescript("Last Name");
  field->SetBounds(0, 0, 144, 20);  // an inch and a half long
  field->RefreshData();
  const auto lines = drawnLines(designtest::printedOps([&](print::Canvas& c) { field->PrintOn(c, 1, 1); }));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].points, 10);
  EXPECT_EQ(field->LastPrintFit(), FitOutcome::Shrunk);
  EXPECT_LE(lines[0].baseline.x() + print::measureTextWidth(arial(lines[0].points), lines[0].text), 2.505);

  // A short value prints as designed.
  panel.record = {{"LNAME", "Cole"}};
  field->RefreshData();
  const auto plain = drawnLines(designtest::printedOps([&](print::Canvas& c) { field->PrintOn(c, 1, 1); }));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].points, 10);
  EXPECT_EQ(field->LastPrintFit(), FitOutcome::AsDesigned);
}

// A report's detail band is a column of rows: a value too long for its
// field's box keeps the field's font size, in the designer and on paper,
// and is cut at the box's end; on a label the same field still shrinks.
TEST(TextFit, AReportBandKeepsDataFieldsAtTheirFontSize) {
  AtPpi at(96);
  struct LongName : RecordSource {
    bool isOpen() const override { return true; }
    const std::vector<DataField>& fields() const override { return kFields; }
    const std::vector<DataField> kFields = {{"LNAME", 'C', "Last Name"}};
    std::optional<std::string> fieldText(const std::string&) const override {
      return "Featherstonehaugh-Cholmondeley";
    }
  } record;
  struct Case {
    const char* panel;
    std::function<TGDataPanel*(QObject*)> make;
    FitOutcome outcome;
  };
  const Case cases[] = {
      {"report band", [](QObject* o) { return new TReportPanel(o); }, FitOutcome::AsDesigned},
      {"label", [](QObject* o) { return new TGLabelPanel(o); }, FitOutcome::Shrunk},
  };
  for (const Case& c : cases) {
    QObject owner;
    TGDataPanel* panel = c.make(&owner);
    panel->resize(600, 40);
    panel->SetDataSet(&record);
    auto* field = new TGPDLabel(&owner);
    panel->adopt(field);
    field->SetDataFieldName("LNAME");
    field->SetDataFieldDescript("Last Name");
    field->SetBounds(0, 0, 144, 20);  // an inch and a half: the value needs more at 10 points
    field->RefreshData();
    // The designer's picture: the size the caption is drawn at.
    EXPECT_EQ(field->FittedCaption().outcome, c.outcome) << c.panel;
    panel->SetPrinting(true);
    field->RefreshData();
    const auto lines = drawnLines(designtest::printedOps([&](print::Canvas& cv) { field->PrintOn(cv, 1, 1); }));
    ASSERT_EQ(lines.size(), 1u) << c.panel;
    if (c.outcome == FitOutcome::AsDesigned) EXPECT_EQ(lines[0].points, 10) << c.panel;
    else EXPECT_LT(lines[0].points, 10) << c.panel;
    // Kept at its size on a report band, the value is cut at its box and the print says so.
    EXPECT_EQ(field->LastPrintFit(), c.outcome == FitOutcome::AsDesigned ? FitOutcome::Cut : c.outcome) << c.panel;
  }
}

TEST(TextFit, TurnedAddressBlocksRunAlongTheLabelAndKeepTheirTurn) {
  AtPpi at(96);
  FakePanel panel;
  panel.size = {109, 340};  // a 29 x 90 mm roll label, standing
  panel.isPrinting = true;
  panel.record = sixLines();
  auto* block = panel.place<TGDMultiLineAddressLabel>();
  block->SetBounds(5, 5, 99, 330);
  block->SetAngle(90);
  block->RefreshData();
  const auto lines = drawnLines(designtest::printedOps([&](print::Canvas& c) { block->PrintOn(c, 0, 0); }));
  ASSERT_EQ(lines.size(), 6u);
  const QRectF element(5 / 96.0, 5 / 96.0, 99 / 96.0, 330 / 96.0);
  double lastX = -1;
  for (const DrawnLine& l : lines) {
    EXPECT_EQ(l.rotation, 90);
    // Each line runs up the label from its bottom; the next line stands to its right.
    EXPECT_TRUE(element.adjusted(-0.002, -0.002, 0.002, 0.002).contains(l.clip))  // to the device dot
        << l.text.toStdString() << " " << l.clip.left() << "," << l.clip.top() << " " << l.clip.width() << "x"
        << l.clip.height();
    EXPECT_GT(l.clip.height(), 3.0) << "along the label's long side";
    EXPECT_GT(l.baseline.x(), lastX);
    lastX = l.baseline.x();
    EXPECT_LE(print::measureTextWidth(arial(l.points), l.text.trimmed()), element.height() + 0.006);
  }
  // Turned along the long side the six lines fit at a larger size than across it.
  EXPECT_GT(lines[0].points, 6);

  // The turn is kept with the layout.
  RegisterElementClasses();
  QObject owner;
  FakePanel other;
  LayoutReader reader(TGLabelObjectFiler::ElementList({block}));
  const auto read = TGLabelObjectFiler::ReadElements(reader, &owner, other);
  ASSERT_EQ(read.size(), 1u);
  auto* back = dynamic_cast<TGDMultiLineAddressLabel*>(read[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Angle(), 90);

  auto* field = panel.place<TGPDLabel>();
  field->SetBounds(0, 0, 142, 20);
  field->SetAngle(90);
  EXPECT_EQ(field->Angle(), 90);
}

// The designer draws the fitted address as the print lays it: the same
// lines at the same size, spacing and length in the same box, so that a
// word the print shows whole ("Boulevard" at a line's end) is whole on the
// screen too, and a line the print cuts is cut there.
TEST(TextFit, TheDesignerDrawsEachFittedLineWhereAndAsLongAsItPrints) {
  AtPpi at(96);
  const std::map<std::string, std::string> streets[] = {
      {{"STREET", "880 Lakeshore Boulevard"}, {"CITY", "Milwaukee"}},
      {{"STREET", "4471 Rue Saint-Catherine Boulevard"}, {"CITY", "Burlington"}},
      {{"STREET", "12 Elm St"}, {"CITY", "Boise"}},
  };
  const QSize labels[] = {{144, 72}, {252, 96}, {200, 60}};  // 1.5 x 0.75 in, Avery 5160, a narrow one
  for (const QSize& label : labels)
    for (const auto& street : streets) {
      FakePanel panel;
      panel.size = label;
      panel.record = sixLines();
      for (const auto& [field, value] : street) panel.record[field] = value;
      auto* block = panel.place<TGDMultiLineAddressLabel>();
      block->SetBounds(5, 5, label.width() - 15, label.height() - 15);
      block->RefreshData();
      panel.isPrinting = true;
      const auto printed = drawnLines(designtest::printedOps([&](print::Canvas& c) { block->PrintOn(c, 0, 0); }));
      ASSERT_FALSE(printed.empty());
      panel.isPrinting = false;
      QImage screen(label.width() + 20, label.height() + 20, QImage::Format_RGB32);
      screen.fill(Qt::white);
      {
        QPainter painter(&screen);
        block->Paint(painter);
      }
      const std::string what = std::to_string(label.width()) + "x" + std::to_string(label.height()) + " " +
                               street.at("STREET");
      const double points = printed.front().points, lineH = points / 60 * 96;
      const double boxRight = 5 + label.width() - 15;
      for (std::size_t i = 0; i < printed.size(); ++i) {
        const DrawnLine& l = printed[i];
        const double start = l.baseline.x() * 96;
        const double end = std::min(boxRight, (l.baseline.x() + print::measureTextWidth(arial(l.points), l.text.trimmed())) * 96);
        // The ink of the line's row on the screen.
        const int top = int(std::ceil(5 + i * lineH)), bottom = int(std::floor(5 + (i + 1) * lineH)) - 1;
        int left = screen.width(), right = -1;
        for (int y = top; y <= bottom; ++y)
          for (int x = 0; x < screen.width(); ++x)
            if (qGray(screen.pixel(x, y)) < 160) {
              left = std::min(left, x);
              right = std::max(right, x);
            }
        ASSERT_GE(right, 0) << what << ": line " << i << " shows";
        EXPECT_NEAR(left, start, 2.0) << what << ": " << l.text.toStdString();
        EXPECT_NEAR(right + 1, end, 2.0) << what << ": " << l.text.toStdString();
      }
      // No more lines on the screen than on paper.
      EXPECT_EQ(shownLineCount(screen, block->BoundsRect()), int(printed.size())) << what;
    }
}
