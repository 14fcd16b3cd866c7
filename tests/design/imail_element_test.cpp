// The Intelligent Mail barcode element: the record's code from its
// identifiers, serial source and routing choice; its layout properties;
// printing (never a wrong code, a problem said once per run); its dialog's
// refusals, routing preview and defaults in the settings file; and its
// creation by the label and envelope panels' palette state.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

#include "design/element_menus.h"
#include "design/element_forms.h"
#include "answer_form.h"
#include "at_ppi.h"
#include "data/imail_settings.h"
#include "design/element_list_panel.h"
#include "design/element_registry.h"
#include "design/elements/imail_element.h"
#include "design/forms/intelligent_mail_form.h"
#include "design/label_object_filer.h"
#include "design/panel_kinds.h"
#include "fake_panel.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "print/print_job.h"
#include "platform/prompts.h"
#include "printed_page.h"

using namespace design;

namespace {

using designtest::AtPpi;

// Gives each test the identifiers 01, 234 and 567094, so every tracking code begins 01234567094.
// With a 6-digit mailer identifier, the serial number fills the last 9 of the 20 digits, as
// 000000041 does below.
TGIntelligentMailBarCode* placed(designtest::FakePanel& panel) {
  auto* e = panel.place<TGIntelligentMailBarCode>();
  e->SetBarcodeIdentifier("01");
  e->SetServiceType("234");
  e->SetMailerIdentifier("567094");
  e->SetZipCodeField("ZIP");
  e->SetAddressField("STREET");
  return e;
}

// A home folder of its own, so the settings file is the test's.
struct OwnHome {
  // The directory lives as long as the struct, so any settings file a test writes goes away with
  // it.
  QTemporaryDir dir;
  // The home folder is set with a trailing slash. The destructor clears it again so later tests do
  // not use a removed directory.
  OwnHome() { platform::setHomeFolder(dir.path().toStdString() + "/"); }
  ~OwnHome() { platform::setHomeFolder(""); }
  // Opens the settings file in this test's own home folder, the file where the dialog stores its
  // defaults and where readIntelligentMailDefaults finds them.
  data::Settings settings() const { return data::Settings(dir.path().toStdString() + "/QUILLV.ini"); }
};

// A record source that also reports a record number, for the serial source that uses one; kFields
// is the list of fields it offers.
struct NumberedRecord : RecordSource {
  std::map<std::string, std::string> values;
  long number = 1;
  bool isOpen() const override { return true; }
  const std::vector<DataField>& fields() const override { return kFields; }
  const std::vector<DataField> kFields = {
      {"ZIP", 'C', "Zip Code"}, {"STREET", 'C', "Street"}, {"CODES", 'C', "Codes"}, {"DOB", 'D', "Birth"}};
  // A name missing from values answers nullopt, so a field left out reads as absent rather than as
  // empty text.
  std::optional<std::string> fieldText(const std::string& name) const override {
    auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  // Every record reports the same number, which the test sets before placing an element.
  std::optional<long> recordNumber() const override { return number; }
};

}  // namespace

TEST(IntelligentMailElement, CodeOfTheCurrentRecord) {
  designtest::FakePanel panel;
  TGIntelligentMailBarCode* e = placed(panel);
  // In the expected values, ZIP 01234-5678 with street 1291 ELM ST routes as 01234567891: the nine
  // ZIP digits followed by 91, the last two digits of the house number.
  panel.record = {{"ZIP", "01234-5678"}, {"STREET", "1291 ELM ST"}, {"CODES", "987654321"}};

  // A counter steps per printed piece and starts again with the run.
  e->SetSerialSource(ImbSerialSource::Counter);
  e->SetSerialStart(41);
  // The record is read on RefreshData. Changes to the element's own settings show in RecordCode
  // without it, as the later checks do, but a changed record value needs another RefreshData.
  e->RefreshData();
  EXPECT_EQ(e->RecordCode().tracking, "01234567094000000041");
  EXPECT_EQ(e->RecordCode().routing, "01234567891");
  // Each Advance adds one, so 41 becomes 43 after two. ResetCount goes back to the start value of
  // 41.
  e->Advance();
  e->Advance();
  EXPECT_EQ(e->RecordCode().tracking, "01234567094000000043");
  e->ResetCount();
  EXPECT_EQ(e->RecordCode().tracking, "01234567094000000041");

  // A field's value, the record number (a panel without numbers has none).
  e->SetSerialSource(ImbSerialSource::Field);
  e->SetSerialField("CODES");
  e->RefreshData();
  EXPECT_EQ(e->RecordCode().tracking, "01234567094987654321");
  // Text with a hyphen is no serial number, so no tracking code is made and the problem names the
  // field. The limit is 9 digits because the mailer identifier has 6.
  panel.record["CODES"] = "12-34";
  e->RefreshData();
  EXPECT_EQ(e->RecordCode().tracking, "");
  EXPECT_EQ(e->RecordCode().problem, "Records whose field CODES holds no serial number of up to 9 digits.");
  // The FakePanel record gives no record number, so this source has nothing to number with.
  e->SetSerialSource(ImbSerialSource::RecordNumber);
  e->RefreshData();
  EXPECT_EQ(e->RecordCode().tracking, "");
  EXPECT_EQ(e->RecordCode().problem, "The records printed have no record numbers.");

  // A 9-digit mailer identifier leaves 6 digits for the serial number.
  e->SetSerialSource(ImbSerialSource::Counter);
  // With 9 mailer digits the code is 2 + 3 + 9 + 6 = 20 digits, so the serial number tops out at
  // 999999. The start value itself still fits.
  e->SetMailerIdentifier("912345678");
  e->SetSerialStart(999999);
  EXPECT_EQ(e->RecordCode().tracking, "01234912345678999999");
  // One step later the counter is 1000000, which is seven digits, and the code is refused rather
  // than cut short.
  e->Advance();
  EXPECT_EQ(e->RecordCode().problem, "The counter does not fit the serial number's 6 digits.");
  // Resetting puts the counter back at 999999, so the checks below still have a tracking code.
  e->ResetCount();

  // Routing: the asked form, or none when the ZIP code is not 5 or 9 digits.
  e->SetRoutingCode(ImbRouting::NineDigit);
  // NineDigit drops the two delivery-point digits that the default routing adds, as the check of
  // 01234567891 above shows.
  EXPECT_EQ(e->RecordCode().routing, "012345678");
  // Four digits is neither 5 nor 9, so the routing is empty while the tracking part stays as it
  // was.
  panel.record["ZIP"] = "0123";
  e->RefreshData();
  EXPECT_EQ(e->RecordCode().routing, "");
  EXPECT_EQ(e->RecordCode().tracking, "01234912345678999999") << "the tracking code still prints";

  // Wrong identifiers give no code at all.
  e->SetServiceType("2X4");
  EXPECT_EQ(e->RecordCode().tracking, "");
  EXPECT_EQ(e->RecordCode().problem, "The service type identifier must be 3 digits.");
}

TEST(IntelligentMailElement, PictureAndLayoutProperties) {
  // Sets 96 pixels per inch for this test, which fixes the element's picture size in pixels.
  AtPpi ppi(96);
  designtest::FakePanel panel;
  TGIntelligentMailBarCode* e = placed(panel);
  QImage img(600, 40, QImage::Format_RGB32);
  QPainter p(&img);
  // At scale 1 the picture is 283 by 14 pixels; scale 2 doubles both sides.
  e->Paint(p);
  EXPECT_EQ(e->BoundsRect().size(), QSize(283, 14));  // the printed size at 96 pixels per inch
  e->SetScale(2.0f);
  e->Paint(p);
  EXPECT_EQ(e->BoundsRect().size(), QSize(566, 28));
  p.end();
  e->SetScale(1.0f);

  e->SetSerialSource(ImbSerialSource::Field);
  e->SetSerialField("CODES");
  e->SetSerialStart(1000);
  e->SetRoutingCode(ImbRouting::FiveDigit);
  // ElementList writes every element of the zOrder the same way a layout file holds them.
  const std::string bytes = TGLabelObjectFiler::ElementList(panel.zOrder);
  // The needle contains zero bytes, so its length of 182 is passed as the third argument; without
  // it the search would end at the first zero. The properties must appear in exactly this order.
  EXPECT_NE(bytes.find("\x11" "BarcodeIdentifier" "\x06\x02" "01" "\x0B" "ServiceType" "\x06\x03" "234"
                       "\x10" "MailerIdentifier" "\x06\x06" "567094" "\x0C" "SerialSource" "\x07\x08" "imsField"
                       "\x0B" "SerialField" "\x06\x05" "CODES" "\x0B" "SerialStart" "\x03\xE8\x03"
                       "\x0C" "ZipCodeField" "\x06\x03" "ZIP" "\x0C" "AddressField" "\x06\x06" "STREET"
                       "\x0B" "RoutingCode" "\x07\x09" "imr5Digit" "\x00\x00",
                       0, 182),
            std::string::npos);
  EXPECT_EQ(bytes.find("HumanReadable"), std::string::npos) << "off is the default and not written";

  // Turning the human-readable line on makes that property get written, so the read-back below
  // covers it too.
  e->SetHumanReadable(true);
  // A separate element with no owner receives the stored properties one at a time.
  TGIntelligentMailBarCode copy(nullptr);
  LayoutReader reader(TGLabelObjectFiler::ElementList(panel.zOrder));
  const std::vector<StoredElement> stored = reader.readList();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].className, "TGIntelligentMailBarCode");
  // Every stored property must be accepted; a false return reports the property's name in the
  // failure.
  for (const StoredProperty& prop : stored[0].properties) ASSERT_TRUE(copy.ReadProperty(prop)) << prop.name;
  EXPECT_EQ(copy.BarcodeIdentifier(), "01");
  EXPECT_EQ(copy.ServiceType(), "234");
  EXPECT_EQ(copy.MailerIdentifier(), "567094");
  EXPECT_EQ(copy.SerialSource(), ImbSerialSource::Field);
  EXPECT_EQ(copy.SerialField(), "CODES");
  EXPECT_EQ(copy.SerialStart(), 1000);
  EXPECT_EQ(copy.RoutingCode(), ImbRouting::FiveDigit);
  EXPECT_TRUE(copy.HumanReadable());
  // A routing identifier that is not one of the known values throws LayoutError instead of
  // returning false.
  EXPECT_THROW(copy.ReadProperty({"RoutingCode", Identifier{"imr7Digit"}}), LayoutError);
}

