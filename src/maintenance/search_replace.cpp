/*
 * Runs Search and Replace over an address table. found decides whether a field value matches: an
 * empty search finds only empty values, and otherwise the match is exact or a substring, with or
 * without case. replaceMatching builds the new text. searchAndReplace reads every record raw in
 * sequential mode and writes the changed ones through WriteAhead, which tells the journal, all
 * inside one bulk section of the table. replaceQuestion and replacedText build the question asked
 * before the pass and the report given after it.
 */
#include "search_replace.h"

#include "text_fold.h"
#include "write_ahead.h"
#include "xbase/error.h"
#include "xbase/expression.h"
#include "xbase/field_codec.h"
#include "platform/counted.h"

namespace maintenance {

const std::array<SearchField, 18> kSearchFields = {{
    {"Last Name", "LNAME"},  {"First Name", "FNAME"}, {"Middle Initial", "MIDDLE"}, {"Title", "TITLE"},
    {"Organization", "ORG"}, {"Address 1", "STREET"}, {"Address 2", "STREET2"},     {"City", "CITY"},
    {"State", "STATE"},      {"Zip", "ZIP"},          {"Country", "COUNTRY"},       {"Phone 1", "PHONE"},
    {"Phone 2", "PHONE2"},   {"Email", "EMAIL"},      {"Fax", "FAX"},               {"Codes", "CODES"},
    {"Comment 1", "USER1"},  {"Comment 2", "USER2"},
}};

namespace {

constexpr int kMostReplacements = 50;

// With case, this is string_view::find; without, each start position is tried with ASCII folding,
// so "McDonald" searched for "don" matches at 2.
std::size_t findIn(std::string_view text, std::string_view search, bool caseSensitive) {
  if (caseSensitive) return text.find(search);
  if (search.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + search.size() <= text.size(); ++i)
    if (equalIgnoringAsciiCase(text.substr(i, search.size()), search)) return i;
  return std::string_view::npos;
}

}  // namespace

bool found(const ReplaceRequest& request, std::string_view value) {
  // An empty search finds only an empty value, whether or not `contains` is set.
  if (request.search.empty()) return value.empty();
  if (request.contains) return findIn(value, request.search, request.caseSensitive) != std::string_view::npos;
  return request.caseSensitive ? value == request.search : equalIgnoringAsciiCase(value, request.search);
}

std::optional<std::string> replaceMatching(std::string_view value, std::string_view search,
                                           std::string_view replacement, bool caseSensitive) {
  // An empty search would match at position 0 every time without moving `rest` on, so the value is
  // returned unchanged.
  if (search.empty()) return std::string(value);
  std::string out;
  std::string_view rest = value;
  int replaced = 0;
  for (std::size_t at = findIn(rest, search, caseSensitive); at != std::string_view::npos;
       at = findIn(rest, search, caseSensitive)) {
    // The 51st occurrence gives up and returns nothing; searchAndReplace then counts the record
    // but leaves it unwritten.
    if (++replaced > kMostReplacements) return std::nullopt;
    out.append(rest.substr(0, at));
    out.append(replacement);
    // `rest` moves past the match, so inserted text is never searched again: "ab" with "a"
    // replaced by "aa" gives "aab", not an endless loop.
    rest = rest.substr(at + search.size());
  }
  out.append(rest);
  return out;
}

const char* const kReplaceUndoableLine =
    "This can be undone with \"Undo last bulk change\" in the Utilities menu.";

std::string replaceQuestion(const ReplaceRequest& request) {
  std::string q = "Find records where field " + request.caption + "\n";
  if (request.search.empty())
    q += "is empty ";
  else
    q += std::string(request.contains ? "contains: " : "exactly matches: ") + "\"" + request.search + "\"" +
         (request.caseSensitive ? "  (case sensitive)" : " (not case sensitive)");
  q += "\n";
  if (request.replacement.empty())
    q += request.wholeField ? "and delete the entire field " : "and delete the matching text ";
  else
    q += std::string(request.wholeField ? "and replace the entire field with " : "and replace only the matching text with ") +
         "\"" + request.replacement + "\"";
  return q;
}

std::string replacedText(uint32_t count, uint32_t cut, int width) {
  std::string text = "Replaced " + platform::counted(count, "record", "records", platform::Digits::Grouped);
  // For example, cut 1 and width 20 add "; 1 value was longer than the field and was cut to 20
  // characters".
  if (cut > 0)
    text += "; " + std::to_string(cut) +
            (cut == 1 ? " value was longer than the field and was cut to " : " values were longer than the field and were cut to ") +
            std::to_string(width) + (width == 1 ? " character" : " characters");
  return text;
}

BulkOutcome searchAndReplace(xbase::Table& table, const ReplaceRequest& request, const std::string& filter,
                             xbase::Progress* progress, ChangeJournal* journal) {
  // An unknown field throws before any record is read or the bulk section opened.
  const int fieldIndex = table.fieldIndex(request.field);
  if (fieldIndex < 0) throw xbase::Error(table.path(), "the file has no field " + request.field);
  const xbase::FieldDef& field = table.field(fieldIndex);
  std::optional<xbase::Expression> condition;
  // The filter is compiled once for the whole pass; a compile error is thrown to the caller.
  if (!filter.empty()) condition = xbase::Expression::compile(filter, table.fields());
  xbase::Environment env;

  BulkOutcome outcome;
  const uint32_t total = table.recordCount();
  // One pass in large reads; the records are written as they are found,
  // and the index keys they change move together at the end, leaf by leaf.
  struct Pass {
    xbase::Table& table;
    const bool wasSequential = table.sequentialReading();
    bool bulk = false;
    ~Pass() {
      table.setSequentialReading(wasSequential);
      try {
        if (bulk) table.endBulk();
      } catch (const xbase::Error&) {
        // Reached only when the pass itself threw; that error is the one told.
      }
    }
  } pass{table};
  WriteAhead writes(table, journal, outcome);
  table.setSequentialReading(true);
  for (uint32_t r = 1; r <= total; ++r) {
    const char* rec = table.rawRecord(r);
    // A '*' in the first byte marks a deleted record; it is skipped but still counted in the
    // progress steps.
    if (rec[0] != '*') {
      const std::string value(xbase::fieldChars(rec, field));
      bool wanted = found(request, value);
      // The filter is evaluated only for records the search already found.
      if (wanted && condition) wanted = condition->logical(xbase::EvalContext{rec, r, &table, &env});
      if (wanted) {
        std::optional<std::string> after =
            request.wholeField ? std::optional<std::string>(request.replacement)
                            : replaceMatching(value, request.search, request.replacement, request.caseSensitive);
        // The engine keeps what fits the field; the user is told how many
        // values lost their end.
        if (after && xbase::trimRight(*after).size() > field.width) ++outcome.cut;
        if (after && *after != value) {
          try {
            // The bulk section opens at the first real change, so a pass that changes nothing
            // never opens one.
            if (!pass.bulk) {
              table.beginBulk();
              pass.bulk = true;
            }
            xbase::Record record = table.read(r);
            record.setText(fieldIndex, *after);
            // The journal gets the value as the record now holds it, after setText has fitted it
            // to the field. A false from either call stops the pass, and the flush below is then
            // skipped.
            if (!writes.fieldChanged(r, field.name, value, record.text(fieldIndex)) ||
                !writes.write(std::move(record)))
              break;
          } catch (const xbase::Error& e) {
            outcome.error = e.what();
            break;
          }
        } else {
          // A record found counts, as the user sees it, even when the new
          // value is the one it had.
          writes.count();
        }
      }
    }
    // A cancel after any record stops the loop, but the flush below still writes what was already
    // found.
    if (progress && !progress->step(r, total)) {
      outcome.cancelled = true;
      break;
    }
  }
  // What was found before a cancel is changed all the same.
  if (!writes.failed() && outcome.error.empty()) writes.flush();
  // The section is closed here so that its error can reach the outcome; clearing `bulk` first
  // keeps Pass's destructor from closing it a second time.
  if (pass.bulk) {
    pass.bulk = false;
    try {
      table.endBulk();
    } catch (const xbase::Error& e) {
      if (outcome.error.empty()) outcome.error = e.what();
    }
  }
  return outcome;
}

}  // namespace maintenance
