// Code 128 and QR code elements: the symbols libzint makes (held against the
// zint tool's own), what prints and where, per record from a field or the
// record's card, what cannot be encoded, the layout properties, and placing
// one with its dialog.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "answer_form.h"
#include "at_ppi.h"
#include "design/element_classes.h"
#include "design/element_style.h"
#include "design/elements/multiline_label.h"
#include "design/elements/symbol_element.h"
#include "design/forms/symbol_barcode_form.h"
#include "design/label_object_filer.h"
#include "design/layout_stream.h"
#include "design/panel_kinds.h"
#include "fake_panel.h"
#include "panel_events.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "printed_ops.h"

using namespace design;
using designtest::Answer;
using designtest::AtPpi;
using designtest::FakePanel;

namespace {

// The modules of a symbol as the zint tool dumps them, row by row ("" when the tool is missing).
std::vector<std::string> zintDump(int symbology, const std::string& text) {
  QProcess p;
  p.start("zint", {"--barcode=" + QString::number(symbology), "--dump", "-d", QString::fromStdString(text)});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  std::vector<std::string> rows;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    std::string bits;
    for (QChar c : line)
      if (c.isLetterOrNumber())
        for (int b = 3; b >= 0; --b) bits += ((QString(c).toInt(nullptr, 16) >> b) & 1) ? '1' : '0';
    rows.push_back(bits);
  }
  return rows;
}

std::vector<std::string> modulesOf(const SymbolModules& m) {
  std::vector<std::string> rows;
  for (int r = 0; r < m.rows; ++r) {
    std::string bits;
    for (int c = 0; c < m.columns; ++c) bits += m.at(r, c) ? '1' : '0';
    rows.push_back(bits);
  }
  return rows;
}

std::vector<QRectF> barsOf(const print::Page& page) {
  std::vector<QRectF> bars;
  for (const auto& f : designtest::opsOf<print::op::Fills>(page)) bars.insert(bars.end(), f.r.begin(), f.r.end());
  return bars;
}

}  // namespace

TEST(SymbolBarcode, TheSymbolsAreTheZintToolsOwn) {
  const struct {
    SymbolKind kind;
    int symbology;
    const char* text;
  } cases[] = {{SymbolKind::Code128, 20, "ASSET-0042"},
               {SymbolKind::Code128, 20, "Rec 17 / Boise"},
               {SymbolKind::QRCode, 58, "https://example.org/badge/17"}};
  for (const auto& c : cases) {
    const auto modules = encodeSymbol(c.kind, c.text);
    ASSERT_TRUE(modules) << c.text;
    if (c.kind == SymbolKind::QRCode) {
      EXPECT_EQ(modules->rows, modules->columns);
    }
    const auto dump = zintDump(c.symbology, c.text);
    if (dump.empty()) continue;  // no zint tool: the library's word alone
    ASSERT_EQ(dump.size(), std::size_t(modules->rows)) << c.text;
    const auto ours = modulesOf(*modules);
    for (std::size_t r = 0; r < dump.size(); ++r) EXPECT_EQ(dump[r].substr(0, ours[r].size()), ours[r]) << c.text;
  }
  std::string why;
  EXPECT_FALSE(encodeSymbol(SymbolKind::Code128, "\xce\xa9 Omega", &why));  // not Latin-1
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(encodeSymbol(SymbolKind::QRCode, "", &why));
}