TEST(IntelligentMailElement, PrintsTheRecordsBarsFromTheOrigin) {
  AtPpi ppi(96);
  designtest::FakePanel panel;
  panel.isPrinting = true;
  TGIntelligentMailBarCode* e = placed(panel);
  e->SetSerialSource(ImbSerialSource::Field);
  e->SetSerialField("CODES");
  // At 96 pixels per inch, 48 and 96 pixels are half an inch and one inch.
  e->SetBounds(48, 96, 283, 14);  // half an inch right, one inch down
  panel.size = QSize(384, 192);    // on a 4 x 2 inch label
  panel.record = {{"ZIP", "01234-5678"}, {"STREET", "1291 ELM ST"}, {"CODES", "987654321"}};
  e->RefreshData();
  // imbBars works out the expected bars on its own. It can return nothing, so the assertion guards
  // the dereference below.
  const auto expected = imbBars("01234567094987654321", "01234567891");
  ASSERT_TRUE(expected);
  const designtest::PrintedPage printed =
      designtest::printAndRender([&](print::Canvas& c) { e->PrintOn(c, 1.0, 1.0); }, 1000, QRect(1400, 1900, 3200, 300));
  ASSERT_TRUE(printed.printed);
  // Without pdftoppm no image can be made, so the test skips reading the bars instead of failing.
  if (printed.image.isNull()) GTEST_SKIP() << "pdftoppm is missing";
  // Maps page dots into the rendered window; anything darker than mid-grey counts as bar.
  auto dark = [&](int x, int y) { return qGray(printed.image.pixel(x - 1400, y - 1900)) < 128; };
  std::string read;
  // Row 2072 crosses the tracker part of every bar, so each light-to-dark step on that row is the
  // start of one bar.
  for (int x = 1401; x < 4600; ++x)
    if (dark(x, 2072) && !dark(x - 1, 2072)) {
      // Ten dots into the bar, rows 2010 and 2135 lie in the ascender and descender zones. Both
      // dark reads as a full bar, only the upper as an ascender, only the lower as a descender,
      // and neither as a tracker.
      const bool up = dark(x + 10, 2010), down = dark(x + 10, 2135);
      read.push_back(up && down ? 'F' : up ? 'A' : down ? 'D' : 'T');
    }
  // Comparing the letters checks the position and height of each bar against the expected code.
  EXPECT_EQ(read, imbLetters(*expected));
}

