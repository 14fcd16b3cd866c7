/*
 * Builds one record from one row of values as an import plan assigns its columns, and lists the
 * plan columns a record has no room for. assembleRecord files each column under its field, and
 * address fields also under their group. It sorts each list best first, then fills the plain
 * fields, picks one address group, orders phones and faxes, and splits a whole name last, because
 * that split reads the ORG and name fields already filled. A cell holding several " ::: "-joined
 * values gives only its first value, except for phones.
 */
#include "record_assembly.h"

#include <algorithm>
#include <map>

#include "name_split.h"

namespace tools {

namespace {

// An empty string counts as blank, so a missing or empty cell and one of only spaces, tabs or line
// ends are treated alike.
bool isBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Only ASCII letters are lowered and every other byte is left as it is, so UTF-8 and single-byte
// text pass through unchanged.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Matches substrings, not whole words: "homepage" contains "home". The listed words are lowercase,
// so the match ignores case only for ASCII letters.
bool contains(const std::string& text, std::initializer_list<const char*> words) {
  const std::string l = lower(text);
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return l.find(w) != std::string::npos; });
}

// Google joins several values of one cell with " ::: ".
std::vector<std::string> pieces(const std::string& value) {
  std::vector<std::string> out;
  std::size_t b = 0;
  // Example: "a ::: b" finds the separator at 1, takes "a", resumes at 6 and takes "b". Blank
  // pieces are dropped, so " ::: " alone gives an empty list.
  for (;;) {
    const std::size_t e = value.find(" ::: ", b);
    std::string p = value.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (!isBlank(p)) out.push_back(p);
    if (e == std::string::npos) break;
    b = e + 5;
  }
  return out;
}

// The whole-address column counts as an address field so it is kept within its group, never mixed
// with another group's parts.
bool isAddressField(const std::string& f) {
  return f == "STREET" || f == "STREET2" || f == "CITY" || f == "STATE" || f == "ZIP" || f == "COUNTRY" ||
         f == kWholeAddress;
}

// Lower rank sorts first; equal ranks keep the file's column order.
struct Candidate {
  int rank;
  std::size_t column;
  bool operator<(const Candidate& o) const { return rank != o.rank ? rank < o.rank : column < o.column; }
};

}  // namespace

// Uses the plain ranks from the plan; the per-row phone-type ordering in assembleRecord is not
// applied here.
SpareColumns spareColumns(const ImportPlan& plan) {
  SpareColumns spare;
  std::map<std::string, std::vector<Candidate>> byField;
  std::vector<int> groups;
  for (std::size_t c = 0; c < plan.size(); ++c) {
    const ColumnRole& r = plan[c];
    if (isAddressField(r.field)) {
      if (std::find(groups.begin(), groups.end(), r.group) == groups.end()) groups.push_back(r.group);
    } else if (r.field == "EMAIL" || r.field == "PHONE" || r.field == "FAX") {
      byField[r.field].push_back({r.rank, c});
    }
  }
  // Named groups by preference (plain, home, work, other), then numbered ones.
  std::sort(groups.begin(), groups.end());
  // After sorting, the lowest group number is the one a record takes; for groups {3, 1} the spare
  // list is {3}.
  if (groups.size() > 1) spare.addressGroups.assign(groups.begin() + 1, groups.end());
  const bool ownSecondPhone = std::any_of(plan.begin(), plan.end(), [](const ColumnRole& r) { return r.field == "PHONE2"; });
  for (auto& [field, list] : byField) {
    std::sort(list.begin(), list.end());
    // Example: three PHONE columns and no PHONE2 column in the plan leave room for two, so the
    // third is spare.
    const std::size_t room = field == "PHONE" && !ownSecondPhone ? 2 : 1;
    for (std::size_t i = room; i < list.size(); ++i) spare.columns.push_back(list[i].column);
  }
  return spare;
}

bool blankRow(const std::vector<std::string>& values) {
  return std::all_of(values.begin(), values.end(), isBlank);
}