TEST(SymbolBarcode, PrintsInItsBoxPerRecordAndSaysWhatItCannotCarry) {
  AtPpi at(96);
  FakePanel panel;
  panel.isPrinting = true;
  panel.fields = {{"LNAME", 'C', "Last Name"}};
  panel.record = {{"LNAME", "Cole      "}};
  auto* code = panel.place<TGCode128BarCode>();
  code->SetBounds(96, 96, 192, 48);  // 2 x 0.5 inch, an inch in
  code->SetSource(SymbolSource::Field);
  code->SetDataFieldName("LNAME");
  code->RefreshData();
  EXPECT_EQ(code->SymbolText(), "Cole");
  const print::Page page = designtest::printedOps([&](print::Canvas& c) { code->PrintOn(c, 0.5, 0.25); });
  const auto bars = barsOf(page);
  const auto modules = encodeSymbol(SymbolKind::Code128, "Cole");
  ASSERT_TRUE(modules);
  ASSERT_FALSE(bars.empty());
  const QRectF box(1.5, 1.25, 2, 0.5);
  const double module = 2.0 / (modules->columns + 20);
  for (const QRectF& b : bars) EXPECT_TRUE(box.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(b));
  EXPECT_NEAR(bars.front().left(), 1.5 + 10 * module, 1e-9) << "ten modules of quiet zone";
  // The text under the bars, centred in the box.
  const auto texts = designtest::opsOf<print::op::Text>(page);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Cole");

  // Another record, another symbol.
  panel.record = {{"LNAME", "Featherstone"}};
  code->RefreshData();
  EXPECT_NE(barsOf(designtest::printedOps([&](print::Canvas& c) { code->PrintOn(c, 0, 0); })).size(), 0u);
  EXPECT_EQ(code->SymbolText(), "Featherstone");

  // What the symbology cannot carry prints nothing, and the run says so.
  panel.record = {{"LNAME", "\xce\xa9"}};  // stored bytes that are no Latin-1 letter in UTF-8 terms
  code->SetSource(SymbolSource::Text);
  code->SetText(QString::fromUtf8("\xe2\x82\xac\xce\xa9"));
  print::PrintJob job;
  job.onPrint = [&](print::Canvas& c) { code->PrintOn(c, 0, 0); };
  print::PageStream stream;
  job.runToStream(stream);
  EXPECT_TRUE(barsOf(stream.page(0)).empty());
  ASSERT_EQ(job.notices().size(), 1);
  EXPECT_TRUE(job.notices()[0].startsWith("Code 128 barcode not printed: ")) << job.notices()[0].toStdString();

  // A QR code is square, at the box's top left inside its quiet zone, and may carry the record's card.
  SetRecordCardWriter([](const std::function<std::string(const char*)>& field) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + field("LNAME") + ";;;;\r\nEND:VCARD\r\n";
  });
  panel.record = {{"LNAME", "Cole"}};
  auto* qr = panel.place<TGQRCodeBarCode>();
  qr->SetBounds(0, 0, 96, 192);
  qr->SetSource(SymbolSource::VCard);
  qr->RefreshData();
  EXPECT_EQ(qr->SymbolText(), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cole;;;;\r\nEND:VCARD\r\n");
  const auto squares = barsOf(designtest::printedOps([&](print::Canvas& c) { qr->PrintOn(c, 0, 0); }));
  ASSERT_FALSE(squares.empty());
  double right = 0, bottom = 0;
  for (const QRectF& s : squares) {
    right = std::max(right, s.right());
    bottom = std::max(bottom, s.bottom());
    EXPECT_NEAR(s.height(), squares.front().height(), 1e-9);
  }
  EXPECT_LE(right, 1.0 + 1e-9);
  EXPECT_LE(bottom, 1.0 + 1e-9) << "square, as wide as the box";
  SetRecordCardWriter(nullptr);
}

