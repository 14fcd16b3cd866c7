// System tables: created when missing (with their tag), kept aside when
// unreadable or of another structure, delivered tables never created,
// FIELDS.LST, the layout file names they hold; and the delivered templates
// and states copied into a fresh home.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "data/busy_files.h"
#include "data/delivered_data.h"
#include "data/home_links.h"
#include "data/layout_file_names.h"
#include "data/system_files.h"
#include "platform/prompts.h"
#include "data_test_support.h"
#include "xbase/index_set.h"

using namespace data;

TEST(SystemFiles, MissingTablesAreCreatedWithTheirTag) {
  qvtest::TestHome home;
  xbase::Environment env;
  DataSet set(env);
  struct Case {
    bool (*open)(DataSet&);
    const char* file;
    int fields;
  } cases[] = {{openLetterTable, "LETTER.DBF", 2},
               {openReportTable, "REPORT.DBF", 3},
               {openEnvelopeTable, "ENVELOPE.DBF", 3},
               {openLabelTable, "LABEL.DBF", 22}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.open(set)) << c.file;
    EXPECT_TRUE(xbase::fileExists(home.sysdata(c.file)));
    EXPECT_EQ(set.table().fieldCount(), c.fields);
    EXPECT_EQ(set.table().indexes().orderNumber("DESCRIPT"), 1) << c.file;
    set.close();
  }
  EXPECT_TRUE(home.prompts.shown().empty());
  auto label = xbase::Table::open(home.sysdata("LABEL.DBF"));
  EXPECT_EQ(label->field(2).name, "LBLHEIGHT");
  EXPECT_EQ(label->field(2).decimals, 3);
  EXPECT_EQ(char(label->field(20).type), 'L');
}

TEST(SystemFiles, AMissingIndexIsRebuiltAndTheRowsKept) {
  qvtest::TestHome home;
  xbase::Environment env;
  DataSet set(env);
  ASSERT_TRUE(openLabelTable(set));
  for (const char* d : {"Zebra", "apple", "Mango"}) {
    set.insert();
    set.setText("DESCRIPT", d);
    ASSERT_TRUE(set.post());
  }
  set.close();
  std::filesystem::remove(home.sysdata("LABEL.CDX"));
  ASSERT_TRUE(openLabelTable(set));
  EXPECT_EQ(set.table().recordCount(), 3u);
  set.cursor().setOrder("DESCRIPT");
  set.first();
  EXPECT_EQ(set.text("DESCRIPT"), "apple");
}

