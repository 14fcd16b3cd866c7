#include "system_files.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

#include "busy_files.h"
#include "delivered_data.h"
#include "home_links.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "xbase/code_pages.h"
#include "xbase/error.h"
#include "xbase/index_set.h"
#include "xbase/whole_files.h"

namespace data {

namespace {

using xbase::FieldSpec;

// Anything at all has the name: a file, a folder, a link (even one leading nowhere).
bool present(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Moves an unreadable table out of the way, with its index and memo file
// under the same ending: its rows (and memos) may still be recovered by hand,
// and the table made in its place starts without an index or memo file that
// is not its own. A link at any of the names goes too, so that nothing new is
// made through it. Returns the ending the files got ("" when nothing was
// there), or nothing when they could not be moved.
std::optional<std::string> keepAside(const std::string& path) {
  const std::string companions[] = {xbase::companionPath(path, ".cdx"), xbase::companionPath(path, ".fpt")};
  for (int i = 0; i < 1000; ++i) {
    const std::string ending = i == 0 ? ".bad" : ".bad" + std::to_string(i);
    if (present(path + ending) || present(companions[0] + ending) || present(companions[1] + ending)) continue;
    const bool table = present(path);
    if (table && std::rename(path.c_str(), (path + ending).c_str()) != 0) return std::nullopt;
    for (const std::string& c : companions)
      if (present(c) && std::rename(c.c_str(), (c + ending).c_str()) != 0) return std::nullopt;
    return table ? ending : std::string();
  }
  return std::nullopt;
}

}  // namespace

// The structure a table must have: its own, or for a delivered table the one
// it is built with, whose numeric widths are ours to choose (a catalogue made
// elsewhere may have others). Extra fields are let be: nothing reads them.
bool hasStructure(const xbase::Table& table, const SystemTable& t) {
  const std::vector<FieldSpec>* expected = &t.fields;
  bool numericWidthsFree = false;
  if (expected->empty()) {
    for (const DeliveredTable& d : deliveredTables())
      if (std::string(d.fileName) == t.fileName) expected = &d.fields;
    numericWidthsFree = true;
  }
  for (const FieldSpec& want : *expected) {
    const int i = table.fieldIndex(want.name);
    if (i < 0) return false;
    const xbase::FieldDef& have = table.field(i);
    switch (want.type) {
      case 'N':
        if (have.type != xbase::FieldType::Numeric && have.type != xbase::FieldType::Float) return false;
        if (!numericWidthsFree && (have.width != want.width || have.decimals != want.decimals)) return false;
        break;
      case 'M':  // the width of a memo field is the size of its block number, 4 or 10
        if (have.type != xbase::FieldType::Memo) return false;
        break;
      default:
        if (char(have.type) != want.type || (want.type == 'C' && have.width != want.width)) return false;
    }
  }
  return true;
}

namespace {

bool openTable(DataSet& dataSet, const SystemTable& t, const std::string& failure) {
  dataSet.close();
  const std::string folder = platform::sysdataFolder();
  const std::string path = platform::pathNoCase(folder, t.fileName);
  if (const std::string problem = tableLinkLeavingHome(path); !problem.empty()) {
    platform::prompts().info(problem);
    return false;
  }
  auto openAsItIs = [&] {
    bool opened = xbase::fileExists(path) && dataSet.openTableFile(path);
    if (!opened)
      opened = retryWhileBusy([&] { return dataSet.openTableFile(path); }, [&] { return dataSet.openFailedInUse(); });
    // A table of another structure is damaged as far as the program goes:
    // wider fields would hand it names and texts no table of its own holds.
    if (opened && !hasStructure(dataSet.table(), t)) {
      dataSet.close();
      opened = false;
    }
    return opened;
  };
  const std::string inUse = path + ": the file is in use by another program or user";
  bool opened = openAsItIs();
  // Held by another window or program: busy, not damaged, so it stays where it is.
  if (!opened && dataSet.openFailedInUse()) {
    platform::prompts().info(inUse);
    return false;
  }
  // Making the table (or putting an unreadable one aside) is one copy's
  // turn at a time, and the table is looked at again once the turn is
  // ours: another copy may have made it meanwhile.
  std::optional<FolderTurn> turn;
  if (!opened && !t.fields.empty()) {
    turn.emplace(folder);
    if (!turn->held()) {
      platform::prompts().info(inUse);
      return false;
    }
    opened = openAsItIs();
    if (!opened && dataSet.openFailedInUse()) {
      platform::prompts().info(inUse);
      return false;
    }
  }
  if (!opened) {
    if (t.fields.empty()) {
      platform::prompts().info(failure);
      return false;
    }
    std::optional<std::string> ending;
    try {
      ending = keepAside(path);
      if (!ending) throw xbase::Error(path, "cannot be moved aside");
      // Another copy looking for the table may hold the new file for a
      // moment between its making and its lock: a short wait, not a failure.
      for (int attempt = 0;; ++attempt) {
        try {
          xbase::Table::create(path, t.fields);
          break;
        } catch (const xbase::FileInUseError&) {
          if (attempt == 50) throw;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      // Made, it may be another copy's for a moment: that copy found it whole.
      opened = openAsItIs();
    } catch (const xbase::Error&) {
      opened = false;
    }
    if (!opened) {
      platform::prompts().info(dataSet.openFailedInUse() ? inUse : failure);
      return false;
    }
    // The user's rows are not lost, but they are no longer listed: say where they went.
    if (ending && !ending->empty())
      platform::prompts().info(std::string(t.fileName) + " could not be read and was put aside as " + t.fileName +
                               *ending + "; a new, empty " + t.fileName + " was started.");
  }
  // A missing CDX is created; failing to is not an error: the table is used
  // without it. Nor is one made through a link that leads nowhere.
  xbase::IndexSet& indexes = dataSet.table().indexes();
  if (indexes.orderNumber(t.tagName) == 0 && !present(indexes.productionPath())) {
    try {
      indexes.createTag(t.tagName, t.tagExpression);
    } catch (const xbase::Error&) {
    }
  } else if (dataSet.table().indexOutOfStep() || !indexes.error().empty() || indexes.orderNumber(t.tagName) == 0) {
    // An index that does not belong to the table (left behind when the table
    // was lost and made anew, or copied from another) lists records that are
    // not there: it is written anew from the table's records.
    try {
      if (!indexes.error().empty()) indexes.deleteProduction();
      indexes.writeProduction({{t.tagName, t.tagExpression, {}}});
    } catch (const xbase::Error&) {
      try {
        indexes.deleteProduction();
        indexes.createTag(t.tagName, t.tagExpression);
      } catch (const xbase::Error&) {
      }
    }
  }
  dataSet.first();
  return true;
}

std::vector<FieldSpec> specs(std::initializer_list<FieldSpec> list) { return list; }

}  // namespace

const SystemTable& letterTable() {
  static const SystemTable t{"LETTER.DBF", specs({{"DESCRIPT", 'C', 50, 0}, {"RTF", 'M', 10, 0}}), "DESCRIPT",
                             "UPPER(descript)"};
  return t;
}

const SystemTable& reportTable() {
  static const SystemTable t{"REPORT.DBF",
                             specs({{"DESCRIPT", 'C', 60, 0}, {"LAYOUT", 'C', 60, 0}, {"BINARY", 'C', 12, 0}}),
                             "DESCRIPT", "UPPER(descript)"};
  return t;
}

const SystemTable& envelopeTable() {
  static const SystemTable t{"ENVELOPE.DBF",
                             specs({{"DESCRIPT", 'C', 60, 0}, {"NUMBER", 'N', 5, 0}, {"BINARY", 'C', 12, 0}}),
                             "DESCRIPT", "UPPER(descript)"};
  return t;
}

const SystemTable& labelTable() {
  static const SystemTable t{
      "LABEL.DBF",
      specs({{"DESCRIPT", 'C', 60, 0},  {"PRINTER", 'C', 2, 0},   {"LBLHEIGHT", 'N', 6, 3}, {"LBLWIDTH", 'N', 6, 3},
             {"NBRACROSS", 'N', 2, 0},  {"NBRDOWN", 'N', 2, 0},   {"TOPMARG", 'N', 6, 3},   {"LEFTMARG", 'N', 6, 3},
             {"HORIZPITCH", 'N', 6, 3}, {"VERTPITCH", 'N', 6, 3}, {"SHEETWIDTH", 'N', 6, 3}, {"SHEETDEPTH", 'N', 6, 3},
             {"PAPERSIZE", 'C', 5, 0},  {"LBLSHAPE", 'C', 2, 0},  {"TPLDESCRIP", 'C', 60, 0}, {"MANUFAC", 'C', 10, 0},
             {"PRODTYPE", 'C', 25, 0},  {"MIDEXTRAX", 'N', 6, 3}, {"MIDEXTRAY", 'N', 6, 3}, {"ART", 'C', 12, 0},
             {"DELETED", 'L', 1, 0},    {"BINARY", 'C', 12, 0}}),
      "DESCRIPT", "UPPER(descript)"};
  return t;
}

const SystemTable& templateTable() {
  static const SystemTable t{"LBLTPL.DBF", {}, "DESCRIPT", "UPPER(descript)"};
  return t;
}

const SystemTable& stateTable() {
  static const SystemTable t{"CSZ.DBF", {}, "STATE", "UPPER(state)"};
  return t;
}

bool openLetterTable(DataSet& d) { return openTable(d, letterTable(), "Unable to Open or Create LETTER.DBF"); }
bool openReportTable(DataSet& d) { return openTable(d, reportTable(), "Unable to Open or Create REPORT.DBF"); }
bool openEnvelopeTable(DataSet& d) { return openTable(d, envelopeTable(), "Unable to Open or Create ENVELOPE.DBF"); }
bool openLabelTable(DataSet& d) { return openTable(d, labelTable(), "Unable to Open or Create LABEL.DBF"); }
bool openTemplateTable(DataSet& d) { return openTable(d, templateTable(), "Unable to Open LBLTPL.DBF"); }
bool openStateTable(DataSet& d) { return openTable(d, stateTable(), "Unable to Open or Create CSZ.DBF"); }

std::string fieldsListPath() { return platform::pathNoCase(platform::sysdataFolder(), "FIELDS.LST"); }

std::vector<std::string> readFieldsList(const std::string& path) {
  // 28 names of at most ten characters; anything much bigger is not this file.
  constexpr std::size_t kMaxBytes = 64 * 1024;
  std::vector<std::string> names;
  std::string bytes;
  try {
    if (!xbase::readWholeFile(path, kMaxBytes, bytes)) return names;
  } catch (const xbase::Error&) {
    return names;  // as a missing file: the declared order
  }
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

bool writeFieldsList(const std::vector<std::string>& names, const std::string& path) {
  std::string bytes;
  for (const std::string& n : names) bytes += n + "\r\n";
  try {
    xbase::replaceFile(path, bytes);
  } catch (const xbase::Error&) {
    return false;
  }
  return true;
}

namespace {

// Capitals of Windows-1252 (the program's own tables, and unmarked ones):
// "émile" and "ÉMILE" name one row as "letter" and "LETTER" do.
unsigned char upper1252(unsigned char c) {
  if (c < 0x80) return static_cast<unsigned char>(std::toupper(c));
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

// Each visible row whose DESCRIPT is `description` (trailing blanks ignored,
// any case); `found` says whether to go on.
template <class Found>
void eachByDescription(DataSet& table, const std::string& description, Found found) {
  const uint8_t mark = table.table().header().codePage;
  const char* named = xbase::codePageName(mark);
  const bool windows1252 = mark == 0 || (named && std::strcmp(named, "CP1252") == 0);
  const auto key = [windows1252](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    for (char& c : s)
      c = char(windows1252 ? upper1252(static_cast<unsigned char>(c)) : std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  if (table.fieldIndex("DESCRIPT") < 0) return;
  // A description from a command line is UTF-8 where the table holds its
  // code page's bytes: either form finds the row.
  std::string recoded = description;
  xbase::CodePageRecoder(xbase::CodePageRecoder::FromUtf8{}, table.table().header().codePage).recode(recoded);
  const std::string wanted = key(description), wantedRecoded = key(recoded);
  for (bool more = table.first(); more; more = table.next()) {
    const std::string have = key(table.text("DESCRIPT"));
    if ((have == wanted || have == wantedRecoded) && !found()) return;
  }
}

}  // namespace

bool findByDescription(DataSet& table, const std::string& description) {
  bool found = false;
  eachByDescription(table, description, [&] { return !(found = true); });
  return found;
}

bool describedByAnother(DataSet& table, const std::string& description, uint32_t except) {
  bool found = false;
  eachByDescription(table, description, [&] { return !(found = table.recno() != except); });
  return found;
}

std::vector<std::string> descriptionsMatching(DataSet& table, const std::string& description) {
  std::vector<std::string> out;
  eachByDescription(table, description, [&] {
    std::string d = table.text("DESCRIPT");
    while (!d.empty() && d.back() == ' ') d.pop_back();
    out.push_back(d);
    return true;
  });
  return out;
}

}  // namespace data
