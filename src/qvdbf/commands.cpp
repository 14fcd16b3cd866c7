/*
 * Implements the commands of the qvdbf command-line tool over xbase tables and address files. Each
 * cmd function takes the arguments after the command name and checks their count or options. It
 * then opens the table shared read-only or exclusive, as the command needs, and prints its result
 * to stdout. Bad arguments return 2 through usage(); only check returns 1. Errors thrown by the
 * table layer leave most commands uncaught. ReportingPrompts sends the program's own messages to
 * stderr for the commands that create or set up files.
 */
#include "commands.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <iostream>

#include "data/address_file.h"
#include "data/delivered_data.h"
#include "data/filters.h"
#include "data/preferences.h"
#include "data/settings.h"
#include "platform/csv_reader.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "xbase/code_pages.h"
#include "xbase/cursor.h"
#include "xbase/error.h"
#include "xbase/index_check.h"
#include "xbase/index_set.h"
#include "xbase/table.h"
#include "xbase/whole_files.h"

namespace qvdbf {

namespace {

constexpr const char* kUsage =
    "usage: qvdbf COMMAND FILE ...\n"
    "  info FILE                          version, record count, one line per field\n"
    "  create FILE FIELDS                 FIELDS like LNAME:C:30,AGE:N:3:0,NOTE:M\n"
    "  append-csv FILE CSV                append one record per CSV line; prints the number appended\n"
    "  count FILE [--deleted on|off] [--exact on|off] [--order TAG] [EXPR]\n"
    "                                     records matching EXPR (deleted ones hidden unless --deleted off)\n"
    "  list FILE [--fields A,B,...] [--filter EXPR] [--limit N] [--order TAG] [--deleted on|off]\n"
    "                                     CSV of the records in view, record number first\n"
    "  index FILE TAG EXPR                create or replace a tag in the production index\n"
    "  reindex FILE                       rebuild every tag of the production index from its expression\n"
    "                                     (an address file gets all its 26 tags back)\n"
    "  seek FILE TAG KEY [--exact] [--soft]\n"
    "                                     the record number found, or \"not found\" (with --soft\n"
    "                                     also the record the cursor stands on, or \"eof\")\n"
    "  check FILE                         verify every tag against the records: \"ok\" or the problems\n"
    "                                     (an interrupted change, missing tags, records a tag lacks)\n"
    "  create-address FILE                a new, empty address file with its 26 tags (default widths)\n"
    "  filter FILE                        the 20 filter values (.FLT lines) on standard input: prints the\n"
    "                                     engine query the filter sets, then the number of records matching\n"
    "  setup-home                         make the home's folders, copy the delivered tables, create\n"
    "                                     DATA/add0001.DBF when missing; prints the home\n"
    "  eval FILE RECNO EXPR               the value of EXPR on that record: C:text N:number L:T D:yyyymmdd\n"
    "  pack FILE                          remove records marked deleted; prints the number left\n"
    "  zap FILE                           remove every record\n"
    "exit status: 0 done, 1 a failed check, 2 bad usage or an unreadable file\n";

// Only the exact words on and off are accepted. Any other value leaves out untouched and returns
// false, so the caller can report bad usage.
bool parseSwitch(const std::string& value, bool& out) {
  if (value == "on") out = true;
  else if (value == "off") out = false;
  else return false;
  return true;
}

// %.15g gives at most 15 significant digits and drops trailing zeros: 3.0 prints as 3 and 0.1 as
// 0.1, not 0.10000000000000001.
std::string formatNumberOut(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Each value gets its type letter and a colon, the form eval prints. A type outside the switch
// yields an empty string.
std::string valueText(const xbase::Value& v) {
  switch (v.type) {
    case xbase::ValueType::Character: return "C:" + v.text;
    case xbase::ValueType::Numeric: return "N:" + formatNumberOut(v.number);
    case xbase::ValueType::Logical: return std::string("L:") + (v.logical ? "T" : "F");
    case xbase::ValueType::Date: return "D:" + xbase::formatDtos(v.date);
  }
  return {};
}

// Options of the form --name value, anywhere among the arguments; the rest
// are returned in order.
struct Options {
  // Kept in argument order; when an option is repeated, get returns the first one given.
  std::vector<std::pair<std::string, std::string>> named;
  Args positional;
  const std::string* get(const std::string& name) const {
    for (const auto& [n, v] : named)
      if (n == name) return &v;
    return nullptr;
  }
};

// Any argument longer than two characters that starts with -- is an option name and must be in
// allowed. The next argument is always taken as its value, so "--limit --order" gives limit the
// value "--order". A bare "--" or "-" stays positional. The result is false, with problem set, at
// the first unknown option or at a trailing option that has no value.
bool splitOptions(const Args& args, const std::vector<std::string>& allowed, Options& out, std::string& problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      std::string name = a.substr(2);
      bool known = false;
      for (const auto& n : allowed) known |= n == name;
      if (!known) {
        problem = "unknown option " + a;
        return false;
      }
      if (i + 1 >= args.size()) {
        problem = "option " + a + " needs a value";
        return false;
      }
      out.named.emplace_back(name, args[++i]);
    } else {
      out.positional.push_back(a);
    }
  }
  return true;
}

// The program's messages, written to stderr while a command runs.
class ReportingPrompts : public platform::Prompts {
 public:
  // Installs itself as the program's prompts and clears them when destroyed, so it must outlive
  // every call that may prompt. ask always answers No, so no question waits for input.
  ReportingPrompts() { platform::setPrompts(this); }
  ~ReportingPrompts() override { platform::setPrompts(nullptr); }
  void info(const std::string& text) override { std::fprintf(stderr, "qvdbf: %s\n", text.c_str()); }
  void error(const std::string& text) override { std::fprintf(stderr, "qvdbf: %s\n", text.c_str()); }
  bool ask(const std::string&, const std::string& text, bool) override {
    std::fprintf(stderr, "qvdbf: %s (answered No)\n", text.c_str());
    return false;
  }
  void beep() override {}
};

}  // namespace

