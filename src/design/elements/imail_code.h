// The Intelligent Mail barcode (IMb), the 65-bar four-state code of the US
// Postal Service: the checks on its tracking-code fields, its routing code
// from a record's ZIP code and street line, its bars (encoded by libzint)
// and printing them in inches. The barcode element draws with these; they
// know nothing of elements or panels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "print/canvas.h"

namespace design {

// The four states: a bar is the tracker alone, or reaches up (ascender),
// down (descender) or both ways (full).
enum class ImbBar { Tracker, Ascender, Descender, Full };

// Which routing code a record gives: none, the ZIP code, ZIP+4, or ZIP+4
// with the two delivery-point digits of the street line.
enum class ImbRouting { None, FiveDigit, NineDigit, ElevenDigit };

// Bar geometry in inches, the nominal values of the postal publication:
// 22 bars per inch (20 to 24 allowed), bars 0.020 wide (0.015 to 0.025),
// the tracker 0.048 high (0.039 to 0.057), ascenders and descenders
// reaching 0.0485 beyond it, so a full bar is 0.145 high (0.125 to 0.165).
constexpr int kImbBarCount = 65;
constexpr double kImbPitch = 1.0 / 22;
constexpr double kImbBarWidth = 0.020;
constexpr double kImbTracker = 0.048;
constexpr double kImbExtender = 0.0485;
constexpr double kImbFullBar = kImbTracker + 2 * kImbExtender;
constexpr double kImbCodeWidth = (kImbBarCount - 1) * kImbPitch + kImbBarWidth;  // 2.93
// The readable line, when printed: 8 points of Arial this far below the bars.
constexpr double kImbReadableGap = 0.03;
constexpr double kImbReadableHeight = 0.13;
// Mail wants an eighth of an inch clear between the code and the label's
// left and right edges: the narrowest label that takes the code.
constexpr double kImbSideClearance = 0.125;
constexpr double kImbLabelWidth = kImbCodeWidth + 2 * kImbSideClearance;  // 3.18

// The fields of a tracking code. Each check answers "" when the field is
// right, else the message the dialog shows and the print run reports.
struct ImbTracking {
  std::string barcodeId;    // 2 digits, the second 0 to 4
  std::string serviceType;  // 3 digits
  std::string mailerId;     // 6 digits, or 9 when it begins with 9
  std::string serial;       // 9 digits after a 6-digit mailer identifier, 6 after a 9-digit one
};
std::string barcodeIdProblem(const std::string& id);
std::string serviceTypeProblem(const std::string& type);
std::string mailerIdProblem(const std::string& mailerId);
// Digits of the serial number for a mailer identifier (9 or 6).
int serialLength(const std::string& mailerId);
// The first problem of the identifier fields (the serial number is the element's own).
std::string trackingProblem(const ImbTracking& tracking);
// The 20-digit tracking code; "" when a field is wrong.
std::string trackingCode(const ImbTracking& tracking);
// The serial number from a number or a field's text: its digits with
// leading zeros to `length`; nothing when the text holds anything but
// digits and blanks, no digit at all, or more digits than fit.
std::optional<std::string> serialFrom(const std::string& text, int length);

// The routing code a record gives in the asked form: "" for none, and
// also when the ZIP code's digits are neither 5 nor 9 (a wrong ZIP code
// drops the routing rather than printing a wrong one). A 5-digit ZIP code
// asked for ZIP+4 gives the 5 digits; asked for the delivery point, it
// gives the 5 digits as well (the delivery point needs the +4).
std::string routingCode(const std::string& zip, const std::string& street, ImbRouting form);
// The form a routing code has, by its length.
ImbRouting routingFormOf(const std::string& routing);

// The 65 bars of a tracking code and a routing code of 0, 5, 9 or 11
// digits; nothing when they cannot be encoded.
std::optional<std::vector<ImbBar>> imbBars(const std::string& tracking, const std::string& routing);
// The bars as letters T, A, D, F, as the postal publication writes them.
std::string imbLetters(const std::vector<ImbBar>& bars);
// The human-readable line: the fields with blanks between them.
std::string imbReadable(const std::string& tracking, const std::string& routing);

// Prints the bars with the top of the full bars at (x, y), inches; with a
// readable text, that text below them in 8-point Arial.
void printImb(print::Canvas& canvas, double x, double y, const std::vector<ImbBar>& bars,
              const std::string& readable = {});

}  // namespace design
