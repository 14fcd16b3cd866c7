/*
 * Turns the label dialog's choices into a query for the template table and matches records against
 * typed searches. Manufacturer entries begin with four fixed Avery and Costar entries with an
 * empty maker field, whose maker and printer are read from their text, followed by the catalogue's
 * other makers, upper-case and sorted. templateFilter, initialManufacturer and manufacturerEntryOf
 * all depend on that split. Product types are the six catalogue categories plus "All" last, in
 * kCategories' order. templateMatchesSearch accepts a description containing the text, a typed
 * size near the label's width and height, or a size written in the description.
 */
#include "template_filter.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace labels {

namespace {

// Same order as the first six productTypeEntries, so a product list index picks its category here.
const char* const kCategories[] = {"ADDRESS/SHIPPING LABELS", "CARD PRODUCTS", "DISKETTE LABELS",
                                   "FILE FOLDER LABELS",      "INDEX PRODUCTS", "MISCELLANEOUS"};

// Lower-cases, then capitalises a letter that follows a non-alphanumeric: "SMITH-JONES CO" gives
// "Smith-Jones Co", "3M" gives "3m".
QString titleCase(const std::string& maker) {
  QString s = QString::fromStdString(maker).toLower();
  bool start = true;
  for (QChar& c : s) {
    if (start && c.isLetter()) c = c.toUpper();
    start = !c.isLetterOrNumber();
  }
  return s;
}

// A length as typed: "2.625", "2 5/8", "5/8".
std::optional<double> parseLength(QString text) {
  text = text.trimmed();
  static const QRegularExpression mixed(QStringLiteral(R"(^(?:(\d+(?:\.\d*)?|\.\d+)\s+)?(\d+)/(\d+)$)"));
  static const QRegularExpression plain(QStringLiteral(R"(^(\d+(?:\.\d*)?|\.\d+)$)"));
  // Plain numbers are tried first. In the mixed form a missing whole part reads as 0: "2 5/8"
  // gives 2.625, "5/8" gives 0.625, "3/0" gives nothing.
  if (auto m = plain.match(text); m.hasMatch()) return m.captured(1).toDouble();
  if (auto m = mixed.match(text); m.hasMatch()) {
    const double den = m.captured(3).toDouble();
    if (den == 0) return std::nullopt;
    return m.captured(1).toDouble() + m.captured(2).toDouble() / den;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ManufacturerEntry> manufacturerEntries(const std::vector<std::string>& catalogueMakers) {
  // The fixed four carry no maker code; their text alone decides the query.
  std::vector<ManufacturerEntry> entries = {{QStringLiteral("Avery Laserjet"), {}},
                                            {QStringLiteral("Avery Inkjet"), {}},
                                            {QStringLiteral("Avery Dot Matrix"), {}},
                                            {QStringLiteral("Costar LabelPrinter"), {}}};
  std::vector<std::string> further;
  for (std::string m : catalogueMakers) {
    while (!m.empty() && m.back() == ' ') m.pop_back();
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // Avery and Costar are covered by the fixed entries, and "USER" templates get no entry.
    if (m.empty() || m == "AVERY" || m == "COSTAR" || m == "USER") continue;
    if (std::find(further.begin(), further.end(), m) == further.end()) further.push_back(m);
  }
  std::sort(further.begin(), further.end());
  for (const std::string& m : further) entries.push_back({titleCase(m), m});
  return entries;
}

QStringList productTypeEntries() {
  return {QStringLiteral("Address/Shipping Labels"), QStringLiteral("Card Products"), QStringLiteral("Diskette Labels"),
          QStringLiteral("File Folder Labels"),      QStringLiteral("Index Products"), QStringLiteral("Miscellaneous"),
          QStringLiteral("All")};
}

// Terms are joined with " and "; Avery Inkjet with product index 2 gives the maker, printer IJ and
// DISKETTE LABELS terms. A null entry, index 6 and no European check give "". A catalogue maker
// adds only its maker term.
std::string templateFilter(const ManufacturerEntry* entry, int productIndex, bool european) {
  std::vector<std::string> parts;
  if (entry) {
    const std::string text = entry->text.toUpper().toStdString();
    std::string maker;
    if (!entry->maker.empty()) maker = entry->maker;
    else if (text.find("AVERY") != std::string::npos) maker = "AVERY";
    else if (text.find("COSTAR") != std::string::npos) maker = "COSTAR";
    if (!maker.empty()) parts.push_back(" UPPER(manufac)=\"" + maker + "\" ");
    if (entry->maker.empty()) {
      const char* printer = nullptr;
      if (text.find("LASERJET") != std::string::npos) printer = "LJ";
      else if (text.find("INKJET") != std::string::npos) printer = "IJ";
      else if (text.find("DOT MATRIX") != std::string::npos) printer = "DM";
      else if (text.find("LABELPRINTER") != std::string::npos) printer = "LP";
      if (printer) parts.push_back(std::string(" UPPER(printer)=\"") + printer + "\" ");
    }
  }
  if (productIndex >= 0 && productIndex < 6)
    parts.push_back(std::string(" UPPER(PRODTYPE)=\"") + kCategories[productIndex] + "\" ");
  // The $ test looks for A4 or A5 anywhere in the paper size.
  if (european) parts.push_back(" (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))");
  std::string filter;
  for (std::size_t i = 0; i < parts.size(); ++i) filter += (i ? " and " : "") + parts[i];
  return filter;
}

// Returns the list index, or -1 only when the searched entry is missing. USER, Avery with an
// unknown printer, and an unlisted maker all land on Avery Laserjet; Costar ignores the printer.
int initialManufacturer(const std::vector<ManufacturerEntry>& entries, const std::string& maker,
                        const std::string& printer) {
  auto find = [&](const QString& upper) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].text.toUpper() == upper) return int(i);
    return -1;
  };
  if (maker == "USER") return find(QStringLiteral("AVERY LASERJET"));
  if (maker == "AVERY") {
    if (printer == "LJ") return find(QStringLiteral("AVERY LASERJET"));
    if (printer == "IJ") return find(QStringLiteral("AVERY INKJET"));
    if (printer == "DM") return find(QStringLiteral("AVERY DOT MATRIX"));
    return find(QStringLiteral("AVERY LASERJET"));
  }
  if (maker == "COSTAR") return find(QStringLiteral("COSTAR LABELPRINTER"));
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].maker.empty() && entries[i].maker == maker) return int(i);
  return find(QStringLiteral("AVERY LASERJET"));
}

