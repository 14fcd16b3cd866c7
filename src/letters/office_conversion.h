// Word processors' documents (.docx, .doc, .odt, .fodt) turned into RTF by
// LibreOffice run headless: the file is copied into a private temporary
// folder and converted there with a profile folder of its own, so that a
// LibreOffice the user has open is neither met nor disturbed, under a time
// limit after which the conversion is stopped.
#pragma once

#include <QByteArray>
#include <QString>

namespace letters {

// LibreOffice's program on the PATH; empty when it is not installed.
QString officeProgram();

struct Conversion {
  bool ok = false;
  QByteArray rtf;   // the document as RTF when ok
  QString problem;  // why not, when not ok
};

constexpr int kConversionTimeLimitMs = 120000;

// Converts the document at `path`, whose format the extension `suffix`
// names ("docx", "odt"...), to RTF.
Conversion convertToRtf(const QString& path, const QString& suffix, int timeLimitMs = kConversionTimeLimitMs);

}  // namespace letters
