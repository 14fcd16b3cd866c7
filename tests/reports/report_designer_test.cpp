// The report designer's shared mechanics and its grouped lists, driven
// headless through the prompt and modal seams: the zoom scales the three
// bands, the ruler and the sizer's drag together; the coordinates read in
// inches at every zoom; a group chosen in "Change Layout" is saved in the
// ".R" file and read back when the report is opened again.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>

#include "design/element_menus.h"
#include "../labels/labels_test_support.h"
#include "../print/scroll_thumbs_check.h"
#include "design/elements/base_label.h"
#include "design/elements/shape_elements.h"
#include "design/forms/field_selection_box.h"
#include "design/forms/text_forms.h"
#include "design/screen_ppi.h"
#include "print/print_job.h"
#include "print_run/layout_files.h"
#include "reports/report_designer.h"
#include "reports/report_file.h"
#include "reports/report_properties.h"
#include "reports/report_rows.h"
#include "reports/report_setup.h"
#include "reports/user_report.h"

using namespace reports;
using labelstest::Answer;

namespace {

class ReportDesignerTest : public labelstest::WithAddresses {
 protected:
  void SetUp() override {
    design::SetPixelsPerInch(96);
    labelstest::WithAddresses::SetUp();
  }
  void TearDown() override {
    labelstest::WithAddresses::TearDown();
    design::SetPixelsPerInch(0);
  }
  // A press, a move and a release on a sizer bar, `by` screen pixels down.
  // Each event is made as it is sent: Qt's mouse events share the pointer's state.
  static void dragSizer(QWidget* sizer, int by) {
    const QPointF at(10, 2);
    auto send = [&](QEvent::Type type, double globalY, Qt::MouseButton button, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, QPointF(300, globalY), button, buttons, Qt::NoModifier);
      QApplication::sendEvent(sizer, &e);
    };
    send(QEvent::MouseButtonPress, 400, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 400 + by, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 400 + by, Qt::LeftButton, Qt::NoButton);
  }
};

// The white bands, zoomed past the view both ways: thumbs that stand out
// beside them (scroll_thumbs_check.h).
TEST_F(ReportDesignerTest, ScrollThumbsShowWhereTheBandsAre) {
  TReportDesigner d(&addresses());
  d.Settings() = newReportRecord(96);
  d.Settings().detailHeight = 8 * 96;
  d.FormActivate();
  d.SetZoom(1.6);
  d.show();
  QApplication::processEvents();
  auto* scroll = d.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  qvtest::expectThumbsShowWhereThePaperIs(*scroll, scroll->widget());
}

