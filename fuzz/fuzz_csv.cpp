// Splits fuzzed text as the ASCII import does: every line under both quoting
// rules and every delimiter, read through the line reader with its limits.
#include <string_view>

#include "fuzz_support.h"
#include "tools/line_splitter.h"
#include "tools/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = qvfuzz::scratchPath("c.txt");
  qvfuzz::writeScratch(path, data, size);
  std::vector<std::string> values;
  for (char delimiter : {',', ';', '\t'}) {
    for (bool spreadsheet : {false, true}) {
      const tools::SplitOptions options{delimiter, spreadsheet};
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) return 0;
      tools::TextLines lines(f, options);
      std::string line;
      while (lines.next(line)) {
        if (line.size() > tools::kMaxLineLength) __builtin_trap();
        const std::size_t count = tools::splitLine(line, values, options);
        if (values.size() > tools::kMaxColumns || values.size() > count) __builtin_trap();
        for (const std::string& v : values)
          if (v.size() > tools::kMaxValueLength) __builtin_trap();
      }
      std::fclose(f);
    }
  }
  (void)tools::sniffText(path);
  (void)tools::countLines(path);
  return 0;
}
