/*
 * Builds the destination lists the import windows offer by walking the table's own fields in file
 * order and keeping each one the address record view declares as stored (not calculated). The
 * label comes from the view and the order from the file. The ASCII and vCard lists then add the
 * three split targets, and the DBF list tags each entry with a field type letter.
 */
#include "import_targets.h"

#include "copy_out.h"
#include "data/data_set.h"

namespace tools {

namespace {

const data::DataField* viewField(const std::vector<data::DataField>& view, const std::string& name) {
  // Calculated entries are passed over, so a calculated column that shares a stored field's name
  // never supplies that field's label.
  for (const data::DataField& f : view)
    if (!f.calculated && f.name == name) return &f;
  return nullptr;
}

std::vector<TargetField> targets(const xbase::Table& table, bool withDateAndMemo) {
  // Built once, on the first call, and reused by every later call.
  static const std::vector<data::DataField> view = data::DataSet::addressRecordView();
  std::vector<TargetField> out;
  for (const xbase::FieldDef& f : table.fields()) {
    const data::DataField* v = viewField(view, f.name);
    if (!v) continue;
    const bool text = v->visible && f.type == xbase::FieldType::Character;
    // DATE and MEMO join only when asked, whatever their visibility. MEMO shows as "Memo" rather
    // than under the view's label.
    const bool extra = withDateAndMemo && (f.name == "DATE" || f.name == "MEMO");
    if (text || extra) out.push_back({f.name, f.name == "MEMO" ? std::string("Memo") : v->label});
  }
  return out;
}

}  // namespace

std::vector<TargetField> asciiTargets(const xbase::Table& table) {
  std::vector<TargetField> out = targets(table, true);
  // What other address books keep in one column, split into the fields.
  out.push_back({kWholeName, "Whole Name (split)"});
  out.push_back({kNameSuffix, "Name Suffix"});
  out.push_back({kWholeAddress, "Whole Address (split)"});
  return out;
}

std::vector<TargetField> vcardTargets(const xbase::Table& table) { return asciiTargets(table); }

std::vector<DbfTarget> dbfTargets(const xbase::Table& table) {
  std::vector<DbfTarget> out;
  for (const TargetField& t : targets(table, false)) out.push_back({t.name, t.label, 'C'});
  // MEMO is added only when the table has it and it really is a memo field.
  if (table.fieldIndex("MEMO") >= 0 && table.field(table.fieldIndex("MEMO")).isMemo()) out.push_back({"MEMO", "Memo", 'M'});
  return out;
}

std::vector<std::string> exportOrderMatch(const xbase::Table& table, std::size_t columns) {
  std::vector<std::string> match(columns);
  const std::vector<TargetField> allowed = asciiTargets(table);
  // Only the first 20 columns can match. Any later column, and any export field the ASCII list
  // lacks, stays "". For example, 25 columns give 25 entries, the last five empty.
  for (std::size_t i = 0; i < columns && i < 20; ++i)
    for (const TargetField& t : allowed)
      if (t.name == kTextExportFields[i]) match[i] = t.name;
  return match;
}

}  // namespace tools
