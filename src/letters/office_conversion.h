// Word processors' documents (.docx, .doc, .odt, .fodt) turned into RTF by
// LibreOffice run headless: the file is copied into a private temporary
// folder and converted there with a profile folder of its own, so that a
// LibreOffice the user has open is neither met nor disturbed, under a time
// limit after which the conversion is stopped. LibreOffice runs in a
// session of its own: stopped (at the limit, or when the caller says so),
// every process it started goes with it, and none is left behind after it
// finishes either.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace letters {

// LibreOffice's program on the PATH; empty when it is not installed.
QString officeProgram();

struct Conversion {
  bool ok = false;
  QByteArray rtf;   // the document as RTF when ok
  QString problem;  // why not, when not ok
  bool cancelled = false;  // stopped because the caller said so
  int interrupted = 0;     // stopped by this signal (Ctrl+C's SIGINT, SIGTERM, SIGHUP)
};

constexpr int kConversionTimeLimitMs = 120000;

// Asked a few times a second while LibreOffice works; false stops it (a
// window's Cancel).
using KeepGoing = std::function<bool()>;

// Converts the document at `path`, whose format the extension `suffix`
// names ("docx", "odt"...), to RTF. An interrupt meanwhile (Ctrl+C,
// SIGTERM, SIGHUP, unless it was left ignored to survive a hangup) stops
// LibreOffice, and the caller hears which it was.
Conversion convertToRtf(const QString& path, const QString& suffix, int timeLimitMs = kConversionTimeLimitMs,
                        const KeepGoing& keepGoing = {});

}  // namespace letters
