// Addresses written to the postal addressing standard: the publication's own
// examples (secondary units, directionals, suffixes, highways, rural and
// highway contract routes, post office boxes, punctuation, state codes, ZIP+4)
// given in the forms a user types them, each giving the publication's form;
// then what no rule knows, the pass over a file, its window and `check
// --standardize`.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "maintenance/address_standard.h"
#include "maintenance/case_conversion.h"
#include "maintenance/check_command.h"
#include "maintenance/standardize.h"
#include "maintenance/standardize_window.h"
#include "maintenance/undo_store.h"
#include "maintenance/write_ahead.h"
#include "maintenance_test_support.h"
#include "xbase/cursor.h"

namespace {

using namespace maintenance;
using qvtest::column;

const AddressTables& tables() {
  static const AddressTables t = AddressTables::read(QV_SYSDATA "/");
  return t;
}

struct LineCase {
  const char* typed;
  const char* standard;
};

void expectLines(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    AddressLines in;
    in.street = c.typed;
    const StandardAddress s = standardizeAddress(in, tables(), true);
    EXPECT_EQ(s.lines.street, c.standard) << c.typed;
    EXPECT_EQ(s.verdict, std::string(c.typed) == c.standard ? AddressVerdict::Unchanged : AddressVerdict::Changed)
        << c.typed;
  }
}

TEST(AddressStandard, SecondaryUnitDesignators) {
  expectLines({
      {"102 Main Street Apartment 101", "102 MAIN ST APT 101"},
      {"1356 Executive Drive Suite 202", "1356 EXECUTIVE DR STE 202"},
      {"1600 Central Place Building 14", "1600 CENTRAL PL BLDG 14"},
      {"55 Sylvan Boulevard Room 18", "55 SYLVAN BLVD RM 18"},
      {"425 Flower Blvd #72", "425 FLOWER BLVD # 72"},  // designator unknown: "#"
      {"102 Main St Apt #101", "102 MAIN ST APT 101"},  // designator known: no "#"
      {"12 Oak St Apt. 7 B", "12 OAK ST APT 7B"},        // number and letter typed apart
      {"12 Oak St # 25 D", "12 OAK ST # 25D"},
      {"Apt 101, 102 Main St", "102 MAIN ST APT 101"},  // a unit typed first goes last
      {"1600 Central Pl Basement", "1600 CENTRAL PL BSMT"},
      {"55 Sylvan Blvd Rear", "55 SYLVAN BLVD REAR"},
      {"102 Main St Penthouse", "102 MAIN ST PH"},
      {"1356 Executive Dr Floor 3", "1356 EXECUTIVE DR FL 3"},
      {"1600 Central Pl Lobby", "1600 CENTRAL PL LBBY"},
      {"101 Main St Office 12", "101 MAIN ST OFC 12"},  // a number after a designator that needs none
      {"101 Main St Office", "101 MAIN ST OFC"},
  });
  // A unit on Address 2 stays there, in its standard form.
  AddressLines in{"102 Main Street", "Apartment 101", "", "", ""};
  const StandardAddress s = standardizeAddress(in, tables(), true);
  EXPECT_EQ(s.lines.street, "102 MAIN ST");
  EXPECT_EQ(s.lines.street2, "APT 101");
}

TEST(AddressStandard, Directionals) {
  expectLines({
      {"123 North Main Street", "123 N MAIN ST"},
      {"123 Main Street Northeast", "123 MAIN ST NE"},
      {"123 North West Main Street", "123 NW MAIN ST"},
      {"39 East 50th Street", "39 E 50TH ST"},
      {"800 Southwest Lake Ave", "800 SW LAKE AVE"},
      {"123 North Street", "123 NORTH ST"},  // the directional is the street's name
      {"456 West Ave", "456 WEST AVE"},
      {"2 Northeast Blvd", "2 NORTHEAST BLVD"},
  });
}