// With no problem this is a help request: the text goes to stdout and the status is 0. Otherwise
// the problem line and the text go to stderr and the status is 2.
int usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "qvdbf: %s\n", problem.c_str());
  std::fputs(kUsage, problem.empty() ? stdout : stderr);
  return problem.empty() ? 0 : 2;
}

// Prints the version in hex, the record count, one line per field (name, type letter, width,
// decimals) and one TAG line per index order, numbering orders from 1. An index error goes to
// stderr but leaves the status 0.
int cmdInfo(const Args& args) {
  if (args.size() != 1) return usage("info takes one FILE");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::SharedReadOnly);
  std::printf("version 0x%02X\n", table->header().version);
  std::printf("records %u\n", table->recordCount());
  for (const auto& f : table->fields())
    std::printf("%s %c %u %u\n", f.name.c_str(), static_cast<char>(f.type), unsigned(f.width), unsigned(f.decimals));
  xbase::IndexSet& indexes = table->indexes();
  for (int i = 1; i <= indexes.orderCount(); ++i) {
    xbase::IndexTag& tag = indexes.order(i);
    std::printf("TAG %s %s\n", tag.name.c_str(), tag.tree->header().expression.c_str());
  }
  if (!indexes.error().empty()) std::fprintf(stderr, "qvdbf: %s\n", indexes.error().c_str());
  return 0;
}

int cmdCreate(const Args& args) {
  if (args.size() != 2) return usage("create takes FILE and FIELDS");
  xbase::Table::create(args[0], xbase::parseFieldList(args[1]));
  return 0;
}

