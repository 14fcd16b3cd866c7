// Multi-line text: the address lines a record gives, memo lines, wrapping,
// sizing, how lines print within the element, and the editor and address
// layout forms.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <cmath>

#include "design/element_forms.h"
#include "answer_form.h"
#include "at_ppi.h"
#include "design/elements/address_label.h"
#include "design/elements/multiline_label.h"
#include "design/forms/field_selection_box.h"
#include "design/forms/multiline_forms.h"
#include "fake_panel.h"
#include "printed_ops.h"

using namespace design;
using designtest::Answer;
using designtest::AtPpi;
using designtest::FakePanel;

namespace {

using Record = std::map<std::string, std::string>;

// Missing record names become nullopt, which BuildAddressLines treats as a field absent from the
// file. The last check of the next test shows this ends the building.
QStringList address(const AddressOptions& o, const Record& r) {
  return BuildAddressLines(o, [&](const char* name) -> std::optional<QString> {
    auto it = r.find(name);
    if (it == r.end()) return std::nullopt;
    return QString::fromUtf8(it->second.c_str());
  });
}

// Holds every field the address builder reads, empty unless given; overrides replace single
// fields.
Record person(Record overrides = {}) {
  Record r{{"PREFIX", ""}, {"FNAME", "Ann"}, {"MIDDLE", ""}, {"LNAME", "Cole"}, {"TITLE", ""}, {"ORG", ""},
           {"STREET", ""}, {"STREET2", ""}, {"CITY", "Boise"}, {"STATE", "ID"}, {"ZIP", "83702"},
           {"COUNTRY", ""},  {"PHONE", ""}};
  for (auto& [k, v] : overrides) r[k] = v;
  return r;
}

}  // namespace

// From the cases: the name line keeps a trailing space, and a middle name gains a period ("B.").
// With the zip after the city the line is "Boise  ID 83702". With no city it is " ID 83702",
// keeping the separator. Blank lines are dropped, so an all-empty record gives no lines. Upper
// case leaves the non-ASCII first letter as it is while raising the ASCII ones. The phone line
// comes only with usePhone.
TEST(AddressBlock, LinesOfARecord) {
  AddressOptions plain;
  AddressOptions before = plain;
  before.zip = ZipPlace::BeforeCity;
  AddressOptions afterCountry = plain;
  afterCountry.zip = ZipPlace::AfterCountry;
  AddressOptions noCity = plain;
  noCity.useCityState = false;
  AddressOptions upper = plain;
  upper.upperCase = true;
  AddressOptions everything = plain;
  everything.usePhone = true;
  const struct {
    const char* what;
    AddressOptions options;
    Record record;
    QStringList lines;
  } cases[] = {
      {"full name", plain, person({{"PREFIX", "Dr."}, {"MIDDLE", "B"}}), {"Dr. Ann B. Cole ", "Boise  ID 83702"}},
      {"no middle name", plain, person(), {"Ann Cole ", "Boise  ID 83702"}},
      {"zip before city", before, person(), {"Ann Cole ", "83702 Boise ID "}},
      {"zip after country", afterCountry, person({{"COUNTRY", "USA"}}), {"Ann Cole ", "Boise ID", "USA 83702"}},
      {"zip alone", noCity, person(), {"Ann Cole ", "83702"}},
      {"no city", plain, person({{"CITY", ""}}), {"Ann Cole ", " ID 83702"}},
      {"all empty", plain,
       person({{"FNAME", ""}, {"LNAME", ""}, {"CITY", ""}, {"STATE", ""}, {"ZIP", ""}}), {}},
      {"upper case", upper, person({{"FNAME", "\xc3\xa9lise"}, {"CITY", "Boise"}}),
       {QString::fromUtf8("\xc3\xa9LISE COLE "), "BOISE  ID 83702"}},
      {"every line", everything,
       person({{"TITLE", "Director"}, {"ORG", "Acme"}, {"STREET", "1 Main St"}, {"STREET2", "Suite 2"},
               {"COUNTRY", "USA"}, {"PHONE", "555-1234"}}),
       {"Ann Cole ", "Director", "Acme", "1 Main St", "Suite 2", "Boise  ID 83702", "USA", "555-1234"}},
  };
  for (const auto& c : cases) EXPECT_EQ(address(c.options, c.record), c.lines) << c.what;

  // A field missing from the file ends the building where it is needed.
  Record partial = person({{"TITLE", "Director"}});
  // With ORG missing after TITLE, building stops after "Director", so even the city line is lost.
  partial.erase("ORG");
  EXPECT_EQ(address(plain, partial), (QStringList{"Ann Cole ", "Director"}));
}