std::vector<std::pair<std::string, std::string>> assembleRecord(const ImportPlan& plan,
                                                                const std::vector<std::string>& values) {
  // A column beyond a short row reads as empty.
  auto valueOf = [&](std::size_t c) -> std::string {
    if (c >= values.size() || isBlank(values[c])) return {};
    const std::vector<std::string> p = pieces(values[c]);
    return p.empty() ? std::string() : p.front();
  };
  // Columns by field (and, for the address, by group), best first.
  std::map<std::string, std::vector<Candidate>> byField;
  std::map<int, std::map<std::string, std::vector<Candidate>>> byGroup;
  std::map<int, std::size_t> addressType, phoneType;
  for (std::size_t c = 0; c < plan.size(); ++c) {
    const ColumnRole& r = plan[c];
    if (r.field.empty()) continue;
    // A second type column for the same group replaces the first.
    if (r.field == kAddressType) addressType[r.group] = c;
    else if (r.field == kPhoneType) phoneType[r.group] = c;
    else if (isAddressField(r.field)) byGroup[r.group][r.field].push_back({r.rank, c});
    else byField[r.field].push_back({r.rank, c});
  }
  for (auto& [f, list] : byField) std::sort(list.begin(), list.end());
  for (auto& [g, fields] : byGroup)
    for (auto& [f, list] : fields) std::sort(list.begin(), list.end());

  std::map<std::string, std::string> out;
  auto first = [&](const std::vector<Candidate>& list) -> std::string {
    for (const Candidate& k : list)
      if (std::string v = valueOf(k.column); !v.empty()) return v;
    return {};
  };
  auto firstOf = [&](const char* field) -> std::string {
    auto it = byField.find(field);
    return it == byField.end() ? std::string() : first(it->second);
  };

  // Fields with nothing special about them.
  for (const auto& [field, list] : byField) {
    // These fields are filled by the phone and name steps below.
    if (field == "PHONE" || field == "PHONE2" || field == "FAX" || field == kWholeName || field == kNameSuffix) continue;
    if (std::string v = first(list); !v.empty()) out[field] = v;
  }

  // The address: the first group, by preference, with anything in this row.
  {
    // Groups numbered below kNumberedAddress already carry their preference. Numbered groups are
    // ranked by this row's type cell, so the same group can win in one row and lose in another.
    auto preference = [&](int group) {
      if (group < kNumberedAddress) return group;
      auto t = addressType.find(group);
      const std::string type = t == addressType.end() ? std::string() : valueOf(t->second);
      if (contains(type, {"home", "privat", "personal", "domicile", "casa", "thuis"})) return kHomeGroup;
      if (contains(type, {"work", "business", "dienst", "gesch", "office", "bureau"})) return kWorkGroup;
      return kOtherGroup;
    };
    // The strict < and the map's ascending order give a tie to the lower group number.
    int chosen = -1, best = 0;
    for (const auto& [group, fields] : byGroup) {
      bool any = false;
      for (const auto& [f, list] : fields) any = any || !first(list).empty();
      if (!any) continue;
      const int p = preference(group);
      if (chosen < 0 || p < best) {
        chosen = group;
        best = p;
      }
    }
    if (chosen >= 0) {
      const auto& fields = byGroup[chosen];
      std::map<std::string, std::string> a;
      for (const auto& [f, list] : fields) {
        // Every filled second-line column is kept, joined with ", ", not only the best one.
        if (f == "STREET2") {
          std::string joined;
          for (const Candidate& k : list)
            if (std::string v = valueOf(k.column); !v.empty()) joined += (joined.empty() ? "" : ", ") + v;
          a[f] = joined;
        } else {
          a[f] = first(list);
        }
      }
      const bool noParts = a["CITY"].empty() && a["STATE"].empty() && a["ZIP"].empty();
      std::string whole = a[kWholeAddress];
      // An "address" column that holds the whole address.
      if (whole.empty() && noParts && a["STREET"].find_first_of(",\n") != std::string::npos) whole = a["STREET"];
      // The split runs only when the street is empty or is that same text, so a street from its
      // own column is never overwritten.
      if (!whole.empty() && noParts && (a["STREET"].empty() || whole == a["STREET"])) {
        const AddressParts parts = splitWholeAddress(whole);
        if (parts.ok) {
          a["STREET"] = parts.street;
          if (a["STREET2"].empty()) a["STREET2"] = parts.street2;
          a["CITY"] = parts.city;
          a["STATE"] = parts.state;
          a["ZIP"] = parts.zip;
          if (a["COUNTRY"].empty()) a["COUNTRY"] = parts.country;
        } else {
          // Unrecognised text stays whole as the street, its line ends flattened: "1 Main
          // St\r\nSuite 2" becomes "1 Main St, Suite 2".
          std::string flat;
          for (char c : whole) {
            if (c == '\r') continue;
            if (c == '\n') flat += ", ";
            else flat.push_back(c);
          }
          a["STREET"] = flat;
        }
      }
      // Dropped so the whole-address key is never output alongside the parts.
      a.erase(kWholeAddress);
      // A street of several lines gives the second line its lines after the
      // first, ahead of the file's own second-line columns.
      if (a["STREET"].find_first_of("\r\n") != std::string::npos ||
          a["STREET2"].find_first_of("\r\n") != std::string::npos) {
        const StreetLines lines = splitStreetLines(a["STREET"], a["STREET2"]);
        a["STREET"] = lines.street;
        a["STREET2"] = lines.street2;
      }
      // A second line alone (a PO box without a street) is the address's first line.
      if (a["STREET"].empty() && !a["STREET2"].empty()) std::swap(a["STREET"], a["STREET2"]);
      // Empty parts are left out, so nothing from the split overwrites a value with an empty one.
      for (auto& [f, v] : a)
        if (!v.empty()) out[f] = v;
    }
  }

  // Phones and faxes.
  {
    std::vector<Candidate> phones, faxes;
    if (auto it = byField.find("FAX"); it != byField.end()) faxes = it->second;
    if (auto it = byField.find("PHONE"); it != byField.end()) {
      for (Candidate k : it->second) {
        const int group = plan[k.column].group;
        if (group >= kNumberedPhone) {
          auto t = phoneType.find(group);
          const std::string type = t == phoneType.end() ? std::string() : valueOf(t->second);
          if (contains(type, {"fax"})) {
            // A fax-typed phone's rank is raised by 1000000, which puts it after the fax columns
            // whose ranks are smaller.
            faxes.push_back({k.rank + 1000000, k.column});
            continue;
          }
          // The tests run in this order, so a type reading "main mobile" counts as primary.
          const int kind = contains(type, {"main", "primary", "pref"}) ? 0
                           : contains(type, {"mobile", "cell", "handy", "mobil"}) ? 3
                           : contains(type, {"home", "privat"}) ? 1
                           : contains(type, {"work", "business", "dienst", "gesch"}) ? 2
                                                                                     : 4;
          // Example: a mobile at column 7 ranks 3007 and a home phone at column 12 ranks 1012, so
          // the home phone comes first.
          k.rank = kind * 1000 + int(k.column);
        }
        phones.push_back(k);
      }
    }
    std::sort(phones.begin(), phones.end());
    std::sort(faxes.begin(), faxes.end());
    if (std::string fax = first(faxes); !fax.empty()) out["FAX"] = fax;
    if (byField.count("PHONE2")) {
      // A list with its own first and second phone keeps them where they are.
      if (std::string p = first(phones); !p.empty()) out["PHONE"] = p;
      if (std::string p = firstOf("PHONE2"); !p.empty()) out["PHONE2"] = p;
    } else {
      // Each piece of each cell counts, with repeats dropped: a cell "555 ::: 666" alone fills
      // both phones.
      std::vector<std::string> numbers;
      for (const Candidate& k : phones) {
        if (k.column >= values.size()) continue;
        for (const std::string& n : pieces(values[k.column]))
          if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
      }
      if (numbers.size() > 0) out["PHONE"] = numbers[0];
      if (numbers.size() > 1) out["PHONE2"] = numbers[1];
    }
  }

  // The name: its parts, else the whole name split, unless that is only the organisation's name.
  {
    std::string suffix = firstOf(kNameSuffix);
    const std::string whole = firstOf(kWholeName);
    // Split only when the row has neither a first nor a last name, and the whole name is not the
    // organisation's name (compared ignoring ASCII case).
    if (out["LNAME"].empty() && out["FNAME"].empty() && !whole.empty() && lower(whole) != lower(out["ORG"])) {
      const NameParts parts = splitWholeName(whole);
      out["LNAME"] = parts.last;
      out["FNAME"] = parts.first;
      if (out["MIDDLE"].empty()) out["MIDDLE"] = parts.middle;
      if (out["PREFIX"].empty()) out["PREFIX"] = parts.prefix;
      // A suffix from its own column is preferred to one found by the split.
      if (suffix.empty()) suffix = parts.suffix;
    }
    // The record has no suffix field: it follows the last name, as on a label.
    if (!suffix.empty() && !out["LNAME"].empty()) out["LNAME"] += " " + suffix;
  }

  std::vector<std::pair<std::string, std::string>> record;
  for (auto& [f, v] : out)
    if (!v.empty() && f[0] != '*') record.emplace_back(f, v);
  return record;
}

}  // namespace tools
