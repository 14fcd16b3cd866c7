/*
 * Implements the POSTNET element. It keeps two field names and a code type, which WriteProperties
 * and ReadProperty store under the names in kTypeNames. RefreshData copies the ZIP code and street
 * of the panel's current record into zip_ and street_, and CodeDigits builds the code from them.
 * On screen, Paint shows the same fixed picture for every record. PrintOn prints the record's own
 * bars, converting the element's pixel position to inches.
 */
#include "postnet_element.h"

#include <QPainter>
#include <cmath>

#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"

namespace design {

namespace {
// Ordered as PostNetType, because both writing and reading index this table by the enum's integer
// value.
const char* const kTypeNames[] = {"pnbc5Digit", "pnbc9Digit", "pnbc11Digit"};
}

TGPostNetBarCode::TGPostNetBarCode(QObject* owner) : TGGraphicControl(owner) {
  // As wide as the widest code it prints, so that no bar lies outside it.
  const int ppi = PixelsPerInch();
  // At 96 pixels an inch the width is ceil(96 × 2.821) = ceil(270.8) = 271 and the height is
  // trunc(12.0) = 12.
  SetInitialSize(int(std::ceil(ppi * kPostNetCodeWidth)), int(std::trunc(ppi * 0.125)));
}

const QImage& TGPostNetBarCode::BarcodePicture() {
  // A fixed code drawn once: frame bars around the digits of 12345-6789 23,
  // at the printed pitch on a 96 pixels-per-inch screen, so that the picture
  // is as wide as the code prints.
  static const QImage picture = [] {
    // The digits 1 to 9 with 2 and 3 add up to 50, so the check digit is "0". Twelve digits make
    // the widest code, 62 bars.
    const std::vector<bool> bars = postNetBars("12345678923" "0");
    // Two palette entries, with index 0 white and index 1 black; fill(0) starts the picture blank.
    QImage img(int(std::ceil(kPostNetCodeWidth * 96)), 16, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    for (std::size_t i = 0; i < bars.size(); ++i) {
      // Bar i sits at round(i × 4.416); the last bar, i = 61, lands on x = 269, so its second
      // column, 270, is still inside a width of 271.
      const int x = int(std::lround(double(i) * kPostNetPitch * 96));
      // Tall bars cover rows 1 to 14 and short bars rows 9 to 14, so all of them end on the same
      // row, as in print.
      for (int y = bars[i] ? 1 : 9; y < 15; ++y) {
        img.setPixel(x, y, 1);
        if (x + 1 < img.width()) img.setPixel(x + 1, y, 1);
      }
    }
    return img;
  }();
  return picture;
}

std::string TGPostNetBarCode::CodeDigits() const { return postNetDigits(zip_, street_, type_); }

void TGPostNetBarCode::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  // Empty field names are left out, so reading them back keeps the default empty names.
  if (!zipField_.isEmpty()) w.string("ZipCodeField", platform::toFileText(zipField_));
  if (!addressField_.isEmpty()) w.string("AddressField", platform::toFileText(addressField_));
  w.identifier("BarCodeType", kTypeNames[int(type_)]);
}

bool TGPostNetBarCode::ReadProperty(const StoredProperty& p) {
  if (p.name == "ZipCodeField") zipField_ = platform::fromFileText(stringOf(p.value));
  else if (p.name == "AddressField") addressField_ = platform::fromFileText(stringOf(p.value));
  else if (p.name == "BarCodeType") type_ = PostNetType(enumOf(p.value, kTypeNames, 3));
  else {
    return TGGraphicControl::ReadProperty(p);
  }
  return true;
}

void TGPostNetBarCode::RefreshData() {
  // With no panel there is no record, and the last ZIP code and street stay as they were.
  if (!Panel()) return;
  street_ = Panel()->fieldText(platform::toFileText(addressField_)).value_or(std::string());
  zip_ = Panel()->fieldText(platform::toFileText(zipField_)).value_or(std::string());
  // The screen is redrawn only outside printing, so that refreshing each printed record does not
  // repaint the designer.
  if (!Panel()->printing()) Panel()->invalidate();
}

void TGPostNetBarCode::Paint(QPainter& painter) {
  PaintFixedPicture(painter, BarcodePicture());
}

void TGPostNetBarCode::PrintOn(print::Canvas& target, double originLeft, double originTop) {
  const double ppi = PixelsPerInch();
  // Left() and Top() are screen pixels; dividing by the screen's pixels per inch gives the inches
  // the canvas takes.
  printPostNet(target, originLeft + Left() / ppi, originTop + Top() / ppi, CodeDigits());
}

}  // namespace design
