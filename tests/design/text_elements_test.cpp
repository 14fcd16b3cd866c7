// Single-line text: layout of the text and its 3D copies, rotation, what
// prints, data fields from the panel's record, counters, symbols, stamps,
// and the small forms answered through the modal seam.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "design/element_forms.h"
#include "at_ppi.h"
#include "design/elements/base_label.h"
#include "design/elements/counter_label.h"
#include "design/elements/data_label.h"
#include "design/elements/stamp_labels.h"
#include "design/elements/symbol_label.h"
#include "design/forms/counter_form.h"
#include "design/forms/field_selection_box.h"
#include "design/forms/symbol_selector.h"
#include "design/forms/text_forms.h"
#include "answer_form.h"
#include "fake_panel.h"
#include "platform/home.h"
#include "printed_ops.h"

using namespace design;
using designtest::AtPpi;
using designtest::Answer;
using designtest::FakePanel;

namespace {

// Runs the element's PrintOn at offset (0, 0) on a recording canvas and collects the text of every
// clipped-text operation in order, so a test can count printed copies or read the last one
// printed.
std::vector<QString> printedTexts(TGGraphicControl& e) {
  std::vector<QString> texts;
  const print::Page page = designtest::printedOps([&](print::Canvas& c) { e.PrintOn(c, 0, 0); });
  for (const auto& t : designtest::opsOf<print::op::ClippedText>(page)) texts.push_back(t.text);
  return texts;
}

}  // namespace

// Expects an angle of 45 to be refused, leaving the angle at 0, while 90 swaps width and height,
// forces left justification and sizes the turned box from the caption.
TEST(TextElement, RotationRules) {
  AtPpi at(96);
  FakePanel panel;
  auto* text = panel.place<TGPLabel>();
  text->SetBounds(0, 0, 142, 33);
  text->SetAlignment(TextAlignment::Center);
  text->SetAngle(45);
  EXPECT_EQ(text->Angle(), 0);
  EXPECT_EQ(text->BoundsRect().size(), QSize(142, 33));

  text->SetAngle(90);
  EXPECT_EQ(text->BoundsRect().size(), QSize(33, 142));
  EXPECT_EQ(text->Alignment(), TextAlignment::LeftJustify);
  text->Relayout();
  // The width is measured with a trailing space, as the layout measures it; the turned height is
  // expected to be that width times 1.2, truncated, so a width of 50 gives 60.
  const int textW = text->TextWidth(text->Caption() + " ");
  const QFontMetrics fm(text->Font().screenFont());
  const int cell = fm.ascent() + fm.descent();
  // Line height is the font cell (ascent plus descent), plus the cell's excess over the pixel
  // size, plus leading; the turned width must lie between this and 1.2 times it.
  const int lineH = cell + (cell - text->Font().screenFont().pixelSize()) + fm.leading();
  EXPECT_EQ(text->Height(), int(std::trunc(textW * 1.2)));
  EXPECT_GE(text->Width(), lineH);
  EXPECT_LE(text->Width(), lineH * 1.2);
  // The text starts at the rectangle's bottom-left corner and reads upwards.
  EXPECT_EQ(text->MainOrigin(), QPoint(text->MainRect().left, text->MainRect().bottom));
}

TEST(TextElement, LayoutOfTheCopiesAndTheSize) {
  AtPpi at(96);
  FakePanel panel;
  auto* text = panel.place<TGPLabel>();
  // A height of 100 is far taller than the text block, so the relayout below shrinks it.
  text->SetBounds(0, 0, 142, 100);
  text->SetDirectionShadow(4);  // lower left
  text->SetDepthShadow(3);
  text->SetDirectionHighlight(4);  // upper left
  text->SetDepthHighlight(2);
  text->Relayout();
  // With a shadow of depth 3 to the lower left and a highlight of depth 2 to the upper left, the
  // main text moves right by 3 and down by 2, while the shadow starts at x 0.
  EXPECT_EQ(text->MainRect().left, 3);
  EXPECT_EQ(text->MainRect().top, 2);
  EXPECT_EQ(text->ShadowOrigin().x(), 0);
  EXPECT_EQ(text->MainOrigin().x(), 3);
  // Taller than 1.2 times the block: shrinks to it.
  const int block = text->MainRect().bottom - text->MainRect().top + 3 + 2;
  EXPECT_EQ(text->Height(), int(std::trunc(block * 1.2)));
  // A height of 4 is below the block, so the relayout grows it to exactly the block, not to 1.2
  // times it.
  text->SetHeight(4);
  text->Relayout();
  EXPECT_EQ(text->Height(), block);

  auto* right = panel.place<TGPLabel>();
  right->SetBounds(0, 0, 142, 33);
  right->SetCaption(QStringLiteral("Right"));
  right->SetAlignment(TextAlignment::RightJustify);
  right->Relayout();
  // Right justification puts the origin where the caption plus one space ends at the right edge:
  // 142 minus that width.
  EXPECT_EQ(right->MainOrigin().x(), 142 - right->TextWidth(QStringLiteral("Right ")));
}