TEST(IntelligentMailElement, WrongValuesPrintNoBarsAndAreReportedOnce) {
  AtPpi ppi(96);
  // A real 4 by 2 inch panel at 96 pixels per inch holds both elements, so the run prints them as
  // it would print a page.
  ElementListPanel panel(QSize(384, 192));
  // owner deletes both elements when the test ends.
  QObject owner;
  auto* good = new TGIntelligentMailBarCode(&owner);
  auto* bad = new TGIntelligentMailBarCode(&owner);
  for (auto* e : {good, bad}) {
    e->SetPanel(&panel);
    panel.adopt(e);
    e->SetBarcodeIdentifier("00");
    e->SetServiceType("300");
    e->SetZipCodeField("ZIP");
  }
  good->SetMailerIdentifier("567094");
  // One letter where the identifier needs digits; only this element should be left out.
  bad->SetMailerIdentifier("56709A");  // as a hand-edited layout file may hold
  // bad sits 50 pixels down, so any bar it printed would reach below 50/96 inch. The fill check
  // below tells the two elements apart by that.
  bad->SetTop(50);
  print::PrintJob job;
  std::size_t fills = 0;
  job.onPrint = [&](print::Canvas& c) {
    // Three records in one run; for each one, every element refreshes, prints and advances in that
    // order.
    for (int record = 0; record < 3; ++record) {
      panel.setRecord({{"ZIP", "12345"}});
      const std::size_t before = c.notices().size();
      for (auto* e : panel.elements()) {
        e->RefreshData();
        e->PrintOn(c, 0, 0);
        e->Advance();
      }
      // The count reaches 1 on the first record and must stay 1, so the bad element reports once
      // per run, not once per record.
      EXPECT_EQ(c.notices().size(), 1u) << "said once, not per record (" << before << " before)";
    }
  };
  print::PageStream stream;
  ASSERT_TRUE(job.runToStream(stream));
  ASSERT_EQ(stream.pageCount(), 1);
  // Fill rectangles are in inches. Each one must end above 50/96 inch, which means it belongs to
  // the good element.
  for (const print::Op& op : stream.page(0).ops)
    if (const auto* f = std::get_if<print::op::Fills>(&op))
      for (const QRectF& r : f->r) {
        ++fills;
        EXPECT_LT(r.bottom(), 50.0 / 96) << "no bar of the element with the wrong identifier";
      }
  // 3 records times the 65 bars of one code: the good element prints for every record.
  EXPECT_EQ(fills, 3u * 65);
  // The run collects a single message, made of the barcode's name followed by the mailer
  // identifier rule.
  EXPECT_EQ(job.notices(), QStringList{"Intelligent Mail barcode not printed: The mailer identifier must be 6 digits, "
                                       "or 9 digits beginning with 9."});
}

