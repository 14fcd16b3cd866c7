// "Search and Replace": which records a search finds (the field empty,
// equal to a value, or containing it, with or without regard to case), the
// replacement of the whole field or of the matching text only, the
// question that asks before, and the pass over the file.
//
// The search is run here rather than handed to the engine as an xBase
// condition text: a value holding quotation marks or brackets would
// otherwise end the literal early and change what the condition says.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "change_journal.h"
#include "xbase/table.h"
#include "xbase/progress.h"

namespace maintenance {

struct SearchField {
  const char* caption;  // "Last Name"
  const char* name;     // LNAME
};
extern const std::array<SearchField, 18> kSearchFields;

struct ReplaceRequest {
  std::string field;            // LNAME
  std::string caption;          // "Last Name", for the question
  std::string search;           // empty: the field is empty
  bool contains = false;        // else "Is exactly equal to"
  bool caseSensitive = true;
  std::string replacement;
  bool wholeField = true;       // else only the matching text
};

// Whether a field value (without trailing blanks) is found by the search.
bool found(const ReplaceRequest& request, std::string_view value);
// Every occurrence of `search` replaced, left to right, inserted text never
// searched again; none when more than 50 occurrences (the value is then
// left as it is).
std::optional<std::string> replaceMatching(std::string_view value, std::string_view search,
                                           std::string_view replacement, bool caseSensitive);
// The three lines of the "Replace" question.
std::string replaceQuestion(const ReplaceRequest& request);
// The line added to the question when the change is kept for undoing.
extern const char* const kReplaceUndoableLine;
// "Replaced " + count + " records", and how many new values were cut to
// the field's `width`.
std::string replacedText(uint32_t count, uint32_t cut = 0, int width = 0);

// Visits every record in record order; a record carrying the deletion
// mark is never changed, one with ISDEL set is. `filter`, when not empty,
// is an xBase condition a record must meet too (the user's filter).
// Throws xbase::Error for an unknown field or a filter that does not compile.
BulkOutcome searchAndReplace(xbase::Table& table, const ReplaceRequest& request, const std::string& filter,
                             xbase::Progress* progress = nullptr, ChangeJournal* journal = nullptr);

}  // namespace maintenance