TEST(TextElement, AutoSizeOnlyGrowsAndPrintsCopiesWithDepth) {
  AtPpi at(96);
  FakePanel panel;
  auto* text = panel.place<TGPLabel>();
  text->SetBounds(0, 0, 20, 10);
  text->SetCaption(QStringLiteral("A rather long caption"));
  text->AutoSize();
  // AutoSize leaves room for at least the caption plus five spaces.
  EXPECT_GE(text->Width(), text->TextWidth(QStringLiteral("A rather long caption     ")));
  const int grown = text->Width();
  text->SetCaption(QStringLiteral("A"));
  text->AutoSize();
  // A shorter caption keeps the grown width: AutoSize never shrinks.
  EXPECT_EQ(text->Width(), grown);

  const struct {
    int depth, direction;
    std::size_t copies;
  } cases[] = {{0, 3, 1}, {3, 0, 1}, {3, 3, 2}};
  for (const auto& c : cases) {
    text->SetDepthShadow(c.depth);
    text->SetDirectionShadow(c.direction);
    EXPECT_EQ(printedTexts(*text).size(), c.copies) << c.depth << " " << c.direction;
  }
}

TEST(TextElement, PrintedPositionInInches) {
  AtPpi at(96);
  FakePanel panel;
  auto* text = panel.place<TGPLabel>();
  text->SetBounds(96, 48, 142, 33);
  text->SetTransparent(false);
  // The offset (0.5, 0.25) is in inches and the pixel bounds are divided by 96 ppi, so left 96 px
  // becomes 0.5 + 1 = 1.5 and top 48 px becomes 0.25 + 0.5 = 0.75.
  const print::Page page = designtest::printedOps([&](print::Canvas& c) { text->PrintOn(c, 0.5, 0.25); });
  const auto rects = designtest::opsOf<print::op::Rect>(page);
  ASSERT_EQ(rects.size(), 1u);  // the background
  EXPECT_DOUBLE_EQ(rects[0].r.left(), 1.5);
  EXPECT_DOUBLE_EQ(rects[0].r.top(), 0.75);
  // The right edge uses the last pixel column, 96 + 142 - 1 = 237, giving 0.5 + 237 / 96.
  EXPECT_DOUBLE_EQ(rects[0].r.right(), 0.5 + (96 + 141) / 96.0);
  const auto texts = designtest::opsOf<print::op::ClippedText>(page);
  ASSERT_EQ(texts.size(), 1u);
  // The text's clip starts 0.03 inch left of and above the element.
  EXPECT_DOUBLE_EQ(texts[0].clip.left(), 1.5 - 0.03);
  EXPECT_DOUBLE_EQ(texts[0].clip.top(), 0.75 - 0.03);
}