TEST(IntelligentMailElement, DialogRefusesWrongIdentifiersAndKeepsTheDefaults) {
  OwnHome home;
  designtest::FakePanel panel;
  TGIntelligentMailBarCode* e = placed(panel);
  // Fields of several kinds: the memo field NOTES and the flagged FullName field must not be
  // offered as serial sources, while the number field COUNT must.
  panel.fields = {{"ZIP", 'C', "Zip Code"},
                  {"CODES", 'C', "Codes"},
                  {"NOTES", 'M', "Notes"},
                  {"FullName", 'C', "Full Name", 0, true, true},
                  {"COUNT", 'N', "Count"}};
  panel.record = {{"ZIP", "12345-6789"}, {"STREET", "123 MAIN ST"}};
  e->RefreshData();
  // ScriptedPrompts collects the messages the dialog shows, and ScopedPrompts sends them there for
  // this test only.
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scoped(prompts);

  // The cases run in order, with the accepted one last, so every refused case can check that the
  // element still holds 01.
  struct Entry {
    const char *id, *type, *mailer;
    const char* message;  // "" when accepted
  } entries[] = {
      {"0A", "300", "567094", "The barcode identifier must be 2 digits."},
      {"07", "300", "567094", "The second digit of the barcode identifier must be 0 to 4."},
      {"00", "30", "567094", "The service type identifier must be 3 digits."},
      {"00", "300", "5670", "The mailer identifier must be 6 digits, or 9 digits beginning with 9."},
      {"00", "300", "812345678", "A 9-digit mailer identifier must begin with 9."},
      {"04", "300", "912345678", ""},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.message);
    prompts.clear();
    QString preview, fields;
    // The modal handler stands in for the user: it fills in the form, accepts it and returns the
    // result. EditSettings then decides whether to take the values.
    platform::setModalHandler(TIntelligentMailForm::staticMetaObject.className(), [&](QDialog& d) {
      auto& form = static_cast<TIntelligentMailForm&>(d);
      EXPECT_EQ(form.windowTitle(), "Intelligent Mail Barcode");
      form.BarcodeIdentifier->setText(entry.id);
      form.ServiceType->setText(entry.type);
      form.MailerIdentifier->setText(entry.mailer);
      // Choosing NineDigit must update the preview at once, before the form is accepted.
      form.RoutingCode->setCurrentIndex(int(ImbRouting::NineDigit));
      preview = form.RoutingPreview->text();
      // Collects the combo's entries by their labels, each followed by a semicolon.
      for (int i = 0; i < form.SerialField->count(); ++i) fields += form.SerialField->itemText(i) + ";";
      form.accept();
      return form.result();
    });
    const bool ok = design::EditSettings(*e);
    // The handler is removed after each dialog so that none outlives the loop.
    platform::setModalHandler(TIntelligentMailForm::staticMetaObject.className(), nullptr);
    // This is ZIP 12345-6789 in nine-digit form: the preview follows the form's routing choice,
    // not the element's.
    EXPECT_EQ(preview, "This record prints ZIP+4: 123456789.");
    EXPECT_EQ(fields, "Zip Code;Codes;Count;") << "stored text and number fields only";
    // A message means a refusal: EditSettings returns false, exactly that message is shown, and
    // nothing is copied to the element.
    if (*entry.message) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(prompts.texts(), std::vector<std::string>{entry.message});
      EXPECT_EQ(e->BarcodeIdentifier(), "01") << "nothing taken from a refused dialog";
    } else {
      // Accepted: no prompt appears, and the form's identifier and routing are now on the element.
      EXPECT_TRUE(ok);
      EXPECT_TRUE(prompts.texts().empty());
      EXPECT_EQ(e->BarcodeIdentifier(), "04");
      EXPECT_EQ(e->RoutingCode(), ImbRouting::NineDigit);
    }
  }
  // The identifiers of the accepted dialog are stored as defaults in the test's own settings file.
  EXPECT_EQ(data::readIntelligentMailDefaults(home.settings()),
            (data::IntelligentMailDefaults{"04", "300", "912345678"}));

  // The preview names what the record prints, and says when its ZIP code gives no routing.
  const std::pair<const char*, const char*> previews[] = {
      {"12345-6789", "This record prints ZIP+4 and delivery point: 12345678923."},
      {"12345", "This record prints the 5-digit ZIP Code: 12345."},
      {"1234-5678", "This record prints no routing code: its ZIP Code is not 5 or 9 digits."},
  };
  // With ElevenDigit, ZIP 12345-6789 and street 123 MAIN ST give 12345678923, 12345 falls back to
  // five digits, and 1234-5678 has only 8 digits, so it gets no routing. Switching to None then
  // updates the preview.
  for (const auto& [zip, text] : previews) {
    panel.record["ZIP"] = zip;
    e->SetRoutingCode(ImbRouting::ElevenDigit);
    // A form built straight from the element shows its preview as soon as it is made.
    TIntelligentMailForm form(*e);
    EXPECT_EQ(form.RoutingPreview->text(), text) << zip;
    form.RoutingCode->setCurrentIndex(int(ImbRouting::None));
    EXPECT_EQ(form.RoutingPreview->text(), "The barcode prints no routing code.");
  }
  // A record whose serial number field holds no serial prints no barcode, and the preview says so.
  panel.record = {{"ZIP", "12345"}, {"CODES", "ABC"}};
  e->SetSerialSource(ImbSerialSource::Field);
  e->SetSerialField("CODES");
  TIntelligentMailForm form(*e);
  // The combo shows the field's label, Codes, not its name.
  EXPECT_EQ(form.SerialField->currentText(), "Codes");
  EXPECT_EQ(form.RoutingPreview->text(),
            "This record prints no barcode: its Codes holds no serial number of up to 6 digits.");
  // Setting -1 first makes index 0 a real change, so the preview is worked out again. Zip Code
  // holds 12345, five digits, which fits in six.
  panel.record["CODES"] = "42";
  form.SerialField->setCurrentIndex(-1);
  form.SerialField->setCurrentIndex(0);  // Zip Code: 12345 fits
  EXPECT_EQ(form.RoutingPreview->text(), "This record prints the 5-digit ZIP Code: 12345.");
  // With an empty serial field the combo selects nothing rather than its first entry.
  e->SetSerialField("");
  TIntelligentMailForm none(*e);
  EXPECT_EQ(none.SerialField->currentIndex(), -1) << "no field chosen until the user picks one";
}

