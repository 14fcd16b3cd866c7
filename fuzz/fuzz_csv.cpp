// Splits fuzzed text as the ASCII import does: every line under both quoting
// rules and every delimiter, read through the line reader with its limits;
// the first line taken for headings, and every line made a record by them
// (whole names and addresses split).
#include <string_view>

#include "fuzz_support.h"
#include "tools/column_names.h"
#include "tools/line_splitter.h"
#include "tools/name_split.h"
#include "tools/record_assembly.h"
#include "tools/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = qvfuzz::scratchPath("c.txt");
  qvfuzz::writeScratch(path, data, size);
  std::vector<std::string> values;
  // Every field and every structure a heading can have.
  static const std::vector<tools::TargetField> targets = [] {
    std::vector<tools::TargetField> t;
    for (const char* f : {"LNAME", "FNAME", "MIDDLE", "PREFIX", "TITLE", "ORG", "STREET", "STREET2", "CITY", "STATE",
                          "ZIP", "COUNTRY", "PHONE", "PHONE2", "FAX", "EMAIL", "CODES", "USER1", "USER2", "DATE",
                          "MEMO", tools::kWholeName, tools::kNameSuffix, tools::kWholeAddress})
      t.push_back({f, f});
    return t;
  }();
  for (char delimiter : {',', ';', '\t'}) {
    for (bool spreadsheet : {false, true}) {
      const tools::SplitOptions options{delimiter, spreadsheet};
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) return 0;
      tools::TextLines lines(f, options);
      std::string line;
      tools::ImportPlan plan;
      bool first = true;
      while (lines.next(line)) {
        if (line.size() > tools::kMaxLineLength) __builtin_trap();
        const std::size_t count = tools::splitLine(line, values, options);
        if (values.size() > tools::kMaxColumns || values.size() > count) __builtin_trap();
        for (const std::string& v : values) {
          if (v.size() > tools::kMaxValueLength) __builtin_trap();
          (void)tools::splitWholeName(v);
          (void)tools::splitWholeAddress(v);
          (void)tools::looksLikeHeading(v);
        }
        if (first) plan = tools::planColumns(values, targets);
        first = false;
        for (const auto& [field, value] : tools::assembleRecord(plan, values))
          if (field.empty() || value.empty()) __builtin_trap();
      }
      std::fclose(f);
    }
  }
  (void)tools::sniffText(path);
  (void)tools::countLines(path);
  return 0;
}