namespace {

// Checks byte structure only. The lead byte gives a length of 1 to 4, each following byte must be
// 10xxxxxx, and leads C0 and C1 are refused. Example: C3 A9 passes, but a lone E9 fails because E9
// asks for two continuation bytes that are not there.
bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || (len == 2 && c < 0xC2) || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

// Reads CSV from the named file, or from stdin when CSV is "-". It appends one record per row
// within a bulk section on the exclusively opened table.
int cmdAppendCsv(const Args& args) {
  if (args.size() != 2) return usage("append-csv takes FILE and CSV");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::Exclusive);
  std::string problem = "cannot open the file";
  std::FILE* in = args[1] == "-" ? stdin : xbase::openRegularStream(args[1], &problem);
  if (!in) {
    std::fprintf(stderr, "qvdbf: %s: %s\n", args[1].c_str(), problem.c_str());
    return 2;
  }
  // The deleter never runs on a null pointer, so stdin stays open while a named file is closed on
  // every return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in == stdin ? nullptr : in, std::fclose);
  platform::CsvReader reader(in);
  std::vector<std::string> values;
  // CSV text from elsewhere is UTF-8; the table keeps its own code page.
  const xbase::CodePageRecoder recoder(xbase::CodePageRecoder::FromUtf8{}, table->header().codePage);
  const uint32_t before = table->recordCount();
  // The count said is the count in the file: records gathered for a block
  // that could not be written are not appended, whatever was read.
  auto stored = [&] { return table->recordCount() - before; };
  table->beginBulk();
  const int fields = table->fieldCount();
  try {
    while (reader.next(values)) {
      xbase::Record record = table->blankRecord();
      // Fields past the row's values keep the blank record's contents, and values past the field
      // count are dropped. Example: a 3-value row in a 5-field table fills fields 0 to 2 only.
      for (int i = 0; i < fields && std::size_t(i) < values.size(); ++i) {
        std::string& value = values[std::size_t(i)];
        // Bytes that are no UTF-8 are taken to be in the table's code page already.
        if (validUtf8(value)) recoder.recode(value);
        record.setText(i, value);
      }
      table->append(record);
    }
    table->endBulk();
  } catch (const xbase::Error& e) {
    std::string also;
    try {
      table->endBulk();
    } catch (const xbase::Error& late) {
      also = std::string("; then: ") + late.what();
    }
    std::fprintf(stderr, "qvdbf: %s: line %ld: %s%s (%u records appended before it)\n", args[1].c_str(),
                 reader.line(), e.what(), also.c_str(), stored());
    if (table->indexOutOfStep())
      std::fprintf(stderr, "qvdbf: %s: the index is out of step with the records; run reindex\n", args[0].c_str());
    return 2;
  }
  std::printf("%u\n", stored());
  return 0;
}

// --deleted and --exact change the Environment defaults only when given. A second positional
// argument becomes the query the count applies.
int cmdCount(const Args& args) {
  Options o;
  std::string problem;
  if (!splitOptions(args, {"deleted", "exact", "order"}, o, problem)) return usage(problem);
  if (o.positional.empty() || o.positional.size() > 2) return usage("count takes FILE and at most one EXPR");
  xbase::Environment env;
  if (auto v = o.get("deleted"); v && !parseSwitch(*v, env.deleted)) return usage("--deleted takes on or off");
  if (auto v = o.get("exact"); v && !parseSwitch(*v, env.exact)) return usage("--exact takes on or off");
  auto table = xbase::Table::open(o.positional[0], xbase::OpenMode::SharedReadOnly);
  xbase::Cursor cursor(*table, env);
  if (auto tag = o.get("order")) cursor.setOrder(*tag);
  if (o.positional.size() == 2) cursor.setQuery(o.positional[1]);
  std::printf("%u\n", cursor.count());
  return 0;
}