TEST(SymbolBarcode, KeptWithTheLayoutAndPlacedWithItsDialog) {
  AtPpi at(96);
  RegisterElementClasses();
  FakePanel panel;
  auto* code = panel.place<TGCode128BarCode>();
  code->SetSource(SymbolSource::Field);
  code->SetDataFieldName("USER1");
  code->SetDataFieldDescript("Comment 1");
  code->SetHumanReadable(false);
  code->SetText("spare");
  QObject owner;
  FakePanel other;
  LayoutReader reader(TGLabelObjectFiler::ElementList({code}));
  const auto read = TGLabelObjectFiler::ReadElements(reader, &owner, other);
  ASSERT_EQ(read.size(), 1u);
  auto* back = dynamic_cast<TGCode128BarCode*>(read[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Source(), SymbolSource::Field);
  EXPECT_EQ(back->DataFieldName(), "USER1");
  EXPECT_EQ(back->DataFieldDescript(), "Comment 1");
  EXPECT_FALSE(back->HumanReadable());
  EXPECT_EQ(back->Text(), "spare");
  EXPECT_EQ(DescribeElement(*back), "the Code 128 barcode");

  // From the label panel's tool: the dialog's text is taken; a text it cannot carry is refused first.
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  TGLabelPanel label;
  label.resize(252, 96);
  label.SetPanelState(TGLabelPanel::psCode128BarCode);
  {
    Answer<TSymbolBarcodeForm> answer([](TSymbolBarcodeForm& f) {
      EXPECT_FALSE(f.RecordCard->isVisibleTo(&f)) << "a card is for QR codes";
      f.FixedText->setChecked(true);
      f.TextEdit->setText(QString::fromUtf8("\xce\xa9"));
      f.accept();
      EXPECT_NE(f.result(), QDialog::Accepted);
      f.TextEdit->setText("ASSET-0042");
      EXPECT_TRUE(f.Problem().isEmpty());
    });
    designtest::press(&label, {10, 10});
    designtest::release(&label, {10, 10});
  }
  ASSERT_EQ(label.elements().size(), 1u);
  auto* placed = dynamic_cast<TGCode128BarCode*>(label.elements()[0]);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Text(), "ASSET-0042");
  EXPECT_EQ(placed->BoundsRect(), QRect(10, 10, 190, 48)) << "a click gives the kind's own size";
  EXPECT_EQ(prompts.shown().size(), 1u);

  // Placed by the label's edge, it is moved onto the label.
  label.SetPanelState(TGLabelPanel::psQRCode);
  {
    Answer<TSymbolBarcodeForm> answer([](TSymbolBarcodeForm& f) { f.TextEdit->setText("https://example.org"); });
    designtest::press(&label, {200, 60});
    designtest::release(&label, {200, 60});
  }
  ASSERT_EQ(label.elements().size(), 2u);
  EXPECT_EQ(label.elements()[1]->BoundsRect(), QRect(252 - 96, 0, 96, 96));

  // Cancelled, nothing is placed.
  label.SetPanelState(TGLabelPanel::psQRCode);
  {
    Answer<TSymbolBarcodeForm> answer([](TSymbolBarcodeForm&) {}, QDialog::Rejected);
    designtest::press(&label, {120, 10});
    designtest::release(&label, {120, 10});
  }
  EXPECT_EQ(label.elements().size(), 2u);
  platform::setHomeFolder("");
}