TEST_F(ReportDesignerTest, ZoomScalesEveryBandTheRulerAndTheSizerTogether) {
  TReportDesigner d(&addresses());
  d.Settings() = newReportRecord(96);  // header and detail 33 pixels, half-inch margins
  d.FormActivate();
  const int width = 816 - 96 - 24;
  struct Step {
    double zoom;
    const char* caption;
  };
  for (const Step s : {Step{0.4, "40%"}, Step{1.6, "160%"}, Step{0.7, "70%"}, Step{1.0, "100%"}}) {
    d.SetZoom(s.zoom);
    EXPECT_EQ(d.ZoomCaption->text(), s.caption);
    for (design::TReportPanel* band : {d.HeaderPanel, d.DetailPanel, d.FooterPanel})
      EXPECT_FLOAT_EQ(band->GetScale(), float(s.zoom)) << s.caption;
    EXPECT_DOUBLE_EQ(d.Ruler->Scale(), s.zoom);
    // Shown at the zoom, kept at 100 %: the settings and the sheets do not move.
    const float f = float(s.zoom);
    EXPECT_EQ(d.DetailPanel->size(), QSize(design::ShownLength(width, f), design::ShownLength(33, f))) << s.caption;
    EXPECT_EQ(d.DetailPanel->SheetSize(), QSize(width, 33)) << s.caption;
    EXPECT_EQ(d.Ruler->width(), d.DetailPanel->width());
    EXPECT_EQ(d.Settings().headerHeight, 33);
    EXPECT_EQ(d.Settings().detailHeight, 33);
    // The detail band stands under the header band as shown, not as at 100 %.
    EXPECT_GT(d.DetailPanel->y(), d.HeaderPanel->y() + d.HeaderPanel->height()) << s.caption;
    EXPECT_LT(d.DetailPanel->y(), d.HeaderPanel->y() + d.HeaderPanel->height() + 40) << s.caption;

    // Left as the ruler reads it (the band starts an eighth of an inch inside the half-inch margin), top
    // within the band. The pointer 250 pixels (2.60 inches) into the band and 30 pixels down, wherever the
    // zoom puts it.
    d.DetailPanel->OnMouseMove(QPoint(int(std::lround(250 * s.zoom)), int(std::lround(30 * s.zoom))));
    EXPECT_EQ(d.LeftCaption->text(), "Left: 3.23") << s.caption;
    EXPECT_EQ(d.TopCaption->text(), "Top: 0.31") << s.caption;
  }

  // Zoomed to 160 %, a drag of 48 screen pixels makes the band 30 pixels taller on paper.
  d.SetZoom(1.6);
  ASSERT_TRUE(d.SizerBars[DetailBand]->isEnabled());
  dragSizer(d.SizerBars[DetailBand], 48);
  EXPECT_EQ(d.Settings().detailHeight, 63);
  EXPECT_EQ(d.DetailPanel->SheetSize().height(), 63);
  EXPECT_EQ(d.DetailPanel->height(), design::ShownLength(63, 1.6f));

  // The keypad's minus and plus zoom this designer too.
  QKeyEvent minus(QEvent::KeyRelease, Qt::Key_Minus, Qt::KeypadModifier);
  QApplication::sendEvent(&d, &minus);
  EXPECT_DOUBLE_EQ(d.Zoom(), 1.5);
  QKeyEvent plus(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier);
  QApplication::sendEvent(d.HeaderPanel, &plus);
  EXPECT_DOUBLE_EQ(d.Zoom(), 1.6);
  for (int i = 0; i < 20; ++i) d.ZoomInButton->click();
  EXPECT_DOUBLE_EQ(d.Zoom(), 1.6);
  for (int i = 0; i < 20; ++i) d.ZoomOutButton->click();
  EXPECT_DOUBLE_EQ(d.Zoom(), 0.4);
}

