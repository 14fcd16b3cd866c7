// Address files: creation with 26 tags, recognition, the messages of a
// failed open, invalid indexes, new-file names; the data set's calculated
// fields, states and events.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "data/address_file.h"
#include "data/home_links.h"
#include "data/short_date.h"
#include "data_test_support.h"
#include "xbase/index_check.h"
#include "xbase/index_set.h"

using namespace data;

namespace {

const char* kUnableToOpen = "\r\n\r\n * May not be a Quillvane file.\r\n * May be in use by another program or user";

}  // namespace

TEST(AddressFile, CreatedWithTheFieldsWidthsAndTags) {
  qvtest::TestHome home;
  FieldWidths widths = defaultFieldWidths();
  widths["LNAME"] = 45;
  ASSERT_TRUE(createAddressFile(home.data("ADD0001.DBF"), widths));
  EXPECT_TRUE(home.prompts.shown().empty());
  auto t = xbase::Table::open(home.data("ADD0001.DBF"));
  ASSERT_EQ(t->fieldCount(), 23);
  for (int i = 0; i < 23; ++i) {
    EXPECT_EQ(t->field(i).name, kAddressFields[std::size_t(i)].name);
    EXPECT_EQ(char(t->field(i).type), kAddressFields[std::size_t(i)].type);
  }
  EXPECT_EQ(t->field(0).width, 45);
  EXPECT_EQ(t->field(22).width, 10);  // MEMO
  ASSERT_EQ(t->indexes().orderCount(), 26);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(t->indexes().order(i + 1).name, kAddressTags[std::size_t(i)].name);
  EXPECT_EQ(t->indexes().order(26).name, "NOTISDEL");  // the last one created
  EXPECT_TRUE(checkValidIndex(*t));
  EXPECT_EQ(xbase::checkIndexes(*t), std::vector<std::string>{});
}

TEST(AddressFile, CreationFailuresSayWhat) {
  qvtest::TestHome home;
  FieldWidths bad = defaultFieldWidths();
  bad["LNAME"] = 300;  // the engine refuses the structure
  EXPECT_FALSE(createAddressFile(home.data("BAD.DBF"), bad));
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"Create failed"});
  home.prompts.clear();
  EXPECT_FALSE(createAddressFile(home.dir.file("NOFOLDER/X.DBF"), defaultFieldWidths()));
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"File creation failed"});
  // The index cannot be written (a folder holds its name): no table is left
  // behind that would never open, and the next try starts afresh.
  home.prompts.clear();
  std::filesystem::create_directory(home.data("HALF.CDX"));
  EXPECT_FALSE(createAddressFile(home.data("HALF.DBF"), defaultFieldWidths()));
  EXPECT_EQ(home.prompts.texts(), (std::vector<std::string>{"Unable to create index files", "File creation failed"}));
  EXPECT_FALSE(xbase::fileExists(home.data("HALF.DBF")));
  EXPECT_FALSE(xbase::fileExists(home.data("HALF.FPT")));
  std::filesystem::remove(home.data("HALF.CDX"));
  EXPECT_TRUE(createAddressFile(home.data("HALF.DBF"), defaultFieldWidths()));
}

TEST(AddressFile, AFailedCreationRemovesOnlyWhatItMade) {
  // The table's name is taken by a folder, or its memo name is, beside files
  // of an earlier address file: the creation fails and leaves them all.
  namespace fs = std::filesystem;
  qvtest::TestHome home;
  struct Case {
    const char* folderAt;
    std::vector<const char*> files;
  } cases[] = {
      {"ADD0001.DBF", {"ADD0001.FPT", "ADD0001.CDX"}},
      {"ADD0002.FPT", {"ADD0002.CDX"}},
  };
  for (const Case& c : cases) {
    fs::create_directory(home.data(c.folderAt));
    for (const char* f : c.files) qvtest::writeFile(home.data(f), "someone's file");
    const std::string table = home.data(std::string(c.folderAt).substr(0, 7) + ".DBF");
    EXPECT_FALSE(createAddressFile(table, defaultFieldWidths())) << c.folderAt;
    EXPECT_TRUE(fs::is_directory(home.data(c.folderAt))) << c.folderAt;
    for (const char* f : c.files) EXPECT_EQ(qvtest::readFile(home.data(f)), "someone's file") << f;
    if (std::string(c.folderAt).ends_with(".FPT")) {
      EXPECT_FALSE(fs::exists(table)) << "a half-made table stays";
    }
  }
}

