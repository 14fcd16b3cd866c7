// `quillvane envelopes`: a new layout as the designer's "New" makes it, and
// runs to PDF of the records not deleted, a filter or one record, one page
// an envelope on the envelope's paper turned as the feed settings say; and
// every refusal with its message.
#include <gtest/gtest.h>

#include "../labels/label_home.h"
#include "data/filters.h"
#include "envelopes/envelope_rows.h"
#include "envelopes/envelope_sizes.h"
#include "envelopes/envelopes_command.h"
#include "envelopes/new_envelope.h"
#include "data/system_files.h"
#include "xbase/file.h"

using namespace envelopes;

namespace {

class EnvelopesCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    data::Settings s;
    s.writeString("Return Address", "Line1", "Ann Sender");
    s.writeString("Return Address", "Line3", "Boise, ID 83702");
  }
  CommandOutcome run(const std::vector<std::string>& args) { return envelopesCommand(args); }
  EnvelopeRow row(const std::string& description) {
    xbase::Environment env;
    data::DataSet t(env);
    EXPECT_TRUE(data::openEnvelopeTable(t));
    EXPECT_TRUE(findEnvelopeRow(t, description));
    return readEnvelopeRow(t);
  }
  // The "Rec" names of every page, in page order.
  std::vector<QString> names(const QString& pdf) {
    std::vector<QString> found;
    const int pages = labeltest::pdfInfo(pdf).pages;
    for (int p = 1; p <= pages; ++p) {
      int onPage = 0;
      for (const auto& w : labeltest::pageWords(pdf, p))
        if (w.text.startsWith("Rec")) {
          found.push_back(w.text);
          ++onPage;
        }
      EXPECT_EQ(onPage, 1) << "page " << p;
    }
    return found;
  }
  labeltest::LabelHome home;
};

}  // namespace

TEST_F(EnvelopesCommand, NewLayoutsOfTheDefaultAndAChosenSize) {
  auto made = run({"--new", "Office"});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  EXPECT_EQ(made.output, "envelopes: layout \"Office\" (Envelope #10 4 1/8 x 9 1/2 inches, BIN00001.E)\n");
  EXPECT_EQ(row("office").number, 20);
  EXPECT_EQ(row("Office").binary, "BIN00001.E");
  const std::string layout = qvtest::readFile(home.sysdata("BIN00001.E"));
  EXPECT_NE(layout.find("TGReturnAddressLabel"), std::string::npos);
  EXPECT_NE(layout.find("TGDMultiLineAddressLabel"), std::string::npos);
  EXPECT_EQ(layout.find("Ann Sender"), std::string::npos) << "the lines stay in the settings file";

  made = run({"--new", "Small", "--size", "37"});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  EXPECT_EQ(row("Small").number, 37);
  EXPECT_EQ(row("Small").binary, "BIN00002.E");
  // Fifty characters are kept; a longer description is refused, not cut.
  made = run({"--new", std::string(50, 'x')});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  EXPECT_EQ(row(std::string(50, 'x')).descript, std::string(50, 'x'));
  made = run({"--new", std::string(60, 'y')});
  EXPECT_EQ(made.exitCode, 2);
  EXPECT_EQ(made.error.substr(0, made.error.find("usage:")),
            "quillvane envelopes: the description \"" + std::string(60, 'y') +
                "\" is longer than the 50 characters a description may have\n");
}

