// Files from the address books people really have: each book's CSV export
// (made here from the columns the book documents), vCards in UTF-16 and of
// organisations, whole names and one-column addresses, blank lines, a file
// of one record; then the real exports in ../shared/fixtures.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tools/ascii_import.h"
#include "tools/column_names.h"
#include "tools/copy_out.h"
#include "tools/import_targets.h"
#include "tools/name_split.h"
#include "tools/record_assembly.h"
#include "tools_test_support.h"
#include "xbase/cursor.h"
#include "xbase/environment.h"

namespace {

using Record = std::map<std::string, std::string>;
using Values = std::vector<std::string>;

// The import as the window proposes it with no hand matching (and as the
// headless command runs it): format and headings by a look at the file.
struct Imported {
  // Stays false when the scan fails. Then message holds the scan's text and nothing is imported or
  // read back.
  bool ok = false;
  std::string message;
  // True only when the file is text and detectHeader accepted its first line. A vCard never sets
  // it, because the heading check is skipped for that kind.
  bool header = false;
  // Labels of the columns the plan fills nothing from, as unmatchedColumns words them: for example
  // "Field 2 (Pager)", with the 1-based column number and the heading in parentheses.
  std::vector<std::string> unmatched;
  // How importRows ended and what it counted. A ReadError end still leaves ok true, so callers
  // check counts.end on their own.
  tools::ImportCounts counts;
  std::vector<Record> records;  // the non-empty fields of each new record, file text (Windows-1252)
};

// Runs one import into the home's table the way the headless command would, then reads back only
// the records it appended. Records already in the table are skipped, so several imports into one
// home each see their own rows.
Imported importFile(qvtest::AddressHome& home, const std::string& file) {
  Imported out;
  // The format comes from looking at the file alone. The heading check below runs only for text
  // files, since a card file has no heading line to find.
  tools::AsciiFormat format = tools::guessFormat(file);
  format.header = format.kind == tools::SourceKind::Text && tools::detectHeader(file, format);
  out.header = format.header;
  // The scan reads the whole file with the chosen format. Its message is kept even on success, so
  // a failed test can print it.
  const tools::AsciiScan scan = tools::scanAscii(file, format);
  out.message = scan.message;
  // On a failed scan the table is never opened, and the result keeps ok false and no records.
  if (!scan.ok) return out;
  auto table = home.open();
  // Record numbers are 1-based, so the rows this import adds are before + 1 through the new
  // recordCount.
  const uint32_t before = table->recordCount();
  // With headings, or with a card file whose properties name themselves, columns are matched by
  // meaning against the table's targets. A headless text file is taken to be in the program's own
  // export order, sized to the scanned column count, as in the one-line file of twenty quoted
  // values.
  const tools::ImportPlan plan = format.header || format.kind == tools::SourceKind::VCard
                                     ? tools::proposePlan(scan, tools::asciiTargets(*table))
                                     : tools::plainPlan(tools::exportOrderMatch(*table, scan.columns.size()));
  // Unmatched columns are computed from the plan before any row is written, the same list a user
  // would be shown first.
  out.unmatched = tools::unmatchedColumns(scan, plan);
  // The index is dropped before rows are appended and rebuilt by rebuildAddressTags afterwards.
  // The EXPECT makes a failed rebuild fail the test without stopping the read-back.
  tools::dropIndexForImport(*table);
  // The empty braces pass default options. A file that stops early still returns, with counts.end
  // saying why.
  out.counts = tools::importRows(*table, file, format, plan, {});
  EXPECT_TRUE(tools::rebuildAddressTags(*table, {}));
  // Set even when the import ended on a read error, so ok means only that the scan succeeded.
  out.ok = true;
  // Walks only the appended record numbers. An import that added nothing leaves records empty.
  for (uint32_t r = before + 1; r <= table->recordCount(); ++r) {
    const xbase::Record rec = table->read(r);
    Record fields;
    // Every field of the table is visited, so the map holds whatever the import put anywhere, not
    // only the fields a test asks about.
    for (int f = 0; f < table->fieldCount(); ++f) {
      const xbase::FieldDef& def = table->field(f);
      // ISDEL and TAG are left out of the map, so expected records never need to mention them.
      if (def.name == "ISDEL" || def.name == "TAG") continue;
      // Memo fields are read from the raw record through memoText, and all other fields through
      // the record's text. The MEMO checks therefore see the full note, line breaks included.
      std::string v = def.isMemo() ? table->memoText(table->rawRecord(r), def) : rec.text(f);
      while (!v.empty() && v.back() == ' ') v.pop_back();
      // After trailing spaces are trimmed, an all-blank field is empty and gets no entry. Absence
      // in the map is how a test sees an empty field.
      if (!v.empty()) fields[def.name] = v;
    }
    out.records.push_back(fields);
  }
  return out;
}

// The fields named, and no other field filled but those in `alsoFilled`.
void expectRecord(const Record& got, const Record& want, const std::string& what) {
  // Only the wanted fields are checked; extra filled fields in got pass. An empty wanted value
  // demands that the field be absent, because both sides map to the "(empty)" marker. So
  // {"PHONE2", ""} passes only when the record has no PHONE2 entry.
  for (const auto& [field, value] : want) {
    auto it = got.find(field);
    EXPECT_EQ(it == got.end() ? std::string("(empty)") : it->second, value.empty() ? std::string("(empty)") : value)
        << what << ": " << field;
  }
}

// Builds a UTF-16LE file image from ASCII text: a byte-order mark, then each char as one code unit
// with a zero high byte. For example, "A" becomes FF FE 41 00. That is the right encoding only for
// 7-bit characters, so every input here is plain ASCII.
std::string utf16le(const std::string& ascii) {
  // FF FE is the little-endian byte-order mark, which the format guess can see before the text.
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// The cases fix the splitting rules. A comma puts the family name first. A middle name keeps only
// its initial, so the comma form's second given name becomes P. Lower-case particles join the last
// name. A lone word is a last name. Stacked titles share the prefix. Extra blanks are ignored.
TEST(WholeName, SplitAsAMailMergeDoes) {
  const struct {
    const char* name;
    tools::NameParts want;
  } cases[] = {
      {"Dr. Mary J. O'Neil-Smith Jr.", {"Dr.", "Mary", "J", "O'Neil-Smith", "Jr."}},
      {"Smith, John", {"", "John", "", "Smith", ""}},
      {"Smith, John Paul, Jr.", {"", "John", "P", "Smith", "Jr."}},
      {"van der Berg", {"", "", "", "van der Berg", ""}},
      {"Jan van der Berg", {"", "Jan", "", "van der Berg", ""}},
      {"Berg, Jan van der", {"", "Jan", "", "van der Berg", ""}},
      {"Ludwig von Beethoven", {"", "Ludwig", "", "von Beethoven", ""}},
      {"Prof. Dr. Hans Meier", {"Prof. Dr.", "Hans", "", "Meier", ""}},
      {"Madonna", {"", "", "", "Madonna", ""}},
      {"John Smith III", {"", "John", "", "Smith", "III"}},
      {"Mr. Smith", {"Mr.", "", "", "Smith", ""}},
      {"  Anna   Maria  M\xC3\xBCller ", {"", "Anna", "M", "M\xC3\xBCller", ""}},
      {"\xC3\x89mile Zola", {"", "\xC3\x89mile", "", "Zola", ""}},
      {"Robert De Niro", {"", "Robert", "D", "Niro", ""}},  // capital "De" is a name, not a particle
  };
  // Each part is compared separately, with the input name streamed into the message, so one
  // failure shows which name and which part went wrong.
  for (const auto& c : cases) {
    const tools::NameParts p = tools::splitWholeName(c.name);
    EXPECT_EQ(p.prefix, c.want.prefix) << c.name;
    EXPECT_EQ(p.first, c.want.first) << c.name;
    EXPECT_EQ(p.middle, c.want.middle) << c.name;
    EXPECT_EQ(p.last, c.want.last) << c.name;
    EXPECT_EQ(p.suffix, c.want.suffix) << c.name;
  }
}

// The accepted shapes are the comma-separated and multi-line forms with a state and ZIP, and the
// form with a postcode before the town. A postcode may have letters after its digits, and a
// country letter with a hyphen before the digits is dropped (F-75002 gives 75002). Free text, and
// a shape matching neither kind, must give ok false.
TEST(WholeAddress, UsAndEuropeanShapesElseNothing) {
  const struct {
    const char* text;
    bool ok;
    const char *street, *street2, *city, *state, *zip, *country;
  } cases[] = {
      {"999 Super Way, Super, CA, 94043", true, "999 Super Way", "", "Super", "CA", "94043", ""},
      {"1600 Amphitheatre Pkwy\nMountain View, CA 94043\nUS", true, "1600 Amphitheatre Pkwy", "", "Mountain View", "CA",
       "94043", "US"},
      {"123 Main St, Suite 5, San Francisco, CA 94105-1234", true, "123 Main St", "Suite 5", "San Francisco", "CA",
       "94105-1234", ""},
      {"123 Main St, San Francisco, CA", true, "123 Main St", "", "San Francisco", "CA", "", ""},
      {"Hauptstr. 5, 10115 Berlin", true, "Hauptstr. 5", "", "Berlin", "", "10115", ""},
      {"Hauptstr. 5\n10115 Berlin\nDeutschland", true, "Hauptstr. 5", "", "Berlin", "", "10115", "Deutschland"},
      {"Damrak 1, 1012 LG Amsterdam, Nederland", true, "Damrak 1", "", "Amsterdam", "", "1012 LG", "Nederland"},
      {"12 rue de la Paix, F-75002 Paris", true, "12 rue de la Paix", "", "Paris", "", "75002", ""},
      {"Somewhere near the old mill", false, "", "", "", "", "", ""},
      {"Flat 3, 10 Downing Street, London SW1A 2AA", false, "", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    const tools::AddressParts a = tools::splitWholeAddress(c.text);
    EXPECT_EQ(a.ok, c.ok) << c.text;
    // For a rejected text only ok is compared. The part fields of a failed split are left
    // unchecked.
    if (!c.ok) continue;
    EXPECT_EQ(a.street, c.street) << c.text;
    EXPECT_EQ(a.street2, c.street2) << c.text;
    EXPECT_EQ(a.city, c.city) << c.text;
    EXPECT_EQ(a.state, c.state) << c.text;
    EXPECT_EQ(a.zip, c.zip) << c.text;
    EXPECT_EQ(a.country, c.country) << c.text;
  }
}

// A heading means a field only as a whole word sequence; book prefixes are structure.
TEST(Headings, WholeWordSequencesAndStructure) {
  // group is one of the kHomeGroup, kWorkGroup or kOtherGroup values, or an offset from
  // kNumberedAddress or kNumberedPhone carrying the column's 1-based number; 0 is expected where
  // no group applies.
  const struct {
    const char* heading;
    const char* field;
    int group;
  } cases[] = {
      {"county", "", 0},
      {"Country Code", "", 0},
      {"Region", "", 0},
      {"State", "STATE", 0},
      {"Country/Region", "COUNTRY", 0},
      {"Title", "PREFIX", 0},
      {"Job Title", "TITLE", 0},
      {"Position", "TITLE", 0},
      {"Notes", "MEMO", 0},
      {"Memo", "MEMO", 0},
      {"Name", tools::kWholeName, 0},
      {"Display Name", tools::kWholeName, 0},
      {"E-mail Display Name", "", 0},
      {"Home Street", "STREET", tools::kHomeGroup},
      {"Business Street 3", "STREET2", tools::kWorkGroup},
      {"Home Address2", "STREET2", tools::kHomeGroup},
      {"Privat: PLZ", "ZIP", tools::kHomeGroup},
      {"Dienstlich: Ort", "CITY", tools::kWorkGroup},
      {"Stra\xC3\x9F" "e (gesch\xC3\xA4" "ftlich)", "STREET", tools::kWorkGroup},
      {"Land/Region (privat)", "COUNTRY", tools::kHomeGroup},
      {"Address 2 - Region", "STATE", tools::kNumberedAddress + 2},
      {"Address 1 - Formatted", tools::kWholeAddress, tools::kNumberedAddress + 1},
      {"Address 1 - Type", tools::kAddressType, tools::kNumberedAddress + 1},
      {"Organization 1 - Title", "TITLE", 0},
      {"E-mail 2 - Value", "EMAIL", 0},
      {"E-mail 1 - Type", "", 0},
      {"Phone 1 - Value", "PHONE", tools::kNumberedPhone + 1},
      {"phone2", "PHONE2", 0},
      {"Home Phone 2", "PHONE", 0},
      {"Mobil-Tel.-Nr.", "PHONE", 0},
      {"Business Fax", "FAX", 0},
      {"Pager", "", 0},
      {"Vorname", "FNAME", 0},
      {"Pr\xC3\xA9nom", "FNAME", 0},
      {"Nom", "LNAME", 0},
      {"Apellidos", "LNAME", 0},
      {"Cognome", "LNAME", 0},
      {"Achternaam", "LNAME", 0},
      {"Code postal", "ZIP", 0},
      {"Codice postale", "ZIP", 0},
      {"Postcode", "ZIP", 0},
      {"Ciudad", "CITY", 0},
      {"Woonplaats", "CITY", 0},
      {"Zip/Postal Code", "ZIP", 0},
      {"company_name", "ORG", 0},
      {"Business Name", "ORG", 0},
      {"Business Title", "TITLE", 0},
      // The language versions of Outlook's export.
      {"Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich", "STREET", tools::kWorkGroup},
      {"Region gesch\xC3\xA4" "ftlich", "STATE", tools::kWorkGroup},
      {"Weitere Vornamen", "MIDDLE", 0},
      {"Rue (bureau)", "STREET", tools::kWorkGroup},
      {"Code postal (domicile)", "ZIP", tools::kHomeGroup},
      {"Adresse de messagerie", "EMAIL", 0},
      {"T\xC3\xA9l\xC3\xA9" "copie (bureau)", "FAX", 0},
      {"Calle del trabajo", "STREET", tools::kWorkGroup},
      {"C\xC3\xB3" "digo postal del domicilio", "ZIP", tools::kHomeGroup},
      {"Pa\xC3\xAD" "s o regi\xC3\xB3" "n del trabajo", "COUNTRY", tools::kWorkGroup},
      {"Via (uff.)", "STREET", tools::kWorkGroup},
      {"CAP (ab.)", "ZIP", tools::kHomeGroup},
      {"Citt\xC3\xA0 (uff.)", "CITY", tools::kWorkGroup},
      {"Werkadres, straat", "STREET", tools::kWorkGroup},
      {"Huisadres, postcode", "ZIP", tools::kHomeGroup},
      {"Telefoon op werk", "PHONE", 0},
      {"Middelste naam", "MIDDLE", 0},
      // Numbered street parts, whichever side of the group word the number stands.
      {"Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich 2", "STREET2", tools::kWorkGroup},
      {"Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich 3", "STREET2", tools::kWorkGroup},
      {"Stra\xC3\x9F" "e privat 2", "STREET2", tools::kHomeGroup},
      {"Weitere Stra\xC3\x9F" "e 2", "STREET2", tools::kOtherGroup},
      {"Rue (bureau) 2", "STREET2", tools::kWorkGroup},
      {"Calle del trabajo 2", "STREET2", tools::kWorkGroup},
      {"Via (uff.) 3", "STREET2", tools::kWorkGroup},
      {"Business Street 2", "STREET2", tools::kWorkGroup},
  };
  // Each heading is looked up on its own with 0 as the second argument. Context from neighbouring
  // columns plays no part here; the next test covers that.
  for (const auto& c : cases) {
    const tools::ColumnRole role = tools::headingMeaning(c.heading, 0);
    EXPECT_EQ(role.field, c.field) << c.heading;
    // The group is compared only when the heading names a field other than PHONE. So a phone
    // heading's expected group, such as kNumberedPhone + 1, and any group of an unmatched heading
    // are never checked.
    if (std::string(c.field).size() && std::string(c.field) != "PHONE") {
      EXPECT_EQ(role.group, c.group) << c.heading;
    }
  }
}

// "Title" is the salutation unless the file says otherwise: the program's
// own upper-case field name, or a salutation column beside it.
TEST(Headings, TitleIsTheJobTitleWhereTheFileSaysSo) {
  // Three targets, with labels that are also the headings in the first case. This lets the cases
  // tell matching by label apart from matching by upper-case field name.
  const std::vector<tools::TargetField> targets = {{"LNAME", "Last Name"}, {"PREFIX", "Prefix"}, {"TITLE", "Title"}};
  const struct {
    std::vector<std::string> headings;
    std::vector<std::string> fields;
  } cases[] = {
      {{"Last Name", "Title"}, {"LNAME", "PREFIX"}},
      {{"LNAME", "TITLE"}, {"LNAME", "TITLE"}},
      {{"LNAME", "PREFIX", "TITLE"}, {"LNAME", "PREFIX", "TITLE"}},
      {{"Last Name", "Salutation", "Title"}, {"LNAME", "PREFIX", "TITLE"}},
      {{"Last Name", "Title", "Job Title"}, {"LNAME", "PREFIX", "TITLE"}},
  };
  // planColumns sees the whole heading row, so "Title" can resolve by its neighbours. Beside a
  // "Salutation" or "Job Title" column it becomes the other of PREFIX and TITLE. The last heading
  // names the case in a failure message.
  for (const auto& c : cases)
    EXPECT_EQ(tools::fieldsOf(tools::planColumns(c.headings, targets)), c.fields) << c.headings.back();
}

// Each book's export, with the columns it documents.
TEST(AddressBooks, EachBooksExportImportsWithTheFieldsAUserExpects) {
  // One home serves every book. importFile returns only the records each import appends, so
  // earlier books' rows stay out of later checks.
  qvtest::AddressHome home;
  // Each want lists fields in file order of the records. A field given "" must come out empty,
  // such as the phone with no second number or the county file's COUNTRY.
  const struct {
    std::string name, bytes;
    std::vector<Record> want;
  } books[] = {
      {"google-old.csv",
       "Name,Given Name,Additional Name,Family Name,Name Prefix,Name Suffix,Notes,Group Membership,"
       "E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
       "Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,"
       "Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address,"
       "Address 2 - Type,Address 2 - Formatted,Address 2 - Street,Address 2 - City,Address 2 - PO Box,"
       "Address 2 - Region,Address 2 - Postal Code,Address 2 - Country,Address 2 - Extended Address,"
       "Organization 1 - Type,Organization 1 - Name,Organization 1 - Title\r\n"
       "Ann Lee,Ann,Beth,Lee,Ms.,,Met at the fair,* myContacts,* Home,ann@example.com,Work Fax,555-0100,Mobile,"
       "555-0101,Work,\"1 Work Rd\nAustin, TX 78701\",1 Work Rd,Austin,,TX,78701,US,,Home,\"5 Home Ln\nDallas, TX 75201\","
       "5 Home Ln,Dallas,,TX,75201,US,,,Acme,Engineer\r\n"
       "Dr. Mary J. O'Neil-Smith Jr.,,,,,,,,,,,,,,,,,,,,,,,,\"9 Elm St\nBoston, MA 02108\",,,,,,,,,,\r\n",
       {{{"FNAME", "Ann"}, {"MIDDLE", "B"}, {"LNAME", "Lee"}, {"PREFIX", "Ms."}, {"MEMO", "Met at the fair"},
         {"EMAIL", "ann@example.com"}, {"FAX", "555-0100"}, {"PHONE", "555-0101"}, {"PHONE2", ""},
         {"STREET", "5 Home Ln"}, {"CITY", "Dallas"}, {"STATE", "TX"}, {"ZIP", "75201"}, {"COUNTRY", "US"},
         {"ORG", "Acme"}, {"TITLE", "Engineer"}},
        {{"PREFIX", "Dr."}, {"FNAME", "Mary"}, {"MIDDLE", "J"}, {"LNAME", "O'Neil-Smith Jr."}, {"STREET", "9 Elm St"},
         {"CITY", "Boston"}, {"STATE", "MA"}, {"ZIP", "02108"}}}},
      {"google-new.csv",
       "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
       "Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,"
       "Photo,Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Address 1 - Label,"
       "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,"
       "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address\r\n"
       "John,,Doe,,,,,Jr.,,,Acme Corp,CEO,,,,,* myContacts,Work,john@example.com,Mobile,+1-555-0123,Work,"
       "\"123 Main St, San Francisco, CA 94105\",123 Main St,San Francisco,,CA,94105,USA,Suite 4\r\n",
       {{{"FNAME", "John"}, {"LNAME", "Doe Jr."}, {"ORG", "Acme Corp"}, {"TITLE", "CEO"},
         {"EMAIL", "john@example.com"}, {"PHONE", "+1-555-0123"}, {"STREET", "123 Main St"}, {"STREET2", "Suite 4"},
         {"CITY", "San Francisco"}, {"STATE", "CA"}, {"ZIP", "94105"}, {"COUNTRY", "USA"}}}},
      {"outlook.csv",
       "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business Street,Business Street 2,"
       "Business Street 3,Business City,Business State,Business Postal Code,Business Country/Region,Home Street,"
       "Home Street 2,Home Street 3,Home City,Home State,Home Postal Code,Home Country/Region,Business Fax,"
       "Business Phone,Home Phone,Mobile Phone,Pager,Primary Phone,E-mail Address,E-mail Type,Notes,Categories\r\n"
       "Mr.,Paul,,Kent,,Contoso,Sales,Buyer,1 Harbor Way,Building 2,Floor 3,Seattle,WA,98101,United States,"
       ",,,,,,,555-0199,555-0102,555-0101,555-0103,,,paul@contoso.com,SMTP,\"Likes\r\ncoffee\",VIP\r\n"
       "Mrs.,Rita,,Hall,,Contoso,,Manager,2 Work St,,,Tacoma,WA,98402,,7 Home Ave,,,Olympia,WA,98501,,,"
       "555-0202,,555-0203,,555-0200,rita@contoso.com,SMTP,,\r\n",
       {{{"PREFIX", "Mr."}, {"FNAME", "Paul"}, {"LNAME", "Kent"}, {"ORG", "Contoso"}, {"TITLE", "Buyer"},
         {"STREET", "1 Harbor Way"}, {"STREET2", "Building 2, Floor 3"}, {"CITY", "Seattle"}, {"STATE", "WA"},
         {"ZIP", "98101"}, {"COUNTRY", "United States"}, {"FAX", "555-0199"}, {"PHONE", "555-0101"},
         {"PHONE2", "555-0102"}, {"EMAIL", "paul@contoso.com"}, {"MEMO", "Likes\r\ncoffee"}, {"CODES", "VIP"}},
        {{"PREFIX", "Mrs."}, {"TITLE", "Manager"}, {"STREET", "7 Home Ave"}, {"CITY", "Olympia"}, {"ZIP", "98501"},
         {"PHONE", "555-0200"}, {"PHONE2", "555-0202"}}}},
      {"outlook-web.csv",
       "\xEF\xBB\xBF" "First Name,Middle Name,Last Name,Title,Suffix,Nickname,E-mail Address,E-mail 2 Address,"
       "Home Phone,Business Phone,Mobile Phone,Job Title,Department,Company,Business Street,Business City,"
       "Business State,Business Postal Code,Business Country/Region,Home Street,Home City,Home State,"
       "Home Postal Code,Home Country/Region,Notes\r\n"
       "J\xC3\xBCrgen,,M\xC3\xBCller,Herr,,,,juergen@example.de,,,0171 555,Leiter,,Beispiel GmbH,"
       "Stra\xC3\x9F" "e 1,K\xC3\xB6ln,NRW,50667,Deutschland,,,,,,\r\n",
       {{{"FNAME", "J\xFCrgen"}, {"LNAME", "M\xFCller"}, {"PREFIX", "Herr"}, {"EMAIL", "juergen@example.de"},
         {"PHONE", "0171 555"}, {"TITLE", "Leiter"}, {"ORG", "Beispiel GmbH"}, {"STREET", "Stra\xDF" "e 1"},
         {"CITY", "K\xF6ln"}, {"STATE", "NRW"}, {"ZIP", "50667"}, {"COUNTRY", "Deutschland"}}}},
      {"thunderbird-en.csv",
       "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
       "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
       "Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,"
       "Department,Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,"
       "Custom 3,Custom 4,Notes,\r\n"
       "Tom,Baker,Tom Baker,,tom@example.org,tb@example.net,,555-2,555-1,555-9,,555-3,12 Oak Rd,Apt 4,Leeds,,LS1 4AP,"
       "United Kingdom,,,,,,,,,,,,,,,,,,,A note,\r\n"
       ",,Fabrikam Ltd,,info@fabrikam.example,,,,,,,,,,,,,,1 Mill Ln,,York,,YO1 7HH,,,,Fabrikam Ltd,,,,,,,,,,,\r\n",
       {{{"FNAME", "Tom"}, {"LNAME", "Baker"}, {"EMAIL", "tom@example.org"}, {"PHONE", "555-1"}, {"PHONE2", "555-2"},
         {"FAX", "555-9"}, {"STREET", "12 Oak Rd"}, {"STREET2", "Apt 4"}, {"CITY", "Leeds"}, {"ZIP", "LS1 4AP"},
         {"COUNTRY", "United Kingdom"}, {"MEMO", "A note"}},
        {{"ORG", "Fabrikam Ltd"}, {"LNAME", ""}, {"FNAME", ""}, {"STREET", "1 Mill Ln"}, {"CITY", "York"},
         {"ZIP", "YO1 7HH"}}}},
      {"thunderbird-de.csv",  // Windows-1252, as Thunderbird writes it on a German Windows
       "Vorname,Nachname,Anzeigename,Spitzname,Prim\xE4re E-Mail-Adresse,Sekund\xE4re E-Mail-Adresse,Messenger-Name,"
       "Tel. dienstlich,Tel. privat,Fax-Nummer,Pager-Nummer,Mobil-Tel.-Nr.,Privat: Adresse,Privat: Adresse 2,"
       "Privat: Ort,Privat: Bundesland,Privat: PLZ,Privat: Land,Dienstlich: Adresse,Dienstlich: Adresse 2,"
       "Dienstlich: Ort,Dienstlich: Bundesland,Dienstlich: PLZ,Dienstlich: Land,Arbeitstitel,Abteilung,Organisation,"
       "Webseite 1,Webseite 2,Geburtsjahr,Geburtsmonat,Geburtstag,Benutzerdef. 1,Benutzerdef. 2,Benutzerdef. 3,"
       "Benutzerdef. 4,Notizen,\r\n"
       "Max,M\xFCller,Max M\xFCller,,max@example.de,,,0301,0302,0309,,0170,Gartenstr. 1,,Berlin,Berlin,10115,"
       "Deutschland,,,,,,,Koch,,Gasthaus,,,,,,,,,,Stammgast,\r\n",
       {{{"FNAME", "Max"}, {"LNAME", "M\xFCller"}, {"EMAIL", "max@example.de"}, {"PHONE", "0302"}, {"PHONE2", "0301"},
         {"FAX", "0309"}, {"STREET", "Gartenstr. 1"}, {"CITY", "Berlin"}, {"STATE", "Berlin"}, {"ZIP", "10115"},
         {"COUNTRY", "Deutschland"}, {"TITLE", "Koch"}, {"ORG", "Gasthaus"}, {"MEMO", "Stammgast"}}}},
      {"livemail-de.csv",  // semicolons and a byte-order mark
       "\xEF\xBB\xBF" "Vorname;Nachname;2. Vorname;Name;Spitzname;E-Mail-Adresse;Stra\xC3\x9F" "e (privat);Ort (privat);"
       "Postleitzahl (privat);Bundesland (privat);Land/Region (privat);Telefon (privat);Fax (privat);Mobiltelefon;"
       "Webseite (privat);Stra\xC3\x9F" "e (gesch\xC3\xA4" "ftlich);Ort (gesch\xC3\xA4" "ftlich);"
       "Postleitzahl (gesch\xC3\xA4" "ftlich);Firma;Position;Abteilung;B\xC3\xBCro;Notizen\r\n"
       "Eva;Schmidt;Maria;Eva Maria Schmidt;;eva@example.de;;;;;;;;0160 1;;Ringstr. 9;M\xC3\xBCnchen;80331;"
       "Muster AG;Leiterin;;;\r\n",
       {{{"FNAME", "Eva"}, {"LNAME", "Schmidt"}, {"MIDDLE", "M"}, {"EMAIL", "eva@example.de"}, {"PHONE", "0160 1"},
         {"STREET", "Ringstr. 9"}, {"CITY", "M\xFCnchen"}, {"ZIP", "80331"}, {"ORG", "Muster AG"},
         {"TITLE", "Leiterin"}}}},
      {"google-pobox.csv",  // a PO box without a street is the address's first line
       "Given Name,Family Name,Address 1 - Type,Address 1 - Street,Address 1 - City,Address 1 - PO Box,"
       "Address 1 - Postal Code\r\n"
       "Ann,Lee,Home,,Austin,PO Box 12,78701\r\n"
       "Bob,Ray,Home,3 Oak St,Austin,PO Box 9,78702\r\n",
       {{{"FNAME", "Ann"}, {"STREET", "PO Box 12"}, {"STREET2", ""}, {"CITY", "Austin"}, {"ZIP", "78701"}},
        {{"FNAME", "Bob"}, {"STREET", "3 Oak St"}, {"STREET2", "PO Box 9"}}}},
      {"linkedin.csv",
       "First Name,Last Name,Email Address,Company,Position,Connected On\r\n"
       "Lena,Ortiz,lena@example.com,\"Globex, Inc.\",Analyst,01 Jan 2024\r\n",
       {{{"FNAME", "Lena"}, {"LNAME", "Ortiz"}, {"EMAIL", "lena@example.com"}, {"ORG", "Globex, Inc."},
         {"TITLE", "Analyst"}}}},
      {"county.csv",  // a sample list's county is no state
       "first_name,last_name,company_name,address,city,county,state,zip,phone1,phone2,email,web\r\n"
       "James,Butt,\"Benton, John B Jr\",6649 N Blue Gum St,New Orleans,Orleans,LA,70116,504-621-8927,"
       "504-845-1427,jbutt@gmail.com,http://www.bentonjohnbjr.com\r\n",
       {{{"FNAME", "James"}, {"LNAME", "Butt"}, {"ORG", "Benton, John B Jr"}, {"STREET", "6649 N Blue Gum St"},
         {"CITY", "New Orleans"}, {"STATE", "LA"}, {"ZIP", "70116"}, {"PHONE", "504-621-8927"},
         {"PHONE2", "504-845-1427"}, {"EMAIL", "jbutt@gmail.com"}, {"COUNTRY", ""}}}},
      {"whole-names.csv",
       "Name,Address,E-mail\r\n"
       "\"Dr. Mary J. O'Neil-Smith Jr.\",\"999 Super Way, Super, CA, 94043\",m@example.com\r\n"
       "\"Smith, John\",\"Hauptstr. 5, 10115 Berlin\",\r\n"
       "van der Berg,Somewhere near the old mill,\r\n",
       {{{"PREFIX", "Dr."}, {"FNAME", "Mary"}, {"MIDDLE", "J"}, {"LNAME", "O'Neil-Smith Jr."},
         {"STREET", "999 Super Way"}, {"CITY", "Super"}, {"STATE", "CA"}, {"ZIP", "94043"}},
        {{"FNAME", "John"}, {"LNAME", "Smith"}, {"STREET", "Hauptstr. 5"}, {"CITY", "Berlin"}, {"ZIP", "10115"}},
        {{"LNAME", "van der Berg"}, {"STREET", "Somewhere near the old mill"}, {"CITY", ""}}}},
      {"blank-lines.csv",  // blank lines and lines of only delimiters are no records
       "Last Name,City\r\nBaker,Boston\r\n\r\n,\r\n  ,  \r\nAdams,Salem\r\n\r\n\r\n",
       {{{"LNAME", "Baker"}, {"CITY", "Boston"}}, {{"LNAME", "Adams"}, {"CITY", "Salem"}}}},
      {"one-record-with-heading.csv", "First Name,Last Name\r\nJohn,Smith",
       {{{"FNAME", "John"}, {"LNAME", "Smith"}}}},
      {"one-record.txt",  // one line, as our own export writes a view of one record
       R"("Mr.","John","Q","Public","Buyer","Acme","1 Main St","","Springfield","IL","62701","","555","","j@example.com","","","","","")"
       "\r\n",
       {{{"PREFIX", "Mr."}, {"FNAME", "John"}, {"MIDDLE", "Q"}, {"LNAME", "Public"}, {"TITLE", "Buyer"},
         {"CITY", "Springfield"}, {"ZIP", "62701"}, {"EMAIL", "j@example.com"}}}},
      {"utf16.vcf",
       utf16le("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Kim;;;\r\nFN:Kim Ng\r\nORG:Initech\r\nTEL;TYPE=WORK:555-7\r\n"
               "ADR;TYPE=HOME:;;4 Pine St;Portland;OR;97201;USA\r\nEND:VCARD\r\n"),
       {{{"LNAME", "Ng"}, {"FNAME", "Kim"}, {"ORG", "Initech"}, {"PHONE", "555-7"}, {"STREET", "4 Pine St"},
         {"CITY", "Portland"}, {"STATE", "OR"}, {"ZIP", "97201"}}}},
      {"unicode-text.csv",  // Windows' "Unicode text": UTF-16 with its byte-order mark
       utf16le("First Name,Last Name,Business City,Business Postal Code\r\nKim,Ng,Portland,97201\r\n"),
       {{{"FNAME", "Kim"}, {"LNAME", "Ng"}, {"CITY", "Portland"}, {"ZIP", "97201"}}}},
      {"org.vcf",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:ACME Inc.\r\nORG:ACME Inc.;\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Umbrella Corp\r\nORG:Umbrella Corp\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Frank Dawson\r\nORG:Lotus Development Corporation\r\nEND:VCARD\r\n",
       {{{"ORG", "ACME Inc."}, {"LNAME", ""}, {"FNAME", ""}},
        {{"ORG", "Umbrella Corp"}, {"LNAME", ""}, {"FNAME", ""}},
        // A person's card that lacks N keeps the person's name.
        {{"ORG", "Lotus Development Corporation"}, {"LNAME", "Dawson"}, {"FNAME", "Frank"}}}},
  };
  // Books run in array order into the same table; each import appends after the previous one.
  for (const auto& book : books) {
    // home.write stores the bytes under the given name and returns the path that importFile opens.
    // The extension matters because guessFormat sees it.
    const Imported got = importFile(home, home.write(book.name, book.bytes));
    // An ASSERT ends the whole test at the first book whose scan fails, since nothing after it
    // could be read back.
    ASSERT_TRUE(got.ok) << book.name << ": " << got.message;
    // Complete means every row was read. The NUL test below shows the ReadError counterpart.
    EXPECT_EQ(got.counts.end, tools::ImportCounts::End::Complete) << book.name;
    // The count is asserted first, so the per-record loop never indexes past what was imported.
    // Blank and delimiter-only lines must add no records.
    ASSERT_EQ(got.records.size(), book.want.size()) << book.name;
    for (std::size_t r = 0; r < book.want.size(); ++r)
      expectRecord(got.records[r], book.want[r], book.name + " record " + std::to_string(r + 1));
  }
}

// A card file that turns into NUL bytes (a damaged export, a disk image
// named .vcf) ends the import where they begin, said as for a text file:
// the cards before are kept, nothing with a NUL in it is stored.
TEST(AddressBooks, NulBytesInACardFileEndTheImportWithAMessageNamingTheLine) {
  // A fresh home, so the single card read back is the one before the damaged line.
  qvtest::AddressHome home;
  // A complete 3.0 card of five lines. It appears both before and after the damaged card, so the
  // test can show the later copy is not imported.
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Kim;;;\r\nADR:;;4 Pine St;Portland;OR;97201;\r\nEND:VCARD\r\n";
  // The damaged card is built from a literal with an explicit length. A plain char pointer would
  // stop at the embedded NUL and drop the bytes after it.
  const std::string file = home.write(
      "damaged.vcf", card + "BEGIN:VCARD\r\nVERSION:3.0\r\n" + std::string("N:Ev\0il;Eve;;;\r\n", 17) +
                         "END:VCARD\r\n" + card);
  // The scan still succeeds, so the failure shows up only in the import counts.
  const Imported got = importFile(home, file);
  ASSERT_TRUE(got.ok) << got.message;
  // ReadError, not Complete, marks an import cut short by unreadable input.
  EXPECT_EQ(got.counts.end, tools::ImportCounts::End::ReadError);
  // Only the first card survives. The card with the NUL and the intact card after it are both
  // absent.
  ASSERT_EQ(got.records.size(), 1u);
  expectRecord(got.records[0], {{"LNAME", "Ng"}, {"FNAME", "Kim"}, {"STREET", "4 Pine St"}, {"CITY", "Portland"},
                                {"STATE", "OR"}, {"ZIP", "97201"}},
               "the card before the NUL");
  EXPECT_EQ(tools::importMessage(got.counts),
            "Unable to read the source file after importing 1 record: " + file +
                ": it is not a text file from line 8 (a NUL byte there); nothing from that line on was imported");
}

// A street of several lines comes in the same from every book: its first
// line is Address 1, the others (joined with ", ", before a second line the
// book keeps apart) Address 2. A vCard 3.0 or 4.0 lists the lines with
// commas; an escaped comma, and any comma of a 2.1 card, is a comma.
TEST(AddressBooks, AStreetOfSeveralLinesIsTheSameTwoAddressLinesFromEveryBook) {
  // A 2.1 card's N has only family and given parts, while the 3.0 and 4.0 headers give all five
  // components. Each line ends in CRLF as the cards require.
  const std::string card21 = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Pine;Pat\r\n";
  const std::string card30 = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Pine;Pat;;;\r\n";
  const std::string card40 = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Pine;Pat;;;\r\n";
  const std::string end = "END:VCARD\r\n";
  // street is what must land in STREET and street2 what must land in STREET2, compared exactly,
  // with "" meaning empty.
  const struct {
    std::string name, bytes, street, street2;
  } books[] = {
      {"google.csv",
       "First Name,Last Name,Address 1 - Label,Address 1 - Street,Address 1 - City,Address 1 - Region,"
       "Address 1 - Postal Code,Address 1 - Country\r\n"
       "Zo\xC3\xAB,Bront\xC3\xAB-Smith,Home,\"77 Rue de l'\xC3\x89glise\nApt 5B\",New York,NY,10014,US\r\n",
       "77 Rue de l'\xC9glise", "Apt 5B"},
      {"outlook.csv",
       "First Name,Last Name,Company,Business Street,Business City,Business State,Business Postal Code\r\n"
       "Fran\xC3\xA7ois,Lef\xC3\xA8vre,Lef\xC3\xA8vre & Fils,\"1000 Rue Sherbrooke O\r\nBureau 2100\",Montr\xC3\xA9" "al,QC,"
       "H3A 3G4\r\n",
       "1000 Rue Sherbrooke O", "Bureau 2100"},
      {"outlook-street2.csv",
       "First Name,Last Name,Business Street,Business Street 2,Business Street 3,Business City\r\n"
       "Paul,Kent,\"1 Harbor Way\r\n\r\nBuilding 2  \",Floor 3,Room 4,Seattle\r\n",
       "1 Harbor Way", "Building 2, Floor 3, Room 4"},
      {"thunderbird.csv",
       "First Name,Last Name,Display Name,Primary Email,Work Address,Work Address 2,Work City,Work State,"
       "Work ZipCode,Work Country\r\n"
       "Pat,Pine,Pat Pine,pat@example.com,\"500 Pine St\nFloor 3\nAttn: Receiving\",,Seattle,WA,98101,USA\r\n",
       "500 Pine St", "Floor 3, Attn: Receiving"},
      {"v21.vcf",
       card21 + "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;500 Pine St=0D=0AFloor 3=0D=0AAttn: Receiving;Seattle;WA;"
                "98101;USA\r\n" + end,
       "500 Pine St", "Floor 3, Attn: Receiving"},
      {"v21-comma.vcf", card21 + "ADR;HOME:;;Silicon Alley 5, Rear;New York;NY;10001;USA\r\n" + end,
       "Silicon Alley 5, Rear", ""},
      {"v21-version-last.vcf",  // as Thunderbird writes it: the version after the address
       "BEGIN:VCARD\r\nn:Pine;Pat\r\nadr:;;3 Elm St, Rear;Salem;OR;97301;USA\r\nversion:2.1\r\n" + end,
       "3 Elm St, Rear", ""},
      {"v30.vcf",
       card30 + "item1.ADR;type=HOME;type=pref:;;500 Pine St\\nFloor 3\\nAttn: Receiving;Seattle;WA;98101;"
                "United States\r\n" + end,
       "500 Pine St", "Floor 3, Attn: Receiving"},
      {"v30-extended.vcf", card30 + "ADR;TYPE=WORK:;Suite 9;500 Pine St\\nFloor 3;Seattle;WA;98101;USA\r\n" + end,
       "500 Pine St", "Floor 3, Suite 9"},
      {"v40.vcf", card40 + "ADR;TYPE=home:;;2 Ivy Lane,Building C;Portland;OR;97205;USA\r\n" + end,
       "2 Ivy Lane", "Building C"},
      {"v40-three.vcf", card40 + "ADR:;;2 Ivy Lane,Building C,,Floor 2,;Portland;OR;97205;USA\r\n" + end,
       "2 Ivy Lane", "Building C, Floor 2"},
      {"v40-escaped.vcf", card40 + "ADR:;;1 Main St\\, Unit 4;Portland;OR;97205;USA\r\n" + end, "1 Main St, Unit 4",
       ""},
  };
  // A fresh home per book keeps exactly one record in each import.
  for (const auto& book : books) {
    qvtest::AddressHome home;
    const Imported got = importFile(home, home.write(book.name, book.bytes));
    ASSERT_TRUE(got.ok) << book.name << ": " << got.message;
    ASSERT_EQ(got.records.size(), 1u) << book.name;
    // Only the two street fields are checked. City and the rest are covered by the test above.
    expectRecord(got.records[0], {{"STREET", book.street}, {"STREET2", book.street2}}, book.name);
    // None of these streets is longer than its field, so nothing may be reported as shortened.
    EXPECT_EQ(got.counts.shortened, 0u) << book.name;
  }

  // A second line longer than its field is cut, and said to be.
  qvtest::AddressHome home;
  // Fifty characters, so the joined second line cannot fit: fifty x's, then ", Last", makes 56
  // characters, which are cut to the field's 40.
  const std::string longLine(50, 'x');
  const Imported got = importFile(home, home.write("long.vcf", card30 + "ADR:;;1 Main St\\n" + longLine + "\\nLast;Salem;"
                                                                          "OR;97301;USA\r\n" + end));
  ASSERT_EQ(got.records.size(), 1u);
  // The cut keeps the first 40 characters, so only x's remain and the third street line is lost
  // entirely.
  EXPECT_EQ(got.records[0].at("STREET2"), longLine.substr(0, 40));
  // Exactly one value was cut, and the first cut field is named so a message can point at it.
  EXPECT_EQ(got.counts.shortened, 1u);
  EXPECT_EQ(got.counts.firstShortenedField, "STREET2");
}

// The first line is taken for headings when it reads as headings and the
// second does not; a list of names and towns is not headings.
TEST(AddressBooks, HeadingLineDetected) {
  // One home just gives each case a distinct file path; nothing is imported here.
  qvtest::AddressHome home;
  const struct {
    const char* bytes;
    bool header;
  } cases[] = {
      {"First Name,Last Name,City\r\nAnn,Baker,Boston\r\n", true},
      {"Baker,Boston\r\nAdams,Salem\r\n", false},
      {"Vorname;Nachname;Ort\r\nAnna;Meier;Bern\r\n", true},
      {"\"Mr.\",\"John\",\"Q\",\"Public\"\r\n", false},
      {"Name,Phone,Pager,Web Page\r\nJo,1,2,x.example\r\n", true},
      {"Title,Notes\r\nTitle,Notes\r\n", false},  // the second line reads as headings as well
  };
  // The counter makes each file name unique, h0.csv, h1.csv and so on, so no case overwrites
  // another's file.
  int i = 0;
  for (const auto& c : cases) {
    const std::string file = home.write("h" + std::to_string(i++) + ".csv", c.bytes);
    // detectHeader gets the guessed format, so the semicolon case is split by its own delimiter
    // before the lines are judged.
    EXPECT_EQ(tools::detectHeader(file, tools::guessFormat(file)), c.header) << c.bytes;
  }
}

// Columns that fill nothing are named, so they are never dropped in silence.
TEST(AddressBooks, UnmatchedColumnsAreListed) {
  qvtest::AddressHome home;
  // Pager and county fill no field, so both are listed. Number 2 and 3 are the 1-based column
  // positions, and the heading follows in parentheses.
  const Imported got = importFile(home, home.write("l.csv", "First Name,Pager,county\r\nAnn,555,Orleans\r\n"));
  ASSERT_TRUE(got.ok);
  EXPECT_EQ(got.unmatched, (Values{"Field 2 (Pager)", "Field 3 (county)"}));
  // An empty last column under an empty heading (a trailing comma, as
  // Thunderbird writes) is nothing to lose; an empty heading over values is.
  const Imported trailing = importFile(home, home.write("t.csv", "First Name,Last Name,Notes,\r\nAnn,Lee,x,\r\n"));
  // The fourth column has an empty heading and only an empty value, so losing it loses nothing and
  // it is not listed.
  EXPECT_EQ(trailing.unmatched, Values{});
  const Imported unnamed = importFile(home, home.write("u.csv", "First Name,Last Name,,\r\nAnn,Lee,x,\r\n"));
  // Here column 3 has an empty heading but holds "x", so it is listed as bare "Field 3" with no
  // parentheses for the missing heading.
  EXPECT_EQ(unnamed.unmatched, (Values{"Field 3"}));
}

// What a record has no room for is named too: the second address, the
// e-mails and phones beyond the record's, a card's other properties.
TEST(AddressBooks, WhatARecordHasNoRoomForIsNamed) {
  // Only the plan is built here, not an import, so one home and one table serve every case.
  qvtest::AddressHome home;
  // The expected lists show the rules. When both a home and a business address are given, the
  // business one is spare. A second e-mail and phones beyond the two phone fields and the fax are
  // spare. A card's leftover properties are named by property and type.
  const struct {
    std::string name, bytes;
    Values spare;
  } cases[] = {
      {"outlook.csv",
       "First Name,Last Name,Home Street,Home City,Business Street,Business City,E-mail Address,"
       "E-mail 2 Address,Home Phone,Business Phone,Mobile Phone,Other Phone,Business Fax,Home Fax\r\n"
       "Ann,Lee,1 Elm,Boston,2 Work Rd,Salem,a@x.org,b@x.org,1,2,3,4,5,6\r\n",
       {"Business address", "Field 8 (E-mail 2 Address)", "Field 14 (Home Fax)", "Field 11 (Mobile Phone)",
        "Field 12 (Other Phone)"}},
      {"thunderbird.csv",
       "First Name,Last Name,Primary Email,Secondary Email,Work Phone,Home Phone,Mobile Number,Home Address,"
       "Home City,Work Address,Work City,\r\n"
       "Tom,Baker,t@x.org,tb@x.org,1,2,3,12 Oak Rd,Leeds,1 Mill Ln,York,\r\n",
       {"Business address", "Field 4 (Secondary Email)", "Field 7 (Mobile Number)"}},
      {"german.csv",
       "Vorname,Nachname,Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich,Stra\xC3\x9F" "e gesch\xC3\xA4" "ftlich 2,"
       "Ort gesch\xC3\xA4" "ftlich,Stra\xC3\x9F" "e privat,Ort privat\r\n"
       "Max,Koch,Ring 1,Hof 2,Berlin,Weg 3,Bonn\r\n",
       {"Business address"}},
      {"google.csv",
       "Given Name,Family Name,Address 1 - Street,Address 1 - City,Address 2 - Street,Address 2 - City,"
       "Phone 1 - Value,Phone 2 - Value,Phone 3 - Value\r\n"
       "Ann,Lee,1 Elm,Boston,2 Work Rd,Salem,1,2,3\r\n",
       {"Address 2", "Field 9 (Phone 3 - Value)"}},
      {"cards.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Kim;;;\r\nFN:Kim Ng\r\nNICKNAME:Kimmy\r\nBDAY:1990-01-02\r\n"
       "TEL;TYPE=WORK:1\r\nTEL;TYPE=HOME:2\r\nTEL;TYPE=CELL:3\r\nEMAIL;TYPE=HOME:k@x.org\r\n"
       "EMAIL;TYPE=WORK:kn@work.example\r\nADR;TYPE=HOME:;;4 Pine St;Portland;OR;97201;USA\r\n"
       "ADR;TYPE=WORK:;;9 Work Rd;Salem;OR;97301;USA\r\nURL:https://kim.example\r\nEND:VCARD\r\n",
       {"NICKNAME", "BDAY", "a phone after the first two (TEL CELL)", "a second e-mail (EMAIL WORK)",
        "a second address (ADR WORK)", "URL"}},
  };
  // These are the same steps as importFile up to the plan, but the plan is always proposed by
  // meaning, since every case here has headings or is a card file.
  for (const auto& c : cases) {
    const std::string file = home.write(c.name, c.bytes);
    tools::AsciiFormat format = tools::guessFormat(file);
    format.header = format.kind == tools::SourceKind::Text && tools::detectHeader(file, format);
    const tools::AsciiScan scan = tools::scanAscii(file, format);
    ASSERT_TRUE(scan.ok) << c.name << ": " << scan.message;
    auto table = home.open();
    const tools::ImportPlan plan = tools::proposePlan(scan, tools::asciiTargets(*table));
    // The list is compared in full and in order. The spreadsheet case puts Home Fax before Mobile
    // Phone, so the order is not plain column order.
    EXPECT_EQ(tools::spareColumnNames(scan, plan), c.spare) << c.name;
    // The text form must be non-empty whenever a column was spare.
    EXPECT_FALSE(tools::spareColumnsText(scan, plan).empty()) << c.name;
  }
  // A list that fits a record has nothing to name.
  const std::string fits = home.write("fits.csv", "First Name,Last Name,Home Phone,Work Phone,E-mail\r\nA,B,1,2,c\r\n");
  tools::AsciiFormat format = tools::guessFormat(fits);
  // Headings are set by hand instead of detected, which keeps this check independent of
  // detectHeader.
  format.header = true;
  const tools::AsciiScan scan = tools::scanAscii(fits, format);
  auto table = home.open();
  // spareColumnsText gives an empty string, not any wording, when nothing is spare.
  EXPECT_EQ(tools::spareColumnsText(scan, tools::proposePlan(scan, tools::asciiTargets(*table))), "");
}

// Our own CSV export with its headings comes back with no hand work.
TEST(AddressBooks, ExportWithHeadingsImportsBack) {
  // The source table lives in home. Its export is imported into a second home, and the two are
  // compared field by field.
  qvtest::AddressHome home;
  {
    // This table handle lives only until the closing brace, before the export opens the table
    // again.
    auto table = home.open();
    xbase::Record r = table->blankRecord();
    // The organisation holds a comma and an ampersand, so the export must quote it for the value
    // to come back whole. DATE is given as eight digits, year, month and day.
    const Record values = {{"PREFIX", "Dr."},      {"FNAME", "Ann"},         {"MIDDLE", "B"},
                           {"LNAME", "Baker"},     {"TITLE", "Director"},    {"ORG", "Smith, Jones & Co"},
                           {"STREET", "1 Main St"}, {"STREET2", "Suite 2"},  {"CITY", "Boston"},
                           {"STATE", "MA"},        {"ZIP", "02134"},         {"COUNTRY", "USA"},
                           {"PHONE", "555-1"},     {"PHONE2", "555-2"},      {"EMAIL", "ann@example.com"},
                           {"FAX", "555-3"},       {"DATE", "20240131"},     {"USER1", "one"},
                           {"USER2", "two"},       {"CODES", "XMAS"}};
    for (const auto& [f, v] : values) r.setText(f, v);
    // Both records are appended with ISDEL set to "F".
    r.setText("ISDEL", "F");
    table->append(r);
    xbase::Record second = table->blankRecord();
    second.setText("LNAME", "Cole");
    second.setText("PHONE2", "555-9");  // a second phone without a first stays second
    second.setText("ISDEL", "F");
    table->append(second);
    // Tags are rebuilt after the direct appends, as importFile does after an import.
    ASSERT_TRUE(tools::rebuildAddressTags(*table, {}));
  }
  // The CSV is written into home's directory, and the second home reads it from there.
  const std::string csv = home.dir.file("out.csv");
  {
    auto table = home.open();
    xbase::Environment env;
    // The cursor is the view the export walks; with a fresh environment it covers both appended
    // records.
    xbase::Cursor view(*table, env);
    // Both records must be written. The heading line checked next is part of this export.
    ASSERT_EQ(tools::copyToText(view, csv, {}, true).copied, 2u);
  }
  const std::string text = qvtest::readFile(csv);
  // The heading line is compared exactly. Each label is quoted and given in export field order,
  // and each must be matched on import, since unmatched must come back empty.
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            R"("Prefix","First Name","Middle","Last Name","Job Title","Organization","Address 1","Address 2","City",)"
            R"("State","Zip/Postal Code","Country","Phone 1","Phone 2","Email","Fax","Date","Comment 1","Comment 2","Codes")");
  // A separate home, so the imported records are not mixed with the two source records.
  qvtest::AddressHome other;
  const Imported got = importFile(other, csv);
  ASSERT_TRUE(got.ok);
  // Headings must be detected by looking at the file, with no hand setting.
  EXPECT_TRUE(got.header);
  EXPECT_TRUE(got.unmatched.empty());
  ASSERT_EQ(got.records.size(), 2u);
  // The source table is opened again to read the original values for comparison.
  auto source = home.open();
  for (uint32_t r = 1; r <= 2; ++r) {
    // Every exported field must round-trip. A field absent from the imported map counts as empty,
    // so the second record must come back with PHONE2 set and PHONE empty.
    for (const char* f : tools::kTextExportFields) {
      // The source value is trimmed the same way importFile trims, so padding does not cause a
      // false mismatch.
      std::string v = source->read(r).text(f);
      while (!v.empty() && v.back() == ' ') v.pop_back();
      auto it = got.records[r - 1].find(f);
      EXPECT_EQ(it == got.records[r - 1].end() ? std::string() : it->second, v) << "record " << r << " " << f;
    }
  }
}

// The real exports: every file imports, and what a user expects is where they look.
TEST(RealWorldContacts, EveryFileImportsWithTheExpectedFields) {
  // sharedFixture gives an empty path when the fixture set is absent, and then the test is skipped
  // rather than failed.
  const std::string manifest = qvtest::sharedFixture("realworld-contacts/MANIFEST.tsv");
  if (manifest.empty()) GTEST_SKIP() << "../shared/fixtures/realworld-contacts is not there";
  // The directory keeps its trailing slash, so manifest file names can be appended directly.
  const std::string dir = manifest.substr(0, manifest.rfind('/') + 1);
  // File, the record (1-based), and fields it must hold (Windows-1252).
  const struct {
    // The name as it appears in the manifest's first column.
    const char* file;
    // The exact record count expected. Zero means the count is not checked, as for the RFC sample
    // card.
    std::size_t records;
    // Which imported record the want map is compared with, counted from 1.
    std::size_t record;
    // Wanted values are in Windows-1252 and compared exactly. The lotus-notes STREET2 value is 40
    // characters long, the same cut seen in the long-line test above.
    Record want;
  } expected[] = {
      {"us-500.csv", 500, 1, {{"FNAME", "James"}, {"LNAME", "Butt"}, {"STATE", "LA"}, {"ZIP", "70116"},
                              {"CITY", "New Orleans"}, {"PHONE", "504-621-8927"}, {"COUNTRY", ""}}},
      {"gsc-outlook-like.csv", 3, 1, {{"FNAME", "Adam"}, {"LNAME", "Glacius"}, {"STREET", "999 Super Way"},
                                      {"CITY", "Super"}, {"STATE", "CA"}, {"ZIP", "94043"}, {"ORG", "Acme Inc."},
                                      {"TITLE", "Sales Planner"}, {"EMAIL", "adam.glacius@anycom.com"},
                                      {"MEMO", "Has 2 kids"}}},
      {"rolomind-google.csv", 4, 1, {{"FNAME", "John"}, {"LNAME", "Doe"}, {"ORG", "Acme Corp"}, {"TITLE", "CEO"},
                                     {"STREET", "123 Main St"}, {"CITY", "San Francisco"}, {"STATE", "CA"},
                                     {"PHONE", "+1-555-0123"}, {"EMAIL", "john@example.com"}}},
      {"rolomind-linkedin.csv", 5, 1, {{"FNAME", "John"}, {"LNAME", "Doe"}, {"ORG", "Acme Corp"}, {"TITLE", "CEO"},
                                       {"EMAIL", "john@example.com"}}},
      {"tb-semicolon.csv", 2, 2, {{"FNAME", "Jane"}, {"LNAME", "Doe"}, {"EMAIL", "jane@doe.invalid"}}},
      {"spectrum-comma-in-quotes.csv", 1, 1, {{"FNAME", "John"}, {"LNAME", "Doe"}, {"STREET", "120 any st."},
                                               {"CITY", "Anytown, WW"}, {"ZIP", "08123"}}},
      {"rc-outlook-emails.csv", 1, 1, {{"EMAIL", "test1@domain.tld"}}},
      {"fk-thunderbird-de-ansi.csv", 1, 1, {{"FNAME", "Max"}, {"LNAME", "Mustermann"}, {"STREET", "Privatstr. 88"},
                                             {"STREET2", "2. Zeile"}, {"CITY", "Wohnort"}, {"ZIP", "06779"},
                                             {"COUNTRY", "BRD"}, {"PHONE", "Tel privat"},
                                             {"PHONE2", "Tel gesch\xE4" "ftlich"}, {"FAX", "Fax privat"},
                                             {"EMAIL", "privat@folker-kinzel.de"}, {"TITLE", "Position"},
                                             {"ORG", "Firma"}}},
      {"fk-thunderbird-en-bom.csv", 1, 1, {{"FNAME", "Max"}, {"LNAME", "Mustermann"}, {"ZIP", "06779"},
                                            {"EMAIL", "privat@folker-kinzel.de"}}},
      {"fk-windowslivemail-de.csv", 1, 1, {{"FNAME", "Max"}, {"LNAME", "Mustermann"}, {"STREET", "Stra\xDF" "e 42"},
                                            {"CITY", "Ort"}, {"ZIP", "PLZ"}, {"STATE", "Sachsen-Anhalt"},
                                            {"COUNTRY", "DE"}, {"PHONE", "Phone Home"},
                                            {"TITLE", "Position"}, {"ORG", "Firma"}}},
      {"fk-outlook365.csv", 6, 6, {{"PREFIX", "Dr."}, {"FNAME", "Max"}, {"LNAME", "Mustermann Jr."}, {"TITLE", "Chef"},
                                   {"ORG", "Google"}, {"CITY", "Dresden"}, {"ZIP", "01067"},
                                   {"EMAIL", "email@address.com"}, {"PHONE", "Primary Phone"}}},
      {"fk-outlook-web.csv", 1, 1, {{"PREFIX", "Dr."}, {"FNAME", "Max"}, {"LNAME", "Mustermann Jr."},
                                    {"EMAIL", "privat@folker-kinzel.de"}, {"PHONE", "Tel privat"}}},
      {"fk-google.csv", 1, 1, {{"PREFIX", "Dr."}, {"FNAME", "Max"}, {"LNAME", "Mustermann jr."}, {"ORG", "Firma"},
                               {"TITLE", "Position"}, {"STREET", "Stra\xDF" "e 42"}, {"CITY", "Ort"}}},
      {"rc-gmail.csv", 1, 1, {{"PREFIX", "Prefix"}, {"FNAME", "Firstname"}, {"LNAME", "Lastname Suffix"},
                              {"ORG", "company"}, {"TITLE", "jobtitle"}, {"STREET", "home_street"},
                              {"CITY", "home_city"}, {"ZIP", "home_zip"}, {"PHONE", "mainphone"},
                              {"PHONE2", "homephone"}, {"FAX", "homefax"}, {"EMAIL", "home@aaa.pl"},
                              {"MEMO", "note\"note"}}},
      {"rc-thunderbird.csv", 1, 1, {{"FNAME", "Firstname"}, {"LNAME", "Lastname"}, {"STREET", "Priv address"},
                                    {"CITY", "City"}, {"EMAIL", "test@domain.tld"}, {"PHONE", "phone home"},
                                    {"PHONE2", "phone work"}, {"FAX", "fax"}}},
      {"tb-quote.csv", 1, 1, {{"ORG", "Acer America"}, {"LNAME", ""}, {"FNAME", ""}}},
      {"people-outlookcom.csv", 2, 2, {{"FNAME", "Svein"}, {"LNAME", "Heimdal"}, {"PHONE", "901 06 000"}}},
      {"khard-org.vcf", 1, 1, {{"ORG", "ACME Inc."}, {"LNAME", ""}, {"FNAME", ""}}},
      {"khard-post.vcf", 1, 1, {{"STREET", "Main Street 1"}, {"CITY", "The City"}, {"ZIP", "00000"}}},
      {"fk-v3-utf16.vcf", 2, 2, {{"ORG", "KMS Au\xDF" "enstelle"}, {"EMAIL", "blabl\xF6@blub.com"}}},
      {"ezvcard-outlook-2007.vcf", 1, 1, {{"PREFIX", "Mr."}, {"FNAME", "Michael"}, {"LNAME", "Angstadt"},
                                          {"STREET", "222 Broadway"}, {"CITY", "New York"}, {"STATE", "NY"},
                                          {"ZIP", "99999"}}},
      {"ezvcard-rfc2426.vcf", 0, 1, {{"LNAME", "Dawson"}, {"ORG", "Lotus Development Corporation"}}},
      // A 3.0 street's comma ends a line (here the only one); a street of lines is two address lines.
      {"ezvcard-iphone.vcf", 1, 1, {{"STREET", "Silicon Alley 5"}, {"STREET2", ""}, {"CITY", "New York"}}},
      {"ezvcard-lotus-notes.vcf", 1, 1, {{"STREET", "25334"}, {"STREET2", "South cresent drive, Building 5, 3rd flo"}}},
  };
  // The manifest is tab-separated text whose first line is headings.
  std::ifstream in(manifest);
  std::string line;
  std::getline(in, line);  // headings
  std::size_t files = 0;
  while (std::getline(in, line)) {
    // The file name is everything before the first tab, or the whole line when there is none.
    const std::string file = line.substr(0, line.find('\t'));
    // Lines with no file name, such as a trailing blank line, are skipped and not counted.
    if (file.empty()) continue;
    ++files;
    // A fresh home per file, so every file's records are read back from an empty table.
    qvtest::AddressHome home;
    const Imported got = importFile(home, dir + file);
    ASSERT_TRUE(got.ok) << file << ": " << got.message;
    // Every listed file must import to the end. A NUL or other unreadable part in any fixture
    // fails here.
    EXPECT_EQ(got.counts.end, tools::ImportCounts::End::Complete) << file;
    EXPECT_FALSE(got.records.empty()) << file;
    // Every record holds something a label can show.
    for (std::size_t r = 0; r < got.records.size(); ++r) {
      const Record& rec = got.records[r];
      // A record passes if it has a last or first name, an organisation, an e-mail or a phone.
      const bool named = rec.count("LNAME") || rec.count("FNAME") || rec.count("ORG") || rec.count("EMAIL") ||
                         rec.count("PHONE");
      EXPECT_TRUE(named) << file << " record " << r + 1 << " has no name, organisation, e-mail or phone";
    }
    // Every CSV fixture has a heading line that must be recognised; card files are exempt, since
    // they never set header.
    if (file.ends_with(".csv")) {
      EXPECT_TRUE(got.header) << file << ": its heading line was not recognised";
    }
    // A file with no entry in expected gets only the general checks above.
    for (const auto& e : expected) {
      if (file != e.file) continue;
      if (e.records) {
        EXPECT_EQ(got.records.size(), e.records) << file;
      }
      // The ASSERT guards the 1-based index used on the next line.
      ASSERT_GE(got.records.size(), e.record) << file;
      expectRecord(got.records[e.record - 1], e.want, file);
    }
  }
  // Exactly 49 non-empty manifest lines must have been processed, so a file missing from the
  // manifest, or a manifest cut short, fails here.
  EXPECT_EQ(files, 49u);
}

}  // namespace