TEST(AddressBlock, RefreshFromThePanel) {
  FakePanel panel;
  panel.record = {};
  // Values padded with three spaces still give the unpadded lines, so trailing spaces are trimmed
  // before the lines are built.
  for (auto& [k, v] : person()) panel.record[k] = v + "   ";  // character fields as stored
  auto* block = panel.place<TGDMultiLineAddressLabel>();
  block->RefreshData();
  EXPECT_EQ(block->Items(), (QStringList{"Ann Cole ", "Boise  ID 83702"}));
  // With values hidden, the block shows its placeholder instead of record data.
  panel.showValues = false;
  block->RefreshData();
  EXPECT_EQ(block->Items(), QStringList{"[Address Label]"});
  block->ClearData();
  EXPECT_TRUE(block->Items().isEmpty());

  // Unchecking the zip box disables the zip positions, and checking it enables them again.
  // Position 3 is saved as BeforeCountry.
  Answer<TAddressLayout> answer([](TAddressLayout& f) {
    EXPECT_TRUE(f.ZipPlaces[0]->isChecked());
    f.ZipBox->setChecked(false);
    EXPECT_FALSE(f.ZipPlaces[2]->isEnabled());
    f.ZipBox->setChecked(true);
    EXPECT_TRUE(f.ZipPlaces[2]->isEnabled());
    f.ZipPlaces[3]->setChecked(true);
    f.UpperCaseBox->setChecked(true);
    f.NameBox->setChecked(false);
  });
  EXPECT_TRUE(design::EditLayout(*block));
  EXPECT_EQ(block->Options().zip, ZipPlace::BeforeCountry);
  EXPECT_TRUE(block->Options().upperCase);
  EXPECT_FALSE(block->Options().useName);
}

TEST(MemoElement, LinesOfTheMemoField) {
  FakePanel panel;
  panel.fields = {{"LNAME", 'C', "Last Name"}, {"MEMO", 'M', "MEMO"}};
  // Lines split at CRLF, and a trailing CRLF adds no empty last item.
  panel.record = {{"MEMO", "one\r\ntwo\r\n"}};
  auto* memo = panel.place<TGDMultiLineLabel>();
  memo->SetDataFieldName("Memo");
  memo->SetDataFieldDescript("MEMO");
  const struct {
    const char* memo;
    bool show, printing;
    QStringList items;
  } cases[] = {
      {"one\r\ntwo\r\n", true, false, {"one", "two"}},
      {"", true, false, {}},
      {"one", false, false, {"[MEMO]"}},
  };
  for (const auto& c : cases) {
    panel.record["MEMO"] = c.memo;
    panel.showValues = c.show;
    panel.isPrinting = c.printing;
    memo->RefreshData();
    EXPECT_EQ(memo->Items(), c.items) << c.memo;
  }
  // A descript naming no field shows "<undefined memo>" on screen but prints nothing.
  memo->SetDataFieldDescript("Gone");
  panel.showValues = true;
  memo->RefreshData();
  EXPECT_EQ(memo->Items(), QStringList{"<undefined memo>"});
  panel.isPrinting = true;
  memo->RefreshData();
  EXPECT_TRUE(memo->Items().isEmpty());

  // The memo field is chosen among memo fields only.
  QStringList listed;
  // Only fields of type 'M' are listed, so LNAME never appears. With the form left as it stands,
  // the only listed field becomes the descript again.
  Answer<TFieldSelectionBox> answer([&](TFieldSelectionBox& f) {
    for (int i = 0; i < f.FieldList->count(); ++i) listed << f.FieldList->item(i)->text();
  });
  design::ChooseMemoField(*memo);
  EXPECT_EQ(listed, QStringList{"MEMO"});
  EXPECT_EQ(memo->DataFieldDescript(), QStringLiteral("MEMO"));
}