// A Code 128 whose record needs modules narrower than a scanner reads
// (7.5 mil) in its box prints none, and the run counts the records and names
// the first; the text under the bars never reaches past the box.
TEST(SymbolBarcode, ACodeTooLongForItsBoxIsNotPrintedAndItsTextStaysInTheBox) {
  AtPpi at(96);
  FakePanel panel;
  panel.isPrinting = true;
  panel.size = QSize(400, 200);
  panel.fields = {{"TAG", 'C', "Asset tag"}};
  auto* code = panel.place<TGCode128BarCode>();
  code->SetSource(SymbolSource::Field);
  code->SetDataFieldName("TAG");

  const struct {
    const char* tag;
    double boxInches;
    bool prints;
  } cases[] = {
      {"ASSET-0042", 2.0, true},
      {"ASSET-2026-000123-BOISE-IDAHO-WAREHOUSE-7", 2.0, false},  // 0.004 in modules
      {"1234567890123456789012345678", 1.6, true},                 // fits the bars; its text at 8 pt does not
      {"1234567890123456789012345678901234567890", 1.6, false},
  };
  for (const auto& c : cases) {
    panel.record = {{"TAG", c.tag}};
    code->SetBounds(0, 0, int(std::lround(96 * c.boxInches)), 48);
    code->RefreshData();
    const print::Page page = designtest::printedOps([&](print::Canvas& canvas) { code->PrintOn(canvas, 0, 0); });
    const auto bars = barsOf(page);
    EXPECT_EQ(!bars.empty(), c.prints) << c.tag;
    if (!c.prints) continue;
    const auto modules = encodeSymbol(SymbolKind::Code128, c.tag);
    ASSERT_TRUE(modules);
    EXPECT_GE(c.boxInches / (modules->columns + 20), kSmallestModuleInches) << c.tag;
    // The text line: no wider than the box, whole or ending in an ellipsis.
    const auto texts = designtest::opsOf<print::op::Text>(page);
    const auto fonts = designtest::opsOf<print::op::Font>(page);
    ASSERT_EQ(texts.size(), 1u) << c.tag;
    ASSERT_FALSE(fonts.empty());
    const double width = print::measureTextWidth(fonts.back().font, texts[0].text);
    EXPECT_GE(texts[0].baseline.x(), -1e-6) << c.tag;
    EXPECT_LE(texts[0].baseline.x() + width, c.boxInches + 1e-6) << c.tag;
    EXPECT_TRUE(texts[0].text == QString::fromLatin1(c.tag) || texts[0].text.endsWith("...")) << c.tag;
  }

  // A run: three records, two of them too long (one in two copies), counted once each.
  code->SetBounds(0, 0, 192, 48);
  code->ResetCount();
  print::PrintJob job;
  job.onPrint = [&](print::Canvas& canvas) {
    const struct {
      long recno;
      const char* tag;
    } run[] = {{3, "ASSET-0042"}, {5, "ASSET-2026-000123-BOISE-IDAHO-WAREHOUSE-7"},
               {5, "ASSET-2026-000123-BOISE-IDAHO-WAREHOUSE-7"}, {9, "ASSET-2026-000124-BOISE-IDAHO-WAREHOUSE-7"}};
    for (const auto& r : run) {
      panel.recno = r.recno;
      panel.record = {{"TAG", r.tag}};
      code->RefreshData();
      code->PrintOn(canvas, 0, 0);
    }
  };
  print::PageStream stream;
  ASSERT_TRUE(job.runToStream(stream));
  EXPECT_EQ(job.notices(),
            QStringList{"Code 128 barcode not printed for 2 records (the first is record 5): the code is too long for "
                        "the barcode's box (its bars would be narrower than 0.0075 in, too thin to scan)."});
}

// Records that give a symbol nothing to carry (an empty field) get none, and
// the run says how many and names the first, as other notices do; each
// reason is counted apart, and copies of a record count once.
TEST(SymbolBarcode, RecordsWithNothingToEncodeAreCountedAndTheFirstNamed) {
  AtPpi at(96);
  FakePanel panel;
  panel.isPrinting = true;
  panel.size = QSize(400, 200);
  panel.fields = {{"TAG", 'C', "Asset tag"}};
  auto* code = panel.place<TGCode128BarCode>();
  code->SetSource(SymbolSource::Field);
  code->SetDataFieldName("TAG");
  code->SetBounds(0, 0, 192, 48);
  code->ResetCount();
  print::PrintJob job;
  job.onPrint = [&](print::Canvas& canvas) {
    const struct {
      long recno;
      const char* lname;
      const char* tag;
    } run[] = {{2, "Cole", "ASSET-0042"},
               {4, "Featherstonehaugh  ", ""},
               {4, "Featherstonehaugh  ", ""},
               {6, "Tremblay", "ASSET-2026-000123-BOISE-IDAHO-WAREHOUSE-7"},
               {7, "Wojciechowski", "   "}};
    for (const auto& r : run) {
      panel.recno = r.recno;
      panel.record = {{"TAG", r.tag}, {"LNAME", r.lname}};
      code->RefreshData();
      code->PrintOn(canvas, 0, 0);
    }
  };
  print::PageStream stream;
  ASSERT_TRUE(job.runToStream(stream));
  EXPECT_EQ(job.notices(),
            (QStringList{"Code 128 barcode not printed for 2 records (the first is record 4 (Featherstonehaugh)): there "
                         "is nothing to encode.",
                         "Code 128 barcode not printed for record 6 (Tremblay): the code is too long for the barcode's "
                         "box (its bars would be narrower than 0.0075 in, too thin to scan)."}))
      << job.notices().join('\n').toStdString();
}

