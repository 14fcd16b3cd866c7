// Which printers there are: those the system (CUPS) lists, and the built-in
// "PDF file" printer that is always there, so that a machine without a
// printer can still print (to a chosen PDF) and preview; the default and
// the run's current printer. Read from CUPS itself, without Qt's print
// support: the headless print runs, which need a printer's name for its
// calibration, link no widget library.
#pragma once

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace print {

inline const QString kPdfPrinter = QStringLiteral("PDF file");
// The paper "PDF file" starts with.
inline constexpr QPageSize::PageSizeId kPdfPrinterPaper = QPageSize::Letter;

// The system's printers, then "PDF file".
QStringList printerNames();
// The system's default printer, or "PDF file" when there is none.
QString defaultPrinter();
// True when at least one printer is offered (always, through "PDF file").
bool printerInstalled();

// The current printer of the run (starts as the default).
QString currentPrinter();
void setCurrentPrinter(const QString& name);

// A printer's listed name cut before its first " on " (any case):
// "HP LaserJet on LPT1:" names the printer "HP LaserJet".
QString printerNameOf(const QString& listed);
// The offered printer a stored or listed name names, without regard to
// case; nothing when no printer of that name is offered.
std::optional<QString> offeredPrinter(const QString& listed);

}  // namespace print