TEST_F(ReportDesignerTest, AGroupChosenInChangeLayoutIsSavedAndReadBack) {
  auto w = std::make_unique<TReportSetup>(addresses(), window_.get());
  ASSERT_TRUE(w->OpenReports());
  std::vector<std::string> offered;
  Answer<TReportProperties> layout([&offered](TReportProperties& p) {
    p.FormActivate();
    EXPECT_EQ(p.PageControl->tabText(5), "Group");
    EXPECT_EQ(p.GroupFieldCombo->itemText(0), "(none)");
    EXPECT_FALSE(p.GroupLengthEdit->isEnabled());
    for (int i = 1; i < p.GroupFieldCombo->count(); ++i)
      offered.push_back(p.GroupFieldCombo->itemData(i).toString().toStdString());
    p.GroupFieldCombo->setCurrentIndex(p.GroupFieldCombo->findData(QStringLiteral("ZIP")));
    EXPECT_TRUE(p.GroupLengthEdit->isEnabled());
    p.GroupLengthEdit->setValue(3);
    p.GroupHeightEdit->setValue(0.3);
    p.SaveButton->click();
    return p.result();
  });
  QString caption;
  Answer<TReportDesigner> designer([&caption](TReportDesigner& d) {
    d.FormActivate();
    d.DescriptionEdit->setText("By ZIP");
    EXPECT_EQ(d.GroupCaption->text(), "");
    d.ChangeLayoutClick();
    caption = d.GroupCaption->text();
    d.SaveButtonClick();
    return d.result();
  });
  w->PageControl->setCurrentIndex(1);
  w->NewButtonClick();
  EXPECT_EQ(caption, "Grouped by ZIP, first 3 characters");
  // Fields the run can list in their order, by the name the address file gives them.
  for (const char* f : {"LNAME", "CITY", "STATE", "ZIP"})
    EXPECT_NE(std::find(offered.begin(), offered.end(), f), offered.end()) << f;
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "MEMO"), offered.end());

  const std::string file = home_.sysdata("BIN00001.R");
  QObject owner;
  design::TReportPanel header(&owner), detail(&owner), footer(&owner);
  TReportRecord read = newReportRecord(96);
  ASSERT_TRUE(loadReportFile(file, &owner, header, detail, footer, read, 96));
  EXPECT_EQ(read.group, (ReportGroup{"ZIP", 3, 28}));  // Trunc(0.3 x 96)

  // Opened again: the dialog shows the group; "(none)" makes it an ordinary report again.
  Answer<TReportProperties> again([](TReportProperties& p) {
    p.FormActivate();
    EXPECT_EQ(p.GroupFieldCombo->currentData().toString(), "ZIP");
    EXPECT_EQ(p.GroupLengthEdit->value(), 3);
    EXPECT_DOUBLE_EQ(p.GroupHeightEdit->value(), 0.29);  // 28 pixels
    p.GroupFieldCombo->setCurrentIndex(0);
    p.SaveButton->click();
    return p.result();
  });
  Answer<TReportDesigner> modify([&caption](TReportDesigner& d) {
    d.FormActivate();
    caption = d.GroupCaption->text();
    d.ChangeLayoutClick();
    d.SaveButtonClick();
    return d.result();
  });
  w->SetCurrentReport(0);
  w->ModifyButtonClick();
  EXPECT_EQ(caption, "Grouped by ZIP, first 3 characters");
  TReportRecord plain = newReportRecord(96);
  ASSERT_TRUE(loadReportFile(file, &owner, header, detail, footer, plain, 96));
  EXPECT_FALSE(plain.group.used());
  EXPECT_EQ(plain.group, ReportGroup{});
}

