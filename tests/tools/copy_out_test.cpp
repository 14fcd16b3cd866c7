// Export of a view: text lines, the DBF copy, vCards and their way back in.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "data/filters.h"
#include "tools/ascii_import.h"
#include "tools/copy_out.h"
#include "tools/import_targets.h"
#include "tools_test_support.h"
#include "xbase/cursor.h"
#include "xbase/index_set.h"

namespace {

using Values = std::vector<std::string>;

// Fixture for the export tests: `home` holds the address file the records go into, and `env` is
// passed to every cursor made over it.
class CopyOutTest : public ::testing::Test {
 protected:
  // Appends records given as FIELD=value pairs.
  void add(const std::vector<std::vector<std::pair<std::string, std::string>>>& records) {
    // The table is opened for this call only and released when `add` returns, so each test opens
    // it again to build its view.
    auto table = home.open();
    for (const auto& fields : records) {
      // Each record starts from the template the importer uses, so fields the test does not name
      // keep that template's values instead of being left blank.
      xbase::Record rec = tools::importedRecordTemplate(*table);
      for (const auto& [name, value] : fields) rec.setText(name, value);
      table->append(rec);
    }
  }
  qvtest::AddressHome home;
  xbase::Environment env;
};

TEST_F(CopyOutTest, TextOfAFilteredSortedViewHoldsExactlyItsRecordsInOrder) {
  // The fifth record is marked deleted through ISDEL, and Ames carries code B, so the filter and
  // the view must both leave these two out.
  add({{{"LNAME", "Cole"}, {"ZIP", "30000"}, {"CODES", "A"}},
       {{"LNAME", "Ames"}, {"ZIP", "10000"}, {"CODES", "B"}},
       {{"LNAME", "Bell"}, {"ZIP", "20000"}, {"CODES", "A"}},
       {{"LNAME", "Dunn"}, {"ZIP", "05000"}, {"CODES", "A"}},
       {{"LNAME", "Gone"}, {"ZIP", "00001"}, {"CODES", "A"}, {"ISDEL", "T"}}});
  auto table = home.open();
  xbase::Cursor view(*table, env);
  // Ordering by ZIP puts Dunn (05000) before Bell (20000) and Cole (30000), an order unlike both
  // the append order and the surname order.
  view.setOrder("ZIP");
  data::FilterValues filter;
  filter.entries[15] = "A";  // codes
  // The filter values become a query string and then an engine query, which the cursor applies as
  // it walks the table.
  view.setQuery(data::engineQuery(data::buildQueryString(filter, "")));
  const std::string out = home.dir.file("out.txt");
  tools::CopyCounts counts = tools::copyToText(view, out, {});
  EXPECT_EQ(counts.copied, 3u);
  EXPECT_FALSE(counts.failed);
  auto line = [](const std::string& last, const std::string& zip) {
    // Builds the expected export line: twenty quoted columns, all empty except the three positions
    // the test fills with surname, ZIP and the code A.
    Values v(20);
    v[3] = last;
    v[10] = zip;
    v[19] = "A";
    std::string text;
    // The first value opens with a bare quote and each later one with a comma and a quote, giving
    // "a","b",... with no trailing comma.
    for (const std::string& s : v) text += (text.empty() ? "\"" : ",\"") + s + "\"";
    return text;
  };
  // Three lines, each ended by CRLF, in ZIP order; Gone (ZIP 00001) would sort first if deleted
  // records were exported.
  EXPECT_EQ(qvtest::readFile(out), line("Dunn", "05000") + "\r\n" + line("Bell", "20000") + "\r\n" + line("Cole", "30000") + "\r\n");
}

TEST_F(CopyOutTest, TextValuesAsStored) {
  // The second record tests three cases at once: a quote inside a value, a date kept as its eight
  // stored digits, and a comma that must stay inside its quotes.
  add({{{"FNAME", "John"}}, {{"LNAME", "O\"Hara"}, {"DATE", "19970428"}, {"USER2", "two, parts"}}});
  auto table = home.open();
  xbase::Cursor view(*table, env);
  const std::string out = home.dir.file("out.txt");
  tools::copyToText(view, out, {});
  // The quote in O"Hara is written twice, the date is not reformatted, and "two, parts" stays one
  // quoted column.
  EXPECT_EQ(qvtest::readFile(out),
            R"("","John","","","","","","","","","","","","","","","","","","")" "\r\n"
            R"("","","","O""Hara","","","","","","","","","","","","","19970428","","two, parts","")" "\r\n");
  // A folder that is not there: a failure, not a crash.
  EXPECT_TRUE(tools::copyToText(view, home.dir.file("no/such/dir.txt"), {}).failed);
}

// A UTF-8 export reads as its values in a tool that assumes UTF-8 (Python's
// csv module with no encoding given), and imports back to the same stored
// bytes; the Windows export keeps the stored bytes.
TEST_F(CopyOutTest, Utf8TextReadsElsewhereAndImportsBack) {
  // The same values are written twice below, once recoded to UTF-8 and once with the stored bytes
  // unchanged.
  const std::string mueller = "M\xFCller", zoe = "Zo\xEB", cafe = "Caf\xE9 \x93Noir\x94";  // Windows-1252
  add({{{"LNAME", mueller}, {"FNAME", zoe}, {"ORG", cafe}}, {{"LNAME", "Plain"}}});
  const std::string utf8 = home.dir.file("utf8.csv"), windows = home.dir.file("windows.csv");
  {
    auto table = home.open();
    xbase::Cursor view(*table, env);
    // The fourth argument asks for a heading line, which the Python reader and the heading-based
    // import plan below both rely on.
    ASSERT_EQ(tools::copyToText(view, utf8, {}, true, tools::TextEncoding::Utf8).copied, 2u);
    // With no encoding given, the export writes the stored Windows bytes.
    ASSERT_EQ(tools::copyToText(view, windows, {}, true).copied, 2u);
  }
  const std::string bytes = qvtest::readFile(utf8);
  // rfind with position 0 only tests whether the file begins with the mark; the UTF-8 export must
  // not begin with it.
  EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  // The stored single byte after M must appear as its two-byte UTF-8 form.
  EXPECT_NE(bytes.find("\"M\xC3\xBCller\""), std::string::npos);
  EXPECT_NE(qvtest::readFile(windows).find("\"" + mueller + "\""), std::string::npos);

  // The outside check runs only where python3 exists at that path; the rest of the test runs
  // either way.
  if (::access("/usr/bin/python3", X_OK) == 0) {
    const std::string script = home.dir.file("read.py"), shown = home.dir.file("shown.txt");
    {
      std::FILE* f = std::fopen(script.c_str(), "w");
      // The script reads the export with csv.DictReader, looks the values up by their heading
      // names, and writes four of them joined by '|' as UTF-8, so the comparison below sees
      // exactly what Python decoded.
      std::fputs("import csv, sys\n"
                 "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
                 "open(sys.argv[2], 'w', encoding='utf-8').write('|'.join([rows[0]['Last Name'], "
                 "rows[0]['First Name'], rows[0]['Organization'], rows[1]['Last Name']]))\n",
                 f);
      std::fclose(f);
    }
    // A nonzero status means Python could not read or decode the file.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + utf8 + " " + shown).c_str()), 0);
    EXPECT_EQ(qvtest::readFile(shown), "M\xC3\xBCller|Zo\xC3\xAB|Caf\xC3\xA9 \xE2\x80\x9CNoir\xE2\x80\x9D|Plain");
  }

  // A fresh address home, so the re-imported rows are the only records in it.
  qvtest::AddressHome other;
  auto table = other.open();
  tools::AsciiFormat format = tools::guessFormat(utf8);
  // The guess is overridden so that the first line is read as headings, which proposePlan then
  // matches to the address fields.
  format.header = true;
  const tools::AsciiScan scan = tools::scanAscii(utf8, format);
  ASSERT_TRUE(scan.ok) << scan.message;
  // The index is dropped before importing rows, as every import in these tests does.
  tools::dropIndexForImport(*table);
  EXPECT_EQ(tools::importRows(*table, utf8, format, tools::proposePlan(scan, tools::asciiTargets(*table)), {}).imported, 2u);
  // The UTF-8 file imports back to the original Windows-1252 bytes, not to the UTF-8 bytes it
  // holds.
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{mueller, "Plain"}));
  EXPECT_EQ(qvtest::column(*table, "FNAME").front(), zoe);
  EXPECT_EQ(qvtest::column(*table, "ORG").front(), cafe);
}

