/*
 * Gives the Intelligent Mail barcode element its stored properties, its record data, its code, its
 * screen picture and its printed bars. RefreshData copies the record's ZIP code, street line,
 * serial field text and record number from the panel into members. RecordCode checks the
 * identifiers, takes a serial number from the chosen source and adds the routing code. Paint and
 * PrintOn both go through RecordCode and imbBars, so the readable line on screen and the printed
 * bars come from the same code. Advance and ResetCount keep `printed_`, which the counter source
 * adds to its start.
 */
#include "imail_element.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "data/imail_settings.h"
#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"

namespace design {

namespace {

// Indexed by enum value in declared order; enumOf maps a name back with the counts 3 and 4, so
// each enumerator needs its name at the same position.
const char* const kSourceNames[] = {"imsField", "imsRecordNumber", "imsCounter"};
const char* const kRoutingNames[] = {"imrNone", "imr5Digit", "imr9Digit", "imr11Digit"};

// The code functions take std::string in the file's text encoding, not QString.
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
    // 283 pixels wide: bar 64 starts at 1 + round(64 × 96 / 22) = 280 and is two pixels wide,
    // which leaves column 282 blank. The 14 rows hold a full bar.
    QImage img(283, 14, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Index 0 of the colour table is white, so the image starts blank.
    img.fill(0);
    const auto bars = imbBars("01234567094987654321", "01234567891");
    // If the example cannot be encoded, 65 full bars still show the code's extent.
    const std::vector<ImbBar> shown = bars ? *bars : std::vector<ImbBar>(kImbBarCount, ImbBar::Full);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // The pitch is 96 / 22 ≈ 4.36 pixels, 22 bars an inch at 96 ppi. Bar 1 lands at 1 + 4 = 5.
      const int x = 1 + int(std::lround(i * 96.0 / 22));
      const bool up = shown[i] == ImbBar::Ascender || shown[i] == ImbBar::Full;
      const bool down = shown[i] == ImbBar::Descender || shown[i] == ImbBar::Full;
      // The tracker takes rows 5 to 8. An ascender starts at row 0, a descender runs down to row
      // 13, and a full bar does both.
      for (int y = up ? 0 : 5; y < (down ? 14 : 9); ++y) {
        img.setPixel(x, y, 1);
        img.setPixel(x + 1, y, 1);
      }
    }
    return img;
  }();
  return picture;
}

const QImage& TGIntelligentMailBarCode::ReadablePicture() {
  // The bars with room for their digits below, as printed: the element's
  // box then holds the line too, so the designer keeps it on the label.
  static const QImage picture = [] {
    // (0.145 + 0.03 + 0.13) × 96 = 29.28, which rounds up to 30 rows.
    const int height = int(std::ceil((kImbFullBar + kImbReadableGap + kImbReadableHeight) * 96));
    QImage img(BarcodePicture().width(), height, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    // Only the 14 bar rows are copied. The white rows below are room for the line that Paint
    // draws.
    for (int y = 0; y < BarcodePicture().height(); ++y)
      for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, BarcodePicture().pixelIndex(x, y));
    return img;
  }();
  return picture;
}

// Uses `zip_` and `street_` as the last RefreshData left them.
std::string TGIntelligentMailBarCode::RecordRouting() const { return routingCode(zip_, street_, routing_); }

std::string TGIntelligentMailBarCode::SerialFieldLabel() const {
  // The field as the user knows it ("Comment 1"), not its name in the file.
  if (Panel())
    for (const DataField& f : Panel()->dataFields())
      if (QString::fromStdString(f.name) == serialField_ && !f.label.isEmpty()) return fileText(f.label);
  return fileText(serialField_);
}