TEST(AddressStandard, StreetSuffixes) {
  expectLines({
      {"1234 Park Avenue", "1234 PARK AVE"},  // two suffix words: only the second is abbreviated
      {"250 Meadow Lane Extension", "250 MEADOW LANE EXT"},
      {"17 Beach Road", "17 BEACH RD"},
      {"300 Lake Shore Drive", "300 LAKE SHORE DR"},
      {"12 Grand Boulevard", "12 GRAND BLVD"},
      {"9 Oak Crescent", "9 OAK CRES"},
      {"60 Willow Court", "60 WILLOW CT"},
      {"88 Valley View Terrace", "88 VALLEY VIEW TER"},
      {"5 Mill Lane", "5 MILL LN"},
      {"14 Harbor Heights", "14 HARBOR HTS"},
      {"700 Cedar Parkway", "700 CEDAR PKWY"},
      {"41 Elm Circ", "41 ELM CIR"},  // a common form of the suffix
      {"22 Main Str", "22 MAIN ST"},
      {"3 Fox Hollow", "3 FOX HOLW"},
      {"18 Spring Crossing", "18 SPRING XING"},
      {"1000 Ocean Expressway", "1000 OCEAN EXPY"},
      {"65 Pine Ridge", "65 PINE RDG"},
      {"99 Forest Trail", "99 FOREST TRL"},
      {"4 Canyon Rd", "4 CANYON RD"},
      {"7 Turnpike Way", "7 TURNPIKE WAY"},
  });
}

TEST(AddressStandard, Highways) {
  expectLines({
      {"101 Hwy 64", "101 HIGHWAY 64"},
      {"2 State Hwy 9", "2 STATE HIGHWAY 9"},
      {"35 County Rd 12", "35 COUNTY ROAD 12"},
      {"500 US Hwy 1", "500 US HIGHWAY 1"},
      {"22 I-95", "22 INTERSTATE 95"},
      {"9 SR 4", "9 STATE ROUTE 4"},
      {"77 Rte 9", "77 ROUTE 9"},
      {"101 Highway 64 East", "101 HIGHWAY 64 E"},
  });
}

TEST(AddressStandard, RuralAndHighwayContractRoutes) {
  expectLines({
      {"Rural Route 2 Box 152", "RR 2 BOX 152"},
      {"RFD 2 Box 152", "RR 2 BOX 152"},
      {"R.R. 2, Box 152", "RR 2 BOX 152"},
      {"RR 02 Box 152", "RR 2 BOX 152"},  // no leading zero
      {"RR 2-152", "RR 2 BOX 152"},       // no hyphen
      {"RD 2 Box 152", "RR 2 BOX 152"},
      {"RR 9 BOX 23A", "RR 9 BOX 23A"},
      {"Highway Contract 68 Box 23A", "HC 68 BOX 23A"},
      {"Star Route 68 Box 23A", "HC 68 BOX 23A"},
      {"HC 068 Box 23A", "HC 68 BOX 23A"},
      {"HC 68-23A", "HC 68 BOX 23A"},
  });
}

TEST(AddressStandard, PostOfficeBoxes) {
  expectLines({
      {"P.O. Box 4867", "PO BOX 4867"},
      {"Post Office Box 4867", "PO BOX 4867"},
      {"P O Box 4867", "PO BOX 4867"},
      {"POB 4867", "PO BOX 4867"},
      {"Box 4867", "PO BOX 4867"},
      {"PO Box #4867", "PO BOX 4867"},
      // The other words a box is written with are changed to PO BOX.
      {"Caller 1234", "PO BOX 1234"},
      {"Firm Caller 1234", "PO BOX 1234"},
      {"Drawer 55", "PO BOX 55"},
      {"Lockbox 9", "PO BOX 9"},
      {"Lock Box 9", "PO BOX 9"},
      {"Bin 7", "PO BOX 7"},
  });
  // Without a number they are no box: left as typed, not "could not be read".
  AddressLines in{"12 Drawer St", "", "", "", ""};
  EXPECT_EQ(standardizeAddress(in, tables(), true).lines.street, "12 DRAWER ST");
}

