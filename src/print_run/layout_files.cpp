/*
 * Picks free layout file names in the system data folder, and builds paths and error messages for
 * layout files of the three kinds.
 */
#include "layout_files.h"

#include <cstdio>

#include "data/layout_file_names.h"
#include "platform/home.h"
#include "xbase/file.h"

namespace print_run {

std::string nextLayoutFileName(const std::string& folder, const std::string& extension) {
  // Tries BIN00001 upward and returns the first name with no file in the folder, such as
  // BIN00003.L when 00001 and 00002 exist; after 99999 it returns an empty string.
  for (int n = 1; n <= 99999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "BIN%05d", n);
    const std::string candidate = name + extension;
    if (!xbase::fileExists(platform::pathNoCase(folder, candidate))) return candidate;
  }
  return {};
}

const char* layoutExtension(LayoutKind kind) {
  switch (kind) {
    case LayoutKind::Envelope: return ".E";
    case LayoutKind::Report: return ".R";
    // Label, and any value outside the enum, fall through to ".L".
    case LayoutKind::Label: break;
  }
  return ".L";
}

std::string nextLayoutFileName(LayoutKind kind) {
  return nextLayoutFileName(platform::sysdataFolder(), layoutExtension(kind));
}

std::string damagedLayoutMessage(const std::string& kind, const std::string& layout, const std::string& file,
                                 const std::string& problem) {
  return "The " + kind + " layout \"" + layout + "\" cannot be read from " + file + ": " + problem;
}

std::string layoutFilePath(LayoutKind kind, const std::string& binary) {
  return data::layoutFilePath(binary, layoutExtension(kind));
}

}  // namespace print_run