TEST(MultiLine, WrappingAndSizing) {
  AtPpi at(96);
  const QFont font = ElementFont::of("Arial", 10).screenFont();
  const QFontMetrics fm(font);
  // The width holds "alpha beta " with 2 pixels to spare, so "gamma" moves down and the first line
  // keeps its trailing space.
  const int width = fm.horizontalAdvance("alpha beta ") + 2;
  EXPECT_EQ(WrapLines({"alpha beta gamma"}, font, width), (QStringList{"alpha beta ", "gamma"}));
  const QStringList broken = WrapLines({QString(40, u'w')}, font, width);
  EXPECT_GT(broken.size(), 1);
  EXPECT_EQ(broken.join(QString()), QString(40, u'w'));  // a word wider than the element breaks inside
  // Empty lines pass through wrapping unchanged.
  EXPECT_EQ(WrapLines({"a", "", "b"}, font, width), (QStringList{"a", "", "b"}));

  FakePanel panel;
  auto* text = panel.place<TGMultiLineLabel>();
  text->SetItems({"one", "a much longer second line", "three"});
  text->SizeToContents();
  // The height is three lines of ascent plus descent. The width is the longest line, but never
  // under 190.
  EXPECT_EQ(text->Height(), 3 * (fm.ascent() + fm.descent()));
  EXPECT_EQ(text->Width(), std::max(190, fm.horizontalAdvance("a much longer second line")));
  text->SetBounds(0, 0, width, 10);
  // Turning word wrap on counts as exactly one change to the panel.
  const int changes = panel.changes;
  text->SetWordWrap(true);
  EXPECT_EQ(panel.changes, changes + 1);
  // Narrowed to the wrap width, the three items wrap into more lines, and those wrapped lines are
  // what show.
  EXPECT_GT(text->WrappedLines().size(), 3);
  EXPECT_EQ(text->ShownLines(), text->WrappedLines());

  // The editor joins the items with newlines. Longer text is cut to kMaxLength.
  Answer<TMultiLineTextEditor> answer([](TMultiLineTextEditor& f) {
    EXPECT_EQ(f.Memo->toPlainText(), QStringLiteral("one\na much longer second line\nthree"));
    f.Memo->setPlainText(QString(300, u'z'));
    EXPECT_EQ(f.Memo->toPlainText().size(), TMultiLineTextEditor::kMaxLength);
    f.Memo->setPlainText("new\nlines");
  });
  // Accepting splits the text at newlines into items and counts one more change.
  EXPECT_TRUE(design::EditText(*text));
  EXPECT_EQ(text->Items(), (QStringList{"new", "lines"}));
  EXPECT_EQ(panel.changes, changes + 2);
}

TEST(MultiLine, PrintedLinesStayInTheElement) {
  AtPpi at(96);
  FakePanel panel;
  panel.isPrinting = true;
  auto* text = panel.place<TGMultiLineLabel>();
  QStringList thirty;
  for (int i = 0; i < 30; ++i) thirty << QStringLiteral("line %1").arg(i);
  text->SetItems(thirty);
  text->SetAlignment(TextAlignment::RightJustify);
  int dpi = 0;
  double lastWidth = 0;
  // 2.5 printed lines high (a line is 10 / 60 inch).
  text->SetBounds(96, 96, 190, 40);
  const print::Page page = designtest::printedOps([&](print::Canvas& c) {
    text->PrintOn(c, 0, 0);
    dpi = c.deviceDpi();
    lastWidth = c.textWidth(QStringLiteral("line 2"));
  });
  const auto lines = designtest::opsOf<print::op::ClippedText>(page);
  const int lineH = RoundHalfEven(10 / 60.0 * dpi);
  const int top = RoundHalfEven(1.0 * dpi), bottom = RoundHalfEven((96 + 40) / 96.0 * dpi);
  // The row count rounds up. For example, at 600 dpi lineH is 100, top 600 and bottom 850, so (250
  // + 99) / 100 gives 3 rows.
  const int rows = (bottom - top + lineH - 1) / lineH;
  ASSERT_EQ(int(lines.size()), rows);
  // Clip and baseline coordinates are in inches, so they are scaled by dpi. The last, partial row
  // is cut at the element's bottom.
  EXPECT_NEAR(lines.back().clip.bottom() * dpi, bottom, 1e-6);  // the last line is cut at the element's edge
  EXPECT_LT(lines.back().clip.height() * dpi, lineH);
  // Right-aligned lines end one screen pixel inside the right edge.
  const int right = RoundHalfEven((96 + 190) / 96.0 * dpi);
  const double end = lines.back().baseline.x() * dpi + std::round(lastWidth * dpi);
  // dpi / 96 is one screen pixel in device pixels.
  EXPECT_NEAR(end, right - dpi / 96, 1.0);
}