// Quotes inside values are written twice, so that the file, with or
// without its heading line, imports back to the same values.
TEST_F(CopyOutTest, TextWithQuotesImportsBackWhole) {
  // Each value holds a quote at the start, the end or in the middle, a lone quote, a run of
  // quotes, or a quote followed by a comma.
  const std::vector<std::pair<std::string, std::string>> tricky = {
      {"ORG", R"(The "Best" Co, Inc)"}, {"LNAME", R"(O"Hara)"}, {"FNAME", R"(")"}, {"CITY", R"(",x)"},
      {"USER1", R"(He said "hi")"}, {"USER2", R"(""")"}};
  add({tricky, {{"LNAME", "Plain"}, {"ORG", "A, B & C"}}});
  // The same records are exported and imported twice: once without a heading line, matched by
  // column position, and once with headings, matched by name.
  for (const bool headings : {false, true}) {
    const std::string out = home.dir.file(headings ? "headed.csv" : "plain.txt");
    {
      // The table is opened inside this block so it is released before the next export or import
      // opens the home again.
      auto table = home.open();
      xbase::Cursor view(*table, env);
      ASSERT_EQ(tools::copyToText(view, out, {}, headings).copied, 2u);
    }
    // The quotes inside the value are doubled, and its comma stays inside the enclosing quotes.
    EXPECT_NE(qvtest::readFile(out).find(R"("The ""Best"" Co, Inc")"), std::string::npos);
    qvtest::AddressHome other;
    auto table = other.open();
    tools::AsciiFormat format = tools::guessFormat(out);
    format.header = headings;
    const tools::AsciiScan scan = tools::scanAscii(out, format);
    ASSERT_TRUE(scan.ok) << scan.message;
    // With headings the plan comes from matching heading names; without them each column is
    // matched by its position in the export's own column order.
    const tools::ImportPlan plan = headings ? tools::proposePlan(scan, tools::asciiTargets(*table))
                                            : tools::plainPlan(tools::exportOrderMatch(*table, scan.columns.size()));
    tools::dropIndexForImport(*table);
    EXPECT_EQ(tools::importRows(*table, out, format, plan, {}).imported, 2u);
    for (const auto& [field, value] : tricky) {
      EXPECT_EQ(qvtest::column(*table, field).front(), value) << field << (headings ? " with headings" : "");
    }
    // The second record's value holds commas and no quotes, and must come back unchanged as well.
    EXPECT_EQ(qvtest::column(*table, "ORG").back(), "A, B & C");
  }
}

TEST_F(CopyOutTest, DbfCopyOpensAsAnAddressFileWithoutIndex) {
  add({{{"LNAME", "Ames"}, {"TAG", "X1"}, {"MEMO", "abcd"}}, {{"LNAME", "Bell"}, {"STREET2", "Suite 4"}}});
  auto table = home.open();
  xbase::Cursor view(*table, env);
  // The view's order only decides the copy's record order; the test below checks that no index
  // travels with the copy.
  view.setOrder("LNAME");
  const std::string out = home.dir.file("COPY.DBF");
  // A leftover index beside the target must be removed, since it would not match the new table.
  qvtest::writeFile(home.dir.file("COPY.CDX"), "stale index");
  int last = -1;
  // The callback keeps only the last percentage reported; the copy must end by reporting 100.
  xbase::Progress progress([&](xbase::Progress& p) { last = p.percent(); });
  tools::CopyCounts counts = tools::copyToDbf(view, out, &progress);
  EXPECT_EQ(counts.copied, 2u);
  EXPECT_EQ(last, 100);
  EXPECT_FALSE(std::filesystem::exists(home.dir.file("COPY.CDX")));
  xbase::Environment env2;
  data::DataSet copy(env2);
  bool indexValid = true;
  // The copy opens as an address file, but indexValid comes back false because the copy has no
  // index.
  ASSERT_TRUE(data::openAddressFile(copy, out, indexValid));
  EXPECT_FALSE(indexValid);
  EXPECT_EQ(qvtest::column(copy.table(), "LNAME"), (Values{"Ames", "Bell"}));
  // TAG was X1 in the source, but it is empty in the copy.
  EXPECT_EQ(qvtest::column(copy.table(), "TAG"), (Values{"", ""}));
  EXPECT_EQ(qvtest::column(copy.table(), "STREET2"), (Values{"", "Suite 4"}));
  // A four-character memo reads back with one trailing blank.
  EXPECT_EQ(copy.table().read(1).text("MEMO"), "abcd ");
  // The copy keeps the full field layout of the address file, not just the fields used by the
  // records.
  EXPECT_EQ(copy.table().fields().size(), table->fields().size());
}

TEST_F(CopyOutTest, VCardRoundTripGivesTheSameRecords) {
  // The first record fills every field, including a separator in TITLE, a comma in ORG, a
  // backslash in USER1 and a memo with a line break and more than 75 octets; the other two are
  // nearly empty to test missing name parts.
  const std::vector<std::vector<std::pair<std::string, std::string>>> records = {
      {{"LNAME", "M\xFCller"}, {"FNAME", "J\xFCrgen"}, {"MIDDLE", "K"}, {"PREFIX", "Dr."}, {"TITLE", "Chief; Engineer"},
       {"ORG", "Acme, Inc."}, {"STREET", "1 Main St"}, {"STREET2", "Suite 4"}, {"CITY", "Boston"}, {"STATE", "MA"},
       {"ZIP", "02134"}, {"COUNTRY", "USA"}, {"PHONE", "555-1234"}, {"PHONE2", "555-9876"}, {"FAX", "555-0000"},
       {"EMAIL", "j@example.com"}, {"CODES", "ABC"}, {"USER1", "likes \\ backslashes"}, {"USER2", "x"},
       {"DATE", "19970428"}, {"MEMO", "line one\r\nline two, with a very long text that has to be folded at seventy-five octets"}},
      {{"LNAME", "Solo"}, {"PHONE2", "only the second"}},
      {{"ORG", "Company Only"}}};
  add(records);
  auto table = home.open();
  xbase::Cursor view(*table, env);
  const std::string vcf = home.dir.file("out.vcf");
  // All three records are written, including the one with no name at all.
  EXPECT_EQ(tools::copyToVCard(view, vcf, {}).copied, 3u);
  const std::string text = qvtest::readFile(vcf);
  EXPECT_NE(text.find("VERSION:3.0\r\n"), std::string::npos);
  // N lists last name, first name, middle name and prefix, then an empty suffix, recoded to UTF-8.
  EXPECT_NE(text.find("N:M\xC3\xBCller;J\xC3\xBCrgen;K;Dr.;\r\n"), std::string::npos);
  // Checks that every line is at most 75 octets: each line starts just after the previous CRLF, or
  // at 0 for the first line, and ends at the next CRLF.
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
    std::size_t start = text.rfind("\r\n", at - 1);
    start = start == std::string::npos ? 0 : start + 2;
    EXPECT_LE(at - start, 75u);
  }
  // The source table is released here and opened again after the import, when its columns are
  // compared with the imported ones.
  table.reset();

  qvtest::AddressHome other;
  auto target = other.open();
  tools::AsciiFormat format = tools::guessFormat(vcf);
  // The format guess recognises the file as a vCard from its content.
  ASSERT_EQ(format.kind, tools::SourceKind::VCard);
  tools::AsciiScan scan = tools::scanAscii(vcf, format);
  ASSERT_TRUE(scan.ok);
  // For a vCard the match comes from proposeMatch against the vCard targets, not from an import
  // plan.
  const Values match = tools::proposeMatch(scan, tools::vcardTargets(*target));
  tools::dropIndexForImport(*target);
  EXPECT_EQ(tools::importRows(*target, vcf, format, match, {}).imported, 3u);
  // Tags are rebuilt after the import so the TAG column can be compared with the source's.
  ASSERT_TRUE(tools::rebuildAddressTags(*target, {}));
  table = home.open();
  // Compares every field of the address layout, column by column, between the imported file and
  // the source.
  for (const xbase::FieldDef& f : table->fields())
    EXPECT_EQ(qvtest::column(*target, f.name), qvtest::column(*table, f.name)) << f.name;
}

}  // namespace