// The code must lie on its label, its readable line too: one that does not
// prints no bars (they would land on the next label), and the run says so once.
TEST(IntelligentMailElement, ACodeOffItsLabelPrintsNoBars) {
  AtPpi ppi(96);
  ElementListPanel panel(QSize(384, 192));  // a 4 x 2 inch label
  QObject owner;
  struct Case {
    int left, top;
    bool readable, prints;
  } cases[] = {
      {12, 100, false, true},   // inside, an eighth of an inch clear
      {100, 100, false, true},  // 100 + 281 pixels of bars: still inside
      {110, 100, false, false}, // past the right edge
      {12, 178, false, true},   // the bars end at the bottom edge
      {12, 178, true, false},   // ... but the digits below them would not
      {-5, 100, false, false},
  };
  // Each case gets a fresh 283 by 14 pixel element whose bars are 281 pixels wide. At left 100 the
  // bars end at 381, inside 384; at 110 they end at 391, past the edge. Top 178 plus 14 meets the
  // bottom edge of 192 exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + (c.readable ? " readable" : ""));
    auto* e = new TGIntelligentMailBarCode(&owner);
    e->SetPanel(&panel);
    e->SetBarcodeIdentifier("00");
    e->SetServiceType("300");
    e->SetMailerIdentifier("567094");
    e->SetHumanReadable(c.readable);
    e->SetBounds(c.left, c.top, 283, 14);
    panel.setRecord({{"ZIP", "12345"}});
    e->RefreshData();
    // InsideLabel must agree with the expected printing result, which the red frame and the print
    // run below are also checked against.
    EXPECT_EQ(e->InsideLabel(), c.prints);
    // On screen a code that will not print is framed in red.
    QImage screen(420, 240, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
      QPainter painter(&screen);
      // The shift of 10 pixels keeps a frame at a negative left, as in the -5 case, on the image.
      painter.translate(10, 10);
      e->Paint(painter);
    }
    bool red = false;
    for (int y = 0; y < screen.height() && !red; ++y)
      for (int x = 0; x < screen.width() && !red; ++x) red = screen.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, !c.prints);
    print::PrintJob job;
    std::size_t bars = 0;
    // The code is printed twice, the second time 4 inches to the right as for the next label. A
    // code that prints gives 130 bars; one that does not still gives only one notice.
    job.onPrint = [&](print::Canvas& canvas) {
      e->PrintOn(canvas, 0, 0);
      e->PrintOn(canvas, 4, 0);
    };
    print::PageStream stream;
    ASSERT_TRUE(job.runToStream(stream));
    for (const print::Op& op : stream.page(0).ops)
      if (const auto* f = std::get_if<print::op::Fills>(&op)) bars += f->r.size();
    EXPECT_EQ(bars, c.prints ? 2u * 65 : 0u);
    EXPECT_EQ(job.notices(), c.prints ? QStringList{}
                                      : QStringList{"Intelligent Mail barcode not printed: it does not lie wholly "
                                                    "inside the label."});
    // Each case deletes its element before the next one, instead of leaving it to owner.
    delete e;
  }
}