TEST(AddressFile, RebuildingBringsBackAllTagsWhateverTheIndexHeld) {
  qvtest::TestHome home;
  const std::string path = home.data("ADD0001.DBF");
  ASSERT_TRUE(createAddressFile(path, defaultFieldWidths()));
  {
    // An index holding just one of the tags, and a user's own.
    auto t = xbase::Table::open(path);
    ASSERT_TRUE(t->indexes().writeProduction({{"CITY", "UPPER(CITY)"}, {"MINE", "LNAME"}}));
    EXPECT_EQ(missingAddressTags(*t).size(), 25u);
    ASSERT_TRUE(buildAddressIndexes(*t));
  }
  auto t = xbase::Table::open(path);
  EXPECT_TRUE(checkValidIndex(*t));
  EXPECT_TRUE(missingAddressTags(*t).empty());
  EXPECT_EQ(t->indexes().orderCount(), 26);
  EXPECT_EQ(t->indexes().order(8).tree->header().expression, "UPPER(CITY+STATE)");
  EXPECT_EQ(xbase::checkIndexes(*t), std::vector<std::string>{});
}

TEST(AddressFile, RecognitionAndTheMessagesOfAFailedOpen) {
  qvtest::TestHome home;
  xbase::Environment env;
  DataSet set(env);
  bool indexValid = true;

  // Missing: two messages in a row.
  std::string missing = home.data("NONE.DBF");
  EXPECT_FALSE(openAddressFile(set, missing, indexValid));
  EXPECT_EQ(home.prompts.texts(),
            (std::vector<std::string>{"File " + missing + " not found", "Unable to open " + missing + kUnableToOpen}));
  home.prompts.clear();

  // All 23 fields plus others, in another order and with other widths: accepted, widths from the file.
  std::string fieldList = "ZEXTRA:C:5,";
  for (auto it = kAddressFields.rbegin(); it != kAddressFields.rend(); ++it) {
    int width = std::string(it->name) == "LNAME" ? 50 : it->width;
    fieldList += std::string(it->name) + ":" + it->type + (it->type == 'C' ? ":" + std::to_string(width) : "") + ",";
  }
  fieldList.pop_back();
  xbase::Table::create(home.data("OTHER.DBF"), xbase::parseFieldList(fieldList));
  ASSERT_TRUE(openAddressFile(set, home.data("OTHER.DBF"), indexValid));
  EXPECT_FALSE(indexValid);  // no index at all
  EXPECT_EQ(set.fields()[std::size_t(set.fieldIndex("LNAME"))].size, 50);
  EXPECT_EQ(set.fieldIndex("ZEXTRA"), -1);
  EXPECT_TRUE(home.prompts.shown().empty());
  set.close();

  // Lacking TAG, or ISDEL of the wrong type: refused.
  std::string noTag = fieldList.substr(0, fieldList.find("TAG:C:8,")) + fieldList.substr(fieldList.find("TAG:C:8,") + 8);
  xbase::Table::create(home.data("NOTAG.DBF"), xbase::parseFieldList(noTag));
  EXPECT_FALSE(openAddressFile(set, home.data("NOTAG.DBF"), indexValid));
  std::string wrongType = fieldList;
  wrongType.replace(wrongType.find("ISDEL:L"), 7, "ISDEL:C:1");
  xbase::Table::create(home.data("WRONG.DBF"), xbase::parseFieldList(wrongType));
  EXPECT_FALSE(openAddressFile(set, home.data("WRONG.DBF"), indexValid));
  EXPECT_EQ(home.prompts.texts(), (std::vector<std::string>{"Unable to open " + home.data("NOTAG.DBF") + kUnableToOpen,
                                                            "Unable to open " + home.data("WRONG.DBF") + kUnableToOpen}));
  EXPECT_FALSE(set.active());

  // Held by someone else.
  ASSERT_TRUE(createAddressFile(home.data("HELD.DBF"), defaultFieldWidths()));
  auto holder = xbase::Table::open(home.data("HELD.DBF"));
  EXPECT_FALSE(openAddressFile(set, home.data("HELD.DBF"), indexValid));
}