// A band is never shorter than what it holds: the sizer stops at its lowest
// element's bottom, and a stored band shorter than its elements opens tall
// enough to show them.
TEST_F(ReportDesignerTest, ABandIsNeverShorterThanItsElements) {
  struct Case {
    const char* name;
    int storedHeight;  // the detail band's height as the file holds it
    int dragBy;        // then the sizer dragged by this many pixels; 0: not dragged
    int height;        // the band's height afterwards
  };
  // The element runs from 10 to 38 pixels down.
  const Case cases[] = {
      {"dragged far up", 60, -100, 38},
      {"dragged up past the element", 60, -30, 38},
      {"dragged up, still below the element", 60, -10, 50},
      {"dragged down", 60, 20, 80},
      {"stored at 0", 0, 0, 38},
      {"stored shorter than the element", 12, 0, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportDesigner d(&addresses());
    d.Settings() = newReportRecord(96);
    d.Settings().detailHeight = c.storedHeight;
    auto* box = new design::TGLabelShapes(d.DetailPanel->Owner());
    design::BuildMenu(box);
    d.DetailPanel->SetSheetSize(QSize(600, 200));
    d.DetailPanel->PlaceNewElement(box, QRect(40, 10, 100, 28));
    d.FormActivate();
    if (c.dragBy != 0) dragSizer(d.SizerBars[DetailBand], c.dragBy);
    EXPECT_EQ(d.Settings().detailHeight, c.height);
    EXPECT_EQ(d.DetailPanel->SheetSize().height(), c.height);
    EXPECT_EQ(box->StoredBounds(), QRect(40, 10, 100, 28)) << "the element stays where it was";
  }
}

// A text placed half way down a new report's header (33 pixels) needs a
// little more than the band; placed at its bottom edge, or grown by a larger
// font, much more. The band grows to hold it, so the design prints as drawn
// without asking.
TEST_F(ReportDesignerTest, ABandGrowsToHoldWhatIsPlacedOrGrownInIt) {
  struct Case {
    const char* name;
    reports::Band band;
    int top;     // where the text is placed, design pixels
    int points;  // then its font set to this size; 0: left as placed
  };
  const Case cases[] = {
      {"half way down the header", HeaderBand, 17, 0},
      {"at the header's bottom edge", HeaderBand, 31, 0},
      {"in the detail, then a larger font", DetailBand, 2, 28},
      {"in the footer, then a larger font", FooterBand, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportDesigner d(&addresses());
    d.Settings() = newReportRecord(96);
    d.Settings().useFooter = true;
    d.Settings().footerHeight = 33;
    d.FormActivate();
    design::TReportPanel* band = d.Band(c.band);
    const int before = band->SheetSize().height();
    Answer<design::TGetLabelText> text([](design::TGetLabelText& f) {
      f.Text->setText("Quarterly list of customers");
      return int(QDialog::Accepted);
    });
    d.SetState(TReportDesigner::Text);
    band->CreateElementInRect(QRect(20, c.top, 0, 0));
    ASSERT_EQ(band->elements().size(), 1u);
    auto* label = static_cast<design::TGBaseLabel*>(band->elements().front());
    if (c.points > 0) {
      design::ElementFont font = label->Font();
      font.setSize(c.points);
      label->SetFont(font);
      static_cast<design::TGPLabel*>(label)->AutoSize();
    }
    const int bottom = label->StoredBounds().bottom() + 1;
    EXPECT_GT(bottom, before) << "the case does not reach below the band";
    EXPECT_GE(d.Settings().height(c.band), bottom);
    EXPECT_EQ(band->SheetSize().height(), d.Settings().height(c.band));
    // Printing asks nothing of such a design.
    UserReportInput in;
    in.settings = d.Settings();
    in.header = d.HeaderPanel;
    in.detail = d.DetailPanel;
    in.footer = d.FooterPanel;
    EXPECT_TRUE(userReportChanges(in).empty());
  }
}

// A data field placed on the detail band is as wide as its field's
// characters in the band's font, within the band (moved left, else
// narrowed), whatever the value of the record shown when it was placed:
// a short one ("Baker") or one as long as its field.
TEST_F(ReportDesignerTest, ADataFieldPlacedIsAsWideAsItsField) {
  addresses().first();
  addresses().edit();
  addresses().setText("STREET", std::string(40, 'W'));
  ASSERT_TRUE(addresses().post());
  addresses().first();
  TReportDesigner d(&addresses());
  d.Settings() = newReportRecord(96);
  d.FormActivate();
  design::TReportPanel* band = d.Band(DetailBand);
  struct Case {
    const char* field;
    const char* name;
    int left;
  };
  const Case cases[] = {{"Last Name", "LNAME", 10},  {"City", "CITY", 10},       {"Last Name", "LNAME", 600},
                        {"Address 1", "STREET", 10}, {"Address 1", "STREET", 649}, {"City", "CITY", 690}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " at " << c.left);
    Answer<design::TFieldSelectionBox> choose([&c](design::TFieldSelectionBox& f) {
      const auto found = f.FieldList->findItems(QString::fromLatin1(c.field), Qt::MatchExactly);
      EXPECT_FALSE(found.isEmpty());
      if (!found.isEmpty()) f.FieldList->setCurrentItem(found.front());
      return int(QDialog::Accepted);
    });
    d.SetState(TReportDesigner::DataField);
    const std::size_t before = band->elements().size();
    band->CreateElementInRect(QRect(c.left, 2, 0, 0));
    ASSERT_EQ(band->elements().size(), before + 1);
    auto* e = static_cast<design::TGBaseLabel*>(band->elements().back());
    int size = 0;
    for (const data::DataField& f : addresses().fields())
      if (f.name == c.name) size = f.size;
    ASSERT_GT(size, 5);
    const int wide = e->TextWidthAt(QString(size, QLatin1Char('n')), 1.0f);
    const int sheet = band->SheetSize().width();
    const QRect at = e->StoredBounds();
    EXPECT_EQ(at.width(), std::min(wide, sheet));
    EXPECT_GE(at.left(), 0);
    EXPECT_LE(at.left() + at.width(), sheet);
    // Where it fits as placed, it stays there.
    if (c.left + wide <= sheet) {
      EXPECT_EQ(at.left(), c.left);
    }
  }
}

// Each data field shows how far its box reaches (a faint frame), and a field
// placed over another's box is said in the status line: their text would
// print one over the other.
TEST_F(ReportDesignerTest, ADataFieldPlacedOverAnotherIsSaid) {
  TReportDesigner d(&addresses());
  d.Settings() = newReportRecord(96);
  d.FormActivate();
  design::TReportPanel* band = d.Band(DetailBand);
  auto place = [&](const char* field, int left) {
    Answer<design::TFieldSelectionBox> choose([field](design::TFieldSelectionBox& f) {
      const auto found = f.FieldList->findItems(QString::fromLatin1(field), Qt::MatchExactly);
      if (!found.isEmpty()) f.FieldList->setCurrentItem(found.front());
      return int(QDialog::Accepted);
    });
    d.SetState(TReportDesigner::DataField);
    band->CreateElementInRect(QRect(left, 2, 0, 0));
    return band->elements().back();
  };
  place("Last Name", 0);
  const design::TGGraphicControl* city = place("City", 229);
  EXPECT_TRUE(d.StatusLine->text().isEmpty()) << d.StatusLine->text().toStdString();
  ASSERT_GT(city->StoredBounds().right(), 409) << "the case needs City to reach past 409";
  place("State", 409);
  EXPECT_TRUE(d.StatusLine->text().contains("overlaps")) << d.StatusLine->text().toStdString();
  EXPECT_TRUE(d.StatusLine->text().contains("City")) << d.StatusLine->text().toStdString();
  EXPECT_TRUE(d.StatusLine->text().contains("State")) << d.StatusLine->text().toStdString();
  // The print asks about it too, in the same words, naming the band.
  UserReportInput in;
  in.settings = d.Settings();
  in.header = d.HeaderPanel;
  in.detail = d.DetailPanel;
  in.footer = d.FooterPanel;
  const std::vector<std::string> changes = userReportChanges(in);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes.front(), "In the detail band: " + d.StatusLine->text().toStdString());
  // City's frame shows where its box ends, past the shown value.
  band->Handle()->ClearSelection();
  const QImage shown = band->grab().toImage();
  const QRect r = city->BoundsRect();
  int framed = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) framed += QColor(shown.pixel(r.right(), y)) == QColor(176, 196, 222) ? 1 : 0;
  EXPECT_GT(framed, 0);
}