TEST_F(EnvelopesCommand, Refusals) {
  ASSERT_EQ(run({"--new", "Office"}).exitCode, 0);
  const std::string f = home.addressFile({labeltest::numbered(1)});
  const std::string out = home.dir.file("out.pdf");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {"nothing", {}, "quillvane envelopes: nothing to do\n"},
      {"unknown size", {"--new", "Odd", "--size", "99"},
       "quillvane envelopes: --size 99 is not the code of an envelope size; the codes are 19, 20, 21, 22, 23, 27, 28, "
       "30, 31, 32, 33, 34, 35, 36, 37, 38 (see --help)\n"},
      {"twice", {"--new", "OFFICE"}, "quillvane envelopes: an envelope layout \"OFFICE\" already exists\n"},
      {"blank", {"--new", "  "}, "quillvane envelopes: the layout needs a description\n"},
      {"new and file", {"--new", "X", "--file", f}, "quillvane envelopes: --file does not go with --new\n"},
      {"no pdf", {"--file", f, "--layout", "Office"}, "quillvane envelopes: --pdf is needed\n"},
      {"no layout", {"--file", f, "--layout", "Home", "--pdf", out}, "quillvane envelopes: no envelope layout \"Home\"\n"},
      {"size with a run", {"--file", f, "--layout", "Office", "--pdf", out, "--size", "20"},
       "quillvane envelopes: --size goes with --new\n"},
      {"filter and current", {"--file", f, "--layout", "Office", "--pdf", out, "--filter", "x", "--current", "1"},
       "quillvane envelopes: --filter and --current do not go together\n"},
      {"no such record", {"--file", f, "--layout", "Office", "--pdf", out, "--current", "2"},
       "quillvane envelopes: record 2 is not in " + f + "\n"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.error.substr(0, r.error.find("usage:")), c.error) << c.what;
  }
  EXPECT_FALSE(xbase::fileExists(out));

  // The layout file gone, or a row of a size in no table: the layout's own messages, nothing written.
  std::filesystem::rename(home.sysdata("BIN00001.E"), home.sysdata("KEPT.E"));
  auto r = run({"--file", f, "--layout", "Office", "--pdf", out});
  EXPECT_EQ(r.error, "quillvane envelopes: Envelope definition file has been removed from the sysdata directory\n");
  std::filesystem::rename(home.sysdata("KEPT.E"), home.sysdata("BIN00001.E"));
  {
    xbase::Environment env;
    data::DataSet t(env);
    ASSERT_TRUE(data::openEnvelopeTable(t));
    ASSERT_TRUE(findEnvelopeRow(t, "Office"));
    t.edit();
    t.setText("NUMBER", "-1");
    ASSERT_TRUE(t.post());
  }
  r = run({"--file", f, "--layout", "Office", "--pdf", out});
  EXPECT_EQ(r.error,
            "quillvane envelopes: The envelope size of this layout (code -1) is not a known envelope size.\n");
  EXPECT_FALSE(xbase::fileExists(out));
}

