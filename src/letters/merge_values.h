// The values that merge tokens stand for: the 25 merge-field names, the
// stored field behind each, and the composite values (Full Name,
// City+State+Zip, Name and Address, the two dates) built from one address
// record. Text is in the address file's code page, as the record holds it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace letters {

// The merge-field names in the order the designer's "Insert field" offers them.
const std::vector<std::string>& mergeFieldNames();
// The order in which ReplaceTokens merges them: text inserted for one name
// is searched again by the names after it.
const std::vector<std::string>& mergeOrder();

// A stored field's text in the record being merged (LNAME, STREET2, ...).
using FieldText = std::function<std::string(std::string_view field)>;

struct Date {
  int year = 2000, month = 1, day = 1;
};

std::string fullName(const FieldText& record);
std::string cityStateZip(const FieldText& record);
// Lines each ended by CR LF; empty when the record has none of their fields.
std::string nameAndAddress(const FieldText& record);
// "mmm d, yyyy": "Mar 5, 2026".
std::string longDate(const Date& date);
// The date in the short date format of the system.
std::string todaysDate(const Date& date);

// The value of one merge-field name for the record; "" for a name that is not one.
std::string mergeValue(const std::string& name, const FieldText& record, const Date& today);

}  // namespace letters
