#include "template_filter.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace labels {

namespace {

const char* const kCategories[] = {"ADDRESS/SHIPPING LABELS", "CARD PRODUCTS", "DISKETTE LABELS",
                                   "FILE FOLDER LABELS",      "INDEX PRODUCTS", "MISCELLANEOUS"};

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
  std::vector<ManufacturerEntry> entries = {{QStringLiteral("Avery Laserjet"), {}},
                                            {QStringLiteral("Avery Inkjet"), {}},
                                            {QStringLiteral("Avery Dot Matrix"), {}},
                                            {QStringLiteral("Costar LabelPrinter"), {}}};
  std::vector<std::string> further;
  for (std::string m : catalogueMakers) {
    while (!m.empty() && m.back() == ' ') m.pop_back();
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return char(std::toupper(c)); });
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
  if (european) parts.push_back(" (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))");
  std::string filter;
  for (std::size_t i = 0; i < parts.size(); ++i) filter += (i ? " and " : "") + parts[i];
  return filter;
}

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

int initialProductType(const std::string& prodType) {
  const QStringList entries = productTypeEntries();
  const QString wanted = QString::fromStdString(prodType).trimmed().toUpper();
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].toUpper() == wanted) return i;
  return int(entries.size()) - 1;
}

bool templateMatchesSearch(const QString& search, const std::string& descript, double width, double height) {
  const QString s = search.trimmed();
  if (s.isEmpty()) return true;
  if (QString::fromStdString(descript).contains(s, Qt::CaseInsensitive)) return true;
  static const QRegularExpression size(
      QStringLiteral(R"(^(.+?)\s*(?:"|in|inch|inches|mm)?\s*[xX×*]\s*(.+?)\s*("|in|inch|inches|mm)?$)"));
  const auto m = size.match(s);
  if (!m.hasMatch()) return false;
  auto a = parseLength(m.captured(1)), b = parseLength(m.captured(2));
  if (!a || !b) return false;
  double tolerance = 0.02;
  if (m.captured(3) == QStringLiteral("mm")) {
    *a /= 25.4;
    *b /= 25.4;
    tolerance = 0.6 / 25.4;  // catalogue sizes in whole millimetres are rounded
  }
  auto near = [tolerance](double p, double q) { return std::fabs(p - q) <= tolerance; };
  return (near(*a, width) && near(*b, height)) || (near(*a, height) && near(*b, width));
}

bool descriptionNamesProduct(const std::string& descript, const std::string& product) {
  const QString wanted = QString::fromStdString(product).trimmed();
  if (wanted.isEmpty()) return false;
  const QRegularExpression word(QStringLiteral("(^|[^0-9A-Za-z])") + QRegularExpression::escape(wanted) +
                                    QStringLiteral("($|[^0-9A-Za-z])"),
                                QRegularExpression::CaseInsensitiveOption);
  return word.match(QString::fromStdString(descript)).hasMatch();
}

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
