// How the user feeds envelopes and which printer takes them, kept in the
// settings file: section "Envelope Feed" (Orientation, Facing, Position,
// ClockWiseRotation) and section "Envelope Printer" (Printer, Bin, Paper,
// Orientation). The feed says where on the printer's page the envelope
// lies, which gives the offsets its design is printed at. No widget: the
// headless command reads them too; the printer's own settings, which need
// the printer, are envelope_printer.h's.
#pragma once

#include <QSizeF>
#include <QString>
#include <string>

#include "data/settings.h"

namespace envelopes {

inline constexpr const char* kEnvelopePrinterSection = "Envelope Printer";

enum class FeedPosition { Left = 0, Right = 1, Center = 2 };

struct FeedSettings {
  FeedPosition position = FeedPosition::Center;
  bool landscape = true;    // Orientation 1
  bool clockwise = false;   // ClockWiseRotation, meaningful in landscape
  bool facingDown = true;   // Facing 1
  bool operator==(const FeedSettings&) const = default;
};

// The four keys of "Envelope Feed"; a missing key or a value out of range
// keeps the default.
FeedSettings readFeedSettings(const data::Settings& settings);
bool writeFeedSettings(data::Settings& settings, const FeedSettings& feed);

// "Position: Center\r\nOrientation : Landscape\r\nFacing Down", as the
// pre-print dialog describes the feed.
std::string feedDescription(const FeedSettings& feed);

struct DesignOffsets {
  double x = 0, y = 0;  // inches from the page's top-left corner
  bool operator==(const DesignOffsets&) const = default;
};

// Where on a page of `pageWidth` x `pageHeight` inches (as printed, its
// unprintable margins included) an envelope of `width` x `height` inches
// lies, by how it is fed. A page of the envelope's size (to a tenth of an
// inch) puts it at 0, 0; nothing is ever negative.
DesignOffsets designOffsets(double width, double height, double pageWidth, double pageHeight,
                            const FeedSettings& feed);

// The page a run prints on and where the design lies on it. A PDF has no
// paper path to match: its page is the envelope itself, landscape, with the
// design at 0, 0 whatever the feed says. A real printer's page is its paper
// as turned for the feed, with the design placed by `designOffsets`.
struct EnvelopePlacement {
  QSizeF page;
  DesignOffsets offsets;
};
EnvelopePlacement placeEnvelope(double width, double height, const QString& printer, QSizeF printerPage,
                                const FeedSettings& feed);

// The printer "Envelope Printer" names (by its listed name) when it is
// offered, else the current printer: the one envelopes print on.
QString envelopePrinterName(const data::Settings& settings);

}  // namespace envelopes
