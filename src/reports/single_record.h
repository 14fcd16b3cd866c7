// The record printout: the current record as labelled lines, one a field,
// the chosen fields in their fixed order, then its memo under a rule, in
// italics, continued on further pages under a fresh page header. The
// "Print Current Record" window's status window and the headless `report
// --record` command both draw it with this.
#pragma once

#include <QString>
#include <array>

namespace data {
class DataSet;
}
namespace print {
class Canvas;
}

namespace reports {

constexpr int kRecordFields = 21;  // 20 labelled fields and the memo

struct RecordField {
  const char* checkBox;  // "State/Province"
  const char* label;     // "State"; null for the memo
  const char* field;     // "STATE"
};
// The fields in print order; the memo last.
const std::array<RecordField, kRecordFields>& recordFields();

struct RecordPrintInput {
  data::DataSet* records = nullptr;  // standing on the record
  std::array<bool, kRecordFields> chosen{};  // by recordFields()
  QString date;                      // today in the short date format
};

// Prints the record once; the address file does not move.
void printSingleRecord(print::Canvas& canvas, const RecordPrintInput& input);

}  // namespace reports
