/*
 * Turns a ZIP code and street line into POSTNET digits, then bars, then printed rectangles.
 * postNetDigits joins the ZIP code with the delivery point from deliveryPoint when eleven digits
 * are asked for, keeps only the digits and appends checkDigit. postNetBars turns each digit into
 * five bars between two tall frame bars. printPostNet lays those bars out left to right in inches.
 */
#include "postnet_code.h"

namespace design {

namespace {

// 1 = tall bar, left to right, per digit.
const char* const kPatterns[10] = {"11000", "00011", "00101", "00110", "01001",
                                   "01010", "01100", "10001", "10010", "10100"};

}  // namespace

std::string digitsOf(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

char checkDigit(const std::string& digits) {
  int sum = 0;
  for (char c : digits) sum += c - '0';
  // The outer % 10 maps a sum that is already a multiple of ten to '0': sum 15 gives (10 - 5) % 10
  // = 5, and sum 20 gives (10 - 0) % 10 = 0.
  return char('0' + (10 - sum % 10) % 10);
}

std::string deliveryPoint(const std::string& street) {
  std::string a = street;
  // Only ASCII letters are raised, so that "apo" and the ordinal suffixes "st", "nd", "rd" and
  // "th" match in any case.
  for (char& c : a)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  // APO or FPO anywhere in the line counts, even inside a longer word.
  if (a.find("APO") != std::string::npos || a.find("FPO") != std::string::npos) return "99";
  std::string r = "  ";
  bool fraction = false, ordinal = false, first = false, second = false;
  // The scan runs backwards, so the first digits met belong to the last number: r[1] takes the
  // units digit first and r[0] the tens digit next.
  for (std::size_t k = a.size(); k-- > 0;) {
    const char c = a[k];
    const std::string t = a.substr(k, 2);
    if (c >= '0' && c <= '9') {
      // Digits are skipped after a fraction slash or an ordinal suffix until a space resets the
      // flags, and also once two digits are taken.
      if (fraction || ordinal || (first && second)) continue;
      if (first) {
        r[0] = c;
        second = true;
      } else {
        r[1] = c;
        first = true;
      }
    } else if (c == ' ') {
      // A space that follows a taken digit ends the number; any other space starts a new word with
      // the fraction and ordinal flags cleared.
      if (first || second) break;
      fraction = false;
      ordinal = false;
    } else if (c == '/' && (first || second)) {
      fraction = true;
      first = second = false;
      r = "  ";
    } else if (first && !second) {
      r[0] = '0';
      second = true;
    } else if (t == "ST" || t == "ND" || t == "RD" || t == "TH") {
      ordinal = true;
    }
  }
  // For "123 Main St", the flag set by "ST" is cleared by the space, then 3 and 2 are taken and 1
  // is skipped, which gives "23".
  if (r == "  ") return "99";
  if (r[0] == ' ') r[0] = '0';
  return r;
}

std::string postNetDigits(const std::string& zip, const std::string& street, PostNetType type) {
  // These are text comparisons: a ZIP code that starts with a letter sorts after "99999-9999" and
  // is turned down.
  if (zip.size() < 5 || zip < "00000" || zip > "99999-9999") return {};
  std::string t = zip;
  // The delivery point is appended before digitsOf runs, so the hyphen of a ZIP+4 code drops out
  // with any other non-digit.
  if (type == PostNetType::ElevenDigit) t += deliveryPoint(street);
  std::string d = digitsOf(t);
  if (type == PostNetType::FiveDigit) d = d.substr(0, 5);
  // "12345-6789" as nine digits gives "123456789"; the digit sum is 45, so the check digit is 5
  // and the result is "1234567895".
  return d + checkDigit(d);
}

std::vector<bool> postNetBars(const std::string& codeDigits) {
  // A tall frame bar at each end: twelve digits of five bars each plus two frame bars makes the 62
  // of kPostNetMostBars.
  std::vector<bool> bars{true};
  for (char c : codeDigits) {
    if (c < '0' || c > '9') continue;
    for (const char* p = kPatterns[c - '0']; *p; ++p) bars.push_back(*p == '1');
  }
  bars.push_back(true);
  return bars;
}

void printPostNet(print::Canvas& canvas, double x, double y, const std::string& codeDigits) {
  if (codeDigits.empty()) return;
  std::vector<QRectF> rects;
  for (bool tall : postNetBars(codeDigits)) {
    const double height = tall ? kPostNetTall : kPostNetShort;
    // Short bars start lower by the difference in height, so that every bar ends on the line y +
    // kPostNetTall.
    rects.emplace_back(x, y + kPostNetTall - height, kPostNetBarWidth, height);
    x += kPostNetPitch;
  }
  canvas.fillRects(std::move(rects), Qt::black);
}

}  // namespace design