TEST(DataField, CaptionFromTheRecord) {
  FakePanel panel;
  // Two fields share the description "Twice"; the cases expect the later one, OTHER, to be used.
  panel.fields = {{"LNAME", 'C', "Last Name"}, {"LNAME2", 'C', "Twice"}, {"OTHER", 'C', "Twice"},
                  {"DATE", 'D', "Actual Date"}};
  panel.record = {{"LNAME", "  Cole   "}, {"LNAME2", "first"}, {"OTHER", "second"}, {"DATE", "03/04/2026"}};
  auto* field = panel.place<TGPDLabel>();
  const struct {
    const char* descript;
    const char* value;  // replaces LNAME's value when set
    bool show, printing;
    const char* caption;
  } cases[] = {
      {"Last Name", nullptr, true, false, "  Cole"},
      {"Last Name", nullptr, true, true, "  Cole"},
      {"Last Name", "    ", true, false, "<blank field>"},
      {"Last Name", "    ", true, true, ""},
      {"Last Name", nullptr, false, false, "[Last Name]"},
      {"Twice", nullptr, true, false, "second"},
      {"Actual Date", nullptr, true, false, "03/04/2026"},
      {"Gone", nullptr, true, false, "<undefined field>"},
      {"", nullptr, true, false, "<undefined field>"},
  };
  // Trailing spaces are trimmed but leading ones kept; a blank value shows "<blank field>" on
  // screen and nothing in print; with values hidden the description shows in brackets; an unknown
  // or empty description shows "<undefined field>".
  for (const auto& c : cases) {
    // Each case restores LNAME's padded value unless the case overrides it.
    panel.record["LNAME"] = c.value ? c.value : "  Cole   ";
    panel.showValues = c.show;
    panel.isPrinting = c.printing;
    field->SetDataFieldDescript(QString::fromLatin1(c.descript));
    field->RefreshData();
    EXPECT_EQ(field->Caption(), QString::fromLatin1(c.caption)) << c.descript << " " << c.printing;
  }
  // While printing a field that is not found keeps its caption.
  panel.isPrinting = true;
  // After ClearData, refreshing an unknown field while printing leaves the caption empty.
  field->ClearData();
  field->SetDataFieldDescript(QStringLiteral("Gone"));
  field->RefreshData();
  EXPECT_EQ(field->Caption(), QString());
  // The panel counts layout changes reported to it; none of the refreshes above may report one.
  EXPECT_EQ(panel.changes, 0);  // record values do not change the layout
}

TEST(DataField, ChoosingTheField) {
  FakePanel panel;
  // Only Last Name and City are expected in the list; the date, the memo, the field with -1 and
  // the one flagged false are left out.
  panel.fields = {{"LNAME", 'C', "Last Name"}, {"DATE", 'D', "Actual Date"}, {"TAG", 'C', "TAG", -1},
                  {"MEMO", 'M', "MEMO"}, {"HIDDEN", 'C', "Hidden", 0, false}, {"CITY", 'C', "City"}};
  auto* field = panel.place<TGPDLabel>();
  field->SetDataFieldName(QStringLiteral("<field>"));
  field->SetDataFieldDescript(QStringLiteral("City"));
  QStringList listed;
  int selected = -1;
  {
    // Answer stands in for the user at the modal form: the lambda records the listed rows and the
    // preselected row, then picks row 0.
    Answer<TFieldSelectionBox> answer([&](TFieldSelectionBox& f) {
      for (int i = 0; i < f.FieldList->count(); ++i) listed << f.FieldList->item(i)->text();
      selected = f.FieldList->currentRow();
      f.FieldList->setCurrentRow(0);
    });
    design::ChooseField(*field);
  }
  EXPECT_EQ(listed, (QStringList{"Last Name", "City"}));
  // The current description "City" is preselected, at row 1 of the filtered list.
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(field->DataFieldName(), QStringLiteral("LNAME"));
  EXPECT_EQ(field->DataFieldDescript(), QStringLiteral("Last Name"));
  // Choosing a field reports exactly one layout change.
  EXPECT_EQ(panel.changes, 1);

  auto* fresh = panel.place<TGPDLabel>();
  fresh->SetDataFieldName(QStringLiteral("<field>"));
  {
    // A rejected form leaves the placeholder name, so refreshing then shows "<undefined field>".
    Answer<TFieldSelectionBox> cancel([](TFieldSelectionBox&) {}, QDialog::Rejected);
    design::ChooseField(*fresh);
  }
  fresh->RefreshData();
  EXPECT_EQ(fresh->DataFieldName(), QStringLiteral("<field>"));
  EXPECT_EQ(fresh->Caption(), QStringLiteral("<undefined field>"));
}

