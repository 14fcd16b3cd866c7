/*
 * Builds the address lines of a record and stores the address block's switches in layouts.
 * BuildAddressLines asks a field callback for each value in a fixed order and stops at the first
 * field the record lacks, keeping the lines made so far. RefreshData passes it the panel's field
 * texts, or shows a fixed caption when data values are hidden, and records which line holds the
 * city so KeptLine can hand it on. WriteProperties and ReadProperty handle every switch and the
 * ZIP placement after the base label's own properties.
 */
#include "address_label.h"

#include "design/layout_stream.h"
#include "platform/ansi_text.h"

namespace design {

namespace {

// Stored ZIP placement identifiers, indexed in ZipPlace's order, so the two must keep the same
// order.
const char* const kZipNames[] = {"zoAfterState", "zoBeforeCity", "zoAfterCountry", "zoBeforeCountry"};

// Thrown by the field lookup when the record lacks a field, and caught in BuildAddressLines to end
// the building early.
struct MissingField {};

// Only a to z change: accented letters stay as they are.
QString upperAscii(QString s) {
  for (QChar& c : s)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return s;
}

}  // namespace

QStringList BuildAddressLines(const AddressOptions& o,
                              const std::function<std::optional<QString>(const char*)>& field, int* cityLine) {
  QStringList lines;
  if (cityLine) *cityLine = -1;
  auto get = [&](const char* name) {
    std::optional<QString> v = field(name);
    if (!v) throw MissingField{};
    return *v;
  };
  auto addIfAny = [&](const QString& line) {
    if (!line.isEmpty()) lines << line;
  };
  const QString sp = QStringLiteral(" ");
  try {
    if (o.useName) {
      // Each part gets a trailing blank and TrimLeft, so an empty part vanishes: PREFIX "", FNAME
      // "Ann", MIDDLE "B" and LNAME "Lee" give "Ann B. Lee " with a trailing blank, and all empty
      // parts give "" and no line.
      QString middle = get("MIDDLE");
      if (!Trim(middle).isEmpty()) middle += QLatin1Char('.');
      addIfAny(TrimLeft(get("PREFIX") + sp) + TrimLeft(get("FNAME") + sp) + TrimLeft(middle + sp) +
               TrimLeft(get("LNAME") + sp));
    }
    if (o.useTitle) addIfAny(get("TITLE"));
    if (o.useCompany) addIfAny(get("ORG"));
    if (o.useStreet) addIfAny(get("STREET"));
    if (o.useStreet2) addIfAny(get("STREET2"));
    // All four are fetched even when their switches are off, so a record lacking any of them ends
    // the lines after the street.
    const QString city = get("CITY"), state = get("STATE"), zip = get("ZIP"), country = get("COUNTRY");
    // beforeCity is where the city block's line lands; cityLine is set to it only if that block
    // actually added a line.
    const qsizetype beforeCity = lines.size();
    const bool zipWithCity = o.zip == ZipPlace::AfterState || o.zip == ZipPlace::BeforeCity;
    if (o.useCityState && o.useZip && o.zip == ZipPlace::AfterState) {
      // addIfAny is not used because with every part empty this line is " ". City "Springfield",
      // state "IL" and ZIP "62701" give "Springfield  IL 62701", with two blanks after the city.
      const QString line = TrimLeft(city + sp) + sp + TrimLeft(state + sp) + TrimLeft(zip);
      if (!Trim(line).isEmpty()) lines << line;
    } else if (o.useCityState && o.useZip && o.zip == ZipPlace::BeforeCity) {
      addIfAny(TrimLeft(zip + sp) + TrimLeft(city + sp) + TrimLeft(state + sp));
    } else if (o.useCityState) {
      addIfAny(TrimLeft(city + sp) + TrimLeft(state));
    } else if (o.useZip && zipWithCity) {
      addIfAny(TrimLeft(zip));
    }
    if (cityLine && lines.size() > beforeCity) *cityLine = int(beforeCity);
    // A ZIP placed with the country joins the country line; a ZIP with no country line stands
    // alone after the city block.
    if (o.useCountry && o.useZip && o.zip == ZipPlace::AfterCountry) addIfAny(TrimLeft(country + sp) + TrimLeft(zip));
    else if (o.useCountry && o.useZip && o.zip == ZipPlace::BeforeCountry) addIfAny(TrimLeft(zip + sp) + TrimLeft(country));
    else if (o.useCountry) addIfAny(TrimLeft(country));
    else if (o.useZip && !zipWithCity) addIfAny(TrimLeft(zip));
    if (o.usePhone) addIfAny(get("PHONE"));
  } catch (const MissingField&) {
  }
  // This runs after the catch, so a partial address is upper-cased too.
  if (o.upperCase)
    for (QString& l : lines) l = upperAscii(l);
  return lines;
}

void TGDMultiLineAddressLabel::WriteProperties(LayoutWriter& w) const {
  TGMultiLineBaseLabel::WriteProperties(w);
  w.boolean("UseName", options_.useName);
  w.boolean("UseTitle", options_.useTitle);
  w.boolean("UseCompany", options_.useCompany);
  w.boolean("UseStreet", options_.useStreet);
  w.boolean("UseStreet2", options_.useStreet2);
  w.boolean("UseCityState", options_.useCityState);
  w.boolean("UseZip", options_.useZip);
  w.boolean("UsePhone", options_.usePhone);
  w.boolean("UseCountry", options_.useCountry);
  // Written by index into kZipNames, so zip must hold one of the four ZipPlace values.
  w.identifier("ZipOptions", kZipNames[int(options_.zip)]);
  w.boolean("UpperCase", options_.upperCase);
}

bool TGDMultiLineAddressLabel::ReadProperty(const StoredProperty& p) {
  struct Flag {
    const char* name;
    bool AddressOptions::*member;
  };
  // Member pointers let one loop set any flag by its stored name; other names go on to ZipOptions
  // and then to the base label.
  static const Flag flags[] = {
      {"UseName", &AddressOptions::useName},         {"UseTitle", &AddressOptions::useTitle},
      {"UseCompany", &AddressOptions::useCompany},   {"UseStreet", &AddressOptions::useStreet},
      {"UseStreet2", &AddressOptions::useStreet2},   {"UseCityState", &AddressOptions::useCityState},
      {"UseZip", &AddressOptions::useZip},           {"UsePhone", &AddressOptions::usePhone},
      {"UseCountry", &AddressOptions::useCountry},   {"UpperCase", &AddressOptions::upperCase},
  };
  for (const Flag& f : flags)
    if (p.name == f.name) {
      options_.*f.member = booleanOf(p.value);
      return true;
    }
  if (p.name == "ZipOptions") {
    options_.zip = ZipPlace(enumOf(p.value, kZipNames, 4));
    return true;
  }
  return TGMultiLineBaseLabel::ReadProperty(p);
}

void TGDMultiLineAddressLabel::RefreshData() {
  ElementPanel* panel = Panel();
  if (!panel) return;
  const bool printing = panel->printing();
  QStringList lines;
  // Field values show only when the panel displays data or is printing. Otherwise the fixed
  // caption "[Address Label]" shows and no line is kept.
  if (panel->displayDataValues() || printing) {
    lines = BuildAddressLines(
        options_,
        [panel](const char* name) -> std::optional<QString> {
          // A missing field yields nullopt, which ends the building. A present value is converted
          // from file text and loses its trailing blanks, as BuildAddressLines expects.
          auto v = panel->fieldText(name);
          if (!v) return std::nullopt;
          return TrimRight(platform::fromFileText(*v));
        },
        &cityLine_);
  } else {
    lines << QStringLiteral("[Address Label]");
    cityLine_ = -1;
  }
  // The new lines are set before Rewrap so wrapping works on them; there is no repaint while
  // printing.
  SetItemsQuietly(lines);
  if (WordWrap()) Rewrap();
  if (!printing) Repaint();
}

}  // namespace design