// A line of words always written in capitals (POB, PO, NE) shows nothing of
// the case the address was typed in: it takes the case of the rest, so that
// POB and P.O. Box come out alike.
TEST(AddressStandard, OneCaseRuleForBoxesAndCodes) {
  struct Case {
    const char *street, *city, *standard;
  };
  const std::vector<Case> cases = {
      {"POB 14225", "Springfield", "PO Box 14225"},
      {"P.O. Box 43864", "Springfield", "PO Box 43864"},
      {"PO BOX 9", "Springfield", "PO BOX 9"},  // BOX typed in capitals
      {"POB 14225", "SPRINGFIELD", "PO BOX 14225"},
      {"POB 14225", "", "PO BOX 14225"},
      {"Caller 1234", "Springfield", "PO Box 1234"},
      {"101 Main St Office 12", "Springfield", "101 Main St Ofc 12"},
      {"101 MAIN ST OFFICE 12", "Springfield", "101 MAIN ST OFC 12"},
  };
  for (const Case& c : cases) {
    AddressLines in{c.street, "", c.city, "", ""};
    EXPECT_EQ(standardizeAddress(in, tables(), false).lines.street, c.standard) << c.street << " / " << c.city;
  }
}

// "First letter capitalized" and standardizing without capitals write a
// street line's words in one case: what the conversion writes, the
// standard leaves as it is (APT typed in capitals is Apt for both).
TEST(AddressStandard, ConvertedCaseIsTheStandardsCase) {
  const std::vector<std::pair<const char*, const char*>> lines = {
      {"12 MAIN ST APT 5C", ""},        {"12 Main St APT 5C", ""},     {"PO BOX 9", ""},
      {"po box 9", ""},                 {"RR 2 BOX 152", ""},         {"HC 68 BOX 23A", ""},
      {"12 NW MAIN ST STE 200", ""},    {"12 ELM ST NE FL 2", ""},    {"101 MAIN ST OFC 12", ""},
      {"100 US HIGHWAY 1 BLDG 4", ""},  {"12 MAIN ST", "STE 200"},    {"12 MAIN ST", "APT 5C"},
      {"12 Main St # 5", ""},           {"1500 E MAIN AVE UNIT 201", ""},
  };
  for (const auto& [street, street2] : lines) {
    const AddressLines converted{convertCase(street, CaseKind::FirstCapital, "STREET"),
                                 convertCase(street2, CaseKind::FirstCapital, "STREET2"), "Springfield", "NY", "12201"};
    const StandardAddress s = standardizeAddress(converted, tables(), false);
    EXPECT_EQ(s.verdict, AddressVerdict::Unchanged) << converted.street << " / " << converted.street2 << " -> "
                                                    << s.lines.street << " / " << s.lines.street2;
  }
}

TEST(AddressStandard, PunctuationKeptOnlyWhereTheStandardKeepsIt) {
  expectLines({
      {"101 1/2 Main St.", "101 1/2 MAIN ST"},
      {"102-09 Main St.", "102-09 MAIN ST"},
      {"12 N. Main St., Apt. 5-C", "12 N MAIN ST APT 5-C"},
      {"1500 E. Main Ave., Ste. 201", "1500 E MAIN AVE STE 201"},
  });
}

