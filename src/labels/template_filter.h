// The stock-template dialog's choices as an xBase query on LBLTPL.DBF: the
// "Manufacturer" entries (the four of old, then one per further maker in the
// catalogue), the "Product Type" entries, the European paper check box, the
// entry a layout starts on, and the search box that narrows the grid by
// product number or label size.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace labels {

struct ManufacturerEntry {
  QString text;       // "Avery Laserjet", ..., "Herma"
  std::string maker;  // MANUFAC of a further maker; empty for the four of old
};

// The four entries, then one per maker of `catalogueMakers` other than
// AVERY, COSTAR and USER, in alphabetical order, named in title case.
std::vector<ManufacturerEntry> manufacturerEntries(const std::vector<std::string>& catalogueMakers);

QStringList productTypeEntries();  // the six categories, then "All"

// The query: `entry` null for no manufacturer selected; `productIndex` into
// productTypeEntries() (-1 or the last for "All"). Empty when nothing narrows.
std::string templateFilter(const ManufacturerEntry* entry, int productIndex, bool european);

// The entry a layout of `maker` and `printer` starts on (-1: none); USER
// and unknown makers start on "Avery Laserjet".
int initialManufacturer(const std::vector<ManufacturerEntry>& entries, const std::string& maker,
                        const std::string& printer);
// The product entry whose upper-cased text equals `prodType`, else "All".
int initialProductType(const std::string& prodType);

// True when a template matches what the user typed in the search box: its
// description holds the text (any case), or the text is a label size such
// as "1 x 2.625", "2 5/8 x 1 in" or "25 x 70 mm" that matches the label
// either way round. An empty search matches everything.
bool templateMatchesSearch(const QString& search, const std::string& descript, double width, double height);

// True when `product` ("5160") stands in the description as a word of its
// own ("Avery 5160  Address", not "Avery 15160  Address"); any case.
bool descriptionNamesProduct(const std::string& descript, const std::string& product);

// The manufacturer entry a template row sits under (-1: none of them), by
// its maker and printer codes: the entry whose filter takes the row.
int manufacturerEntryOf(const std::vector<ManufacturerEntry>& entries, const std::string& maker,
                        const std::string& printer);

}  // namespace labels