// An address file's table, memo and index are written by name: none is
// opened through a link another user placed on its path, a link in the home
// leading out of it, or a memo or index linked away from the table's folder.
// Links of the user's own that keep the three together open as before.
TEST(AddressFile, NotOpenedThroughLinksThatLeadElsewhere) {
  namespace fs = std::filesystem;
  qvtest::TestHome home;
  qvtest::TempDir elsewhere;
  const std::string words = "Chapter one. It was a dark and stormy night.\n" + std::string(3000, 'w');
  const std::string thesis = elsewhere.file("thesis.txt");
  qvtest::writeFile(thesis, words);
  fs::create_directories(elsewhere.path() / "data");
  fs::create_directories(elsewhere.path() / "mine");
  const std::string real = elsewhere.file("data/REAL.DBF");
  ASSERT_TRUE(createAddressFile(real, defaultFieldWidths()));
  const std::string realBytes = qvtest::readFile(real);
  // A table outside the home whose memo is a link to the thesis.
  ASSERT_TRUE(createAddressFile(elsewhere.file("mine/M.DBF"), defaultFieldWidths()));
  fs::remove(elsewhere.file("mine/M.FPT"));
  fs::create_symlink(thesis, elsewhere.file("mine/M.FPT"));
  // In DATA: a table linked out of the home, and one whose index is.
  fs::create_symlink(real, home.data("OUT.DBF"));
  ASSERT_TRUE(createAddressFile(home.data("IDX.DBF"), defaultFieldWidths()));
  fs::remove(home.data("IDX.CDX"));
  fs::create_symlink(elsewhere.file("data/REAL.CDX"), home.data("IDX.CDX"));
  const std::string realIndex = qvtest::readFile(elsewhere.file("data/REAL.CDX"));

  struct Case {
    const char* what;
    std::string path;
    std::string named;  // what the message names
    const char* says;
  };
  std::vector<Case> cases = {
      {"a memo linked away", elsewhere.file("mine/M.DBF"), elsewhere.file("mine/M.FPT"), "away from the folder"},
      {"a table in DATA linked out of the home", home.data("OUT.DBF"), home.data("OUT.DBF"), "outside the home"},
      {"an index in DATA linked out of the home", home.data("IDX.DBF"), home.data("IDX.CDX"), "outside the home"},
  };
  if (::geteuid() == 0) {
    // As root, links can be given to another user.
    fs::create_directories(elsewhere.path() / "shared");
    fs::permissions(elsewhere.path() / "shared", fs::perms::all | fs::perms::sticky_bit);
    const std::string given = elsewhere.file("shared/book.DBF"), folder = elsewhere.file("shared/dl");
    fs::create_symlink(real, given);
    fs::create_symlink(elsewhere.path() / "data", folder);
    fs::copy_file(real, elsewhere.file("mine/G.DBF"));
    fs::copy_file(elsewhere.file("data/REAL.CDX"), elsewhere.file("mine/g.cdx.kept"));
    fs::create_symlink(elsewhere.file("mine/g.cdx.kept"), elsewhere.file("mine/G.CDX"));
    for (const std::string& link : {given, folder, elsewhere.file("mine/G.CDX")})
      ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0) << link;
    cases.push_back({"a table that is another user's link", given, given, "a link another user (nobody) placed"});
    cases.push_back({"a table behind another user's folder link", folder + "/REAL.DBF", folder,
                     "reached through a link another user (nobody) placed"});
    cases.push_back({"an index that is another user's link beside the table", elsewhere.file("mine/G.DBF"),
                     elsewhere.file("mine/G.CDX"), "a link another user (nobody) placed"});
  }
  xbase::Environment env;
  DataSet set(env);
  for (const Case& c : cases) {
    home.prompts.clear();
    bool indexValid = true;
    EXPECT_FALSE(openAddressFile(set, c.path, indexValid)) << c.what;
    EXPECT_FALSE(set.active()) << c.what;
    ASSERT_EQ(home.prompts.texts().size(), 1u) << c.what;
    const std::string shown = home.prompts.texts()[0];
    EXPECT_EQ(shown.rfind("Unable to open " + c.path, 0), 0u) << c.what << ": " << shown;
    EXPECT_NE(shown.find(c.named), std::string::npos) << c.what << ": " << shown;
    EXPECT_NE(shown.find(c.says), std::string::npos) << c.what << ": " << shown;
  }
  EXPECT_EQ(qvtest::readFile(thesis), words);
  EXPECT_EQ(qvtest::readFile(real), realBytes);
  EXPECT_EQ(qvtest::readFile(elsewhere.file("data/REAL.CDX")), realIndex);

  // The user's own links that keep the three together: a table on the
  // desktop linked to one elsewhere, its memo and index beside that one.
  fs::create_symlink(real, elsewhere.file("mine/DESK.DBF"));
  for (const char* ext : {".FPT", ".CDX"})
    fs::create_symlink(elsewhere.file(std::string("data/REAL") + ext), elsewhere.file(std::string("mine/DESK") + ext));
  home.prompts.clear();
  bool indexValid = false;
  EXPECT_TRUE(openAddressFile(set, elsewhere.file("mine/DESK.DBF"), indexValid)) << home.prompts.texts().size();
  EXPECT_TRUE(indexValid);
  EXPECT_TRUE(home.prompts.texts().empty());
  set.close();
  // ... and a table in DATA linked to another place in the home.
  ASSERT_TRUE(createAddressFile(home.dir.file("KEPT.DBF"), defaultFieldWidths()));
  for (const char* ext : {".DBF", ".FPT", ".CDX"}) fs::create_symlink(home.dir.file(std::string("KEPT") + ext), home.data(std::string("IN") + ext));
  EXPECT_TRUE(openAddressFile(set, home.data("IN.DBF"), indexValid));
  EXPECT_EQ(addressFileLinkProblem(home.data("IN.DBF")), "");
}