TEST(AddressStandard, StateCodesAndZipPlusFour) {
  const std::vector<std::pair<const char*, const char*>> states = {
      {"New York", "NY"},        {"n.y.", "NY"},          {"ny", "NY"},
      {"Massachusetts", "MA"},   {"District of Columbia", "DC"}, {"Puerto Rico", "PR"},
      {"Guam", "GU"},            {"American Samoa", "AS"}, {"Northern Mariana Islands", "MP"},
      {"Virgin Islands", "VI"},  {"Armed Forces Pacific", "AP"}, {"Armed Forces Europe", "AE"},
      {"Armed Forces Americas", "AA"}, {"North Dakota", "ND"}, {"West Virginia", "WV"},
      {"Texas", "TX"},           {"Maine", "ME"},          {"Missouri", "MO"},
      {"Montana", "MT"},         {"Nebraska", "NE"},       {"Marshall Islands", "MH"},
      {"Palau", "PW"},           {"Federated States of Micronesia", "FM"},
      {"Ontario", "Ontario"},  // not in the table: as it was
  };
  for (const auto& [typed, code] : states) {
    AddressLines in{"", "", "", typed, ""};
    EXPECT_EQ(standardizeAddress(in, tables(), true).lines.state, code) << typed;
  }
  const std::vector<std::pair<const char*, const char*>> zips = {
      {"123456789", "12345-6789"}, {"12345 6789", "12345-6789"}, {"12345-6789", "12345-6789"},
      {"12345", "12345"},          {"K1A 0B1", "K1A 0B1"},       {"1234", "1234"},
  };
  for (const auto& [typed, zip] : zips) {
    AddressLines in{"", "", "", "", typed};
    EXPECT_EQ(standardizeAddress(in, tables(), true).lines.zip, zip) << typed;
  }
}

// What no rule knows stays as it was; an address with no delivery line is
// left alone whole.
TEST(AddressStandard, WhatTheRulesDoNotKnowIsLeftAlone) {
  struct Case {
    AddressLines in;
    AddressVerdict verdict;
    AddressLines out;
  };
  const std::vector<Case> cases = {
      {{"c/o Mary Smith", "", "Albany", "New York", ""}, AddressVerdict::Unparsable,
       {"c/o Mary Smith", "", "Albany", "New York", ""}},
      {{"See note (back door)", "", "", "NY", ""}, AddressVerdict::Unparsable, {"See note (back door)", "", "", "NY", ""}},
      {{"PO Box", "", "", "", ""}, AddressVerdict::Unparsable, {"PO Box", "", "", "", ""}},
      // Address 1 is a company, Address 2 the delivery line.
      {{"Acme Corp", "12 Main Street", "", "", ""}, AddressVerdict::Changed, {"Acme Corp", "12 Main St", "", "", ""}},
      // A name word no table knows keeps its spelling and case.
      {{"12 Mt Vernon Street", "", "", "", ""}, AddressVerdict::Changed, {"12 Mt Vernon St", "", "", "", ""}},
      {{"12 MAIN ST", "", "ALBANY", "NY", "12201"}, AddressVerdict::Unchanged, {"12 MAIN ST", "", "ALBANY", "NY", "12201"}},
      {{"", "", "", "", ""}, AddressVerdict::Unchanged, {"", "", "", "", ""}},
      // Typed in small letters: what was typed keeps its case.
      {{"12 north main street apt 5", "", "st. louis", "missouri", "631011234"}, AddressVerdict::Changed,
       {"12 N main St Apt 5", "", "st louis", "MO", "63101-1234"}},
      {{"p.o. box 12", "", "", "", ""}, AddressVerdict::Changed, {"PO Box 12", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.street + " | " + c.in.street2);
    const StandardAddress s = standardizeAddress(c.in, tables(), false);
    EXPECT_EQ(s.verdict, c.verdict);
    EXPECT_EQ(s.lines.street, c.out.street);
    EXPECT_EQ(s.lines.street2, c.out.street2);
    EXPECT_EQ(s.lines.city, c.out.city);
    EXPECT_EQ(s.lines.state, c.out.state);
    EXPECT_EQ(s.lines.zip, c.out.zip);
  }
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<qvtest::Row> kAddresses = {
    {{"LNAME", "Ames"}, {"STREET", "102 Main Street Apartment 101"}, {"STATE", "New York"}, {"ZIP", "12201"}},
    {{"LNAME", "Bell"}, {"STREET", "12 MAIN ST"}, {"STATE", "NY"}, {"ZIP", "12201"}},
    {{"LNAME", "Cole"}, {"STREET", "c/o Mary Smith"}, {"STATE", "NY"}},
    {{"LNAME", "Dean"}, {"STREET", "P.O. Box 4867"}, {"ZIP", "123456789"}},
    {{"LNAME", "Gone"}, {"STREET", "1 Elm Street"}, {"ISDEL", "T"}},
};

TEST(StandardizeAddresses, ProposesAppliesAndUndoes) {
  qvtest::MaintenanceHome home;
  home.add(kAddresses);
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  const std::vector<AddressProposal> p = proposeStandardAddresses(view, tables(), true);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].recno, 1u);
  EXPECT_EQ(p[0].after.street, "102 MAIN ST APT 101");
  EXPECT_EQ(p[0].after.state, "NY");
  EXPECT_EQ(p[1].recno, 3u);
  EXPECT_EQ(p[1].verdict, AddressVerdict::Unparsable);
  EXPECT_EQ(p[2].after.zip, "12345-6789");
  // Record 4 is edited after the proposal: its edit stays.
  {
    xbase::Record r = table->read(4);
    r.setText("ZIP", "99999");
    table->update(r);
  }
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  undo.begin(home.address, "Standardize Addresses");
  const BulkOutcome o = applyStandardAddresses(*table, p, &undo);
  undo.finish();
  EXPECT_EQ(o.records, 2u);
  EXPECT_EQ(column(*table, "STREET"), (std::vector<std::string>{"102 MAIN ST APT 101", "12 MAIN ST", "c/o Mary Smith",
                                                               "PO BOX 4867", "1 Elm Street"}));
  EXPECT_EQ(column(*table, "ZIP"), (std::vector<std::string>{"12201", "12201", "", "99999", ""}));
  EXPECT_EQ(column(*table, "STATE")[0], "NY");
  undo.undo(*table);
  EXPECT_EQ(column(*table, "STREET")[0], "102 Main Street Apartment 101");
  EXPECT_EQ(column(*table, "STATE")[0], "New York");
  EXPECT_EQ(column(*table, "STREET")[3], "P.O. Box 4867");
}

