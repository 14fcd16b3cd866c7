/*
 * Lists print destinations by asking CUPS afresh on each call and naming each "queue" or
 * "queue/instance", and keeps the run's current printer in one function-local static string.
 * currentPrinter checks that stored name against a fresh list on every call and falls back to the
 * default, so a printer that has gone since it was chosen is replaced.
 */
#include "printer_names.h"

#include <cups/cups.h>

namespace print {

namespace {

QString& current() {
  static QString name;
  return name;
}

// A destination as the print dialogs name it: "queue", or "queue/instance".
QString destinationName(const cups_dest_t& dest) {
  QString name = QString::fromLocal8Bit(dest.name);
  if (dest.instance) name += QLatin1Char('/') + QString::fromLocal8Bit(dest.instance);
  return name;
}

}  // namespace

QStringList printerNames() {
  QStringList names;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests(&dests);
  for (int i = 0; i < count; ++i) names.append(destinationName(dests[i]));
  cupsFreeDests(count, dests);
  // Removing before appending keeps "PDF file" exactly once and always last, even when a CUPS
  // queue has that name.
  names.removeAll(kPdfPrinter);
  names.append(kPdfPrinter);
  return names;
}

QString defaultPrinter() {
  QString name;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests(&dests);
  // Stops at the first destination marked default; a name still empty afterwards means none was
  // found.
  for (int i = 0; i < count && name.isEmpty(); ++i)
    if (dests[i].is_default) name = destinationName(dests[i]);
  cupsFreeDests(count, dests);
  return name.isEmpty() ? kPdfPrinter : name;
}

bool printerInstalled() { return !printerNames().isEmpty(); }

QString currentPrinter() {
  if (current().isEmpty() || !printerNames().contains(current())) current() = defaultPrinter();
  return current();
}

void setCurrentPrinter(const QString& name) { current() = name; }

QString printerNameOf(const QString& listed) {
  // Case-insensitive: "Laser ON LPT1" gives "Laser"; with no " on " the whole text is returned.
  const int on = listed.indexOf(QLatin1String(" on "), 0, Qt::CaseInsensitive);
  return on < 0 ? listed : listed.left(on);
}

std::optional<QString> offeredPrinter(const QString& listed) {
  const QString wanted = printerNameOf(listed);
  for (const QString& name : printerNames())
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return name;
  return std::nullopt;
}

}  // namespace print