// The designer draws the symbol the print makes: the same modules where the
// print puts them, and no bars for a record whose code does not print.
TEST(SymbolBarcode, TheDesignerDrawsTheSymbolThatPrints) {
  AtPpi at(96);
  FakePanel panel;
  panel.size = QSize(800, 200);
  panel.fields = {{"TAG", 'C', "Asset tag"}};
  auto* code = panel.place<TGCode128BarCode>();
  code->SetSource(SymbolSource::Field);
  code->SetDataFieldName("TAG");
  code->SetHumanReadable(false);
  const QRect box(10, 10, 600, 60);
  code->SetBounds(box.left(), box.top(), box.width(), box.height());
  auto painted = [&] {
    QImage image(panel.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    code->Paint(painter);
    return image;
  };

  panel.record = {{"TAG", "Rec 17 / Boise"}};
  code->RefreshData();
  const auto bars = barsOf(designtest::printedOps([&](print::Canvas& c) { code->PrintOn(c, 0, 0); }));
  ASSERT_FALSE(bars.empty());
  const QImage image = painted();
  // Every module the print makes, dark or light, at its middle on the screen.
  const auto modules = encodeSymbol(SymbolKind::Code128, "Rec 17 / Boise");
  ASSERT_TRUE(modules);
  const double left = box.left() / 96.0, module = (bars.front().left() - left) / 10;  // ten modules of quiet zone
  const int y = box.top() + box.height() / 2;
  for (int c = 0; c < modules->columns; ++c) {
    const double x = (left + (10 + c + 0.5) * module) * 96;  // inches to pixels
    const bool dark = qGray(image.pixel(int(std::floor(x)), y)) < 128;
    EXPECT_EQ(dark, modules->at(0, c)) << "module " << c;
  }

  // A code too long for the box: no bars on paper, none on the screen.
  code->SetBounds(box.left(), box.top(), 200, box.height());
  panel.record = {{"TAG", "ASSET-2026-000123-BOISE-IDAHO-WAREHOUSE-7"}};
  code->RefreshData();
  EXPECT_TRUE(barsOf(designtest::printedOps([&](print::Canvas& c) { code->PrintOn(c, 0, 0); })).empty());
  const QImage none = painted();
  int black = 0;
  for (int x = box.left() + 2; x < box.left() + 198; ++x)
    if (none.pixel(x, y) == qRgb(0, 0, 0)) ++black;
  EXPECT_EQ(black, 0) << "the screen shows why there is no code, not bars";
}

// Elements stack on the screen as on paper: a symbol laid over text leaves
// the text showing between its modules, as the print (which draws only the
// dark modules) does.
TEST(SymbolBarcode, TheDesignerStacksASymbolOverTextAsThePrintDoes) {
  AtPpi at(96);
  FakePanel panel;
  panel.size = QSize(300, 150);
  auto* text = panel.place<TGMultiLineLabel>();
  ElementFont big = ElementFont::of(QStringLiteral("Arial"), 20);
  text->SetFont(big);
  text->SetItems({QStringLiteral("Boulevard"), QStringLiteral("Boulevard")});
  text->SetBounds(10, 10, 280, 100);
  auto* qr = panel.place<TGQRCodeBarCode>();
  qr->SetText(QStringLiteral("https://example.org/asset/42"));
  qr->SetBounds(40, 5, 96, 96);
  auto painted = [&](bool withSymbol) {
    QImage image(panel.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    text->Paint(painter);
    if (withSymbol) qr->Paint(painter);
    return image;
  };
  const QImage alone = painted(false), stacked = painted(true);
  int under = 0, hidden = 0;
  for (int y = 5; y < 101; ++y)
    for (int x = 40; x < 136; ++x) {
      if (qGray(alone.pixel(x, y)) >= 128) continue;
      ++under;
      if (qGray(stacked.pixel(x, y)) >= 128) ++hidden;
    }
  ASSERT_GT(under, 0) << "the text runs under the symbol";
  EXPECT_EQ(hidden, 0) << "the symbol hides no text the print shows";
}