// A standard form longer than its field would lose its end (apartment 3B
// cut to 3): the record is left as it is, said in the list, and nothing of
// it is written.
TEST(StandardizeAddresses, AFormTheFieldCannotHoldIsLeftAsItIs) {
  qvtest::MaintenanceHome home;
  const std::string street = "54321 Northwestern Independence Pkwy #3B";  // the whole 40 characters
  home.add({{{"LNAME", "Long"}, {"STREET", street}, {"STATE", "OR"}, {"ZIP", "97201"}},
            {{"LNAME", "Short"}, {"STREET", "12 Elm Street"}, {"STATE", "OR"}, {"ZIP", "97201"}}});
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  const std::vector<AddressProposal> p = proposeStandardAddresses(view, tables(), false);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].verdict, AddressVerdict::TooLong);
  EXPECT_EQ(p[0].after.street, street);
  EXPECT_EQ(p[1].verdict, AddressVerdict::Changed);
  // The command words it as the window does.
  table.reset();
  home.copyAddressTables();
  const auto out = checkCommand({"--file", home.address, "--standardize"});
  EXPECT_EQ(out.output, "1 address to standardize; 0 could not be read; 1 would not fit their fields\n");
  table = home.open();
  const BulkOutcome o = applyStandardAddresses(*table, p);
  EXPECT_EQ(o.records, 1u);
  EXPECT_EQ(column(*table, "STREET"), (std::vector<std::string>{street, "12 Elm St"}));
}