TEST(SystemFiles, AnIndexThatDoesNotBelongToTheTableIsWrittenAnew) {
  qvtest::TestHome home;
  xbase::Environment env;
  DataSet set(env);
  auto fill = [&](std::initializer_list<const char*> rows) {
    for (const char* d : rows) {
      set.insert();
      set.setText("DESCRIPT", d);
      ASSERT_TRUE(set.post());
    }
  };
  ASSERT_TRUE(openLabelTable(set));
  fill({"Zebra", "apple", "Mango", "Kiwi", "Fig", "Date"});
  set.close();
  // LABEL.DBF lost, its index left behind: a new table, and an index for it.
  std::filesystem::remove(home.sysdata("LABEL.DBF"));
  ASSERT_TRUE(openLabelTable(set));
  set.cursor().setQuery("not DELETED()");
  set.cursor().setOrder("DESCRIPT");
  EXPECT_FALSE(set.first());
  EXPECT_EQ(set.table().recordCount(), 0u);
  fill({"Pear"});
  set.first();
  EXPECT_EQ(set.text("DESCRIPT"), "Pear");
  set.close();

  // An older copy of the table beside a newer index.
  const std::string copy = home.sysdata("copy.dbf");
  std::filesystem::copy_file(home.sysdata("LABEL.DBF"), copy);
  ASSERT_TRUE(openLabelTable(set));
  fill({"Banana", "Cherry"});
  set.close();
  std::filesystem::copy_file(copy, home.sysdata("LABEL.DBF"), std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(openLabelTable(set));
  set.cursor().setOrder("DESCRIPT");
  std::vector<std::string> rows;
  for (bool more = set.first(); more; more = set.next()) rows.push_back(set.text("DESCRIPT"));
  EXPECT_EQ(rows, std::vector<std::string>{"Pear"});
  EXPECT_FALSE(set.table().indexOutOfStep());
  set.close();
  EXPECT_TRUE(home.prompts.shown().empty());
}

TEST(SystemFiles, UnreadableTablesAreKeptAside) {
  qvtest::TestHome home;
  qvtest::writeFile(home.sysdata("REPORT.DBF"), "not a table, but maybe someone's data");
  xbase::Environment env;
  DataSet set(env);
  ASSERT_TRUE(openReportTable(set));
  EXPECT_EQ(set.table().fieldCount(), 3);
  EXPECT_EQ(qvtest::readFile(home.sysdata("REPORT.DBF.bad")), "not a table, but maybe someone's data");
  set.close();
  qvtest::writeFile(home.sysdata("REPORT.DBF"), "garbage again");
  ASSERT_TRUE(openReportTable(set));
  EXPECT_EQ(qvtest::readFile(home.sysdata("REPORT.DBF.bad1")), "garbage again");
  // The user is told where the rows went; a table that was simply missing is made without a word.
  EXPECT_EQ(home.prompts.texts(),
            (std::vector<std::string>{
                "REPORT.DBF could not be read and was put aside as REPORT.DBF.bad; a new, empty REPORT.DBF was started.",
                "REPORT.DBF could not be read and was put aside as REPORT.DBF.bad1; a new, empty REPORT.DBF was started."}));
  set.close();
  std::filesystem::remove(home.sysdata("REPORT.DBF"));
  home.prompts.clear();
  ASSERT_TRUE(openReportTable(set));
  EXPECT_TRUE(home.prompts.texts().empty());
}

// A table another window (or a headless run) holds is busy, not damaged: it
// is reported and left where it is, with its rows.
TEST(SystemFiles, ATableInUseIsLeftAlone) {
  qvtest::TestHome home;
  xbase::Environment env;
  DataSet holder(env), other(env);
  ASSERT_TRUE(openLabelTable(holder));
  holder.insert();
  holder.setText("DESCRIPT", "Party list");
  ASSERT_TRUE(holder.post());
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  EXPECT_FALSE(openLabelTable(other));
  EXPECT_FALSE(xbase::fileExists(home.sysdata("LABEL.DBF.bad")));
  ASSERT_FALSE(prompts.texts().empty());
  EXPECT_NE(prompts.texts().back().find("in use"), std::string::npos) << prompts.texts().back();
  holder.close();
  ASSERT_TRUE(openLabelTable(other));
  EXPECT_EQ(other.table().recordCount(), 1u);
}

TEST(SystemFiles, FailuresSayWhichTable) {
  qvtest::TestHome home;
  xbase::Environment env;
  DataSet set(env);
  EXPECT_FALSE(openTemplateTable(set));  // delivered: never created
  EXPECT_FALSE(xbase::fileExists(home.sysdata("LBLTPL.DBF")));
  EXPECT_FALSE(openStateTable(set));
  std::filesystem::remove_all(home.dir.path() / "SYSDATA");
  EXPECT_FALSE(openLetterTable(set));
  EXPECT_FALSE(openLabelTable(set));
  EXPECT_EQ(home.prompts.texts(),
            (std::vector<std::string>{"Unable to Open LBLTPL.DBF", "Unable to Open or Create CSZ.DBF",
                                      "Unable to Open or Create LETTER.DBF", "Unable to Open or Create LABEL.DBF"}));
}

TEST(SystemFiles, FieldsList) {
  qvtest::TestHome home;
  EXPECT_TRUE(readFieldsList().empty());
  ASSERT_TRUE(writeFieldsList({"Tagged", "LNAME", "NOSUCH", "FNAME"}));
  EXPECT_EQ(qvtest::readFile(home.sysdata("FIELDS.LST")), "Tagged\r\nLNAME\r\nNOSUCH\r\nFNAME\r\n");
  EXPECT_EQ(readFieldsList(), (std::vector<std::string>{"Tagged", "LNAME", "NOSUCH", "FNAME"}));
}

TEST(DeliveredData, AFreshHomeGetsTheTemplatesAndStates) {
  qvtest::TestHome home;
  std::filesystem::remove_all(home.dir.path() / "SYSDATA");
  EXPECT_EQ(prepareHome(), (std::vector<std::string>{"LBLTPL.DBF", "CSZ.DBF", "P28STATE.DBF", "P28SUFFX.DBF", "P28UNITS.DBF", "P28DIRS.DBF"}));
  EXPECT_TRUE(prepareHome().empty());  // copied once
  xbase::Environment env;
  DataSet set(env);
  ASSERT_TRUE(openTemplateTable(set));
  EXPECT_GE(set.table().recordCount(), 100u);
  set.cursor().setOrder("DESCRIPT");
  ASSERT_TRUE(set.cursor().seek("AVERY 5160 "));
  set.refresh();
  EXPECT_EQ(set.text("DESCRIPT"), "Avery 5160  Address");
  const std::pair<const char*, const char*> avery5160[] = {
      {"LBLHEIGHT", "1.000"}, {"LBLWIDTH", "2.625"},   {"NBRACROSS", "3"},     {"NBRDOWN", "10"},
      {"TOPMARG", "0.500"},   {"LEFTMARG", "0.188"},   {"HORIZPITCH", "2.750"}, {"VERTPITCH", "1.000"},
      {"SHEETWIDTH", "8.500"}, {"SHEETDEPTH", "11.000"}, {"PAPERSIZE", "LTR"},   {"PRINTER", "LJ"},
      {"MANUFAC", "AVERY"},   {"PRODTYPE", "ADDRESS/SHIPPING LABELS"}};
  for (const auto& [field, value] : avery5160) EXPECT_EQ(set.text(field), value) << field;
  // Every stock fits its sheet.
  for (bool ok = set.first(); ok; ok = set.next()) {
    double across = std::stod(set.text("LEFTMARG")) + (std::stoi(set.text("NBRACROSS")) - 1) * std::stod(set.text("HORIZPITCH")) +
                    std::stod(set.text("LBLWIDTH"));
    EXPECT_LE(across, std::stod(set.text("SHEETWIDTH")) + 0.01) << set.text("DESCRIPT");
  }
  set.close();

  ASSERT_TRUE(openStateTable(set));
  set.cursor().setOrder("STATE");
  for (const char* state : {"AL", "AK", "DC", "WY", "PR", "GU", "VI", "AS", "MP", "AA", "AE", "AP", "ON", "QC", "BC",
                            "NU", "YT", "NL"})
    EXPECT_TRUE(set.cursor().seek(state)) << state;
  env.exact = true;
  EXPECT_FALSE(set.cursor().seek("ZZ"));
  std::set<std::string> states;
  for (bool ok = set.first(); ok; ok = set.next()) states.insert(set.text("STATE"));
  EXPECT_EQ(states.size(), 51u + 5u + 3u + 3u + 13u);  // 50 states and DC, 5 territories, 3 freely associated states, 3 military, 13 Canadian
}

// The layout file a system table names: a plain 8.3 name of the kind's
// extension in SYSDATA, or nothing (the caller then treats the layout's file
// as missing): a row naming a system table or another kind's layout must not
// lead Delete to it.
TEST(LayoutFileNames, OnlyAPlainNameOfTheKindLeadsToAFileOfSysdata) {
  qvtest::TestHome home;
  qvtest::writeFile(home.sysdata("BIN00007.L"), "layout");
  const struct {
    const char* binary;
    const char* extension;
    std::string path;  // "" : refused
  } cases[] = {
      {"BIN00001.L", ".L", home.sysdata("BIN00001.L")},  // a new file's name
      {"bin00007.l  ", ".L", home.sysdata("BIN00007.L")},  // the file as it exists, trailing blanks ignored
      {"OFFICE.E", ".E", home.sysdata("OFFICE.E")},
      {"A_B-C~1.R", ".R", home.sysdata("A_B-C~1.R")},
      {"BIN00001.E", ".L", ""},  // another kind's layout
      {"LABEL.DBF", ".L", ""},   // a system table
      {"LABEL.CDX", ".L", ""},
      {"QUILLV.INI", ".L", ""},
      {"REPORT", ".R", ""},
      {"BIN00001.LAY", ".L", ""},
      {"", ".L", ""},
      {"../../vic.L", ".L", ""},
      {"..", ".L", ""},
      {".", ".L", ""},
      {"/etc/passwd", ".L", ""},
      {"/BIN1.L", ".L", ""},
      {"SUB/BIN1.L", ".L", ""},
      {"SUB\\BIN1.L", ".L", ""},
      {"C:BIN1.L", ".L", ""},
      {".L", ".L", ""},
      {"BIN1.", ".L", ""},
      {"BIN00001.LAYO", ".L", ""},
      {"BIN000001.L", ".L", ""},
      {"BIN 1.L", ".L", ""},
      {"BIN.1.L", ".L", ""},
      {" BIN1.L", ".L", ""},
      {"BIN\x01.L", ".L", ""},
      {"B\xC3\x9CN.L", ".L", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(layoutFilePath(c.binary, c.extension), c.path) << c.binary;
}

// A system table whose fields are not those the program gives it is damaged:
// kept aside and made again, or for a delivered one refused. What other
// programs may do differently (numeric widths of the delivered tables, a
// field more) is let be.
TEST(SystemFiles, ATableOfAnotherStructureIsDamaged) {
  qvtest::TestHome home;
  xbase::Environment env;
  DataSet set(env);
  std::vector<xbase::FieldSpec> label = labelTable().fields;
  auto with = [&](const char* name, xbase::FieldSpec changed) {
    std::vector<xbase::FieldSpec> fields = label;
    for (auto& f : fields)
      if (f.name == name) f = changed;
    return fields;
  };
  const struct {
    const char* what;
    std::vector<xbase::FieldSpec> fields;
  } damaged[] = {
      {"a wide BINARY", with("BINARY", {"BINARY", 'C', 60, 0})},
      {"a narrow BINARY", with("BINARY", {"BINARY", 'C', 8, 0})},
      {"BINARY a memo", with("BINARY", {"BINARY", 'M', 10, 0})},
      {"a wide DESCRIPT", with("DESCRIPT", {"DESCRIPT", 'C', 200, 0})},
      {"no BINARY", with("BINARY", {"BINARYX", 'C', 12, 0})},
      {"other decimals", with("LBLHEIGHT", {"LBLHEIGHT", 'N', 6, 2})},
  };
  for (const auto& c : damaged) {
    for (const char* name : {"LABEL.DBF", "LABEL.CDX", "LABEL.DBF.bad", "LABEL.CDX.bad", "LABEL.FPT.bad"})
      std::filesystem::remove(home.sysdata(name));
    // As such a table comes: with its index and rows.
    xbase::Table::create(home.sysdata("LABEL.DBF"), c.fields);
    {
      auto t = xbase::Table::open(home.sysdata("LABEL.DBF"));
      t->indexes().createTag("DESCRIPT", "UPPER(descript)");
      xbase::Record r = t->blankRecord();
      r.setText("DESCRIPT", "Someone's");
      t->append(r);
    }
    ASSERT_TRUE(openLabelTable(set)) << c.what;
    EXPECT_EQ(set.table().recordCount(), 0u) << c.what;
    EXPECT_EQ(set.table().field(set.table().fieldIndex("BINARY")).width, 12) << c.what;
    EXPECT_TRUE(xbase::fileExists(home.sysdata("LABEL.DBF.bad"))) << c.what;
    EXPECT_TRUE(xbase::fileExists(home.sysdata("LABEL.CDX.bad"))) << c.what;
    // The new table takes rows: the old index did not stay with it.
    set.insert();
    set.setText("DESCRIPT", "Mine");
    EXPECT_TRUE(set.post()) << c.what;
    set.close();
  }
  std::filesystem::remove(home.sysdata("LABEL.FPT"));
  // One field more, the fields in another order: the rows are the user's.
  std::vector<xbase::FieldSpec> more(label.rbegin(), label.rend());
  more.push_back({"EXTRA", 'C', 5, 0});
  std::filesystem::remove(home.sysdata("LABEL.DBF"));
  std::filesystem::remove(home.sysdata("LABEL.CDX"));
  xbase::Table::create(home.sysdata("LABEL.DBF"), more);
  {
    auto t = xbase::Table::open(home.sysdata("LABEL.DBF"));
    xbase::Record blank = t->blankRecord();
    t->append(blank);
  }
  ASSERT_TRUE(openLabelTable(set));
  EXPECT_EQ(set.table().recordCount(), 1u);
  set.close();

  // Delivered tables: numeric widths are free, text widths are not; a
  // refused one is never made again, nor moved.
  std::vector<xbase::FieldSpec> templates = deliveredTables()[0].fields;
  for (auto& f : templates)
    if (f.type == 'N') f = {f.name, 'N', 10, 4};
  xbase::Table::create(home.sysdata("LBLTPL.DBF"), templates);
  EXPECT_TRUE(openTemplateTable(set));
  set.close();
  for (auto& f : templates)
    if (f.name == "DESCRIPT") f.width = 254;
  std::filesystem::remove(home.sysdata("LBLTPL.DBF"));
  std::filesystem::remove(home.sysdata("LBLTPL.CDX"));
  xbase::Table::create(home.sysdata("LBLTPL.DBF"), templates);
  home.prompts.clear();
  EXPECT_FALSE(openTemplateTable(set));
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"Unable to Open LBLTPL.DBF"});
  EXPECT_TRUE(xbase::fileExists(home.sysdata("LBLTPL.DBF")));
  xbase::Table::create(home.sysdata("CSZ.DBF"),
                       xbase::parseFieldList("NAME:C:20,STATE:C:40,LOW_ZIP:C:10,HIGH_ZIP:C:10"));
  EXPECT_FALSE(openStateTable(set));
}

// FIELDS.LST is read only when it is a small regular file, and written
// through a fresh temporary: a link planted beside it or in its place is
// never written through.
TEST(SystemFiles, FieldsListReadsNoDeviceAndWritesNoLink) {
  qvtest::TestHome home;
  const std::string list = home.sysdata("FIELDS.LST");
  ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
  EXPECT_TRUE(readFieldsList().empty());  // at once, though nobody writes to the FIFO
  std::filesystem::remove(list);
  std::filesystem::create_symlink("/dev/zero", list);
  EXPECT_TRUE(readFieldsList().empty());
  std::filesystem::remove(list);

  const std::string victim = home.dir.file("victim");
  qvtest::writeFile(victim, "mine");
  std::filesystem::create_symlink(victim, list + ".new");
  ASSERT_TRUE(writeFieldsList({"LNAME"}));
  std::filesystem::create_symlink(victim, home.dir.file("link"));
  std::filesystem::rename(home.dir.file("link"), list);  // the list itself a link now
  ASSERT_TRUE(writeFieldsList({"FNAME"}));
  EXPECT_EQ(qvtest::readFile(victim), "mine");
  EXPECT_FALSE(std::filesystem::is_symlink(list));
  EXPECT_EQ(readFieldsList(), std::vector<std::string>{"FNAME"});
}

// The delivered tables are copied through fresh temporaries (a link planted
// at a ".new" name is never written through) and get the permissions the
// umask leaves, whatever the delivered files have.
TEST(DeliveredData, CopiesHonourTheUmaskAndFollowNoPlantedLink) {
  qvtest::TestHome home;
  const std::string victim = home.dir.file("victim");
  qvtest::writeFile(victim, "mine");
  const char* copies[] = {"LBLTPL.DBF", "LBLTPL.CDX", "CSZ.DBF", "CSZ.CDX"};
  for (const char* name : copies) std::filesystem::create_symlink(victim, home.sysdata(name) + ".new");
  const mode_t before = ::umask(027);
  const std::vector<std::string> copied = prepareHome();
  ::umask(before);
  EXPECT_EQ(copied, (std::vector<std::string>{"LBLTPL.DBF", "CSZ.DBF", "P28STATE.DBF", "P28SUFFX.DBF", "P28UNITS.DBF", "P28DIRS.DBF"}));
  EXPECT_EQ(qvtest::readFile(victim), "mine");
  for (const char* name : copies) {
    struct stat st {};
    ASSERT_EQ(::lstat(home.sysdata(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
    EXPECT_FALSE(std::filesystem::exists(home.sysdata(name) + ".new")) << name;
  }
}

// A table kept aside takes its memo file and index along: the letters'
// texts stay with their rows, and the new table starts clean.
TEST(SystemFiles, ATableKeptAsideKeepsItsMemos) {
  qvtest::TestHome home;
  xbase::Table::create(home.sysdata("LETTER.DBF"), xbase::parseFieldList("DESCRIPT:C:200,RTF:M"));
  {
    auto t = xbase::Table::open(home.sysdata("LETTER.DBF"));
    xbase::Record r = t->blankRecord();
    r.setText("DESCRIPT", "Invitation");
    r.setText("RTF", "{\\rtf1 Dear friend}");
    t->append(r);
  }
  xbase::Environment env;
  DataSet set(env);
  ASSERT_TRUE(openLetterTable(set));
  EXPECT_EQ(set.table().recordCount(), 0u);
  set.close();
  ASSERT_TRUE(xbase::fileExists(home.sysdata("LETTER.FPT.bad")));
  std::filesystem::rename(home.sysdata("LETTER.DBF.bad"), home.dir.file("OLD.DBF"));
  std::filesystem::rename(home.sysdata("LETTER.FPT.bad"), home.dir.file("OLD.FPT"));
  auto old = xbase::Table::open(home.dir.file("OLD.DBF"), xbase::OpenMode::SharedReadOnly);
  EXPECT_EQ(old->read(1).text("RTF"), "{\\rtf1 Dear friend}");
}

// Links someone left in SYSDATA that lead nowhere: no table or index is made
// at their far end; they are set aside and the table is made in SYSDATA.
TEST(SystemFiles, NoTableIsMadeThroughALinkThatLeadsNowhere) {
  qvtest::TestHome home;
  const std::string outside = home.dir.file("outside");
  std::filesystem::create_directory(outside);
  std::filesystem::create_symlink(outside + "/made.dbf", home.sysdata("LABEL.DBF"));
  std::filesystem::create_symlink(outside + "/made.cdx", home.sysdata("LABEL.CDX"));
  xbase::Environment env;
  DataSet set(env);
  ASSERT_TRUE(openLabelTable(set));
  set.close();
  EXPECT_TRUE(std::filesystem::is_empty(outside));
  EXPECT_FALSE(std::filesystem::is_symlink(home.sysdata("LABEL.DBF")));
  EXPECT_TRUE(std::filesystem::is_symlink(home.sysdata("LABEL.DBF.bad")));

  // An index name that is such a link: nothing made at its far end either.
  std::filesystem::remove(home.sysdata("LABEL.CDX"));
  std::filesystem::create_symlink(outside + "/made.cdx", home.sysdata("LABEL.CDX"));
  ASSERT_TRUE(openLabelTable(set));
  EXPECT_TRUE(std::filesystem::is_empty(outside));
}

TEST(SystemFiles, TheProgramsFilesAreNeverUsedThroughALinkOutOfTheHome) {
  qvtest::TestHome home;
  qvtest::TempDir elsewhere;
  namespace fs = std::filesystem;
  xbase::Environment env;
  DataSet set(env);
  ASSERT_TRUE(openLetterTable(set));
  set.close();
  const std::string thesis = elsewhere.file("thesis.txt");
  const std::string words = "Chapter one. It was a dark and stormy night.\n" + std::string(3000, 'w');
  qvtest::writeFile(thesis, words);
  fs::rename(home.sysdata("LETTER.FPT"), home.sysdata("LETTER.FPT.kept"));
  fs::create_symlink(thesis, home.sysdata("LETTER.FPT"));
  EXPECT_FALSE(openLetterTable(set));
  ASSERT_FALSE(home.prompts.texts().empty());
  EXPECT_NE(home.prompts.texts().back().find("LETTER.FPT"), std::string::npos) << home.prompts.texts().back();
  EXPECT_NE(home.prompts.texts().back().find("outside the home"), std::string::npos) << home.prompts.texts().back();
  EXPECT_EQ(qvtest::readFile(thesis), words);

  // A table that is a link to another table of the same kind.
  const std::string other = elsewhere.file("LABEL.DBF");
  xbase::Table::create(other, labelTable().fields);
  const std::string before = qvtest::readFile(other);
  fs::create_symlink(other, home.sysdata("LABEL.DBF"));
  EXPECT_FALSE(openLabelTable(set));
  EXPECT_EQ(qvtest::readFile(other), before);
  EXPECT_FALSE(fs::exists(elsewhere.file("LABEL.CDX")));
  EXPECT_NE(tableLinkLeavingHome(home.sysdata("LABEL.DBF")), "");

  // A layout file so linked is as good as missing; one linked within the home is the home's.
  qvtest::writeFile(elsewhere.file("x.L"), "layout");
  fs::create_symlink(elsewhere.file("x.L"), home.sysdata("BIN00009.L"));
  EXPECT_EQ(layoutFilePath("BIN00009.L", ".L"), "");
  qvtest::writeFile(home.data("y.L"), "layout");
  fs::create_symlink(home.data("y.L"), home.sysdata("BIN00008.L"));
  EXPECT_EQ(layoutFilePath("BIN00008.L", ".L"), home.sysdata("BIN00008.L"));
}

// Copies started side by side on a fresh home all find the table missing:
// one of them makes it and the others use it, so every copy's row is kept
// and nothing is put aside.
TEST(SystemFiles, CopiesSideBySideMakeAMissingTableOnce) {
  constexpr int kCopies = 6;
  for (int round = 0; round < 8; ++round) {
    qvtest::TestHome home;
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        waitForBusyFiles(std::chrono::seconds(10));
        xbase::Environment env;
        DataSet set(env);
        bool ok = openEnvelopeTable(set);
        if (ok) {
          set.insert();
          set.setText("DESCRIPT", "Copy " + std::to_string(i));
          ok = set.post();
        }
        if (!ok)
          for (const std::string& said : home.prompts.texts()) std::fprintf(stderr, "copy %d: %s\n", i, said.c_str());
        ::_exit(ok ? 0 : 1);
      }
      children.push_back(pid);
    }
    int failed = 0;
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(failed, 0) << "round " << round;
    EXPECT_FALSE(xbase::fileExists(home.sysdata("ENVELOPE.DBF.bad"))) << "round " << round;
    auto table = xbase::Table::open(home.sysdata("ENVELOPE.DBF"));
    EXPECT_EQ(table->recordCount(), uint32_t(kCopies)) << "round " << round;
  }
}
