/*
 * Converts the feed to and from the "Envelope Feed" section, describes it for the dialog, and
 * turns it into the page and design offsets a run prints at. In the settings the feed is kept as
 * 0/1 flags plus the position's enum value.
 */
#include "envelope_settings.h"

#include <cmath>

#include "print/printer_names.h"

namespace envelopes {

namespace {

const char kFeed[] = "Envelope Feed";

}  // namespace

FeedSettings readFeedSettings(const data::Settings& s) {
  FeedSettings feed;
  const int orientation = s.readInteger(kFeed, "Orientation", 1);
  const int facing = s.readInteger(kFeed, "Facing", 1);
  const int position = s.readInteger(kFeed, "Position", 2);
  // Out-of-range values keep the default, so a hand-edited file cannot make an invalid
  // FeedPosition.
  if (orientation == 0 || orientation == 1) feed.landscape = orientation == 1;
  if (facing == 0 || facing == 1) feed.facingDown = facing == 1;
  if (position >= 0 && position <= 2) feed.position = FeedPosition(position);
  feed.clockwise = s.readBool(kFeed, "ClockWiseRotation", false);
  return feed;
}

bool writeFeedSettings(data::Settings& s, const FeedSettings& feed) {
  // Each later write comes before && ok, so all four are attempted even after one fails.
  bool ok = s.writeInteger(kFeed, "Orientation", feed.landscape ? 1 : 0);
  ok = s.writeInteger(kFeed, "Facing", feed.facingDown ? 1 : 0) && ok;
  ok = s.writeInteger(kFeed, "Position", int(feed.position)) && ok;
  ok = s.writeBool(kFeed, "ClockWiseRotation", feed.clockwise) && ok;
  return ok;
}

std::string feedDescription(const FeedSettings& feed) {
  std::string text = feed.position == FeedPosition::Left    ? "Position: Left\r\n"
                     : feed.position == FeedPosition::Right ? "Position: Right\r\n"
                                                            : "Position: Center\r\n";
  text += feed.landscape ? "Orientation : Landscape" : "Orientation : Portrait";
  text += "\r\n";
  if (feed.clockwise) text += "Clockwise Rotation\r\n";
  text += feed.facingDown ? "Facing Down" : "Facing Up";
  return text;
}

DesignOffsets designOffsets(double w, double h, double pw, double ph, const FeedSettings& feed) {
  DesignOffsets o;
  auto tenths = [](double inches) { return std::trunc(inches * 10); };
  // Truncated tenths: a 9.5 x 4.125 envelope on a 9.54 x 4.16 page gives 95 = 95 and 41 = 41, so
  // the envelope counts as the page and stays at 0, 0.
  if (tenths(pw) == tenths(w) && tenths(ph) == tenths(h)) return o;
  // Facing down mirrors the position across the page: the envelope's left is the page's right.
  FeedPosition position = feed.position;
  if (feed.facingDown && position != FeedPosition::Center)
    position = position == FeedPosition::Left ? FeedPosition::Right : FeedPosition::Left;
  auto along = [&](double free) {
    return position == FeedPosition::Right ? free : position == FeedPosition::Center ? free / 2 : 0.0;
  };
  // Example: landscape, Center, not clockwise, an 8.5 x 11 page and a 9.5 x 4.125 envelope give x
  // = 8.5 - 9.5, clamped to 0 below, and y = (11 - 4.125) / 2 = 3.4375.
  if (!feed.landscape) {
    o.x = along(pw - w);
  } else {
    o.x = feed.clockwise ? 0.0 : pw - w;
    o.y = along(ph - h);
  }
  o.x = std::max(0.0, o.x);
  o.y = std::max(0.0, o.y);
  return o;
}

EnvelopePlacement placeEnvelope(double width, double height, const QString& printer, QSizeF printerPage,
                                const FeedSettings& feed) {
  // For the PDF printer the feed and printerPage are not used.
  if (printer == print::kPdfPrinter) return {QSizeF(width, height), {}};
  return {printerPage, designOffsets(width, height, printerPage.width(), printerPage.height(), feed)};
}

QString envelopePrinterName(const data::Settings& s) {
  const QString stored = QString::fromStdString(s.readString(kEnvelopePrinterSection, "Printer", std::string()));
  return print::offeredPrinter(stored).value_or(print::currentPrinter());
}

}  // namespace envelopes