TEST(StandardizeAddresses, WindowPreviewsAndAppliesTheTickedOnes) {
  qvtest::MaintenanceHome home;
  home.add(kAddresses);
  home.copyAddressTables();
  xbase::Environment env;
  data::DataSet dataSet(env);
  dataSet.declare(data::DataSet::addressRecordView());
  ASSERT_TRUE(dataSet.openTableFile(home.address));
  dataSet.first();
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  TStandardizeAddresses window(dataSet, "", &undo);
  window.UpperCaseBox->setChecked(true);  // finds again
  ASSERT_EQ(window.Grid->rowCount(), 3);
  EXPECT_EQ(window.Grid->item(1, 3)->text().toStdString(), kUnparsableText);
  EXPECT_FALSE(window.ticked(1));  // what could not be read cannot be ticked
  EXPECT_EQ(window.StatusLabel->text(), "2 addresses to standardize; 1 could not be read");
  window.setTicked(2, false);  // left as it is
  home.prompts.answer(true);
  window.ApplyButtonClick();
  EXPECT_EQ(window.applied(), 1u);
  EXPECT_EQ(column(dataSet.table(), "STREET")[0], "102 MAIN ST APT 101");
  EXPECT_EQ(column(dataSet.table(), "STREET")[3], "P.O. Box 4867");
  EXPECT_EQ(home.prompts.texts(),
            (std::vector<std::string>{"Standardize 1 address?\r\n\r\nThis can be undone with \"Undo last bulk change\" in "
                                      "the Utilities menu.",
                                      "Standardized 1 address"}));
  EXPECT_TRUE(undo.available(dataSet.path()));
  EXPECT_EQ(undo.description(), "Standardize Addresses");
}

// A change that stops on an error says so, with how many addresses it had
// written, and no word of success follows.
TEST(StandardizeAddresses, AnErrorIsToldAloneWithWhatWasWritten) {
  qvtest::MaintenanceHome home;
  home.add(kAddresses);
  home.copyAddressTables();
  xbase::Environment env;
  data::DataSet dataSet(env);
  dataSet.declare(data::DataSet::addressRecordView());
  ASSERT_TRUE(dataSet.openTableFile(home.address));
  dataSet.first();
  UndoStore undo(home.dir.file("no such folder/_UNDO.DBF"));  // cannot be started
  TStandardizeAddresses window(dataSet, "", &undo);
  window.FindButtonClick();
  home.prompts.answer(true);
  window.ApplyButtonClick();
  EXPECT_EQ(window.applied(), 0u);
  ASSERT_EQ(home.prompts.shown().size(), 2u) << home.prompts.texts().back();
  EXPECT_EQ(home.prompts.shown()[1].kind, "error");
  EXPECT_EQ(home.prompts.shown()[1].text.rfind("Standardizing stopped: ", 0), 0u) << home.prompts.shown()[1].text;
  EXPECT_EQ(column(dataSet.table(), "STREET")[0], "102 Main Street Apartment 101");

  struct Case {
    uint32_t records;
    const char* text;
  };
  for (const Case& c : {Case{0, "Standardizing stopped: the disk is full"},
                        Case{1, "Standardizing stopped after 1 address: the disk is full"},
                        Case{1272, "Standardizing stopped after 1,272 addresses: the disk is full"}}) {
    BulkOutcome o;
    o.records = c.records;
    o.error = "the disk is full";
    EXPECT_EQ(stoppedText("Standardizing", o, "address", "addresses"), c.text);
  }
}