TEST(Counter, NumbersAndSettings) {
  FakePanel panel;
  panel.isPrinting = true;
  auto* counter = panel.place<TGCounterLabel>();
  // The counter starts at 1000, repeats each number 3 times and pads to 6 digits.
  counter->SetStartingnumber(1000);
  counter->SetRepeatEach(3);
  counter->SetLeadingZeros(6);
  QStringList printed;
  // Seven prints with an Advance after each give three 001000, three 001001, then 001002; the
  // number is the last printed text.
  for (int i = 0; i < 7; ++i) {
    printed << printedTexts(*counter).back();
    counter->Advance();
  }
  EXPECT_EQ(printed, (QStringList{"001000", "001000", "001000", "001001", "001001", "001001", "001002"}));
  // When the padding width 2 is below the digit count of 12345, no zeros are added; the text
  // before and after is joined without extra spaces.
  EXPECT_EQ(CounterText("#", 12345, 2, ""), QStringLiteral("#12345"));
  EXPECT_EQ(CounterText("", 7, 0, " of"), QStringLiteral("7 of"));
  // ResetCount goes back to the starting number.
  counter->ResetCount();
  EXPECT_EQ(counter->Caption(), QStringLiteral("001000"));

  panel.isPrinting = false;
  counter->SetBounds(0, 0, 300, 33);
  // The form opens on the current starting number; the answer sets the prefix "No. ", start 5,
  // repeat 1 and no padding.
  Answer<TGetCounter> answer([](TGetCounter& f) {
    EXPECT_EQ(f.StartingNumber->value(), 1000);
    f.TextBefore->setText(QStringLiteral("No. "));
    f.StartingNumber->setValue(5);
    f.RepeatEach->setValue(1);
    f.LeadingZeros->setValue(0);
  });
  EXPECT_TRUE(design::EditSettings(*counter));
  EXPECT_EQ(counter->Caption(), QStringLiteral("No. 5"));
  // Applying the settings refits the width to the new, shorter caption.
  EXPECT_LT(counter->Width(), 300);  // shrunk to the new text
  counter->Advance();
  EXPECT_EQ(counter->Caption(), QStringLiteral("No. 6"));
}

TEST(Symbol, SizedToItsGlyphAndChosenInTheSelector) {
  AtPpi at(96);
  FakePanel panel;
  auto* symbol = panel.place<TGSymbolLabel>();
  // A new symbol uses the WingDings font and the caption "[".
  EXPECT_EQ(symbol->Font().name, QStringLiteral("WingDings"));
  EXPECT_EQ(symbol->Caption(), QStringLiteral("["));
  // Whatever bounds are set, the size snaps to 110 % of the glyph's width and height, truncated.
  symbol->SetBounds(5, 5, 200, 200);  // dragged larger: snaps back
  const QSize fitted(int(std::trunc(1.1 * symbol->TextWidth("["))), int(std::trunc(1.1 * symbol->TextHeight("["))));
  EXPECT_EQ(symbol->BoundsRect().size(), fitted);
  // ApplyFont leaves the symbol's font name unchanged.
  symbol->ApplyFont(ElementFont::of(QStringLiteral("Arial"), 40));
  EXPECT_EQ(symbol->Font().name, QStringLiteral("WingDings"));

  // SymbolColumns maps a point size to the selector's column count: 14 up to 10 pt, falling to 2
  // at 72 pt, and 1 for 5 and 73, outside that range.
  for (auto [points, columns] : {std::pair{6, 14}, {10, 14}, {11, 10}, {24, 8}, {40, 6}, {50, 4}, {60, 3}, {72, 2}, {5, 1}, {73, 1}})
    EXPECT_EQ(SymbolColumns(points), columns) << points;
  // With both bold and italic set, only "Italic" is expected; the caption ends with a space.
  EXPECT_EQ(SymbolFontCaption("WingDings", 24, true, true), QStringLiteral("WingDings, 24pt Italic "));
  EXPECT_EQ(SymbolFontCaption("WingDings", 24, true, false), QStringLiteral("WingDings, 24pt Bold "));

  // Selector positions are character codes minus 32, so '[' opens at 59 and 'J' selects 42.
  int opened = -1;
  Answer<TGetSymbol> answer([&](TGetSymbol& f) {
    opened = f.SelectedPosition();
    f.SelectPosition('J' - 32);
  });
  EXPECT_TRUE(design::SelectSymbol(*symbol));
  EXPECT_EQ(opened, '[' - 32);
  EXPECT_EQ(symbol->Caption(), QStringLiteral("J"));
  // After a new symbol is chosen, the width is refit to 110 % of the new glyph.
  EXPECT_EQ(symbol->Width(), int(std::trunc(1.1 * symbol->TextWidth("J"))));
  // Zoomed, it is 110 % of the zoomed glyph.
  const int unzoomed = symbol->Width();
  // At scale 2 the glyph's measured width grows, and the width is expected to exceed 1.5 times the
  // unzoomed one.
  symbol->SetScale(2.0f);
  EXPECT_EQ(symbol->Width(), int(std::trunc(1.1 * symbol->TextWidth("J"))));
  EXPECT_GT(symbol->Width(), unzoomed * 3 / 2);
}