TEST_F(EnvelopesCommand, OnePageAnEnvelopeOfTheSelectedRecords) {
  ASSERT_EQ(run({"--new", "Office"}).exitCode, 0);
  std::vector<labeltest::Address> records;
  for (int i = 1; i <= 12; ++i) records.push_back(labeltest::numbered(i));
  records[4].deleted = true;  // Rec05
  const std::string f = home.addressFile(records);
  const std::string flt = home.dir.file("rec1.flt");
  data::FilterValues values;
  values.entries[0] = "Rec1";  // last name
  ASSERT_TRUE(data::saveFilterTo(flt, values));
  const QString pdf = QString::fromStdString(home.dir.file("out.pdf"));
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<QString> names;
  };
  const Case cases[] = {
      {"all", {}, {"Rec01", "Rec02", "Rec03", "Rec04", "Rec06", "Rec07", "Rec08", "Rec09", "Rec10", "Rec11", "Rec12"}},
      {"filter", {"--filter", flt}, {"Rec10", "Rec11", "Rec12"}},
      {"current", {"--current", "7"}, {"Rec07"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--file", f, "--layout", "Office", "--pdf", pdf.toStdString()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = run(args);
    ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.error;
    const std::string many = std::to_string(c.names.size());
    const std::string made = c.names.size() == 1 ? "1 envelope, 1 page" : many + " envelopes, " + many + " pages";
    EXPECT_EQ(r.output, "envelopes: " + made + " (9.500 x 4.125 in at 0.000, 0.000) -> " + pdf.toStdString() + "\n")
        << c.what;
    EXPECT_EQ(names(pdf), c.names) << c.what;
  }
}

// A PDF has no paper path: whatever the feed settings say (orientation,
// facing, position, clockwise rotation), its page is the envelope itself,
// landscape, with the design as drawn at 0, 0, the return address a quarter
// inch from the corner and every address word in the address area.
TEST_F(EnvelopesCommand, APdfIsTheEnvelopeWhateverTheFeed) {
  ASSERT_EQ(run({"--new", "Office"}).exitCode, 0);
  labeltest::Address a = labeltest::numbered(1);
  a.more["ORG"] = "Northwind Traders";
  a.more["STREET2"] = "Suite 400";
  const std::string f = home.addressFile({a});
  const QString pdf = QString::fromStdString(home.dir.file("out.pdf"));
  const QStringList expected{"Ann", "Sender", "Boise,", "ID", "83702", "Rec01", "Northwind", "Traders",
                             "1", "Main", "St", "Suite", "400"};
  for (int orientation : {0, 1})
    for (int facing : {0, 1})
      for (int position : {0, 1, 2})
        for (bool clockwise : {false, true}) {
          SCOPED_TRACE(testing::Message() << "orientation " << orientation << " facing " << facing << " position "
                                          << position << " clockwise " << clockwise);
          data::Settings s;
          s.writeInteger("Envelope Feed", "Orientation", orientation);
          s.writeInteger("Envelope Feed", "Facing", facing);
          s.writeInteger("Envelope Feed", "Position", position);
          s.writeBool("Envelope Feed", "ClockWiseRotation", clockwise);
          const auto r = run({"--file", f, "--layout", "Office", "--pdf", pdf.toStdString()});
          ASSERT_EQ(r.exitCode, 0) << r.error;
          EXPECT_NE(r.output.find("(9.500 x 4.125 in at 0.000, 0.000)"), std::string::npos) << r.output;
          const auto info = labeltest::pdfInfo(pdf);
          EXPECT_NEAR(info.width, 9.5, 0.01);
          EXPECT_NEAR(info.height, 4.125, 0.01);
          const auto words = labeltest::pageWords(pdf, 1);
          ASSERT_FALSE(words.empty());
          EXPECT_EQ(words[0].text, "Ann");
          EXPECT_NEAR(words[0].x, 0.25, 0.02);
          EXPECT_NEAR(words[0].y, 0.25, 0.04);
          QStringList printed;
          for (const auto& w : words) {
            printed << w.text;
            EXPECT_GE(w.x, 0) << w.text.toStdString();
            EXPECT_GE(w.y, 0) << w.text.toStdString();
            EXPECT_LE(w.right, 9.5) << w.text.toStdString();
            EXPECT_LE(w.bottom, 4.125) << w.text.toStdString();
            if (w.text == "Rec01") {
              EXPECT_GE(w.x, 0.5);  // the address area: half an inch in from the left
              EXPECT_GE(w.y, 4.125 - 2.75);
              EXPECT_LE(w.y, 4.125 - 0.625);
            }
          }
          for (const QString& word : expected) EXPECT_TRUE(printed.contains(word)) << word.toStdString();
        }
}

// A return address of five lines prints whole on the smallest envelopes a
// new layout is made for, as on a #10.
TEST_F(EnvelopesCommand, AFiveLineReturnAddressPrintsWholeOnSmallEnvelopes) {
  data::Settings s;
  const char* lines[] = {"First Presbyterian Church of Greater Springfield", "Attn: Office", "1200 Long Meadow Road",
                         "Springfield, IL 62704", "United States of America"};
  for (int i = 0; i < 5; ++i) s.writeString("Return Address", "Line" + std::to_string(i + 1), lines[i]);
  const std::string file = home.addressFile({labeltest::numbered(1)});
  for (const char* size : {"38", "37", "20"}) {
    SCOPED_TRACE(size);
    const std::string name = std::string("Small ") + size;
    ASSERT_EQ(run({"--new", name, "--size", size}).exitCode, 0);
    const std::string pdf = home.dir.file(name + ".pdf");
    const auto printed = run({"--file", file, "--layout", name, "--pdf", pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.error;
    QStringList words;
    for (const auto& w : labeltest::pageWords(QString::fromStdString(pdf), 1)) words << w.text;
    for (const char* last : {"Springfield", "62704", "America"}) EXPECT_TRUE(words.contains(last)) << last;
  }
}

// A return address of five long lines (up to 46 characters) prints at its
// own size on a new layout of the common sizes, the small ones too: no
// envelope is said to print in smaller type because of it.
TEST_F(EnvelopesCommand, ACommonReturnAddressPrintsAtItsOwnSizeOnEverySize) {
  data::Settings s;
  const char* lines[] = {"Margaret Fitzgerald-Johnson Associates Inc", "International Consolidated Widget Distributors",
                         "12345 North Longwood Boulevard Apartment 1204", "Rancho Santa Margarita Heights CA 92688-1234",
                         "United States of America"};
  for (int i = 0; i < 5; ++i) s.writeString("Return Address", "Line" + std::to_string(i + 1), lines[i]);
  const std::string file = home.addressFile({labeltest::numbered(1)});
  for (const char* size : {"38", "37", "27", "19", "20"}) {
    SCOPED_TRACE(size);
    const std::string name = std::string("Common ") + size;
    ASSERT_EQ(run({"--new", name, "--size", size}).exitCode, 0);
    const auto printed = run({"--file", file, "--layout", name, "--pdf", home.dir.file(name + ".pdf")});
    ASSERT_EQ(printed.exitCode, 0) << printed.error;
    EXPECT_EQ(printed.error.find("smaller type"), std::string::npos) << printed.error;
  }
}

// A return address too long even for the smallest type is said once as the
// return address; the records, whose addresses print whole, are not blamed.
TEST_F(EnvelopesCommand, AReturnAddressCutIsSaidAsTheReturnAddress) {
  data::Settings s;
  s.writeString("Return Address", "Line1", std::string(110, 'W'));
  const std::string file = home.addressFile({labeltest::numbered(1), labeltest::numbered(2)});
  ASSERT_EQ(run({"--new", "Tiny", "--size", "38"}).exitCode, 0);
  const auto printed = run({"--file", file, "--layout", "Tiny", "--pdf", home.dir.file("tiny.pdf")});
  ASSERT_EQ(printed.exitCode, 0) << printed.error;
  EXPECT_NE(printed.error.find("The return address at "), std::string::npos) << printed.error;
  EXPECT_EQ(printed.error.find("does not fit: part of it is cut off"), printed.error.rfind("does not fit: part of it"))
      << "said once: " << printed.error;
  EXPECT_EQ(printed.error.find("Record 1"), std::string::npos) << printed.error;
  EXPECT_EQ(printed.error.find("records do not fit"), std::string::npos) << printed.error;
}

// A return address line longer than its element prints smaller on every
// small envelope a new layout is made for: every word whole, inside the
// element and on the page.
TEST_F(EnvelopesCommand, ALongReturnAddressShrinksIntoItsElement) {
  data::Settings s;
  const char* lines[] = {"Rancho Santa Margarita Heights Historical Society", "Rancho Santa Margarita Heights CA 92688-1234"};
  s.writeString("Return Address", "Line1", lines[0]);
  s.writeString("Return Address", "Line2", "");
  s.writeString("Return Address", "Line3", lines[1]);
  QStringList expected;
  for (const char* l : lines) expected << QString(l).split(' ');
  const std::string file = home.addressFile({labeltest::numbered(1)});
  struct Size {
    const char* code;
    double width, height;
  };
  for (const char* code : {"38", "37", "31", "20", "27"}) {
    const Size size{code, envelopeSize(std::atoi(code))->width, envelopeSize(std::atoi(code))->height};
    SCOPED_TRACE(size.code);
    const QRect area = returnAddressArea(QSize(int(std::nearbyint(96 * size.width)), int(std::nearbyint(96 * size.height))));
    const std::string name = std::string("Long return ") + size.code;
    ASSERT_EQ(run({"--new", name, "--size", size.code}).exitCode, 0);
    const std::string pdf = home.dir.file(name + ".pdf");
    const auto printed = run({"--file", file, "--layout", name, "--pdf", pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.error;
    QStringList words;
    for (const auto& w : labeltest::pageWords(QString::fromStdString(pdf), 1)) {
      if (w.text.startsWith("Rec") || w.text == "Ann" || w.text == "Main" || w.text == "St" || w.text == "Boise," ||
          w.text == "Boise" || w.text == "ID" || w.text == "83702" || w.text == "1")
        continue;
      words << w.text;
      EXPECT_GE(w.x, 0.25 - 0.02) << w.text.toStdString();
      EXPECT_LE(w.right, (area.right() + 1) / 96.0 + 0.01) << w.text.toStdString();
      EXPECT_LE(w.bottom, size.height) << w.text.toStdString();
    }
    words.sort();
    QStringList wanted = expected;
    wanted.sort();
    EXPECT_EQ(words, wanted);
  }
}

// On every common size an address prints whole inside the page and its
// element, smaller where it must; one that does not fit even at 6 points
// ends in "…" where it is cut (nothing beyond is in the PDF's text) and the
// run names the count and the first record, as labels do.
TEST_F(EnvelopesCommand, CutAddressesEndInAnEllipsisAndAreNamed) {
  labeltest::Address whole = labeltest::numbered(1);
  whole.lname = "Montgomery-Worthington";
  whole.street = "12345 Rancho Santa Margarita Parkway";
  whole.city = "Rancho Santa Margarita Heights";
  whole.state = "CA";
  whole.zip = "12345-6789";
  whole.more = {{"ORG", "Saddleback Historical Society"}, {"STREET2", "Building 7, Suite 400"}};
  // A name line wider than the address area of every size even at 6 points.
  labeltest::Address cut = whole;
  cut.lname = std::string(24, 'W') + "Zzyzx";
  cut.fname = std::string(30, 'W');
  cut.more["PREFIX"] = std::string(12, 'W');
  cut.more["MIDDLE"] = "W";
  const std::string file = home.addressFile({whole, cut, labeltest::numbered(3), cut});
  struct Size {
    const char* code;
    double width, height;
  };
  for (const char* code : {"38", "37", "31", "20", "27"}) {
    const Size size{code, envelopeSize(std::atoi(code))->width, envelopeSize(std::atoi(code))->height};
    SCOPED_TRACE(size.code);
    const std::string name = std::string("Cut ") + size.code;
    ASSERT_EQ(run({"--new", name, "--size", size.code}).exitCode, 0);
    const std::string pdf = home.dir.file(name + ".pdf");
    const auto printed = run({"--file", file, "--layout", name, "--pdf", pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.error;
    EXPECT_NE(printed.error.find("quillvane envelopes: 2 records do not fit their envelopes even at 6 points: part "
                                 "of their text is cut off, ending in \"\u2026\" (the first is record 2 (" +
                                 cut.lname + "))."),
              std::string::npos)
        << printed.error;
    for (int page = 1; page <= 4; ++page) {
      SCOPED_TRACE(page);
      QStringList words;
      for (const auto& w : labeltest::pageWords(QString::fromStdString(pdf), page)) {
        words << w.text;
        EXPECT_GE(w.x, 0) << w.text.toStdString();
        EXPECT_GE(w.y, 0) << w.text.toStdString();
        EXPECT_LE(w.right, size.width) << w.text.toStdString();
        EXPECT_LE(w.bottom, size.height) << w.text.toStdString();
      }
      const QString all = words.join(' ');
      if (page == 1) {
        for (const char* w : {"Montgomery-Worthington", "Saddleback", "Society", "Parkway", "Suite", "Heights",
                              "12345-6789"})
          EXPECT_TRUE(words.contains(QString::fromLatin1(w))) << w << ": " << all.toStdString();
      } else if (page != 3) {
        EXPECT_TRUE(all.contains(QChar(0x2026))) << all.toStdString();
        EXPECT_FALSE(all.contains("Zzyzx")) << all.toStdString();
      }
    }
  }
}

// The calibration kept for the printer the window prints envelopes on moves
// the headless envelope as it moves the window's: on top of the feed's
// design offsets, and only that printer's.
// Offsets that push the address past the edge of a PDF's page cut it there
// with "…", counted in the run's notice: nothing of it lies past the page.
TEST_F(EnvelopesCommand, OffsetsPushingTextOffThePageCutItThere) {
  ASSERT_EQ(run({"--new", "Small", "--size", "38"}).exitCode, 0);
  labeltest::Address a = labeltest::numbered(1);
  a.street = "WWWWW Wolfgang Amadeus Mozart Weg WWWWW";  // nearly as long as STREET holds
  const std::string f = home.addressFile({a});
  const QString pdf = QString::fromStdString(home.dir.file("off.pdf"));
  data::Settings settings;
  settings.writeString("Envelope Printer", "Printer", "PDF file");
  settings.writeString("Printer Offsets", "PDF file", "1.000,1.000");
  const auto r = run({"--file", f, "--layout", "Small", "--pdf", pdf.toStdString()});
  ASSERT_EQ(r.exitCode, 0) << r.error;
  const auto words = labeltest::pageWords(pdf, 1);
  ASSERT_FALSE(words.empty());
  QString all;
  for (const auto& w : words) {
    all += w.text + ' ';
    EXPECT_LE(w.right, 6.5 + 0.01) << w.text.toStdString();
    EXPECT_LE(w.bottom, 3.625 + 0.01) << w.text.toStdString();
  }
  EXPECT_TRUE(all.contains(QChar(0x2026))) << all.toStdString();
  EXPECT_NE(r.error.find("Record 1 (Rec01) does not fit its envelope"), std::string::npos) << r.error << r.output;
}

TEST_F(EnvelopesCommand, ThePrintersCalibrationMovesTheEnvelopeAsInTheWindow) {
  ASSERT_EQ(run({"--new", "Office"}).exitCode, 0);
  const std::string f = home.addressFile({labeltest::numbered(1)});
  const QString pdf = QString::fromStdString(home.dir.file("out.pdf"));
  data::Settings settings;
  settings.writeString("Printer Offsets", "Office Laser", "0.500,0.500");
  struct Case {
    const char* what;
    const char* envelopePrinter;  // "" leaves the key as it is
    const char* pdfOffset;
    double x, y;                  // where the return address starts, inches
    const char* at;
  };
  const Case cases[] = {
      {"no printer named: the current one", "", "0.100,0.200", 0.35, 0.45, "at 0.100, 0.200"},
      {"a printer this machine lacks: the current one", "Office Laser", "0.100,0.200", 0.35, 0.45, "at 0.100, 0.200"},
      {"the envelope printer by name", "PDF file", "-0.050,0.150", 0.20, 0.40, "at -0.050, 0.150"},
      {"no calibration kept", "PDF file", "", 0.25, 0.25, "at 0.000, 0.000"},
  };
  for (const Case& c : cases) {
    if (*c.envelopePrinter) settings.writeString("Envelope Printer", "Printer", c.envelopePrinter);
    settings.writeString("Printer Offsets", "PDF file", c.pdfOffset);
    const auto r = run({"--file", f, "--layout", "Office", "--pdf", pdf.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.error;
    EXPECT_NE(r.output.find(c.at), std::string::npos) << c.what << ": " << r.output;
    const auto words = labeltest::pageWords(pdf, 1);
    ASSERT_FALSE(words.empty()) << c.what;
    EXPECT_EQ(words[0].text, "Ann") << c.what;
    EXPECT_NEAR(words[0].x, c.x, 0.02) << c.what;
    EXPECT_NEAR(words[0].y, c.y, 0.04) << c.what;
  }
}

// A running instance's Print Envelope window holds ENVELOPE.DBF for writing:
// a print-only run reads the layout from a copy and prints, and the window's
// table is left as it was.
TEST_F(EnvelopesCommand, ARunBesideTheWindowHoldingTheLayoutTablePrints) {
  ASSERT_EQ(run({"--new", "Office"}).exitCode, 0);
  const std::string f = home.addressFile({labeltest::numbered(1), labeltest::numbered(2)});
  const QString pdf = QString::fromStdString(home.dir.file("out.pdf"));
  const std::string before = qvtest::readFile(home.sysdata("ENVELOPE.DBF"));
  xbase::Environment env;
  data::DataSet held(env);
  ASSERT_TRUE(data::openEnvelopeTable(held));  // as the window opens it
  const auto r = run({"--file", f, "--layout", "Office", "--pdf", pdf.toStdString()});
  ASSERT_EQ(r.exitCode, 0) << r.error;
  EXPECT_EQ(names(pdf), (std::vector<QString>{"Rec01", "Rec02"}));
  held.close();
  EXPECT_EQ(qvtest::readFile(home.sysdata("ENVELOPE.DBF")), before);
}

// A layout file that cannot be read is named with its layout, as the window
// and the label command name it, and nothing is written.
TEST_F(EnvelopesCommand, ADamagedLayoutFileNamesTheLayout) {
  ASSERT_EQ(run({"--new", "Office"}).exitCode, 0);
  const std::string f = home.addressFile({labeltest::numbered(1)});
  const std::string out = home.dir.file("out.pdf");
  const std::string layout = home.sysdata("BIN00001.E");
  qvtest::writeFile(layout, "not a layout");
  const auto r = run({"--file", f, "--layout", "Office", "--pdf", out});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.error, "quillvane envelopes: The envelope layout \"Office\" cannot be read from " + layout +
                         ": Invalid stream format\n");
  EXPECT_FALSE(xbase::fileExists(out));
}