// The group line prints one line of the default font high at least: a group
// first chosen shows that height, not 0.
TEST_F(ReportDesignerTest, AGroupFirstChosenShowsTheHeightItsLinePrints) {
  TReportRecord s = newReportRecord(96);
  s.defaultFont = {"Arial", 20, false, false};
  TReportProperties p(s, nullptr, {{"STATE", QStringLiteral("State")}, {"ZIP", QStringLiteral("ZIP")}});
  p.FormActivate();
  ASSERT_EQ(p.GroupHeightEdit->value(), 0.0);
  p.GroupFieldCombo->setCurrentIndex(1);
  const double line = groupLineHeight(s);
  EXPECT_GT(line, 0.25);
  EXPECT_GE(p.GroupHeightEdit->value(), line);
  EXPECT_LT(p.GroupHeightEdit->value(), line + 0.011);
  EXPECT_GE(p.Settings().group.headerHeight, int(line * 96)) << "the height saved is the one shown";
  // A height the user set stays when the field changes.
  p.GroupHeightEdit->setValue(0.5);
  p.GroupFieldCombo->setCurrentIndex(2);
  EXPECT_DOUBLE_EQ(p.GroupHeightEdit->value(), 0.5);
  EXPECT_EQ(p.Settings().group.headerHeight, 48);
}

