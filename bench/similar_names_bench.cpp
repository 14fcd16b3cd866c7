// How well "Similar names and addresses" finds one person written two ways,
// and how seldom it joins two people: a seeded file of distinct people
// (households among them whose members' first names the nickname table
// joins, told apart by a phone, an e-mail address, a middle initial or Mr
// against Mrs, and namesakes at the same street line in another state),
// then a second record for some of them written one of 28 ways people write
// an address or a name. Prints the share of planted
// pairs found, the share of reported pairs that are false, the misses by
// kind, and the time. Usage: similar_names_bench [PEOPLE] [SEED]
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "data/address_file.h"
#include "maintenance/similar_names.h"
#include "xbase/cursor.h"
#include "xbase/table.h"

namespace {

using Row = std::map<std::string, std::string>;

const char* const kLasts[] = {"Smith",  "Johnson", "Williams", "Brown",   "Jones",    "Miller",  "Davis",   "Garcia",
                              "Wilson", "Anderson", "Taylor",  "Thomas",  "Moore",    "Martin",  "Jackson", "Thompson",
                              "White",  "Harris",  "Clark",    "Lewis",   "Robinson", "Walker",  "Young",   "Allen",
                              "King",   "Wright",  "Scott",    "Hill",    "Green",    "Adams",   "Baker",   "Nelson",
                              "Carter", "Mitchell", "Perez",   "Roberts", "Turner",   "Phillips", "Campbell", "Parker",
                              "Evans",  "Edwards", "Collins",  "Stewart", "Morris",   "Rogers",  "Reed",    "Cook",
                              "Morgan", "Bell",    "Murphy",   "Bailey",  "Rivera",   "Cooper",  "Richardson", "Cox",
                              "Howard", "Ward",    "Torres",   "Peterson", "Gray",    "Ramirez", "James",   "Watson",
                              "Brooks", "Kelly",   "Sanders",  "Price",   "Bennett",  "Wood",    "Barnes",  "Ross",
                              "Henderson", "Coleman", "Jenkins", "Perry", "Powell",   "Long",    "Patterson", "Hughes",
                              "Flores", "Washington", "Butler", "Simmons", "Foster",  "Gonzales", "Bryant", "Alexander",
                              "Russell", "Griffin", "Diaz",    "Hayes",   "Myers",    "Ford",    "Hamilton", "Graham",
                              "Sullivan", "Wallace", "Woods",  "Cole",    "West",     "Jordan",  "Owens",   "Reynolds"};
// Full first names, with a nickname where the table knows one.
const std::pair<const char*, const char*> kFirsts[] = {
    {"Robert", "Bob"},      {"William", "Bill"},    {"Margaret", "Peggy"},  {"Mary", ""},        {"James", "Jim"},
    {"Patricia", "Pat"},    {"John", "Jack"},       {"Linda", ""},          {"Michael", "Mike"}, {"Susan", "Sue"},
    {"David", "Dave"},      {"Karen", ""},          {"Richard", "Rick"},    {"Nancy", ""},       {"Thomas", "Tom"},
    {"Donna", ""},          {"Charles", "Chuck"},   {"Carol", ""},          {"Daniel", "Dan"},   {"Ruth", ""},
    {"Russell", "Russ"},    {"Jacqueline", "Jackie"}, {"Jonathan", "Jon"},  {"Kenneth", "Ken"},  {"Helen", ""},
    {"Ronald", "Ron"},      {"Deborah", "Debbie"},  {"Anthony", "Tony"},    {"Sharon", ""},      {"Gregory", "Greg"},
    {"Laura", ""},          {"Lawrence", "Larry"},  {"Dorothy", "Dot"},     {"Frederick", "Fred"}, {"Rebecca", "Becky"},
    {"Matthew", "Matt"},    {"Brenda", ""},         {"Timothy", "Tim"},     {"Gloria", ""},      {"Peter", "Pete"}};
// Households' traps: two people at one address whose first names the
// nickname table joins.
const std::pair<const char*, const char*> kTraps[] = {
    {"Sandy", "Alexander"}, {"Chris", "Christopher"}, {"Al", "Albert"}, {"Sam", "Samuel"}, {"Alex", "Alexandra"}};
const char* const kStreets[] = {"Elm",   "Oak",      "Maple",   "Cedar",  "Pine",     "Main",   "Park",  "Lake",
                                "Hill",  "Washington", "Lincoln", "Jefferson", "Walnut", "Chestnut", "Spruce", "Birch",
                                "Willow", "Highland", "Ridge",  "Sunset", "River",    "Church", "Mill",  "Spring"};
const std::pair<const char*, const char*> kSuffixes[] = {{"Street", "St"},  {"Avenue", "Ave"}, {"Road", "Rd"},
                                                         {"Drive", "Dr"},   {"Lane", "Ln"},    {"Court", "Ct"},
                                                         {"Boulevard", "Blvd"}, {"Place", "Pl"}};
const std::pair<const char*, const char*> kNamedPlaces[] = {
    {"Mount Vernon", "Mt Vernon"}, {"Saint James", "St James"}, {"Fort Worth", "Ft Worth"}, {"Mount Hope", "Mt Hope"}};

// Streets named by an ordinal, in words and in figures.
const std::pair<const char*, const char*> kOrdinals[] = {
    {"Eleventh", "11th"},     {"Twelfth", "12th"},         {"Fifteenth", "15th"},     {"Twentieth", "20th"},
    {"Twenty-First", "21st"}, {"Twenty Second", "22nd"},   {"Thirty-Third", "33rd"},  {"Forty-Fourth", "44th"},
    {"Ninety-Ninth", "99th"}};

struct Person {
  Row row;
  int first = 0;
  std::string streetName, suffixLong, suffixShort;
  int number = 0;
  int kind = 0;  // 0 plain street, 1 named place, 2 route, 3 PO box, 4 apartment
  std::string unit;
};

std::string lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int peopleCount = argc > 1 ? std::atoi(argv[1]) : 20000;
  const unsigned seed = argc > 2 ? unsigned(std::atoi(argv[2])) : 2026;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("similar_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string dbf = (folder / "ADD0001.DBF").string();
  // Nothing is generated when the empty address file cannot be made; the run ends with exit code
  // 1.
  if (!data::createAddressFile(dbf, data::defaultFieldWidths())) return 1;
  std::mt19937 random(seed);
  // Draws one element of any fixed array by modulo; decltype(list[0]) is a reference, so pairs
  // such as suffixes come back as references into the table.
  auto pick = [&](auto& list) -> decltype(list[0]) { return list[random() % std::size(list)]; };

  std::vector<Person> people;
  std::set<std::string> addresses;
  std::set<std::string> names;
  while (int(people.size()) < peopleCount) {
    Person p;
    p.first = int(random() % std::size(kFirsts));
    const std::string last = pick(kLasts), first = kFirsts[p.first].first;
    // A last and first name pair already used is kept only when random() % 4 is 0, so about one
    // repeat in four survives as a namesake at another address.
    if (!names.insert(last + "|" + first).second && random() % 4) continue;
    // Each test draws a fresh number, so the chances chain: named place 1/10, route 0.9/12 ≈ 7.5
    // %, PO box ≈ 10.3 %, apartment ≈ 14.4 %, and a plain street for the remaining ≈ 58 %.
    p.kind = random() % 10 == 0 ? 1 : random() % 12 == 0 ? 2 : random() % 8 == 0 ? 3 : random() % 5 == 0 ? 4 : 0;
    p.number = 1 + int(random() % 9000);
    // ZIP codes fall in 10000..10399, so many people share one.
    const std::string zip = std::to_string(10000 + random() % 400);
    std::string street;
    if (p.kind == 1) {
      const auto& place = pick(kNamedPlaces);
      p.streetName = place.first;
      const auto& suffix = pick(kSuffixes);
      p.suffixLong = suffix.first;
      p.suffixShort = suffix.second;
      street = std::to_string(p.number) + " " + place.first + " " + suffix.first;
    } else if (p.kind == 2) {
      // The route number is drawn here and kept only in the street text; Person holds no field for
      // it.
      street = std::to_string(p.number) + " Route " + std::to_string(1 + random() % 99);
    } else if (p.kind == 3) {
      // A PO box leaves streetName and both suffixes empty, which is why the variant cases that
      // rewrite a street exclude kind 3.
      street = "PO Box " + std::to_string(p.number);
    } else {
      p.streetName = pick(kStreets);
      const auto& suffix = pick(kSuffixes);
      p.suffixLong = suffix.first;
      p.suffixShort = suffix.second;
      street = std::to_string(p.number) + " " + p.streetName + " " + suffix.first;
      if (p.kind == 4) p.unit = std::to_string(1 + random() % 20) + char('A' + random() % 4);
    }
    if (!addresses.insert(zip + street + p.unit).second) continue;
    p.row = {{"LNAME", last},
             {"FNAME", first},
             {"STREET", street + (p.unit.empty() ? "" : " Apt " + p.unit)},
             {"CITY", "Springfield"},
             {"STATE", "IL"},
             {"ZIP", zip},
             {"PHONE", "555-" + std::to_string(1000000 + random() % 9000000)},
             {"MIDDLE", std::string(1, char('A' + random() % 26))}};
    if (random() % 3 == 0) p.row["EMAIL"] = lowered(first) + "." + lowered(last) + std::to_string(random() % 1000) + "@example.com";
    people.push_back(p);
  }
  // rows[i] is people[i] for every i below people.size(), so person i becomes record i + 1; every
  // later row is appended after them.
  std::vector<Row> rows;
  for (const Person& p : people) rows.push_back(p.row);

  // Households: a second person at the address, joined to the first by a
  // nickname, told apart by one thing.
  std::size_t traps = 0;
  // One household per forty people: 20000 people give 500 households, and their second members are
  // appended as extra rows.
  for (std::size_t i = 0; i < people.size() / 40; ++i) {
    Row& a = rows[i * 40];  // every fortieth person; no variant is made of them
    const auto& trap = kTraps[i % std::size(kTraps)];
    a["FNAME"] = trap.first;
    // b copies a after a's first name was changed, so the pair differs only in first name and the
    // one field chosen below.
    Row b = a;
    b["FNAME"] = trap.second;
    switch (i % 4) {
      case 0: b["PHONE"] = "555-" + std::to_string(1000000 + random() % 9000000); break;
      // Q is used unless a already has Q, in which case R is used, so the middle initials always
      // differ.
      case 1: b["MIDDLE"] = a["MIDDLE"] == "Q" ? "R" : "Q"; break;
      case 2: a["EMAIL"] = "one@example.com"; b["EMAIL"] = "two@example.com"; break;
      case 3: a["PREFIX"] = "Mrs."; b["PREFIX"] = "Mr."; break;
    }
    rows.push_back(b);
    ++traps;
  }

  // Namesakes at the same street line in another town: another state and
  // ZIP code, another phone; never one person.
  for (std::size_t i = 0; i < people.size() / 40; ++i) {
    // Person i*40+20 is copied with every field, including middle initial and e-mail; only city,
    // state, ZIP and phone change. This person can still receive a planted variant, because only
    // multiples of 40 are skipped.
    Row b = rows[i * 40 + 20];
    b["CITY"] = "Springfield";
    b["STATE"] = "MA";
    // The result is always five characters, from "01000" to "01899".
    b["ZIP"] = "0" + std::to_string(1000 + random() % 900);
    b["PHONE"] = "413-" + std::to_string(1000000 + random() % 9000000);
    rows.push_back(b);
    ++traps;
  }

  // Planted variants: one person written another way.
  const int kKinds = 30;
  const char* const kindNames[kKinds] = {
      "capitals",          "period and spaces", "letters swapped",  "letter missing",   "letter changed",
      "names swapped",     "nickname",          "first name typo",  "first name short", "suffix abbreviated",
      "directional",       "unit on line 2",    "unit as #",        "unit 5-C",         "P.O. Box",
      "Box alone",         "Post Office Box",   "Mount/Saint/Fort", "Rte",              "ZIP+4",
      "accent",            "first name empty",  "first initial word", "phone dropped",  "street in capitals",
      "apartment word",    "first initial",     "house digits swapped", "ordinal in words", "house letter apart"};
  std::set<std::pair<uint32_t, uint32_t>> planted;
  std::map<std::pair<uint32_t, uint32_t>, int> kindOf;
  std::vector<int> plantedByKind(kKinds, 0);
  // One variant per eight people; the stride 7919 spreads the sources, e.g. with 20000 people i=0
  // takes index 13 and i=1 takes 7932.
  for (std::size_t i = 0; i < people.size() / 8; ++i) {
    std::size_t of = (i * 7919 + 13) % people.size();
    // Index 0 moves to 1; a multiple of 40 that is the last index moves to the one before it.
    if (of % 40 == 0) of = of + 1 < people.size() ? of + 1 : of - 1;
    const Person& p = people[of];
    Row v = rows[of];
    std::string& last = v["LNAME"];
    std::string& first = v["FNAME"];
    // Kinds cycle 0..29, so each gets about a thirtieth of the variants before fallbacks.
    int kind = int(i % kKinds);
    // A kind whose precondition fails becomes kind 0 (capitals), so plantedByKind counts the kind
    // actually written.
    auto needs = [&](bool ok) {
      if (!ok) kind = 0;
    };
    switch (kind) {
      // The length tests keep the fixed positions used below (indexes 1 to 3, erase at 3) inside
      // the name.
      case 2: needs(last.size() > 3); break;
      case 3: needs(last.size() > 4); break;
      case 4: needs(last.size() > 4); break;
      // A nickname is planted only when kFirsts gives one and the row still holds that full first
      // name.
      case 6: needs(*kFirsts[p.first].second != 0 && first == kFirsts[p.first].first); break;
      case 7: case 8: needs(first.size() > 4 && first == kFirsts[p.first].first); break;
      // These kinds need a street suffix and a leading house number, which only plain streets and
      // apartments have.
      case 9: case 10: needs(p.kind == 0 || p.kind == 4); break;
      // These kinds rewrite or extend the whole line, so they are limited to plain streets without
      // an "Apt" tail.
      case 25: case 28: case 29: needs(p.kind == 0); break;
      case 11: case 12: case 13: needs(p.kind == 4); break;
      case 14: case 15: case 16: needs(p.kind == 3); break;
      case 17: needs(p.kind == 1); break;
      case 18: needs(p.kind == 2); break;
      // Swapping the first two characters swaps the first two house digits; they must differ, so
      // 123 becomes 213 and 11 is excluded.
      case 27: needs((p.kind == 0 || p.kind == 4) && p.number >= 10 &&
                     std::to_string(p.number)[0] != std::to_string(p.number)[1]); break;
      default: break;
    }
    std::string& street = v["STREET"];
    // Only the first occurrence is replaced; the street stays as it was when `from` is absent.
    auto replace = [&](const std::string& from, const std::string& to) {
      if (auto at = street.find(from); at != std::string::npos) street.replace(at, from.size(), to);
    };
    switch (kind) {
      // Also the fallback for any kind whose precondition failed.
      case 0: for (char& c : last) c = char(std::toupper(static_cast<unsigned char>(c))); break;
      case 1: last = " " + last + "."; break;
      case 2: std::swap(last[1], last[2]); break;
      case 3: last.erase(3, 1); break;
      // The fourth letter becomes x, or y when it already is x, so the name always changes.
      case 4: last[3] = last[3] == 'x' ? 'y' : 'x'; break;
      case 5: std::swap(last, first); break;
      case 6: first = kFirsts[p.first].second; break;
      case 7: std::swap(first[2], first[3]); break;
      case 8: first.erase(3, 1); break;
      case 9: replace(p.suffixLong, p.suffixShort + "."); break;
      // The original row is also rewritten before it is stored: "12 Elm Street" becomes "12 N. Elm
      // Street" in the original and "12 North Elm Street" in the variant.
      case 10: street = std::to_string(p.number) + " North " + street.substr(street.find(' ') + 1);
               rows[of]["STREET"] = std::to_string(p.number) + " N. " + rows[of]["STREET"].substr(rows[of]["STREET"].find(' ') + 1);
               break;
      case 11: replace(" Apt " + p.unit, ""); v["STREET2"] = "Apt " + p.unit; break;
      case 12: replace(" Apt " + p.unit, " #" + p.unit); break;
      // Unit "7C" becomes "Apt. 7-C"; the last character of a unit is always its letter.
      case 13: replace(" Apt " + p.unit, " Apt. " + p.unit.substr(0, p.unit.size() - 1) + "-" + p.unit.back()); break;
      case 14: replace("PO Box", "P.O. Box"); break;
      case 15: replace("PO Box", "Box"); break;
      case 16: replace("PO Box", "Post Office Box"); break;
      // All three are tried, and only the word present in the place name changes, e.g. "Mount
      // Vernon" to "Mt Vernon".
      case 17: replace("Mount", "Mt"); replace("Saint", "St"); replace("Fort", "Ft"); break;
      case 18: replace("Route", "Rte"); break;
      case 19: v["ZIP"] += "-" + std::to_string(1000 + random() % 9000); break;
      // The first 'o' becomes one non-ASCII byte; a name without an 'o' gets a different non-ASCII
      // byte appended instead.
      case 20: if (auto at = last.find('o'); at != std::string::npos) last.replace(at, 1, "\xF6"); else last += "\xE9"; break;
      case 21: first.clear(); break;
      case 22: first += " " + std::string(1, char('A' + random() % 26)) + "."; break;
      // Clears the two fields that, for households, told two people apart.
      case 23: v["PHONE"].clear(); v["EMAIL"].clear(); break;
      case 24: for (char& c : street) c = char(std::toupper(static_cast<unsigned char>(c))); break;
      // Both rows get a unit: the original " Apt 1", the variant " Apartment 1".
      case 25: street += " Apartment 1"; rows[of]["STREET"] += " Apt 1"; break;
      // Keeps the initial alone, with a period on odd i: "R." or "R".
      case 26: first = first.substr(0, 1) + (i % 2 ? "." : ""); break;
      case 27: std::swap(street[0], street[1]); break;
      case 28: {
        const auto& ordinal = kOrdinals[i % std::size(kOrdinals)];
        // The street name is replaced on both rows: the original holds the figures ("12 11th
        // Street") and the variant the words ("12 Eleventh Street").
        street = std::to_string(p.number) + " " + ordinal.first + " " + p.suffixLong;
        rows[of]["STREET"] = std::to_string(p.number) + " " + ordinal.second + " " + p.suffixLong;
        break;
      }
      case 29:
        street = std::to_string(p.number) + " B " + p.streetName + " " + p.suffixLong;
        // The original holds "12B Elm Street", the variant "12 B Elm Street".
        rows[of]["STREET"] = std::to_string(p.number) + "B " + p.streetName + " " + p.suffixLong;
        break;
    }
    rows.push_back(v);
    // The variant's record number is the row count just after the push; the original's is of + 1.
    const std::pair<uint32_t, uint32_t> pair{uint32_t(of + 1), uint32_t(rows.size())};
    planted.insert(pair);
    kindOf[pair] = kind;
    ++plantedByKind[std::size_t(kind)];
  }

  {
    // The writable table lives only in this block, so its handle is gone before the same file is
    // opened read-only below.
    auto table = xbase::Table::open(dbf);
    for (const Row& row : rows) {
      xbase::Record r = table->blankRecord();
      r.setText("ISDEL", "F");
      // Fields missing from a row stay as blankRecord left them.
      for (const auto& [field, value] : row) r.setText(field, value);
      table->append(r);
    }
  }
  const maintenance::AddressTables tables = maintenance::AddressTables::read(QV_SYSDATA "/");
  auto table = xbase::Table::open(dbf, xbase::OpenMode::SharedReadOnly);
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  std::set<std::pair<uint32_t, uint32_t>> found;
  // Only findSimilar is timed; writing the file and reading the tables are not.
  const auto start = std::chrono::steady_clock::now();
  // Collecting into a set merges any pair reported more than once.
  maintenance::findSimilar(view, [&](uint32_t a, uint32_t b) { found.insert({a, b}); }, nullptr, &tables);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::size_t hits = 0;
  std::vector<int> foundByKind(kKinds, 0);
  for (const auto& p : planted)
    if (found.count(p)) {
      ++hits;
      ++foundByKind[std::size_t(kindOf[p])];
    }
  // Every reported pair that was not planted counts as false, including a household or namesake
  // pair reported as one person.
  const std::size_t falsePairs = found.size() - hits;
  std::printf("similar names: %zu records (%zu people, %zu household traps, %zu planted pairs of %d kinds)\n",
              rows.size(), people.size(), traps, planted.size(), kKinds);
  std::printf("  found %zu of %zu planted pairs: %.1f %% (goal at least 95 %%)\n", hits, planted.size(),
              100.0 * double(hits) / double(planted.size()));
  std::printf("  false pairs %zu of %zu reported: %.2f %% (goal at most 1 %%)\n", falsePairs, found.size(),
              found.empty() ? 0.0 : 100.0 * double(falsePairs) / double(found.size()));
  std::printf("  %.2f s\n", seconds);
  // Only kinds with a shortfall are listed, each with its missed and planted counts.
  for (int k = 0; k < kKinds; ++k)
    if (foundByKind[std::size_t(k)] != plantedByKind[std::size_t(k)])
      std::printf("  missed %d of %d: %s\n", plantedByKind[std::size_t(k)] - foundByKind[std::size_t(k)],
                  plantedByKind[std::size_t(k)], kindNames[k]);
  std::filesystem::remove_all(folder);
  return 0;
}
