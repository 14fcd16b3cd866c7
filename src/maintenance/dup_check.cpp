#include "dup_check.h"

#include <algorithm>

#include "similar_names.h"
#include "text_fold.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "platform/counted.h"

namespace maintenance {

const char* dupIndexExpression(DupKind kind) {
  return kind == DupKind::Street ? "upper(STREET)" : "upper(LNAME-FNAME)";
}

const char* dupVisitTag(DupKind kind) { return kind == DupKind::Street ? "STREET" : "NAME"; }

std::string dupCountText(uint32_t count) {
  return "Found " + platform::counted(count, "possible duplicate");
}

std::vector<std::string> dupComparedFields(DupKind kind) {
  if (kind == DupKind::Street) return {"STREET", "LNAME", "FNAME"};
  if (kind == DupKind::Similar) return {"LNAME", "FNAME", "STREET", "ZIP"};
  return {"LNAME", "FNAME", "STREET"};
}

namespace {

const xbase::FieldDef& requiredField(const xbase::Table& table, const char* name) {
  int i = table.fieldIndex(name);
  if (i < 0) throw xbase::Error(table.path(), std::string("the file has no field ") + name);
  return table.field(i);
}

// The records of the view, read in one pass in record order: for each the
// compared text in upper case (the name's two parts kept apart by `split`,
// so that JONES + ANN and JONE + SANN are not taken for one name), in one
// buffer. Sorted by that text and then by record number they stand in the
// order of the NAME or STREET tag, without a read at random per record.
struct Visited {
  uint32_t offset;  // into the buffer
  uint16_t length;
  uint16_t split;   // where the second part (first name or initial) starts
  uint32_t recno;
};

}  // namespace

DupOutcome findDuplicates(xbase::Cursor& cursor, const DupSettings& settings,
                          const std::function<void(uint32_t, uint32_t)>& found, xbase::Progress* progress) {
  if (settings.kind == DupKind::Similar) return findSimilar(cursor, found, progress, settings.tables);
  xbase::Table& table = cursor.table();
  const bool street = settings.kind == DupKind::Street;
  const xbase::FieldDef& main = requiredField(table, street ? "STREET" : "LNAME");
  const xbase::FieldDef* fname = street ? nullptr : &requiredField(table, "FNAME");
  const std::size_t cut = std::size_t(std::clamp(settings.streetChars, 1, 30));

  DupOutcome outcome;
  std::string buffer;
  std::vector<Visited> visited;
  const uint32_t total = table.recordCount();
  const bool wasSequential = table.sequentialReading();
  table.setSequentialReading(true);
  // Reading is half the work, comparing the other half.
  for (uint32_t r = 1; r <= total; ++r) {
    if (cursor.visible(r)) {
      const char* record = table.rawRecord(r);
      std::string_view first = xbase::fieldChars(record, main);
      if (street) first = firstChars(first, cut);
      if (record[0] != '*' && !first.empty()) {
        std::string_view second = fname ? xbase::fieldChars(record, *fname) : std::string_view();
        if (settings.kind == DupKind::Initial) second = firstChars(second, 1);
        Visited v{uint32_t(buffer.size()), uint16_t(first.size() + second.size()), uint16_t(first.size()), r};
        for (char c : first) buffer += upperAscii(c);
        for (char c : second) buffer += upperAscii(c);
        visited.push_back(v);
      }
    }
    if (progress && !progress->step(r, uint64_t(total) * 2)) {
      table.setSequentialReading(wasSequential);
      outcome.cancelled = true;
      return outcome;
    }
  }
  table.setSequentialReading(wasSequential);

  auto text = [&](const Visited& v) { return std::string_view(buffer).substr(v.offset, v.length); };
  std::sort(visited.begin(), visited.end(), [&](const Visited& a, const Visited& b) {
    const int c = text(a).compare(text(b));
    if (c != 0) return c < 0;
    return a.split != b.split ? a.split < b.split : a.recno < b.recno;
  });
  uint32_t shown = 0;  // the count last shown
  for (std::size_t i = 1; i < visited.size(); ++i) {
    const Visited &a = visited[i - 1], &b = visited[i];
    if (a.split == b.split && text(a) == text(b)) {
      ++outcome.count;
      found(a.recno, b.recno);
    }
    // The count is shown now and then: a text for each pair would have the
    // window repaint for each.
    if (progress && (i % 256 == 0 || i + 1 == visited.size()) && outcome.count != shown)
      progress->setText(dupCountText(shown = outcome.count));
    if (progress && !progress->step(total + i * uint64_t(total) / visited.size(), uint64_t(total) * 2)) {
      outcome.cancelled = true;
      if (outcome.count != shown) progress->setText(dupCountText(outcome.count));
      break;
    }
  }
  return outcome;
}

}  // namespace maintenance
