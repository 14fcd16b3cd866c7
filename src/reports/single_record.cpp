/*
 * Prints one address record on a canvas. recordFields lists the 21 fields in print order.
 * printSingleRecord sets a 10-point Times New Roman font, one-inch margins and two tab columns,
 * then draws the page header. It prints each chosen field as a bold label and its trimmed value,
 * then the memo in italics under a rule. pageHeader writes the page number and date above the
 * section and rules its top and bottom; memoTab sets the single full-width column the memo uses.
 */
#include "single_record.h"


#include "data/data_set.h"
#include "memo_lines.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"

namespace reports {

// Built once. The memo entry, last, has no label, so the field loop in printSingleRecord stops
// before it.
const std::array<RecordField, kRecordFields>& recordFields() {
  static const std::array<RecordField, kRecordFields> fields = {{
      {"Prefix", "Prefix", "PREFIX"},
      {"Last", "Last", "LNAME"},
      {"First", "First", "FNAME"},
      {"Middle", "Middle", "MIDDLE"},
      {"Title", "Title", "TITLE"},
      {"Organization", "Organization", "ORG"},
      {"Address 1", "Address 1", "STREET"},
      {"Address 2", "Address 2", "STREET2"},
      {"City", "City", "CITY"},
      {"State/Province", "State", "STATE"},
      {"Zip/Postal Code", "Zip/Postal", "ZIP"},
      {"Country", "Country", "COUNTRY"},
      {"Phone 1", "Phone 1", "PHONE"},
      {"Phone 2", "Phone 2", "PHONE2"},
      {"Fax", "Fax", "FAX"},
      {"E-mail", "E-Mail", "EMAIL"},
      {"Comment 1", "Comment 1", "USER1"},
      {"Comment 2", "Comment 2", "USER2"},
      {"Codes", "Codes", "CODES"},
      {"Date", "Date", "DisplayDate"},
      {"Memo", nullptr, "MEMO"},
  }};
  return fields;
}

namespace {

// The margin on all four sides, and the left edge of the first tab and of the memo tab.
constexpr double kMargin = 1.0;

void pageHeader(print::Canvas& c, const QString& date) {
  // The page number and date go in the half-inch above the section. The top margin then goes back
  // to kMargin, so the rules are drawn at the section's edges.
  c.setMarginTop(0.5);
  c.home();
  c.printRight(QStringLiteral("Page ") + QString::number(c.pageNumber()), c.sectionRight());
  c.newLine();
  c.printRight(date, c.sectionRight());
  c.setMarginTop(kMargin);
  c.moveTo(c.sectionLeft(), c.sectionTop());
  c.lineTo(c.sectionRight(), c.sectionTop());
  c.moveTo(c.sectionLeft(), c.sectionBottom());
  c.lineTo(c.sectionRight(), c.sectionBottom());
  c.home();
  c.newLine();
}

void memoTab(print::Canvas& c, bool rule) {
  c.clearTabs();
  // One tab from kMargin across the whole section width. `rule` is true only for the empty tab
  // that draws the rule above the memo.
  c.setTab(kMargin, c.sectionRight() - c.sectionLeft(), print::Justify::Left, 0.02, false, false, false, rule, 0);
}

}  // namespace

void printSingleRecord(print::Canvas& c, const RecordPrintInput& in) {
  // Nothing is printed without an open data set.
  if (!in.records || !in.records->active()) return;
  data::DataSet& records = *in.records;
  c.setFont(print::FontSpec{QStringLiteral("Times New Roman"), 10, false, false});
  c.setPen({Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0});
  c.setMargins(kMargin, kMargin, kMargin, kMargin);
  c.clearTabs();
  c.setTab(kMargin, 1.25, print::Justify::Left, 0.02, false, false, false, false, 0);
  c.setTab(print::Canvas::kAfterPrevious, 5.25, print::Justify::Left, 0.02, false, false, false, false, 0);
  pageHeader(c, in.date);
  const auto& fields = recordFields();
  // i + 1 < kRecordFields leaves out index 20, the memo, which is printed below.
  for (int i = 0; i + 1 < kRecordFields; ++i) {
    if (!in.chosen[std::size_t(i)]) continue;
    QString value = platform::fromFileText(records.text(fields[std::size_t(i)].field));
    while (value.endsWith(QLatin1Char(' '))) value.chop(1);
    c.setBold(true);
    c.tab(QString::fromLatin1(fields[std::size_t(i)].label));
    c.setBold(false);
    c.tab(value);
    c.newLine();
  }
  c.newLine();
  // The memo prints only when its entry, the last of `chosen`, is set.
  if (!in.chosen[kRecordFields - 1]) return;
  c.setItalic(true);
  c.pushTabs();
  memoTab(c, true);
  // Broken as the page measures the italic font, within the tab's inner margins.
  const QStringList lines =
      memoLines(platform::fromFileText(records.text("MEMO")), c.font(), c.sectionRight() - c.sectionLeft() - 0.04);
  if (!lines.isEmpty()) {
    // An empty cell in the ruled tab draws the rule once; the memo lines then use the same tab
    // without a rule.
    c.tab(QString());
    c.newLine();
    memoTab(c, false);
  }
  for (int i = 0; i < lines.size(); ++i) {
    c.tab(lines[i]);
    c.newLine();
    // A new page starts only when another line remains, so a memo ending at the page's foot adds
    // no empty page. The field tabs and upright font are restored for the header, then italics and
    // the memo tab are set again.
    if (c.linesLeft() < 1 && i + 1 < lines.size()) {
      c.popTabs();
      c.setItalic(false);
      c.newPage();
      pageHeader(c, in.date);
      c.pushTabs();
      c.setItalic(true);
      memoTab(c, false);
    }
  }
  c.popTabs();
}

}  // namespace reports
