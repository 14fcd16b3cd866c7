#include "imail_element.h"

#include <QMenu>
#include <QPainter>
#include <cmath>

#include "data/imail_settings.h"
#include "design/forms/intelligent_mail_form.h"
#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "platform/modal.h"

namespace design {

namespace {

const char* const kSourceNames[] = {"imsField", "imsRecordNumber", "imsCounter"};
const char* const kRoutingNames[] = {"imrNone", "imr5Digit", "imr9Digit", "imr11Digit"};

std::string fileText(const QString& s) { return platform::toFileText(s); }

}  // namespace

TGIntelligentMailBarCode::TGIntelligentMailBarCode(QObject* owner) : TGGraphicControl(owner) {
  SetInitialSize(BarcodePicture().width(), BarcodePicture().height());
}

void TGIntelligentMailBarCode::TakeDefaults(const data::IntelligentMailDefaults& d) {
  barcodeId_ = platform::fromFileText(d.barcodeId);
  serviceType_ = platform::fromFileText(d.serviceType);
  mailerId_ = platform::fromFileText(d.mailerId);
}

const QImage& TGIntelligentMailBarCode::BarcodePicture() {
  // A fixed code drawn once, the postal publication's example with a full
  // routing code, at the printed size on a 96 pixels-per-inch screen.
  static const QImage picture = [] {
    QImage img(283, 14, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    const auto bars = imbBars("01234567094987654321", "01234567891");
    const std::vector<ImbBar> shown = bars ? *bars : std::vector<ImbBar>(kImbBarCount, ImbBar::Full);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const int x = 1 + int(std::lround(i * 96.0 / 22));
      const bool up = shown[i] == ImbBar::Ascender || shown[i] == ImbBar::Full;
      const bool down = shown[i] == ImbBar::Descender || shown[i] == ImbBar::Full;
      for (int y = up ? 0 : 5; y < (down ? 14 : 9); ++y) {
        img.setPixel(x, y, 1);
        img.setPixel(x + 1, y, 1);
      }
    }
    return img;
  }();
  return picture;
}

std::string TGIntelligentMailBarCode::RecordRouting() const { return routingCode(zip_, street_, routing_); }

TGIntelligentMailBarCode::Code TGIntelligentMailBarCode::RecordCode() const {
  Code code;
  ImbTracking t{fileText(barcodeId_), fileText(serviceType_), fileText(mailerId_), {}};
  code.problem = trackingProblem(t);
  if (!code.problem.empty()) return code;
  const int length = serialLength(t.mailerId);
  std::optional<std::string> serial;
  switch (serialSource_) {
    case ImbSerialSource::Field:
      serial = serialFrom(serialText_, length);
      if (!serial)
        code.problem = "Records whose field " + fileText(serialField_) + " holds no serial number of up to " +
                       std::to_string(length) + " digits.";
      break;
    case ImbSerialSource::RecordNumber:
      if (!recordNumber_) {
        code.problem = "The records printed have no record numbers.";
        break;
      }
      serial = serialFrom(std::to_string(*recordNumber_), length);
      if (!serial) code.problem = "A record number does not fit the serial number's " + std::to_string(length) + " digits.";
      break;
    case ImbSerialSource::Counter:
      if (serialStart_ >= 0) serial = serialFrom(std::to_string(long(serialStart_) + printed_), length);
      if (!serial) code.problem = "The counter does not fit the serial number's " + std::to_string(length) + " digits.";
      break;
  }
  if (!serial) return code;
  t.serial = *serial;
  code.tracking = trackingCode(t);
  code.routing = RecordRouting();
  return code;
}

void TGIntelligentMailBarCode::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  if (!barcodeId_.isEmpty()) w.string("BarcodeIdentifier", fileText(barcodeId_));
  if (!serviceType_.isEmpty()) w.string("ServiceType", fileText(serviceType_));
  if (!mailerId_.isEmpty()) w.string("MailerIdentifier", fileText(mailerId_));
  w.identifier("SerialSource", kSourceNames[int(serialSource_)]);
  if (!serialField_.isEmpty()) w.string("SerialField", fileText(serialField_));
  w.integer("SerialStart", serialStart_);
  if (!zipField_.isEmpty()) w.string("ZipCodeField", fileText(zipField_));
  if (!addressField_.isEmpty()) w.string("AddressField", fileText(addressField_));
  w.identifier("RoutingCode", kRoutingNames[int(routing_)]);
  if (humanReadable_) w.boolean("HumanReadable", true);
}

bool TGIntelligentMailBarCode::ReadProperty(const StoredProperty& p) {
  auto text = [&] { return platform::fromFileText(stringOf(p.value)); };
  if (p.name == "BarcodeIdentifier") barcodeId_ = text();
  else if (p.name == "ServiceType") serviceType_ = text();
  else if (p.name == "MailerIdentifier") mailerId_ = text();
  else if (p.name == "SerialSource") serialSource_ = ImbSerialSource(enumOf(p.value, kSourceNames, 3));
  else if (p.name == "SerialField") serialField_ = text();
  else if (p.name == "SerialStart") serialStart_ = integerOf(p.value);
  else if (p.name == "ZipCodeField") zipField_ = text();
  else if (p.name == "AddressField") addressField_ = text();
  else if (p.name == "RoutingCode") routing_ = ImbRouting(enumOf(p.value, kRoutingNames, 4));
  else if (p.name == "HumanReadable") humanReadable_ = booleanOf(p.value);
  else {
    return TGGraphicControl::ReadProperty(p);
  }
  return true;
}

void TGIntelligentMailBarCode::BuildMenu() {
  TGGraphicControl::BuildMenu();
  Menu()->addSeparator();
  Menu()->addAction(QStringLiteral("Intelligent Mail Settings"), this, [this] { EditSettings(); });
}

void TGIntelligentMailBarCode::RefreshData() {
  if (!Panel()) return;
  auto field = [&](const QString& name) { return Panel()->fieldText(fileText(name)).value_or(std::string()); };
  street_ = field(addressField_);
  zip_ = field(zipField_);
  serialText_ = serialSource_ == ImbSerialSource::Field ? field(serialField_) : std::string();
  recordNumber_ = Panel()->recordNumber();
  if (!Panel()->printing()) Panel()->invalidate();
}

void TGIntelligentMailBarCode::Paint(QPainter& painter) {
  PaintFixedPicture(painter, BarcodePicture());
}

void TGIntelligentMailBarCode::PrintOn(print::Canvas& target, double originLeft, double originTop) {
  const Code code = RecordCode();
  std::optional<std::vector<ImbBar>> bars;
  if (code.problem.empty()) bars = imbBars(code.tracking, code.routing);
  if (!bars) {
    // Never a wrong code: no bars, and the run says why (once).
    target.notice(QStringLiteral("Intelligent Mail barcode not printed: ") +
                  QString::fromLatin1(code.problem.empty() ? "the code could not be encoded." : code.problem.c_str()));
    return;
  }
  const double ppi = PixelsPerInch();
  printImb(target, originLeft + Left() / ppi, originTop + Top() / ppi, *bars,
           humanReadable_ ? imbReadable(code.tracking, code.routing) : std::string());
}

bool TGIntelligentMailBarCode::EditSettings() {
  TIntelligentMailForm form(*this);
  if (platform::runModal(form) != QDialog::Accepted) return false;
  form.ApplyTo(*this);
  data::Settings settings;
  data::writeIntelligentMailDefaults(settings, {fileText(barcodeId_), fileText(serviceType_), fileText(mailerId_)});
  RefreshData();
  NotifyChanged();
  return true;
}

}  // namespace design
