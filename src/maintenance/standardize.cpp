/*
 * Finds and writes address proposals in two separate passes. proposeStandardAddresses reads the
 * five address fields of each visible, unmarked record straight from its bytes, runs
 * standardizeAddress on them, and keeps every proposal whose verdict is not Unchanged; a Changed
 * form that a field cannot hold becomes TooLong, with `after` reset to `before`.
 * applyStandardAddresses later reads each Changed proposal's record again and writes a field only
 * where it still holds the proposal's `before` text, telling every change to a WriteAhead. Both
 * passes depend on index 0 to 4 meaning the same field in kAddressFields and in addressPart.
 */
#include "standardize.h"

#include "write_ahead.h"
#include "platform/counted.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace maintenance {

// This order must match addressPart's switch: entry i names the field whose text
// addressPart(lines, i) holds.
const AddressField kAddressFields[5] = {
    {"STREET", "Address 1"}, {"STREET2", "Address 2"}, {"CITY", "City"}, {"STATE", "State"}, {"ZIP", "Zip"}};

// Any index other than 0 to 3 falls through to zip, so an index out of range returns the ZIP line
// rather than failing.
std::string& addressPart(AddressLines& l, int i) {
  switch (i) {
    case 0: return l.street;
    case 1: return l.street2;
    case 2: return l.city;
    case 3: return l.state;
    default: return l.zip;
  }
}

// The const_cast only reuses the switch; the reference goes back as const.
const std::string& addressPart(const AddressLines& l, int i) { return addressPart(const_cast<AddressLines&>(l), i); }

namespace {

// Throws, naming the file, if any one of the five fields is missing, before a single record is
// read or written; the indexes come back in kAddressFields order.
std::vector<int> addressFieldIndexes(const xbase::Table& table) {
  std::vector<int> out;
  for (const AddressField& f : kAddressFields) {
    const int i = table.fieldIndex(f.name);
    if (i < 0) throw xbase::Error(table.path(), std::string("the file has no field ") + f.name);
    out.push_back(i);
  }
  return out;
}

}  // namespace

std::vector<AddressProposal> proposeStandardAddresses(xbase::Cursor& cursor, const AddressTables& tables, bool upperCase,
                                                      xbase::Progress* progress) {
  xbase::Table& table = cursor.table();
  const std::vector<int> fields = addressFieldIndexes(table);
  // ISDEL is optional: without it, fieldIndex gives -1 and only the record's first byte marks
  // deletion.
  const int isdel = table.fieldIndex("ISDEL");
  std::vector<AddressProposal> out;
  const uint32_t total = table.recordCount();
  // Sequential reading is switched on for this pass, and the earlier setting is put back once the
  // loop ends.
  const bool wasSequential = table.sequentialReading();
  table.setSequentialReading(true);
  for (uint32_t r = 1; r <= total; ++r) {
    if (cursor.visible(r)) {
      const char* rec = table.rawRecord(r);
      // A record counts as deleted by either mark: '*' in its first byte, or an ISDEL field
      // holding T.
      const bool marked = rec[0] == '*' || (isdel >= 0 && xbase::fieldText(rec, table.field(isdel)) == "T");
      if (!marked) {
        AddressProposal p;
        p.recno = r;
        for (int i = 0; i < 5; ++i) addressPart(p.before, i) = xbase::fieldText(rec, table.field(fields[std::size_t(i)]));
        const StandardAddress s = standardizeAddress(p.before, tables, upperCase);
        // Only Unchanged addresses are dropped; every other verdict is kept, so the list also
        // shows the addresses that could not be read.
        if (s.verdict != AddressVerdict::Unchanged) {
          p.after = s.lines;
          p.verdict = s.verdict;
          // A form the field cannot hold would lose its end (apartment 3B
          // cut to 3): the record keeps what it has, and the list says why.
          for (int i = 0; i < 5 && p.verdict == AddressVerdict::Changed; ++i)
            if (addressPart(p.after, i).size() > table.field(fields[std::size_t(i)]).width) {
              p.verdict = AddressVerdict::TooLong;
              p.after = p.before;
            }
          out.push_back(std::move(p));
        }
      }
    }
    // A cancel ends the pass early and returns the proposals gathered up to that record.
    if (progress && !progress->step(r, total)) break;
  }
  table.setSequentialReading(wasSequential);
  return out;
}

BulkOutcome applyStandardAddresses(xbase::Table& table, const std::vector<AddressProposal>& proposals,
                                   ChangeJournal* journal, xbase::Progress* progress) {
  const std::vector<int> fields = addressFieldIndexes(table);
  BulkOutcome outcome;
  // Each block of records is written once its undo rows are on disk.
  WriteAhead ahead(table, journal, outcome);
  for (std::size_t n = 0; n < proposals.size(); ++n) {
    const AddressProposal& p = proposals[n];
    // Only Changed proposals are written; TooLong and unread ones are skipped, and so is a record
    // number of 0 or one beyond the table's current count.
    if (p.verdict != AddressVerdict::Changed || p.recno == 0 || p.recno > table.recordCount()) continue;
    try {
      xbase::Record record = table.read(p.recno);
      if (record.deleted()) continue;
      bool changed = false;
      for (int i = 0; i < 5; ++i) {
        const int f = fields[std::size_t(i)];
        const std::string& before = addressPart(p.before, i);
        const std::string& after = addressPart(p.after, i);
        // Example: `before` STREET "12 Main Street", `after` "12 MAIN ST". If the record now holds
        // "14 Main Street", the field keeps that edit.
        if (before == after || record.text(f) != before) continue;
        record.setText(f, after);
        // The journal gets the old text and the text read back after setText. A false return stops
        // the field loop, and ahead.failed() then ends the whole run at the next step.
        if (!ahead.fieldChanged(p.recno, table.field(f).name, before, record.text(f))) break;
        changed = true;
      }
      // A record is written only when at least one of its fields changed.
      if (ahead.failed() || (changed && !ahead.write(std::move(record)))) break;
    } catch (const xbase::Error& e) {
      outcome.error = e.what();
      break;
    }
    // Progress counts proposals handled, not records written.
    if (progress && !progress->step(n + 1, proposals.size())) {
      outcome.cancelled = true;
      break;
    }
  }
  // Reached after every break, whether for an error or a cancel, so what the WriteAhead still
  // holds is handled before the outcome is returned.
  ahead.flush();
  return outcome;
}

std::string addressText(const AddressLines& l) {
  std::string out;
  auto add = [&](const std::string& part, const char* between) {
    if (part.empty()) return;
    if (!out.empty()) out += between;
    out += part;
  };
  add(l.street, ", ");
  add(l.street2, ", ");
  add(l.city, ", ");
  add(l.state, ", ");
  // With a state, the ZIP follows it after a blank: "1 Main St, Troy, NY 12180". Without one, a
  // comma: "1 Main St, Troy, 12180".
  add(l.zip, l.state.empty() ? ", " : " ");
  return out;
}

std::string leftAloneText(const std::vector<AddressProposal>& proposals) {
  uint32_t unread = 0, tooLong = 0;
  for (const AddressProposal& p : proposals) {
    // Every verdict other than Changed and TooLong counts as could not be read.
    if (p.verdict == AddressVerdict::TooLong) ++tooLong;
    else if (p.verdict != AddressVerdict::Changed) ++unread;
  }
  // The first clause always appears, even at zero ("; 0 could not be read"); the second appears
  // only when some form is too long.
  return "; " + platform::grouped(unread) + " could not be read" +
         (tooLong ? "; " + platform::grouped(tooLong) + " would not fit their fields" : std::string());
}

}  // namespace maintenance