int cmdList(const Args& args) {
  Options o;
  std::string problem;
  if (!splitOptions(args, {"fields", "filter", "limit", "order", "deleted"}, o, problem)) return usage(problem);
  if (o.positional.size() != 1) return usage("list takes one FILE");
  xbase::Environment env;
  if (auto v = o.get("deleted"); v && !parseSwitch(*v, env.deleted)) return usage("--deleted takes on or off");
  auto table = xbase::Table::open(o.positional[0], xbase::OpenMode::SharedReadOnly);
  xbase::Cursor cursor(*table, env);
  if (auto tag = o.get("order")) {
    // An order walked from an index a change left unfinished may be stale:
    // refused in the words of the check.
    const std::vector<std::string> problems = xbase::interruptionProblems(*table);
    if (!problems.empty()) {
      for (const auto& p : problems) std::fprintf(stderr, "qvdbf: %s\n", p.c_str());
      return 2;
    }
    cursor.setOrder(*tag);
  }
  if (auto f = o.get("filter")) cursor.setQuery(*f);
  // -1 stands for no limit: the loop stops only when limit reaches 0, and counting down from -1
  // never gets there. --limit 0 lists nothing.
  long limit = -1;
  if (auto l = o.get("limit")) {
    char* end = nullptr;
    limit = std::strtol(l->c_str(), &end, 10);
    // Example: "10x" leaves end on the x and is refused, as are "" and "-3".
    if (l->empty() || *end || limit < 0) return usage("--limit takes a number");
  }
  std::vector<int> columns;
  if (auto f = o.get("fields")) {
    std::size_t start = 0;
    // Splits on every comma, empty pieces included. A trailing comma in "A," ends with start equal
    // to the size, so the loop runs once more and looks up an empty name. Any unknown name throws
    // before a line is listed.
    while (start <= f->size()) {
      std::size_t comma = f->find(',', start);
      std::string name = f->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      int index = table->fieldIndex(name);
      if (index < 0) throw xbase::Error(table->path(), "no field named " + name);
      columns.push_back(index);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  } else {
    for (int i = 0; i < table->fieldCount(); ++i)
      if (table->field(i).type != xbase::FieldType::NullFlags) columns.push_back(i);
  }
  table->setSequentialReading(true);
  std::string line;
  int unreadable = 0;
  for (bool ok = cursor.first(); ok && limit != 0; ok = cursor.next(), --limit) {
    xbase::Record record = cursor.read();
    line = std::to_string(record.recno());
    for (int c : columns) {
      line.push_back(',');
      // A damaged memo costs its own value, not the rest of the listing.
      try {
        line += platform::csvField(record.text(c));
      } catch (const xbase::CorruptFileError& e) {
        std::fprintf(stderr, "qvdbf: record %u, field %s: %s\n", record.recno(), table->field(c).name.c_str(),
                     e.what());
        ++unreadable;
      }
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  // Every line is still printed, but any emptied value makes the exit status 2.
  if (unreadable) {
    std::fprintf(stderr, "qvdbf: %d value%s could not be read and %s left empty\n", unreadable,
                 unreadable == 1 ? "" : "s", unreadable == 1 ? "was" : "were");
    return 2;
  }
  return 0;
}

// The expression is evaluated on the record's raw bytes with a default environment, whether or not
// the record is marked deleted. strtoul wraps "-1" to a huge number, which the range check of 1 to
// the record count then refuses.
int cmdEval(const Args& args) {
  if (args.size() != 3) return usage("eval takes FILE, RECNO and EXPR");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::SharedReadOnly);
  char* end = nullptr;
  unsigned long recno = std::strtoul(args[1].c_str(), &end, 10);
  if (args[1].empty() || *end) return usage("RECNO must be a record number");
  if (recno < 1 || recno > table->recordCount()) throw xbase::Error(table->path(), "record " + args[1] + " does not exist");
  xbase::Environment env;
  xbase::Expression e = xbase::Expression::compile(args[2], table->fields());
  xbase::EvalContext ctx{table->rawRecord(uint32_t(recno)), uint32_t(recno), table.get(), &env};
  std::printf("%s\n", valueText(e.evaluate(ctx)).c_str());
  return 0;
}

int cmdPack(const Args& args) {
  if (args.size() != 1) return usage("pack takes one FILE");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::Exclusive);
  try {
    table->pack();
  } catch (const xbase::Error& e) {
    // Say how the file stands: packed or not, the count is the file's.
    std::fprintf(stderr, "qvdbf: %s\n", e.what());
    std::fprintf(stderr, "qvdbf: %s holds %u records\n", args[0].c_str(), table->recordCount());
    return 2;
  }
  std::printf("%u\n", table->recordCount());
  return 0;
}

int cmdIndex(const Args& args) {
  if (args.size() != 3) return usage("index takes FILE, TAG and EXPR");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::Exclusive);
  table->indexes().createTag(args[1], args[2]);
  return 0;
}

// A table without the address fields rebuilds only the tags its production index already lists.
int cmdReindex(const Args& args) {
  if (args.size() != 1) return usage("reindex takes one FILE");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::Exclusive);
  // An address file gets its 26 tags back whatever its index held, and
  // keeps the tags of its own that the index still knows.
  if (data::hasAddressFields(*table)) {
    table->indexes().writeProduction(data::addressIndexTags(*table));
    return 0;
  }
  table->indexes().reindex();
  return 0;
}

