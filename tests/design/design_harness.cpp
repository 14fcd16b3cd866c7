// A window to try the design panels by hand: a label panel with a few
// elements, the grid and a selection, and an envelope panel with its
// automation zones, each with a barcode. With OUTPUT.png it saves a picture
// of itself and quits (scripts/screenshot-design). Messages show in real
// message boxes; settings go to the home's QUILLV.ini ($QUILLVANE_HOME).
// usage: design_harness [OUTPUT.png]
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "design/element_menus.h"
#include "design/elements/address_label.h"
#include "design/elements/base_label.h"
#include "design/elements/imail_element.h"
#include "design/elements/postnet_element.h"
#include "design/elements/shape_elements.h"
#include "design/fonts.h"
#include "design/panel_kinds.h"
#include "platform/prompts.h"

namespace {

// Stands in for an open data set: fieldText answers from a fixed map of sample values, while
// fields() declares only LNAME.
struct SampleRecord : design::RecordSource {
  bool isOpen() const override { return true; }
  const std::vector<design::DataField>& fields() const override { return kFields; }
  const std::vector<design::DataField> kFields = {{"LNAME", 'C', "Last Name"}};
  std::optional<std::string> fieldText(const std::string& name) const override {
    // Built once on the first call and shared by every later lookup.
    static const std::map<std::string, std::string> r = {
        {"PREFIX", "Dr."}, {"FNAME", "Ann"}, {"MIDDLE", "B"}, {"LNAME", "Cole"}, {"TITLE", ""},
        {"ORG", "Cole Veterinary"}, {"STREET", "123 Main St"}, {"STREET2", ""}, {"CITY", "Boise"},
        {"STATE", "ID"}, {"ZIP", "83702-1234"}, {"COUNTRY", ""}, {"PHONE", ""}};
    auto it = r.find(name);
    // A name that is not in the map gives no value, unlike TITLE or STREET2, which give an empty
    // string.
    if (it == r.end()) return std::nullopt;
    return it->second;
  }
};

// Information boxes as the program shows them.
struct BoxPrompts : platform::Prompts {
  void info(const std::string& text) override {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Information"), QString::fromStdString(text));
  }
  void error(const std::string& text) override {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), QString::fromStdString(text));
  }
  // The third argument is not used; the answer is true only when the user picks Yes, so closing
  // the box counts as No.
  bool ask(const std::string& caption, const std::string& text, bool) override {
    return QMessageBox::question(QApplication::activeWindow(), QString::fromStdString(caption),
                                 QString::fromStdString(text)) == QMessageBox::Yes;
  }
  void beep() override { QApplication::beep(); }
};

// Places an Intelligent Mail barcode of fixed size whose ZIP and address come from the ZIP and
// STREET fields of the panel's data set, with fixed identifier values set before placing.
design::TGIntelligentMailBarCode* putImb(design::TGDataPanel& panel, QPoint at) {
  auto* e = new design::TGIntelligentMailBarCode(panel.Owner());
  design::BuildMenu(e);
  e->SetBarcodeIdentifier(QStringLiteral("00"));
  e->SetServiceType(QStringLiteral("300"));
  e->SetMailerIdentifier(QStringLiteral("567094"));
  e->SetZipCodeField(QStringLiteral("ZIP"));
  e->SetAddressField(QStringLiteral("STREET"));
  panel.PlaceNewElement(e, QRect(at, QSize(283, 14)));
  return e;
}

// Element must be constructible from the panel's owner; the menu is built before the element is
// placed, as in putImb.
template <class Element>
Element* put(design::TGDataPanel& panel, QRect r) {
  auto* e = new Element(panel.Owner());
  design::BuildMenu(e);
  panel.PlaceNewElement(e, r);
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  design::registerLayoutFonts();
  BoxPrompts prompts;
  platform::setPrompts(&prompts);
  SampleRecord record;
  QWidget window;
  window.setWindowTitle(QStringLiteral("Design panels"));
  auto* layout = new QVBoxLayout(&window);

  layout->addWidget(new QLabel(QStringLiteral("Label panel: grid, an address label, a selection")));
  auto* label = new design::TGLabelPanel(&window);
  label->setFixedSize(384, 144);  // a 4 x 1.5 inch label
  label->SetDataSet(&record);
  label->SetShowGrid(true);
  label->SetDrawOutline(true);
  // AutoSize right after the caption lets the title's bounds follow its text rather than the 142 x
  // 20 passed in.
  auto* title = put<design::TGPLabel>(*label, QRect(12, 8, 142, 20));
  title->SetCaption(QStringLiteral("Season's Greetings"));
  title->AutoSize();
  auto* address = put<design::TGDMultiLineAddressLabel>(*label, QRect(12, 36, 200, 60));
  auto* box = put<design::TGLabelShapes>(*label, QRect(260, 12, 100, 40));
  box->SetShape(design::ShapeType::RoundRect);
  auto* bar = put<design::TGPostNetBarCode>(*label, QRect(12, 100, 270, 16));
  bar->SetZipCodeField(QStringLiteral("ZIP"));
  bar->SetAddressField(QStringLiteral("STREET"));
  auto* imb = putImb(*label, QPoint(12, 124));
  // Fields are fetched before SizeToContents so the address block is sized to the record's lines,
  // not to an empty label.
  label->RefreshDataValues();
  address->SizeToContents();
  // Selecting both the address and the box leaves a two-element selection for the picture.
  label->select(address);
  label->select(box);
  layout->addWidget(label);

  layout->addWidget(new QLabel(QStringLiteral("Envelope panel: automation zones and unprintable margins")));
  auto* envelope = new design::TEnvelopePanel(&window);
  // At 96 dots per inch, like the label above: 912 / 9.5 = 96 and 396 / 4.125 = 96.
  envelope->setFixedSize(912, 396);  // a 9.5 x 4.125 inch envelope
  envelope->SetShape(design::LabelShape::Rectangle);
  envelope->SetDataSet(&record);
  envelope->ShowTemplate = envelope->ShowUnprintable = true;
  // 24 dots at 96 per inch are a quarter-inch unprintable margin on each side.
  envelope->MarginLeft = envelope->MarginTop = envelope->MarginRight = envelope->MarginBottom = 24;
  envelope->PageWidth = 912;
  envelope->PageHeight = 396;
  auto* to = put<design::TGDMultiLineAddressLabel>(*envelope, QRect(380, 180, 300, 80));
  putImb(*envelope, QPoint(540, 350));
  // Same order as the label: fetch the record's fields, then fit the address to them.
  envelope->RefreshDataValues();
  to->SizeToContents();
  layout->addWidget(envelope);
  window.show();
  // Where the label's Intelligent Mail barcode is on the screen, for scripts that click it.
  QTimer::singleShot(200, [&] {
    const QPoint centre = label->mapToGlobal(imb->BoundsRect().center());
    std::printf("imb-at %d %d\n", centre.x(), centre.y());
    std::fflush(stdout);
  });

  if (argc >= 2) {
    // Fires 100 ms after the position line; pending paint events are processed first so the grab
    // shows the drawn panels, and the application quits once the picture is saved.
    QTimer::singleShot(300, [&] {
      QApplication::processEvents();
      window.grab().save(QString::fromLocal8Bit(argv[1]));
      app.quit();
    });
  }
  return app.exec();
}
