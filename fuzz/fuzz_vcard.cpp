// Reads fuzzed vCard text, from memory and through the streaming reader, and
// writes back what it read.
#include <string_view>

#include "fuzz_support.h"
#include "tools/vcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto cards = tools::readVCards(text);
  for (const auto& card : cards) {
    if (card.size() != tools::kVCardColumns.size()) __builtin_trap();
    // What was read is written as a card that reads back as one card.
    if (tools::readVCards(tools::writeVCard(card)).size() != 1) __builtin_trap();
  }
  static const std::string path = qvfuzz::scratchPath("v.vcf");
  qvfuzz::writeScratch(path, data, size);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  tools::VCardReader reader(f);
  std::vector<std::string> values;
  std::size_t streamed = 0;
  while (reader.next(values)) ++streamed;
  std::fclose(f);
  if (streamed != cards.size()) __builtin_trap();
  return 0;
}