// Compares trimmed text without case, so "card products" gives 1; anything else, including "",
// gives 6 ("All").
int initialProductType(const std::string& prodType) {
  const QStringList entries = productTypeEntries();
  const QString wanted = QString::fromStdString(prodType).trimmed().toUpper();
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].toUpper() == wanted) return i;
  return int(entries.size()) - 1;
}

namespace {

// A size as typed or written in a description: two lengths and the unit
// given with either of them ("" when none was).
struct TypedSize {
  double a = 0, b = 0;
  QString unit;
};

// "mm" stays millimetres; any other given unit (", in, inch, inches) means inches, and none gives
// "".
QString unitOf(const QString& typed) {
  const QString u = typed.trimmed().toLower();
  if (u == QStringLiteral("mm")) return QStringLiteral("mm");
  return u.isEmpty() ? QString() : QStringLiteral("in");
}

std::optional<TypedSize> sizeOf(const QRegularExpressionMatch& m) {
  if (!m.hasMatch()) return std::nullopt;
  // Captures 1 and 3 are the lengths, 2 and 4 their units.
  const auto a = parseLength(m.captured(1)), b = parseLength(m.captured(3));
  if (!a || !b) return std::nullopt;
  // A unit after either length holds for both ("29mm x 90", "29 x 90 mm").
  QString unit = unitOf(m.captured(4));
  if (unit.isEmpty()) unit = unitOf(m.captured(2));
  return TypedSize{*a, *b, unit};
}

// Optional, so a size may be typed with no unit at all.
const QString kUnit = QStringLiteral(R"((mm|"|in|inch|inches)?)");

}  // namespace