namespace {

// Another user than this one and root.
constexpr uid_t kOtherUser = 65534;

// Returns only the permission, setuid, setgid and sticky bits, or 0 if the path cannot be stat'ed,
// so a missing file never matches an expected mode.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Another user at work in a folder the export writes to: as each file of a
// name of ours (".quillvane-out-*.dbf") appears, plants a link at the memo
// file's name it gives, or swaps the table itself for a link, both leading
// to `victim`.
class Planter {
 public:
  // The inotify handle is non-blocking so run() can check stop_ between reads. The thread starts
  // only after the watch is added and every member is set, because run() uses all of them.
  Planter(const std::string& folder, const std::string& victim, bool swapTable)
      : folder_(folder), victim_(victim), swap_(swapTable), watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(watch_, folder.c_str(), IN_CREATE);
    thread_ = std::thread([this] { run(); });
  }
  // Setting stop_ ends run()'s loop on its next turn, since reads never block; the join must
  // happen before the watch descriptor is closed.
  ~Planter() {
    stop_ = true;
    thread_.join();
    ::close(watch_);
  }

 private:
  void plant(const std::string& name) {
    // Only files named like the export's temporary tables (.quillvane-out-*.dbf) get a link; the
    // test's own px*.DBF targets and every other name are passed over.
    if (name.rfind(".quillvane-out-", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".dbf") return;
    const std::string table = folder_ + "/" + name;
    // For the memo case the link takes the table's name with .dbf replaced by .fpt; for the swap
    // case it takes the table's own name.
    const std::string link = swap_ ? table : table.substr(0, table.size() - 4) + ".fpt";
    if (swap_) {
      // A short pause, then the table is removed, so that the link takes the table's place while
      // the table is being written.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ::unlink(table.c_str());
    }
    // The link is given to the other user so it looks like that user's file; lchown changes the
    // link itself, not the file it points to.
    if (::symlink(victim_.c_str(), link.c_str()) == 0) ::lchown(link.c_str(), kOtherUser, kOtherUser);
  }
  void run() {
    // Aligned so that the inotify_event headers read out of the buffer are properly aligned.
    alignas(inotify_event) char buffer[4096];
    while (!stop_) {
      const ssize_t n = ::read(watch_, buffer, sizeof buffer);
      // With no events, the non-blocking read returns -1; a short pause keeps the loop from
      // spinning at full speed.
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        continue;
      }
      // The buffer holds events of different sizes: each is the fixed header followed by len bytes
      // of name.
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // An event with len 0 has no name and is skipped.
        if (e->len) plant(e->name);
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  }
  std::string folder_, victim_;
  bool swap_;
  int watch_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

// An export to a table in a folder another user may write in: the files the
// copy is made in are none that user can name or swap beforehand, so a link
// planted at the memo's name, or put in place of the table while it is
// written, leads nowhere: the user's file keeps its bytes and permissions.
TEST_F(CopyOutTest, DbfCopyInAFolderOthersWriteInWritesNothingThroughTheirLinks) {
  // Links can only be handed to another user as root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "giving links to another user needs root";
  std::vector<std::vector<std::pair<std::string, std::string>>> records;
  // 300 records, each with a memo, make each copy run long enough for the watcher to act while
  // both the table and its memo file are being written.
  for (int i = 0; i < 300; ++i) records.push_back({{"LNAME", "Name" + std::to_string(i)}, {"MEMO", "note"}});
  add(records);
  auto table = home.open();
  const std::string pub = home.dir.file("pub");
  std::filesystem::create_directory(pub);
  // The folder is writable by everyone, as a shared folder would be.
  ASSERT_EQ(::chmod(pub.c_str(), 0777), 0);
  const std::string victim = home.dir.file("victim.txt");
  qvtest::writeFile(victim, "keep");
  // 0600 is the mode checked after every run, so a write or a chmod through a link would show.
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  // Ten runs in each mode, since the watcher's timing differs from run to run.
  for (bool swap : {false, true})
    for (int run = 0; run < 10; ++run) {
      {
        // The Planter's destructor at the end of this block stops and joins its thread before the
        // victim is checked.
        Planter planter(pub, victim, swap);
        xbase::Cursor view(*table, env);
        // The copy's result is not checked; only the victim's bytes and mode matter.
        tools::copyToDbf(view, pub + "/px" + std::to_string(run) + ".DBF", nullptr);
      }
      ASSERT_EQ(qvtest::readFile(victim), "keep") << (swap ? "table swapped" : "memo planted") << ", run " << run;
      ASSERT_EQ(modeOf(victim), 0600u) << (swap ? "table swapped" : "memo planted") << ", run " << run;
    }
}

// The copy replacing another user's table in a folder open to all takes its
// permissions from the umask, never from that user's file: a copy of the
// user's addresses made writable to all by someone else is theirs to change.
TEST_F(CopyOutTest, DbfCopyOverAnotherUsersTableTakesNoPermissionsFromIt) {
  // Handing files to another user needs root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  add({{{"LNAME", "Ames"}, {"MEMO", "private"}}});
  auto table = home.open();
  const std::string pub = home.dir.file("pub");
  std::filesystem::create_directory(pub);
  ASSERT_EQ(::chmod(pub.c_str(), 0777), 0);
  const std::string target = pub + "/contacts.DBF", memo = pub + "/contacts.FPT";
  // Both the table and its memo file belong to the other user and are writable by everyone, so a
  // copy that took its mode from them would end up 0666.
  for (const std::string& f : {target, memo}) {
    qvtest::writeFile(f, "x");
    ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
  }
  // With umask 022, a newly created file's 0666 becomes 0644; the old umask is restored right
  // after the copy.
  const mode_t was = ::umask(022);
  xbase::Cursor view(*table, env);
  const tools::CopyCounts counts = tools::copyToDbf(view, target, nullptr);
  ::umask(was);
  EXPECT_FALSE(counts.failed) << counts.error;
  // 0644 comes from the umask, not the 0666 of the file being replaced.
  EXPECT_EQ(modeOf(target), 0644u);
  EXPECT_EQ(modeOf(memo), 0644u);
  // Nothing of ours is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(pub))
    EXPECT_EQ(e.path().filename().string().rfind(".quillvane-out-", 0), std::string::npos) << e.path();
}