// A file whose mode forbids writing (chmod 444) opens for viewing, for the
// superuser too, whom the access check lets write anything.
TEST(AddressFile, AFileWithoutWritePermissionOpensReadOnly) {
  qvtest::TestHome home;
  const std::string path = home.data("LOCKED.DBF");
  ASSERT_TRUE(createAddressFile(path, defaultFieldWidths()));
  home.prompts.clear();
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  if (::geteuid() == 0) {
    EXPECT_EQ(::access(path.c_str(), W_OK), 0);  // why the mode must be asked
  }
  xbase::Environment env;
  DataSet set(env);
  bool indexValid = false;
  ASSERT_TRUE(openAddressFile(set, path, indexValid));
  EXPECT_TRUE(indexValid);
  EXPECT_TRUE(set.table().readOnly());
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"The file " + path +
                                                           " is read-only.\r\n\r\nIt is open for viewing; nothing in it can be changed."});
  set.close();
  // Writable again: opened for writing, without a word.
  home.prompts.clear();
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(openAddressFile(set, path, indexValid));
  EXPECT_FALSE(set.table().readOnly());
  EXPECT_TRUE(home.prompts.shown().empty());
}

TEST(AddressFile, AnIndexLackingOneTagIsInvalid) {
  qvtest::TestHome home;
  ASSERT_TRUE(createAddressFile(home.data("A.DBF"), defaultFieldWidths()));
  {
    auto t = xbase::Table::open(home.data("A.DBF"));
    // Rebuild without TAG.
    t->indexes().deleteProduction();
    for (const TagDef& tag : kAddressTags)
      if (std::string(tag.name) != "TAG") t->indexes().createTag(tag.name, tag.expression);
  }
  xbase::Environment env;
  DataSet set(env);
  bool indexValid = true;
  ASSERT_TRUE(openAddressFile(set, home.data("A.DBF"), indexValid));
  EXPECT_FALSE(indexValid);
  ASSERT_TRUE(buildAddressIndexes(set.table()));
  EXPECT_TRUE(checkValidIndex(set.table()));
}