// With its digits the element's box is as tall as what prints, so the
// designer keeps the line on the label; placing it keeps the sides clear,
// and cancelling the dialog that opens on placing takes the barcode away.
TEST(IntelligentMailElement, PlacingKeepsTheCodeAndItsDigitsOnTheLabel) {
  AtPpi at(96);
  OwnHome home;
  NumberedRecord record;
  record.values = {{"ZIP", "12345-6789"}, {"STREET", "9 ELM"}};
  record.number = 7;
  bool accept = true;
  // The dialog that opens on placing is filled with the record number as serial source and the
  // digits turned on. accept decides whether it is taken.
  platform::setModalHandler(TIntelligentMailForm::staticMetaObject.className(), [&](QDialog& d) {
    auto& form = static_cast<TIntelligentMailForm&>(d);
    form.BarcodeIdentifier->setText("00");
    form.ServiceType->setText("300");
    form.MailerIdentifier->setText("567094");
    form.SerialSource->setCurrentIndex(int(ImbSerialSource::RecordNumber));
    form.HumanReadable->setChecked(true);
    return int(accept ? QDialog::Accepted : QDialog::Rejected);
  });
  // The destructor clears the handler even when an ASSERT below ends the test early.
  struct Reset {
    ~Reset() { platform::setModalHandler(TIntelligentMailForm::staticMetaObject.className(), nullptr); }
  } reset;
  TGLabelPanel label;
  label.resize(384, 192);
  label.SetDataSet(&record);
  label.SetPanelState(TGLabelPanel::psIntelligentMailBarCode);
  // A zero-size rectangle in the bottom right corner. Placing moves the element so its bars end 12
  // pixels, an eighth of an inch, from the right edge and its box ends at the bottom.
  label.CreateElementInRect(QRect(300, 185, 0, 0));  // the bottom right corner
  ASSERT_EQ(label.elements().size(), 1u);
  auto* e = static_cast<TGIntelligentMailBarCode*>(label.elements()[0]);
  // The printed height is the full bar, the gap and the digit line, in inches times 96, rounded
  // up.
  const int printedHeight = int(std::ceil((kImbFullBar + kImbReadableGap + kImbReadableHeight) * 96));
  // With the digits on, the box takes the readable picture's height, which is at least what
  // prints. So a box placed at the bottom still keeps its digits on the label.
  EXPECT_EQ(e->Height(), TGIntelligentMailBarCode::ReadablePicture().height());
  EXPECT_GE(e->Height(), printedHeight);
  const int bars = int(std::lround(kImbCodeWidth * 96));  // the picture is 2 pixels wider than the bars
  EXPECT_EQ(e->Left() + bars, 384 - 12) << "an eighth of an inch clear of the right edge";
  EXPECT_EQ(e->Top() + e->Height(), 192);
  EXPECT_TRUE(e->InsideLabel());

  // On the narrowest label that takes it, an eighth of an inch clear on both sides.
  TGLabelPanel narrow;
  // A label exactly kImbLabelWidth inches wide is the narrowest one that takes the code. It leaves
  // 12 pixels on each side of the bars.
  narrow.resize(int(std::lround(kImbLabelWidth * 96)), 96);
  narrow.SetDataSet(&record);
  narrow.SetPanelState(TGLabelPanel::psIntelligentMailBarCode);
  narrow.CreateElementInRect(QRect(200, 40, 0, 0));
  ASSERT_EQ(narrow.elements().size(), 1u);
  EXPECT_EQ(narrow.elements()[0]->Left(), 12);
  EXPECT_EQ(narrow.elements()[0]->Left() + bars, narrow.width() - 12);

  // Placing again with the dialog rejected must add no element.
  accept = false;
  label.SetPanelState(TGLabelPanel::psIntelligentMailBarCode);
  label.CreateElementInRect(QRect(20, 20, 0, 0));
  EXPECT_EQ(label.elements().size(), 1u) << "cancelled: no second barcode";
}