TGIntelligentMailBarCode::Code TGIntelligentMailBarCode::RecordCode() const {
  Code code;
  // The serial is left empty because trackingProblem checks only the identifier fields.
  ImbTracking t{fileText(barcodeId_), fileText(serviceType_), fileText(mailerId_), {}};
  code.problem = trackingProblem(t);
  if (!code.problem.empty()) return code;
  // 9 digits after a 6-digit mailer identifier, 6 after a 9-digit one.
  const int length = serialLength(t.mailerId);
  std::optional<std::string> serial;
  switch (serialSource_) {
    case ImbSerialSource::Field:
      // RefreshData fills `serialText_` only for the field source.
      serial = serialFrom(serialText_, length);
      if (!serial)
        code.problem = "Records whose field " + SerialFieldLabel() + " holds no serial number of up to " +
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
      // For example, start 1 with three Advance calls and a 6-digit mailer identifier gives
      // "000000004". A negative start gives no serial.
      if (serialStart_ >= 0) serial = serialFrom(std::to_string(long(serialStart_) + printed_), length);
      if (!serial) code.problem = "The counter does not fit the serial number's " + std::to_string(length) + " digits.";
      break;
  }
  // On failure `problem` is set and both codes stay empty.
  if (!serial) return code;
  t.serial = *serial;
  code.tracking = trackingCode(t);
  // "" when the record's ZIP code gives no routing. An empty routing code is still encoded.
  code.routing = RecordRouting();
  return code;
}

void TGIntelligentMailBarCode::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  // Empty texts are left out, so reading keeps the member's default. The source, start and routing
  // are always written, and HumanReadable only when true.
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
  // Lazy, so stringOf runs only for the string properties.
  auto text = [&] { return platform::fromFileText(stringOf(p.value)); };
  if (p.name == "BarcodeIdentifier") barcodeId_ = text();
  else if (p.name == "ServiceType") serviceType_ = text();
  else if (p.name == "MailerIdentifier") mailerId_ = text();
  else if (p.name == "SerialSource") serialSource_ = ImbSerialSource(enumOf(p.value, kSourceNames, 3));
  else if (p.name == "SerialField") serialField_ = text();
  else if (p.name == "SerialStart") serialStart_ = integerIn(p.value, 0, 999999999);
  else if (p.name == "ZipCodeField") zipField_ = text();
  else if (p.name == "AddressField") addressField_ = text();
  else if (p.name == "RoutingCode") routing_ = ImbRouting(enumOf(p.value, kRoutingNames, 4));
  else if (p.name == "HumanReadable") humanReadable_ = booleanOf(p.value);
  else {
    // Unknown names go to the base class, whose answer is returned.
    return TGGraphicControl::ReadProperty(p);
  }
  return true;
}

void TGIntelligentMailBarCode::RefreshData() {
  if (!Panel()) return;
  // A field the record lacks reads as "".
  auto field = [&](const QString& name) { return Panel()->fieldText(fileText(name)).value_or(std::string()); };
  street_ = field(addressField_);
  zip_ = field(zipField_);
  serialText_ = serialSource_ == ImbSerialSource::Field ? field(serialField_) : std::string();
  recordNumber_ = Panel()->recordNumber();
  // Only on screen: the repaint shows the new record's readable line.
  if (!Panel()->printing()) Panel()->invalidate();
}