TEST(AddressFile, DefaultNamesAndValidNames) {
  qvtest::TestHome home;
  EXPECT_EQ(defaultNewFileName(platform::dataFolder()), "ADD0001");
  for (const char* n : {"ADD0001.DBF", "add0002.dbf", "ADD0003.DBF"}) qvtest::writeFile(home.data(n), "x");
  EXPECT_EQ(defaultNewFileName(platform::dataFolder()), "ADD0004");
  std::filesystem::remove(home.data("add0002.dbf"));
  EXPECT_EQ(defaultNewFileName(platform::dataFolder()), "ADD0002");
  for (const char* ok : {"_LIST", "A", "Z9_", "abc"}) EXPECT_TRUE(isValidNewName(ok)) << ok;
  for (const char* bad : {"", "1ABC", "A-B", "A B", "A.DBF"}) EXPECT_FALSE(isValidNewName(bad)) << bad;
}

namespace {

class AddressDataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    setShortDateFormat("M/d/yyyy");
    ASSERT_TRUE(createAddressFile(home_.data("ADD0001.DBF"), defaultFieldWidths()));
    bool valid = false;
    ASSERT_TRUE(openAddressFile(set_, home_.data("ADD0001.DBF"), valid));
    ASSERT_TRUE(valid);
  }
  void TearDown() override { setShortDateFormat(""); }

  void add(std::initializer_list<std::pair<const char*, const char*>> values) {
    set_.insert();
    for (const auto& [field, value] : values) set_.setText(field, value);
    ASSERT_TRUE(set_.post());
  }

  qvtest::TestHome home_;
  xbase::Environment env_;
  DataSet set_{env_};
};

}  // namespace

TEST_F(AddressDataSet, CalculatedFields) {
  add({{"FNAME", "John"}, {"LNAME", "Smith"}, {"PREFIX", "Dr."}, {"CITY", "Springfield"}, {"STATE", "IL"},
       {"ZIP", "62701"}, {"DATE", "19970428"}, {"TAG", "VJZW2SD"}});
  EXPECT_EQ(set_.text("FullName"), "");  // computed only while shown
  set_.setExtraFields(true);
  EXPECT_TRUE(set_.fields()[std::size_t(set_.fieldIndex("FullName"))].visible);
  EXPECT_EQ(set_.text("FullName"), "John Smith");
  EXPECT_EQ(set_.text("FullNameWithPrefix"), "Dr. John Smith");
  EXPECT_EQ(set_.text("CityStateZip"), "Springfield IL 62701");
  EXPECT_EQ(set_.text("DisplayDate"), "4/28/1997");
  EXPECT_EQ(set_.text("Tagged"), "No");
  set_.setTagIdentifier("VJZW2SD");
  EXPECT_EQ(set_.text("Tagged"), "Yes");
  set_.setTagIdentifier("vjzw2sd");
  EXPECT_EQ(set_.text("Tagged"), "No");  // compared exactly

  add({{"FNAME", "Ann"}, {"MIDDLE", "Q"}, {"LNAME", "Lee"}, {"STATE", "IL"}, {"ZIP", "62701"}, {"DATE", "19970230"}});
  EXPECT_EQ(set_.text("FullName"), "Ann Q Lee");
  EXPECT_EQ(set_.text("FullNameWithPrefix"), "Ann Q Lee");
  EXPECT_EQ(set_.text("CityStateZip"), "IL 62701");
  EXPECT_EQ(set_.text("DisplayDate"), "");
  set_.edit();
  set_.setText("DATE", "ABC");
  EXPECT_EQ(set_.text("DisplayDate"), "");
  set_.setText("DATE", "20261209");
  EXPECT_EQ(set_.text("DisplayDate"), "12/9/2026");  // recomputed as the field changes
  set_.cancel();
  set_.setExtraFields(false);
  EXPECT_EQ(set_.text("FullName"), "");
}