// Every tab of "Report Layout" shows at once, "Group" included.
TEST_F(ReportDesignerTest, ReportLayoutShowsEveryTab) {
  TReportProperties p(newReportRecord(96), nullptr, {{"STATE", QStringLiteral("State")}});
  p.show();
  QCoreApplication::processEvents();
  QTabBar* tabs = p.PageControl->tabBar();
  ASSERT_EQ(tabs->count(), 6);
  EXPECT_EQ(tabs->tabText(5), "Group");
  EXPECT_LE(tabs->tabRect(5).right(), tabs->width()) << "the last tab lies beyond the tab row";
  for (QToolButton* arrow : tabs->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
}

// The picture of the page draws a band's border no wider than a pixel: at 20
// pixels an inch, three hundredths of an inch are less than one.
TEST_F(ReportDesignerTest, TheRulerAndLeftReadWhereTheElementsPrint) {
  TReportDesigner d(&addresses());
  d.Settings() = newReportRecord(96);
  d.Settings().marginLeft = 72;  // three quarters of an inch
  d.FormActivate();
  d.SetState(TReportDesigner::Rectangle);
  d.DetailPanel->CreateElementInRect(QRect(40, 4, 50, 20));
  d.DetailPanel->Handle()->ClearSelection();
  d.DetailPanel->OnMouseMove(QPoint(40, 4));
  const QString shown = d.LeftCaption->text();
  ASSERT_TRUE(shown.startsWith("Left: ")) << shown.toStdString();
  const double designed = shown.mid(6).toDouble();

  // The designer's bands printed: the rectangle's left edge on the paper.
  for (design::TReportPanel* band : {d.HeaderPanel, d.DetailPanel, d.FooterPanel}) band->SetPrinting(true);
  addresses().first();
  UserReportInput in;
  in.settings = d.Settings();
  in.header = d.HeaderPanel;
  in.detail = d.DetailPanel;
  in.footer = d.FooterPanel;
  in.records = &addresses();
  print::PrintJob job;
  job.setPaper(reportPaperSize(in.settings, 96, {8.5, 11}));
  job.onPrint = [&](print::Canvas& c) { printUserReport(c, in); };
  print::PageStream pages;
  ASSERT_TRUE(job.runToStream(pages));
  ASSERT_GE(pages.pageCount(), 1);
  std::optional<double> printed;
  for (const print::Op& op : pages.page(0).ops)
    if (auto r = std::get_if<print::op::Rect>(&op); r && !printed) printed = r->r.left();
  ASSERT_TRUE(printed);
  EXPECT_NEAR(*printed, 0.75 + 0.125 + 40 / 96.0, 0.01);
  EXPECT_NEAR(designed, *printed, 0.006) << shown.toStdString();
  // The ruler's zero stands where the band's left edge prints.
  EXPECT_NEAR(d.Ruler->StartInch(), *printed - 40 / 96.0, 1e-9);
}

TEST_F(ReportDesignerTest, ThePagePictureDrawsBordersAtTheirWidthOnPaper) {
  TReportRecord s = newReportRecord(96);
  s.borders[DetailBand] = {true, true, true, true, 3, 0, 0xFFFFFF};
  TReportProperties p(s);
  p.FormActivate();
  // The picture is the dialog's 250-pixel square.
  QWidget* picture = nullptr;
  for (QWidget* w : p.findChildren<QWidget*>())
    if (w->size() == QSize(250, 250)) picture = w;
  ASSERT_NE(picture, nullptr);
  const QImage shot = picture->grab().toImage();
  // Down the middle of the page: the dark rows are the paper's edges and the detail band's top and bottom.
  const int x = shot.width() / 2;
  int darkest = 0, run = 0;
  for (int y = 0; y < shot.height(); ++y) {
    run = qGray(shot.pixel(x, y)) < 100 ? run + 1 : 0;
    darkest = std::max(darkest, run);
  }
  EXPECT_GE(darkest, 1);
  EXPECT_LE(darkest, 1) << "a border of 0.03 inch is drawn as one line of pixels";
}

}  // namespace