TEST(IntelligentMailElement, LabelAndEnvelopePanelsCreateItWithTheDefaults) {
  AtPpi at(96);
  OwnHome home;
  data::Settings settings = home.settings();
  // The defaults are written before anything is placed; the dialog must open with them already
  // filled in.
  ASSERT_TRUE(data::writeIntelligentMailDefaults(settings, {"00", "040", "912345678"}));
  NumberedRecord record;
  record.values = {{"ZIP", "12345-6789"}, {"STREET", "9 ELM"}};
  // Record number 77 becomes serial 000077, since the 9-digit mailer identifier leaves 6 digits.
  // That makes the tracking code 00, 040, 912345678, 000077.
  record.number = 77;
  int shown = 0;
  // The answer runs for every form shown. shown counts them, so both panels can be seen to open
  // the dialog.
  designtest::Answer<TIntelligentMailForm> answer([&](TIntelligentMailForm& form) {
    ++shown;
    EXPECT_EQ(form.BarcodeIdentifier->text(), "00");
    EXPECT_EQ(form.ServiceType->text(), "040");
    EXPECT_EQ(form.MailerIdentifier->text(), "912345678");
    // Street 9 ELM gives the delivery point 09 after ZIP 12345-6789.
    EXPECT_EQ(form.RoutingPreview->text(), "This record prints ZIP+4 and delivery point: 12345678909.");
    form.SerialSource->setCurrentIndex(int(ImbSerialSource::RecordNumber));
  });
  // Checks shared by both panels: the class, the ZIP and STREET fields taken from the record, the
  // serial source set in the form, the resulting code, and a menu that ends in the settings entry.
  auto check = [&](TGGraphicControl* made) {
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->ClassName(), "TGIntelligentMailBarCode");
    auto* e = static_cast<TGIntelligentMailBarCode*>(made);
    EXPECT_EQ(e->ZipCodeField(), "ZIP");
    EXPECT_EQ(e->AddressField(), "STREET");
    EXPECT_EQ(e->SerialSource(), ImbSerialSource::RecordNumber);
    EXPECT_EQ(e->RecordCode().tracking, "00040912345678000077");
    EXPECT_EQ(e->RecordCode().routing, "12345678909");
    EXPECT_EQ(design::MenuOf(e)->actions().last()->text(), "Intelligent Mail Settings");
  };
  TGLabelPanel label;
  label.resize(400, 200);
  label.SetDataSet(&record);
  label.SetPanelState(TGLabelPanel::psIntelligentMailBarCode);
  label.CreateElementInRect(QRect(10, 150, 0, 0));
  ASSERT_EQ(label.elements().size(), 1u);
  check(label.elements()[0]);
  // Clicked at 10, the element is moved to 12 to keep the eighth of an inch clear.
  EXPECT_EQ(label.elements()[0]->Left(), 12);  // moved to leave an eighth of an inch clear

  // An envelope of 9.5 by 4.125 inches at 96 pixels per inch.
  TEnvelopePanel envelope;
  envelope.resize(912, 396);
  envelope.SetDataSet(&record);
  envelope.SetPanelState(TEnvelopePanel::psIntelligentMailBarCode);
  envelope.CreateElementInRect(QRect(500, 350, 0, 0));
  ASSERT_EQ(envelope.elements().size(), 1u);
  check(envelope.elements()[0]);
  EXPECT_EQ(shown, 2);
  // The registry builds an element from its class name with no owner; unique_ptr deletes it.
  const std::unique_ptr<TGGraphicControl> read(CreateRegisteredElement("TGIntelligentMailBarCode", nullptr));
  EXPECT_NE(read, nullptr) << "registered for the layout reader";
}
