/*
 * Turns the parts of an Intelligent Mail barcode into bars and prints them. The *Problem functions
 * check the tracking parts and return a message, or an empty string when a part passes.
 * trackingCode joins the parts into the 20-digit tracking code, serialFrom pads a serial number,
 * and routingCode builds a routing code of 0, 5, 9 or 11 digits from a ZIP code and a street.
 * imbBars has the zint library encode tracking and routing, then reads one bar per column pair
 * from the symbol's three rows. printImb draws those bars as rectangles in inches, with the spaced
 * text from imbReadable beneath them.
 */
#include "imail_code.h"

#include <zint.h>

#include <cstring>
#include <memory>

#include "design/elements/postnet_code.h"

namespace design {

namespace {

bool allDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string trimmed(const std::string& s) {
  // Only spaces are removed; text made only of spaces gives an empty string.
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The ZIP code's digits when the text is a ZIP code (12345, 123456789,
// 12345-6789 or 12345 6789); "" otherwise.
std::string zipDigits(const std::string& zip) {
  std::string z = trimmed(zip);
  // A ten-character ZIP with a hyphen or space at index 5, such as 12345-6789, loses the separator
  // and becomes 123456789.
  if (z.size() == 10 && (z[5] == '-' || z[5] == ' ')) z.erase(5, 1);
  if ((z.size() == 5 || z.size() == 9) && allDigits(z)) return z;
  return {};
}

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool moduleSet(const zint_symbol& s, int row, int column) {
  // Each row packs eight modules per byte, so column 13 is bit 5 of byte 1.
  return (s.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

}  // namespace

std::string barcodeIdProblem(const std::string& id) {
  if (id.size() != 2 || !allDigits(id)) return "The barcode identifier must be 2 digits.";
  // The check above has already made both characters digits, so this limits the second one to 0
  // through 4.
  if (id[1] > '4') return "The second digit of the barcode identifier must be 0 to 4.";
  return {};
}

std::string serviceTypeProblem(const std::string& type) {
  if (type.size() != 3 || !allDigits(type)) return "The service type identifier must be 3 digits.";
  return {};
}

std::string mailerIdProblem(const std::string& mailerId) {
  if (!allDigits(mailerId) || (mailerId.size() != 6 && mailerId.size() != 9))
    return "The mailer identifier must be 6 digits, or 9 digits beginning with 9.";
  if (mailerId.size() == 9 && mailerId[0] != '9') return "A 9-digit mailer identifier must begin with 9.";
  if (mailerId.size() == 6 && mailerId[0] == '9') return "A 6-digit mailer identifier cannot begin with 9.";
  return {};
}

// The mailer identifier and the serial share 15 digits: a 9-digit mailer leaves 6 for the serial,
// and a 6-digit one leaves 9.
int serialLength(const std::string& mailerId) { return mailerId.size() == 9 ? 6 : 9; }

std::string trackingProblem(const ImbTracking& t) {
  // The first problem found, in this order, is the one returned.
  for (const std::string& p : {barcodeIdProblem(t.barcodeId), serviceTypeProblem(t.serviceType),
                                mailerIdProblem(t.mailerId)})
    if (!p.empty()) return p;
  return {};
}

std::string trackingCode(const ImbTracking& t) {
  if (!trackingProblem(t).empty()) return {};
  // Any failed check gives an empty code; a valid code has 2 + 3 + 15 = 20 digits.
  if (int(t.serial.size()) != serialLength(t.mailerId) || !allDigits(t.serial)) return {};
  return t.barcodeId + t.serviceType + t.mailerId + t.serial;
}

std::optional<std::string> serialFrom(const std::string& text, int length) {
  const std::string digits = trimmed(text);
  if (digits.empty() || !allDigits(digits)) return std::nullopt;
  // Leading zeros are dropped before the length check and then put back. With length 6, "  0042"
  // gives "000042" and "1234567" gives nothing, while a string of zeros alone becomes six zeros.
  const auto nonZero = digits.find_first_not_of('0');
  const std::string significant = nonZero == std::string::npos ? std::string() : digits.substr(nonZero);
  if (int(significant.size()) > length) return std::nullopt;
  return std::string(length - significant.size(), '0') + significant;
}

std::string routingCode(const std::string& zip, const std::string& street, ImbRouting form) {
  if (form == ImbRouting::None) return {};
  const std::string z = zipDigits(zip);
  if (z.empty()) return {};
  // A 5-digit ZIP gives 5 digits whatever longer form was asked for. The eleven-digit form appends
  // deliveryPoint's digits for the street to the 9-digit ZIP.
  if (form == ImbRouting::FiveDigit || z.size() == 5) return z.substr(0, 5);
  if (form == ImbRouting::NineDigit) return z;
  return z + deliveryPoint(street);
}

ImbRouting routingFormOf(const std::string& routing) {
  // The form follows the length alone; any other length, 0 included, gives None.
  switch (routing.size()) {
    case 5: return ImbRouting::FiveDigit;
    case 9: return ImbRouting::NineDigit;
    case 11: return ImbRouting::ElevenDigit;
    default: return ImbRouting::None;
  }
}

std::optional<std::vector<ImbBar>> imbBars(const std::string& tracking, const std::string& routing) {
  if (tracking.size() != 20 || !allDigits(tracking) || !allDigits(routing)) return std::nullopt;
  if (routing.size() != 0 && routing.size() != 5 && routing.size() != 9 && routing.size() != 11) return std::nullopt;
  // A routing code, when present, follows the tracking code after a hyphen in the data passed to
  // the library.
  if (tracking[1] > '4') return std::nullopt;  // the library does not check the identifier's second digit
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return std::nullopt;
  symbol->symbology = BARCODE_USPS_IMAIL;
  const std::string data = routing.empty() ? tracking : tracking + "-" + routing;
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) >= ZINT_ERROR)
    return std::nullopt;
  // Three rows (ascenders, tracker, descenders); a bar in every other column.
  if (symbol->rows != 3 || symbol->width != 2 * kImbBarCount - 1) return std::nullopt;
  std::vector<ImbBar> bars;
  bars.reserve(kImbBarCount);
  // Even columns hold the bars and odd ones the gaps. Row 0 set means the bar reaches up and row 2
  // set means it reaches down; both make a full bar, and neither leaves only the tracker.
  for (int column = 0; column < symbol->width; column += 2) {
    const bool up = moduleSet(*symbol, 0, column), down = moduleSet(*symbol, 2, column);
    bars.push_back(up && down ? ImbBar::Full : up ? ImbBar::Ascender : down ? ImbBar::Descender : ImbBar::Tracker);
  }
  return bars;
}

std::string imbLetters(const std::vector<ImbBar>& bars) {
  std::string out;
  // Each bar's enum value picks its letter from the four-letter string.
  for (ImbBar b : bars) out.push_back("TADF"[int(b)]);
  return out;
}

std::string imbReadable(const std::string& tracking, const std::string& routing) {
  if (tracking.size() != 20) return {};
  // The sixth digit sets the mailer's length, as in mailerIdProblem. A 9 splits the code into
  // groups of 2, 3, 9 and 6 digits; any other digit splits it into 2, 3, 6 and 9.
  const std::size_t mailer = tracking[5] == '9' ? 9 : 6;
  std::string out = tracking.substr(0, 2) + ' ' + tracking.substr(2, 3) + ' ' + tracking.substr(5, mailer) + ' ' +
                    tracking.substr(5 + mailer);
  if (!routing.empty()) out += ' ' + routing;
  return out;
}

void printImb(print::Canvas& canvas, double x, double y, const std::vector<ImbBar>& bars,
              const std::string& readable) {
  if (bars.empty()) return;
  const double trackerTop = y + kImbExtender, trackerBottom = trackerTop + kImbTracker;
  std::vector<QRectF> rects;
  rects.reserve(bars.size());
  double left = x;
  // Bars start at y and end at y + kImbFullBar, with the tracker band starting kImbExtender below
  // the top. An ascender spans from the top to the band's bottom, a descender from the band's top
  // to the full bar's bottom, and a tracker covers only the band.
  for (ImbBar b : bars) {
    const bool up = b == ImbBar::Ascender || b == ImbBar::Full;
    const bool down = b == ImbBar::Descender || b == ImbBar::Full;
    const double top = up ? y : trackerTop, bottom = down ? y + kImbFullBar : trackerBottom;
    rects.emplace_back(left, top, kImbBarWidth, bottom - top);
    left += kImbPitch;
  }
  // All the rectangles are collected first and then filled in a single call.
  canvas.fillRects(std::move(rects), Qt::black);
  if (!readable.empty()) {
    print::FontSpec font;
    font.name = QStringLiteral("Arial");
    font.size = 8;
    canvas.setFont(font);
    // The text starts at the bars' left edge, kImbReadableGap below them, in 8-point Arial.
    canvas.textAt(x, y + kImbFullBar + kImbReadableGap, QString::fromLatin1(readable.c_str()));
  }
}

}  // namespace design
