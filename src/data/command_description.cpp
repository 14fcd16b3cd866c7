#include "command_description.h"

#include <vector>

#include "platform/command_line.h"
#include "xbase/code_pages.h"

namespace data {

namespace {

// The characters of UTF-8 text, each as its bytes; empty when the text is
// not UTF-8 (a shell in another locale, a name pasted from a file).
std::vector<std::string> utf8Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                          : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || (n == 2 && lead < 0xC2) || i + n > text.size()) return {};
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {};
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::size_t fieldBytes(DataSet& table, const std::string& name) {
  for (const xbase::FieldDef& f : table.table().fields())
    if (f.name == name) return f.width;
  return 0;
}

}  // namespace

StoredDescription descriptionToStore(DataSet& table, const std::string& typed, std::size_t width) {
  const std::vector<std::string> characters = utf8Characters(typed);
  if (characters.empty() && !typed.empty())
    throw platform::CommandFailure{"the description \"" + typed + "\" is not UTF-8 text"};
  // One line of text, as the windows list it: a tab or another control
  // character would show as a box, or not at all.
  for (const std::string& c : characters)
    if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F))
      throw platform::CommandFailure{"the description has a control character (a tab, say); a description is one "
                                     "line of text"};
  const xbase::CodePageRecoder recoder(xbase::CodePageRecoder::FromUtf8{}, table.table().header().codePage);
  const std::size_t bytes = fieldBytes(table, "DESCRIPT");
  StoredDescription stored;
  std::string lost;
  std::size_t kept = 0;
  // A description longer than the table keeps is refused, not cut: cut, it
  // would be another than the one given, and could not name the row again.
  std::size_t given = characters.size();
  while (given > 0 && characters[given - 1] == " ") --given;
  if (given > width)
    throw platform::CommandFailure{"the description \"" + typed + "\" is longer than the " + std::to_string(width) +
                                   " characters a description may have"};
  for (const std::string& c : characters) {
    if (kept == width) break;  // blanks at the end only
    std::string one = c;
    recoder.recode(one);
    if (one == "?" && c != "?") {
      if (lost.find("\"" + c + "\"") == std::string::npos) lost += (lost.empty() ? "\"" : ", \"") + c + "\"";
      ++kept;
      continue;
    }
    // Whole characters only: the field's end never splits one.
    if (stored.bytes.size() + one.size() > bytes) break;
    stored.bytes += one;
    stored.text += c;
    ++kept;
  }
  if (!lost.empty()) {
    const std::string& path = table.table().path();
    const std::string file = path.substr(path.find_last_of("/\\") + 1);
    throw platform::CommandFailure{"the description \"" + typed + "\" has letters that " + file +
                                   " cannot hold: " + lost};
  }
  return stored;
}

}  // namespace data