TEST_F(AddressDataSet, StatesEventsAndBoundControls) {
  std::vector<std::string> events;
  set_.afterEdit = [&](DataSet&) { events.push_back("edit"); };
  set_.afterInsert = [&](DataSet&) { events.push_back("insert"); };
  set_.afterPost = [&](DataSet&) { events.push_back("post"); };
  set_.afterCancel = [&](DataSet&) { events.push_back("cancel"); };
  int changes = 0;
  set_.onDataChange = [&](DataSet&) { ++changes; };

  EXPECT_EQ(set_.state(), DataSet::State::Browse);
  EXPECT_THROW(set_.setText("LNAME", "x"), std::logic_error);
  add({{"LNAME", "First"}});
  add({{"LNAME", "Second"}});
  EXPECT_EQ(set_.recno(), 2u);
  set_.insert();
  set_.setText("LNAME", "Dropped");
  set_.cancel();
  EXPECT_EQ(set_.recno(), 2u);  // back where the insert started
  EXPECT_EQ(set_.table().recordCount(), 2u);
  set_.first();
  set_.edit();
  set_.setText("LNAME", "Changed");
  EXPECT_EQ(set_.state(), DataSet::State::Edit);
  EXPECT_TRUE(set_.post());
  EXPECT_EQ(set_.text("LNAME"), "Changed");
  EXPECT_EQ(events, (std::vector<std::string>{"insert", "post", "insert", "post", "insert", "cancel", "edit", "post"}));

  // The widths the file declares bound what a field takes.
  set_.edit();
  set_.setText("MIDDLE", "XYZ");
  EXPECT_EQ(set_.text("MIDDLE"), "X");
  set_.cancel();

  // While disabled, controls hear of changes once, at the end.
  changes = 0;
  set_.disableControls();
  set_.disableControls();
  set_.next();
  set_.first();
  set_.enableControls();
  EXPECT_EQ(changes, 0);
  set_.enableControls();
  EXPECT_EQ(changes, 1);

  // Deleting marks the record and moves on.
  set_.first();
  set_.deleteRecord();
  EXPECT_TRUE(set_.table().isDeleted(1));
  EXPECT_EQ(set_.recno(), 2u);
  EXPECT_EQ(set_.cursor().count(), 1u);
}

// A folder everyone may write in (as /tmp), where another user placed a
// table of theirs whose memo file is a link to this user's own memo: the
// table is not opened for the window or for a command, the message names
// the memo link, and the user's memo is as it was.
TEST(AddressFile, ASharedTableWhoseMemoIsAnotherUsersLinkIsNotOpened) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  namespace fs = std::filesystem;
  qvtest::TestHome home;
  ASSERT_TRUE(createAddressFile(home.data("VM.DBF"), defaultFieldWidths()));
  const std::string memoBefore = qvtest::readFile(home.data("VM.FPT"));
  const fs::path shared = home.dir.path() / "share";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string team = (shared / "team.DBF").string(), memo = (shared / "team.FPT").string();
  ASSERT_TRUE(createAddressFile(team, defaultFieldWidths()));
  fs::remove(memo);
  fs::create_symlink(home.data("VM.FPT"), memo);
  for (const auto& e : fs::directory_iterator(shared)) {
    ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
    if (!fs::is_symlink(e.path())) {
      ASSERT_EQ(::chmod(e.path().c_str(), 0666), 0);
    }
  }
  xbase::Environment env;
  DataSet set(env);
  bool indexValid = false;
  EXPECT_FALSE(openAddressFile(set, team, indexValid));
  EXPECT_FALSE(set.active());
  ASSERT_EQ(home.prompts.texts().size(), 1u);
  EXPECT_EQ(home.prompts.texts()[0].rfind("Unable to open " + team, 0), 0u) << home.prompts.texts()[0];
  EXPECT_NE(home.prompts.texts()[0].find(memo + " is a link another user (nobody) placed"), std::string::npos)
      << home.prompts.texts()[0];
  EXPECT_EQ(addressFileLinkProblem(team).rfind(memo + " is a link another user (nobody) placed", 0), 0u);
  EXPECT_EQ(qvtest::readFile(home.data("VM.FPT")), memoBefore);
}