// A row the user unticked stays unticked when the list is read again (the
// capitals box ticked or unticked, "Find Again"); the rows are matched by
// record number, and only the others are written.
TEST(StandardizeAddresses, UntickedRowsSurviveTheListReadAgain) {
  qvtest::MaintenanceHome home;
  home.add(kAddresses);
  home.copyAddressTables();
  xbase::Environment env;
  data::DataSet dataSet(env);
  dataSet.declare(data::DataSet::addressRecordView());
  ASSERT_TRUE(dataSet.openTableFile(home.address));
  dataSet.first();
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  TStandardizeAddresses window(dataSet, "", &undo);
  window.FindButtonClick();
  ASSERT_EQ(window.Grid->rowCount(), 3);
  ASSERT_EQ(window.proposals()[0].recno, 1u);
  window.setTicked(0, false);  // record 1 left as it is
  window.UpperCaseBox->setChecked(true);
  ASSERT_EQ(window.Grid->rowCount(), 3);
  EXPECT_FALSE(window.ticked(0));
  EXPECT_TRUE(window.ticked(2));
  window.FindButtonClick();
  EXPECT_FALSE(window.ticked(0));
  EXPECT_TRUE(window.ticked(2));
  home.prompts.answer(true);
  window.ApplyButtonClick();
  EXPECT_EQ(window.applied(), 1u);
  EXPECT_EQ(column(dataSet.table(), "STREET")[0], "102 Main Street Apartment 101");
  EXPECT_EQ(column(dataSet.table(), "STREET")[3], "PO BOX 4867");
}

TEST(StandardizeAddresses, CheckCommandListsAndApplies) {
  qvtest::MaintenanceHome home;
  home.add(kAddresses);
  home.copyAddressTables();
  const std::string csv = home.dir.file("std.csv");
  auto out = checkCommand({"--file", home.address, "--standardize", "--csv", csv});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(out.output, "2 addresses to standardize; 1 could not be read\n");
  EXPECT_EQ(readAll(csv),
            "RECNO,RESULT,STREET,STREET2,CITY,STATE,ZIP,NEW_STREET,NEW_STREET2,NEW_CITY,NEW_STATE,NEW_ZIP\r\n"
            "1,changed,102 Main Street Apartment 101,,,New York,12201,102 Main St Apt 101,,,NY,12201\r\n"
            "3,unparsable,c/o Mary Smith,,,NY,,,,,,\r\n"
            "4,changed,P.O. Box 4867,,,,123456789,PO Box 4867,,,,12345-6789\r\n");
  EXPECT_EQ(column(*home.open(), "STREET")[0], "102 Main Street Apartment 101");  // listed, not written
  out = checkCommand({"--file", home.address, "--standardize", "--apply"});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(out.output, "Standardized 2 addresses; 1 could not be read\n");
  EXPECT_EQ(column(*home.open(), "STREET")[0], "102 Main St Apt 101");
  // Written as the window writes it: "Undo last bulk change" (the next
  // start reads the store) takes it back, and the help says the file is
  // written.
  {
    UndoStore undo;
    EXPECT_EQ(undo.recover(), "");
    ASSERT_TRUE(undo.available(home.address));
    EXPECT_EQ(undo.description(), "Standardize Addresses");
    auto table = home.open();
    EXPECT_EQ(undo.undo(*table).records, 2u);
    EXPECT_EQ(column(*table, "STREET")[0], "102 Main Street Apartment 101");
    EXPECT_EQ(column(*table, "STREET")[3], "P.O. Box 4867");
  }
  EXPECT_EQ(checkCommandHelp().summary.find("opened read-only:"), std::string::npos) << checkCommandHelp().summary;
  EXPECT_NE(checkCommandHelp().summary.find("except with --apply"), std::string::npos);
  EXPECT_EQ(checkCommand({"--file", home.address, "--state-zip", "--apply"}).exitCode, 2);
  // Without the delivered tables it says which is missing.
  std::filesystem::remove(home.sysdata("P28SUFFX.DBF"));
  out = checkCommand({"--file", home.address, "--standardize"});
  EXPECT_EQ(out.exitCode, 2);
  EXPECT_NE(out.error.find("P28SUFFX.DBF"), std::string::npos) << out.error;
}

}  // namespace