// --exact and --soft take no value and are matched exactly anywhere in the arguments, unlike the
// options of count and list. A KEY spelled "--exact" is therefore taken as the switch.
int cmdSeek(const Args& args) {
  bool exact = false, soft = false;
  Args rest;
  for (const auto& a : args) {
    if (a == "--exact") exact = true;
    else if (a == "--soft") soft = true;
    else rest.push_back(a);
  }
  if (rest.size() != 3) return usage("seek takes FILE, TAG and KEY");
  auto table = xbase::Table::open(rest[0], xbase::OpenMode::SharedReadOnly);
  xbase::Environment env;
  env.exact = exact;
  env.softSeek = soft;
  xbase::Cursor cursor(*table, env);
  cursor.setOrder(rest[1]);
  // A miss also exits 0, so callers must read the output, not the status.
  if (cursor.seek(rest[2])) {
    std::printf("%u\n", cursor.recno());
    return 0;
  }
  std::printf("not found\n");
  if (soft) {
    if (cursor.eof()) std::printf("eof\n");
    else std::printf("%u\n", cursor.recno());
  }
  return 0;
}

// Missing address tags come first, then the index check's problems, one per line on stdout; any
// problem makes the status 1.
int cmdCheck(const Args& args) {
  if (args.size() != 1) return usage("check takes one FILE");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::SharedReadOnly);
  std::vector<std::string> problems;
  for (const auto& tag : data::missingAddressTags(*table))
    problems.push_back("tag " + tag + ": missing (an address file has 26 tags)");
  for (auto& p : xbase::checkIndexes(*table, 100)) problems.push_back(std::move(p));
  if (problems.empty()) {
    std::printf("ok\n");
    return 0;
  }
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  return 1;
}

// The prompts are installed before createAddressFile runs, so its messages reach stderr; a false
// return becomes status 2.
int cmdCreateAddress(const Args& args) {
  if (args.size() != 1) return usage("create-address takes one FILE");
  ReportingPrompts messages;
  return data::createAddressFile(args[0], data::defaultFieldWidths()) ? 0 : 2;
}

// Reads the filter values from stdin and prints two lines: the query and the match count. When the
// values build no query, or filterTooComplex refuses it, the query printed is "!ISDEL". The count
// then comes from the cursor after applyFilter, not from applyFilter's own return.
int cmdFilter(const Args& args) {
  if (args.size() != 1) return usage("filter takes one FILE");
  ReportingPrompts messages;
  xbase::Environment env;
  auto table = xbase::Table::open(args[0], xbase::OpenMode::SharedReadOnly);
  xbase::Cursor cursor(*table, env);
  data::FilterState state;
  state.values = data::readFilterValues(std::cin);
  // The tag identifier comes from the stored settings, as in the main window.
  const std::string tagId = data::storedTagIdentifier(data::Settings());
  const std::string userFilter = data::buildQueryString(state.values, tagId);
  const bool baseOnly = userFilter.empty() || data::filterTooComplex(userFilter);
  const std::string query = baseOnly ? "!ISDEL" : data::engineQuery(userFilter);
  uint32_t matches = data::applyFilter(state, cursor, tagId);
  if (baseOnly) matches = cursor.count();
  std::printf("%s\n%u\n", query.c_str(), matches);
  return 0;
}

// The copied and created names go to stderr, so stdout holds only the home folder. pathNoCase
// finds an existing add0001.DBF in any letter case, while a new one is created with exactly this
// name.
int cmdSetupHome(const Args& args) {
  if (!args.empty()) return usage("setup-home takes no arguments");
  ReportingPrompts messages;
  for (const auto& name : data::prepareHome()) std::fprintf(stderr, "copied %s\n", name.c_str());
  const std::string file = platform::dataFolder() + "add0001.DBF";
  if (!xbase::fileExists(platform::pathNoCase(platform::dataFolder(), "add0001.DBF"))) {
    data::Settings settings;
    if (!data::createAddressFile(file, data::readFieldWidths(settings))) return 2;
    std::fprintf(stderr, "created %s\n", file.c_str());
  }
  std::printf("%s\n", platform::homeFolder().c_str());
  return 0;
}

// Opened exclusively; nothing is printed on success.
int cmdZap(const Args& args) {
  if (args.size() != 1) return usage("zap takes one FILE");
  auto table = xbase::Table::open(args[0], xbase::OpenMode::Exclusive);
  table->zap();
  return 0;
}

}  // namespace qvdbf