TEST(Stamps, DateTimeAndPageNumber) {
  // setNow fixes the clock at 9:30; setNow(nullptr) clears it before the rest of the test.
  platform::setNow([] { return platform::DateTime{2026, 12, 11, 9, 30, 0}; });
  // No date and no time give an empty string; a time alone begins with a space; a date with a long
  // time contains a space between them.
  EXPECT_EQ(DateTimeText(DateFormat::None, TimeFormat::None), QString());
  const QString time = DateTimeText(DateFormat::None, TimeFormat::Short);
  EXPECT_TRUE(time.startsWith(u' ')) << time.toStdString();
  // Both 9:30 and 09:30 pass, since the short time format may pad the hour.
  EXPECT_TRUE(time.contains(QStringLiteral("9:30")) || time.contains(QStringLiteral("09:30"))) << time.toStdString();
  EXPECT_TRUE(DateTimeText(DateFormat::Short, TimeFormat::Long).contains(u' '));
  platform::setNow(nullptr);

  FakePanel panel;
  auto* page = panel.place<TGPageNumberLabel>();
  QImage screen(200, 50, QImage::Format_RGB32);
  QPainter painter(&screen);
  // On screen the page number reads "##" after painting, while printing writes page 1.
  page->Paint(painter);
  EXPECT_EQ(page->Caption(), QStringLiteral("##"));
  EXPECT_EQ(printedTexts(*page), std::vector<QString>{QStringLiteral("1")});
}

TEST(TextForms, TextEntryAndEffects) {
  AtPpi at(96);
  FakePanel panel;
  auto* text = panel.place<TGPLabel>();
  // Small bounds, so the form's auto-size has to grow the element.
  text->SetBounds(0, 0, 20, 10);
  {
    Answer<TGetLabelText> answer([](TGetLabelText& f) {
      // The form opens on the current caption, "Text" for a fresh label.
      EXPECT_EQ(f.Text->text(), QStringLiteral("Text"));
      f.Text->setText(QStringLiteral("Season's greetings"));
    });
    design::EditText(*text);
  }
  EXPECT_EQ(text->Caption(), QStringLiteral("Season's greetings"));
  EXPECT_GT(text->Width(), 20);  // auto-sized
  {
    // A rejected form keeps the caption even though its edit box was changed.
    Answer<TGetLabelText> cancel([](TGetLabelText& f) { f.Text->setText("x"); }, QDialog::Rejected);
    design::EditText(*text);
  }
  EXPECT_EQ(text->Caption(), QStringLiteral("Season's greetings"));

  {
    Answer<TGFont3DEffects> answer([](TGFont3DEffects& f) {
      // The fresh label's shadow and highlight directions show as indices 3 and 4.
      EXPECT_EQ(f.ShadowDirection->currentIndex(), 3);
      EXPECT_EQ(f.HighlightDirection->currentIndex(), 4);
      f.ShadowDepth->setCurrentIndex(4);
      f.HighlightDirection->setCurrentIndex(5);
      f.FontColor->setColor(0x0000FF);
      // The sample takes the new depth as soon as the combo box changes, before the form closes.
      EXPECT_EQ(f.Sample->DepthShadow(), 4);  // the sample follows at once
    });
    EXPECT_TRUE(design::EditEffects(*text));
  }
  EXPECT_EQ(text->DepthShadow(), 4);
  EXPECT_EQ(text->DirectionHighlight(), 5);
  // The colour is stored exactly as set, 0x0000FF.
  EXPECT_EQ(text->Font().color, 0x0000FFu);
  {
    Answer<TGFont3DEffects> cancel([](TGFont3DEffects& f) { f.ShadowDepth->setCurrentIndex(9); },
                                   QDialog::Rejected);
    // Rejecting returns false and keeps the shadow depth at 4.
    EXPECT_FALSE(design::EditEffects(*text));
  }
  EXPECT_EQ(text->DepthShadow(), 4);
}