// Width and height are the catalogue's, in inches. "25 x 70 mm" compares 0.984 and 2.756 inches
// with a tolerance of 0.6 mm, either way round. "1 x 2.625" with no unit is also tried in inches,
// within 0.02.
bool templateMatchesSearch(const QString& search, const std::string& descript, double width, double height) {
  const QString s = search.trimmed();
  if (s.isEmpty()) return true;
  const QString description = QString::fromStdString(descript);
  // A plain substring match comes first, so "5160" finds any description containing it.
  if (description.contains(s, Qt::CaseInsensitive)) return true;
  static const QRegularExpression typed(QStringLiteral(R"(^(.+?)\s*)") + kUnit + QStringLiteral(R"(\s*[xX×*]\s*(.+?)\s*)") +
                                            kUnit + QStringLiteral("$"),
                                        QRegularExpression::CaseInsensitiveOption);
  const auto size = sizeOf(typed.match(s));
  // Text that is neither in the description nor shaped like a size matches nothing.
  if (!size) return false;
  auto either = [](double a, double b, double w, double h, double tolerance) {
    auto near = [tolerance](double p, double q) { return std::fabs(p - q) <= tolerance; };
    return (near(a, w) && near(b, h)) || (near(a, h) && near(b, w));
  };
  // Typed without a unit, a size is taken in inches and in millimetres: no
  // label is both "1 x 2.625" mm and inches, so the two readings never meet.
  const bool inches = size->unit != QStringLiteral("mm"), millimetres = size->unit != QStringLiteral("in");
  if (inches && either(size->a, size->b, width, height, 0.02)) return true;
  // Catalogue sizes in whole millimetres are rounded.
  if (millimetres && either(size->a / 25.4, size->b / 25.4, width, height, 0.6 / 25.4)) return true;
  // A roll named by its nominal size ("29mm x 90mm") whose printable stretch is smaller.
  static const QRegularExpression named(QStringLiteral(R"((\d+(?:\.\d+)?)\s*)") + kUnit +
                                            QStringLiteral(R"(\s*[xX×]\s*(\d+(?:\.\d+)?)\s*)") + kUnit,
                                        QRegularExpression::CaseInsensitiveOption);
  // Each size written in the description is compared exactly, in either order. A unit missing on
  // either side counts as agreeing, so "29 x 90" finds "29mm x 90mm Roll".
  for (auto it = named.globalMatch(description); it.hasNext();) {
    const auto own = sizeOf(it.next());
    if (!own) continue;
    const bool sameUnit = size->unit.isEmpty() || own->unit.isEmpty() || size->unit == own->unit;
    if (sameUnit && either(size->a, size->b, own->a, own->b, 1e-6)) return true;
  }
  return false;
}

// Needs the product as a whole word, bounded by a non-alphanumeric or an end: "5160" matches
// "Avery 5160 Address" but not "51600". Escaping makes dots and other symbols literal. An empty
// product matches nothing.
bool descriptionNamesProduct(const std::string& descript, const std::string& product) {
  const QString wanted = QString::fromStdString(product).trimmed();
  if (wanted.isEmpty()) return false;
  const QRegularExpression word(QStringLiteral("(^|[^0-9A-Za-z])") + QRegularExpression::escape(wanted) +
                                    QStringLiteral("($|[^0-9A-Za-z])"),
                                QRegularExpression::CaseInsensitiveOption);
  return word.match(QString::fromStdString(descript)).hasMatch();
}

// A catalogue entry matches on the trimmed, upper-cased maker alone. A fixed entry matches when
// its own query names that maker in quotes and exactly this printer code, so AVERY with IJ gives
// Avery Inkjet. Without a match, as for USER or AVERY with XX, it returns -1.
int manufacturerEntryOf(const std::vector<ManufacturerEntry>& entries, const std::string& maker,
                        const std::string& printer) {
  QString upperMaker = QString::fromStdString(maker).trimmed().toUpper();
  const std::string m = upperMaker.toStdString();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ManufacturerEntry& e = entries[i];
    if (!e.maker.empty()) {
      if (e.maker == m) return int(i);
      continue;
    }
    // One of the four of old: its query names the maker and the printer.
    const std::string filter = templateFilter(&e, -1, false);
    const bool makerOk = filter.find("\"" + m + "\"") != std::string::npos;
    const bool printerOk = filter.find("UPPER(printer)=\"" + printer + "\"") != std::string::npos;
    if (makerOk && printerOk) return int(i);
  }
  return -1;
}

}  // namespace labels