void TGIntelligentMailBarCode::Paint(QPainter& painter) {
  // The bars are the same fixed picture for every record. Only the line below reflects the record.
  PaintFixedPicture(painter, humanReadable_ ? ReadablePicture() : BarcodePicture());
  if (humanReadable_) {
    // The digits the current record prints, or why it prints none.
    const Code code = RecordCode();
    // Requires that imbBars encodes the code too, the same test PrintOn makes, so the screen shows
    // digits only when bars would print.
    const bool prints = code.problem.empty() && imbBars(code.tracking, code.routing).has_value();
    const QString text = prints ? QString::fromLatin1(imbReadable(code.tracking, code.routing).c_str())
                                : QStringLiteral("No barcode for this record");
    painter.save();
    QFont font(QStringLiteral("Arial"));
    // 8 points is 8 / 72 × 96 ≈ 10.7 pixels, so 11 at 100 %. It is at least 1 pixel at small
    // zooms.
    font.setPixelSize(std::max(1, int(std::lround(8.0 / 72 * 96 * double(Scale())))));
    painter.setFont(font);
    painter.setPen(prints ? Qt::black : Qt::red);
    const QRect box = BoundsRect();
    // (0.145 + 0.03) × 96 = 16.8, so the text starts 17 pixels below the box top at 100 %.
    const int top = box.top() + int(std::lround((kImbFullBar + kImbReadableGap) * 96 * double(Scale())));
    painter.drawText(QRect(box.left() + 1, top, box.width() - 1, box.bottom() - top + 1),
                     Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
  }
  // Dragged (partly) off the label it will not print: a red frame says so now.
  if (!InsideLabel()) {
    painter.save();
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(BoundsRect().adjusted(0, 0, -1, -1));
    painter.restore();
  }
}

// Both measure at 100 %, where the code prints; the zoom changes neither.
void TGIntelligentMailBarCode::KeepInsideLabel() {
  if (!Panel()) return;
  const QSize area = Panel()->sheetSize();
  const double unit = PixelsPerInch();
  const int clear = int(std::lround(kImbSideClearance * unit));
  // The clearance counts from the bars, a little narrower than the picture.
  const QRect r = StoredBounds();
  const int bars = int(std::lround(kImbCodeWidth * unit));
  int left = std::max(r.left(), clear), top = std::max(r.top(), 0);
  // On a 300-pixel sheet at 96 ppi: 300 − 12 − 281 = 7 < 12. The right clearance is kept and the
  // left one shrinks to 7 pixels, because the label is narrower than the 3.18 inches the code
  // needs.
  if (left + bars > area.width() - clear) left = std::max(0, area.width() - clear - bars);
  // There is no vertical clearance, only the sheet, measured with the stored box height.
  if (top + r.height() > area.height()) top = std::max(0, area.height() - r.height());
  // Moves the element only when a coordinate changed.
  if (left != r.left() || top != r.top()) SetStoredBounds(QRect(QPoint(left, top), r.size()));
}

bool TGIntelligentMailBarCode::InsideLabel() const {
  if (!Panel()) return true;
  const QSize area = Panel()->sheetSize();
  // A panel with no size yet counts as inside.
  if (area.width() <= 0 || area.height() <= 0) return true;
  // A hundredth of an inch absorbs the rounding of pixel positions.
  const double unit = PixelsPerInch(), slack = 0.01;  // pixels an inch
  const double left = StoredBounds().left() / unit, top = StoredBounds().top() / unit;
  // Uses the printed heights, not the picture's pixel height.
  const double bottom = top + kImbFullBar + (humanReadable_ ? kImbReadableGap + kImbReadableHeight : 0);
  // The sides need no clearance here; only KeepInsideLabel applies it.
  return left >= -slack && top >= -slack && left + kImbCodeWidth <= area.width() / unit + slack &&
         bottom <= area.height() / unit + slack;
}

void TGIntelligentMailBarCode::PrintOn(print::Canvas& target, double originLeft, double originTop) {
  if (!InsideLabel()) {
    // Bars past the label's edge would land on the next label.
    target.notice(QStringLiteral("Intelligent Mail barcode not printed: it does not lie wholly inside the label."));
    return;
  }
  const Code code = RecordCode();
  std::optional<std::vector<ImbBar>> bars;
  // Encoding is tried only when RecordCode found no problem.
  if (code.problem.empty()) bars = imbBars(code.tracking, code.routing);
  if (!bars) {
    // Never a wrong code: no bars, and the run says why (once).
    target.notice(QStringLiteral("Intelligent Mail barcode not printed: ") +
                  QString::fromLatin1(code.problem.empty() ? "the code could not be encoded." : code.problem.c_str()));
    return;
  }
  const double ppi = PixelsPerInch();
  // Left and Top are pixels at the element's pixels per inch. The origin is already in inches.
  printImb(target, originLeft + Left() / ppi, originTop + Top() / ppi, *bars,
           humanReadable_ ? imbReadable(code.tracking, code.routing) : std::string());
}

void TGIntelligentMailBarCode::SettingsEdited() {
  // Not at the next paint: a taller box is kept on the label now.
  TakePictureSize((humanReadable_ ? ReadablePicture() : BarcodePicture()).size());
  KeepInsideLabel();
  data::Settings settings;
  // Stores the identifiers as the defaults that TakeDefaults gives new barcodes.
  data::writeIntelligentMailDefaults(settings, {fileText(barcodeId_), fileText(serviceType_), fileText(mailerId_)});
  // Re-reads the record so that the new field names and source take effect before the change is
  // announced.
  RefreshData();
  NotifyChanged();
}

}  // namespace design
