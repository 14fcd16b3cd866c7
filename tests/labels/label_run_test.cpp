// Label runs through the page-composition loop, driven by the `labels`
// command into PDF files that are read back with pdftotext: where each
// record's label lands, masks, copies, partly used sheets, selections,
// presorted runs with their break labels, and what is refused.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <tuple>
#include <map>

#include "data/delivered_data.h"
#include "data/filters.h"
#include "data/settings.h"
#include "data/system_files.h"
#include "label_home.h"
#include "labels/label_stock.h"
#include "xbase/table.h"

using labeltest::Address;
using labeltest::LabelHome;

namespace {

// Where a word landed: the page and the position (column + row x across) of
// the Avery 5160 label whose rectangle holds the word's top-left corner.
struct Placed {
  // Page 0 and position -1 mark a word that lies in no label.
  int page = 0;
  int position = -1;
  // The defaulted comparison checks both fields, so EXPECT_EQ can compare vectors of Placed.
  bool operator==(const Placed&) const = default;
};

// gtest uses this to print a Placed when a check fails.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << "page " << p.page << " position " << p.position;
}

// Maps each word starting with prefix to where it landed; an empty prefix takes every word. A
// word's position is row-major: on the 3-across stock, row 2, column 1 is 1 + 2 × 3 = 7. A word
// seen several times gets one entry per occurrence, in page order. The map is sorted by text.
std::map<QString, std::vector<Placed>> placements(const QString& pdf, int pages, const QString& prefix) {
  const labels::LabelStock stock;  // Avery 5160
  std::map<QString, std::vector<Placed>> found;
  for (int page = 1; page <= pages; ++page)
    for (const auto& w : labeltest::pageWords(pdf, page)) {
      if (!w.text.startsWith(prefix)) continue;
      Placed p{page, -1};
      // The row loop stops once a label is found, and the break leaves the column loop.
      for (int r = 0; r < stock.nbrDown && p.position < 0; ++r)
        for (int c = 0; c < stock.nbrAcross; ++c) {
          const auto o = labels::labelOrigin(stock, c, r);
          // Half-open ranges place a word on an edge shared by two labels in one label only.
          if (w.x >= o.x && w.x < o.x + stock.lblWidth && w.y >= o.y && w.y < o.y + stock.lblHeight) {
            p.position = c + r * stock.nbrAcross;
            break;
          }
        }
      found[w.text].push_back(p);
    }
  return found;
}

std::vector<Address> numberedRecords(int n) {
  std::vector<Address> out;
  for (int i = 1; i <= n; ++i) out.push_back(labeltest::numbered(i));
  return out;
}

// Returns the SHA-256 hex of the file's contents, or an empty string if it cannot be opened. Tests
// compare hashes taken before and after a run to show the file was not written.
QString fileHash(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

class LabelRun : public ::testing::Test {
 protected:
  // Every test starts with the "Address" layout in BIN00001.L; the printed message also names the
  // stock it was made from.
  void SetUp() override {
    auto made = home.labels({"--new", "Address"});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    EXPECT_EQ(made.output, "labels: layout \"Address\" (Avery 5160  Address, BIN00001.L)\n");
  }
  QString pdf(const char* name = "out.pdf") { return QString::fromStdString(home.dir.file(name)); }
  // Extra options go after the base arguments; the output file name defaults to out.pdf in the
  // scratch folder.
  labels::CommandOutcome print(const std::string& file, QStringList extra = {}, const char* out = "out.pdf") {
    QStringList args{"--file", QString::fromStdString(file), "--layout", "Address", "--pdf", pdf(out)};
    return home.labels(args + extra);
  }

  LabelHome home;
};

}  // namespace

TEST_F(LabelRun, ThirtyOneRecordsFillPageOneRowByRowAndStartPageTwo) {
  const std::string file = home.addressFile(numberedRecords(31));
  auto run = print(file);
  ASSERT_EQ(run.exitCode, 0) << run.error;
  // 31 records on a 30-label sheet need 2 pages.
  EXPECT_EQ(run.output, "labels: 31 records, 31 labels, 0 break labels, 2 pages -> " + pdf().toStdString() + "\n");
  const auto info = labeltest::pdfInfo(pdf());
  EXPECT_EQ(info.pages, 2);
  // Letter size in inches.
  EXPECT_NEAR(info.width, 8.5, 0.01);
  EXPECT_NEAR(info.height, 11, 0.01);
  const auto placed = placements(pdf(), 2, "Rec");
  ASSERT_EQ(placed.size(), 31u);
  for (int n = 1; n <= 31; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "Rec%02d", n);
    // Record n sits at position n - 1 on page 1, for example Rec17 at 16; Rec31 is the first label
    // of page 2.
    const Placed want = n <= 30 ? Placed{1, n - 1} : Placed{2, 0};
    EXPECT_EQ(placed.at(name), std::vector<Placed>{want}) << name;
  }
}

TEST_F(LabelRun, ThePrintersCalibrationMovesTheLabelsAsInTheWindow) {
  const std::string file = home.addressFile(numberedRecords(1));
  data::Settings settings;
  double left[2] = {0, 0}, top[2] = {0, 0};
  const char* offsets[2] = {"", "0.100,0.200"};
  for (int i = 0; i < 2; ++i) {
    // Sets the offsets of the PDF printer before each run; the second run's shift is measured
    // against the first.
    settings.writeString("Printer Offsets", "PDF file", offsets[i]);
    auto run = print(file);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    const auto words = labeltest::pageWords(pdf(), 1);
    ASSERT_FALSE(words.empty());
    // Both runs read the first word of page 1, the same word each time, so the difference is the
    // offset alone.
    left[i] = words[0].x;
    top[i] = words[0].y;
  }
  // The second run moves the labels 0.1 inch right and 0.2 inch down.
  EXPECT_NEAR(left[1] - left[0], 0.1, 0.01);
  EXPECT_NEAR(top[1] - top[0], 0.2, 0.01);
}

TEST_F(LabelRun, MasksCopiesStartAndLimitChooseThePositions) {
  const std::string file = home.addressFile(numberedRecords(31));
  struct Case {
    const char* what;
    QStringList options;
    std::map<QString, std::vector<Placed>> some;  // records checked, where they must be
    std::size_t printed;                          // records on paper
  };
  const Case cases[] = {
      {"the first two positions off on every sheet", {"--positions", "00"},
       {{"Rec01", {{1, 2}}}, {"Rec28", {{1, 29}}}, {"Rec29", {{2, 2}}}, {"Rec31", {{2, 4}}}}, 31},
      {"two copies fill two used positions each", {"--copies", "2", "--positions", "101"},
       {{"Rec01", {{1, 0}, {1, 2}}}, {"Rec02", {{1, 3}, {1, 4}}}}, 31},
      {"a partly used first sheet", {"--start-at", "29"},
       {{"Rec01", {{1, 28}}}, {"Rec02", {{1, 29}}}, {"Rec03", {{2, 0}}}, {"Rec31", {{2, 28}}}}, 31},
      {"the first records only", {"--limit", "4", "--copies", "2"},
       {{"Rec04", {{1, 6}, {1, 7}}}}, 4},
  };
  for (const Case& c : cases) {
    auto run = print(file, c.options);
    ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.error;
    const auto placed = placements(pdf(), labeltest::pdfInfo(pdf()).pages, "Rec");
    // Counts distinct names, so copies do not raise it.
    EXPECT_EQ(placed.size(), c.printed) << c.what;
    for (const auto& [name, where] : c.some) {
      ASSERT_TRUE(placed.count(name)) << c.what << ": " << name.toStdString();
      EXPECT_EQ(placed.at(name), where) << c.what << ": " << name.toStdString();
    }
  }
}

TEST_F(LabelRun, TheSelectionIsTheUndeletedRecordsTheFilterOrTheCurrentRecord) {
  std::vector<Address> records = numberedRecords(20);
  // A deleted record is left out of every selection.
  records[4].deleted = true;  // Rec05
  const std::string file = home.addressFile(records);
  const std::string flt = home.dir.file("rec1.flt");
  data::FilterValues values;
  // Matches last names beginning with Rec1, which is Rec10 to Rec19 and not Rec01.
  values.entries[0] = "Rec1";  // last name
  ASSERT_TRUE(data::saveFilterTo(flt, values));
  struct Case {
    const char* what;
    QStringList options;
    std::vector<QString> names;
  };
  const Case cases[] = {
      {"all", {}, {"Rec01", "Rec02", "Rec03", "Rec04", "Rec06", "Rec07", "Rec08", "Rec09", "Rec10", "Rec11",
                   "Rec12", "Rec13", "Rec14", "Rec15", "Rec16", "Rec17", "Rec18", "Rec19", "Rec20"}},
      {"filter", {"--filter", QString::fromStdString(flt)},
       {"Rec10", "Rec11", "Rec12", "Rec13", "Rec14", "Rec15", "Rec16", "Rec17", "Rec18", "Rec19"}},
      {"current", {"--current", "7"}, {"Rec07"}},
  };
  // The hash is taken before any run, so the check at the end covers all three.
  const QString before = fileHash(file);
  for (const Case& c : cases) {
    auto run = print(file, c.options);
    ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.error;
    // Only page 1 is read; 19 labels fit on one sheet.
    const auto placed = placements(pdf(), 1, "Rec");
    std::vector<QString> names;
    // The map is sorted by text, so names come out in record order here.
    for (const auto& [name, where] : placed) names.push_back(name);
    EXPECT_EQ(names, c.names) << c.what;
  }
  EXPECT_EQ(fileHash(file), before) << "a print changed the address file";
}

TEST_F(LabelRun, APresortedRunPrintsBreakLabelsInTheListsOrder) {
  std::vector<Address> records;
  for (int i = 1; i <= 14; ++i) {
    Address a = labeltest::numbered(i);
    // ZIP+4 codes group under their first five digits, so 12345-0001 falls under 5-digit 12345.
    a.zip = i <= 3 ? "12346" : i == 4 ? "K1A 0B1" : "12345-0001";  // 10 of 12345, 3 of 12346, one foreign
    records.push_back(a);
  }
  const std::string file = home.addressFile(records);
  auto run = print(file, {"--presort"});
  ASSERT_EQ(run.exitCode, 0) << run.error;
  // 13 records print; with 2 break labels, that makes 15 labels.
  EXPECT_EQ(run.output,
            "labels: 13 records, 15 labels, 2 break labels, 1 page -> " + pdf().toStdString() + "\n");
  // The list file holds a header line starting with "**", then the ZIP of each group, with CRLF
  // line ends.
  EXPECT_EQ(qvtest::readFile(home.dir.file("PRESORT.PSL")),
            "** 5-digit 12345\r\n12345\r\n** ADC ALBANY NY 120\r\n12346\r\n");
  // Position by position: the header, its ten records, the next header, its three.
  const auto placed = placements(pdf(), 1, "");
  // The first position where the word landed, or -1 if it was not printed.
  auto at = [&](const QString& word) { return placed.count(word) ? placed.at(word).front().position : -1; };
  EXPECT_EQ(at("5-digit"), 0);
  // arg(i, 2, 10, '0') zero-pads, giving Rec05 to Rec14, at positions 1 to 10 after the header.
  for (int i = 5; i <= 14; ++i) EXPECT_EQ(at(QStringLiteral("Rec%1").arg(i, 2, 10, QChar('0'))), i - 4);
  EXPECT_EQ(at("ALBANY"), 11);
  // Rec01 to Rec03 follow the second header at 11, at positions 12 to 14.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(at(QStringLiteral("Rec%1").arg(i, 2, 10, QChar('0'))), 11 + i);
  EXPECT_EQ(at("Rec04"), -1) << "a foreign postcode is in no group";
}

// Every case must exit with 2, print the given message, and leave no PDF.
TEST_F(LabelRun, BadInputGivesAClearMessageAndNoFile) {
  const std::string file = home.addressFile(numberedRecords(3));
  const std::string layoutFile = home.sysdata("BIN00001.L");
  struct Case {
    const char* what;
    QStringList args;
    std::function<void()> before;
    std::string message;
  };
  // Returns an action that edits the first row of the layout table. The edits persist between
  // cases, so the cases must stay in this order: each one's setup assumes the row the one before
  // left.
  auto setRow = [&](const char* field, const char* value) {
    return [&, field, value] {
      xbase::Environment env;
      data::DataSet table(env);
      ASSERT_TRUE(data::openLabelTable(table));
      table.first();
      table.edit();
      table.setText(field, value);
      ASSERT_TRUE(table.post());
    };
  };
  const QString out = pdf();
  const QString f = QString::fromStdString(file);
  // A copy whose header puts the records where they are not: told as damage, as every command tells it.
  const std::string shifted = file.substr(0, file.rfind('/') + 1) + "shifted.DBF";
  {
    // Offset 8 begins the little-endian header length of a dBase table. The padding makes the file
    // longer than the 2,000-byte header it now claims.
    std::string bytes = qvtest::readFile(file);
    bytes[8] = char(0xD0);
    bytes[9] = char(0x07);  // a header of 2,000 bytes
    qvtest::writeFile(shifted, bytes + std::string(4000, ' '));
  }
  const Case cases[] = {
      {"a damaged address file", {"--file", QString::fromStdString(shifted), "--layout", "Address", "--pdf", out}, {},
       "quillvane labels: Unable to open " + shifted + ": " + shifted +
           ": not a valid table: the header length runs past its field descriptors\n"},
      {"no address file", {"--file", "nowhere.dbf", "--layout", "Address", "--pdf", out}, {},
       "quillvane labels: File nowhere.dbf not found\n"},
      {"no such layout", {"--file", f, "--layout", "Shipping", "--pdf", out}, {},
       "quillvane labels: no label layout \"Shipping\"\n"},
      {"no filter file", {"--file", f, "--layout", "Address", "--pdf", out, "--filter", "none.flt"}, {},
       "quillvane labels: filter file none.flt not found or unreadable\n"},
      {"no position used", {"--file", f, "--layout", "Address", "--pdf", out, "--positions", QString(30, '0')}, {},
       "quillvane labels: You must select at least one card to print\n"},
      {"a mask longer than the sheet", {"--file", f, "--layout", "Address", "--pdf", out, "--positions",
       QString(31, '1')}, {}, "quillvane labels: The position mask has 31 positions; the sheet has 30\n"},
      {"copies out of range", {"--file", f, "--layout", "Address", "--pdf", out, "--copies", "0"}, {},
       "quillvane labels: --copies needs a whole number from 1 to 99, not \"0\"\n"},
      {"start past the sheet", {"--file", f, "--layout", "Address", "--pdf", out, "--start-at", "31"}, {},
       "quillvane labels: --start-at needs a whole number from 1 to 30, not \"31\"\n"},
      {"a record that is not there", {"--file", f, "--layout", "Address", "--pdf", out, "--current", "9"}, {},
       "quillvane labels: record 9 is not in " + file + "\n"},
      {"filter and current", {"--file", f, "--layout", "Address", "--pdf", out, "--filter", "x", "--current", "1"},
       {}, "quillvane labels: --filter and --current do not go together\n"},
      {"0 across", {"--file", f, "--layout", "Address", "--pdf", out}, setRow("NBRACROSS", "0"),
       "quillvane labels: layout \"Address\": The label stock has no labels across (# Across must be at least 1)\n"},
      {"99 across, the most the field holds", {"--file", f, "--layout", "Address", "--pdf", out},
       setRow("NBRACROSS", "99"),
       "quillvane labels: layout \"Address\": The labels across do not fit on the sheet's width\n"},
      {"negative pitch", {"--file", f, "--layout", "Address", "--pdf", out},
       [&] { setRow("NBRACROSS", "3")(); setRow("HORIZPITCH", "-2.765")(); },
       "quillvane labels: layout \"Address\": Horizontal Pitch must be at least = Label Width\n"},
      {"a sheet smaller than a label", {"--file", f, "--layout", "Address", "--pdf", out},
       [&] { setRow("HORIZPITCH", "2.765")(); setRow("SHEETWIDTH", "2.000")(); },
       "quillvane labels: layout \"Address\": The label stock's labels are larger than its sheet\n"},
      {"a damaged layout file", {"--file", f, "--layout", "Address", "--pdf", out},
       [&] {
         // SHEETWIDTH goes back to 8.5 first, so that only the cut file is wrong.
         setRow("SHEETWIDTH", "8.500")();
         std::string bytes = qvtest::readFile(layoutFile);
         qvtest::writeFile(layoutFile, bytes.substr(0, bytes.size() / 2));
       },
       ""},
      {"a removed layout file", {"--file", f, "--layout", "Address", "--pdf", out},
       [&] { std::filesystem::remove(layoutFile); },
       "quillvane labels: Label definition file has been removed from the sysdata directory\n"},
      {"an unknown option", {"--file", f, "--colour", "red"}, {}, ""},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    // Removed before each run, so the check below concerns that run's output alone.
    std::filesystem::remove(out.toStdString());
    auto run = home.labels(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.what;
    // An empty message checks only the common prefix, for errors whose text is not pinned.
    if (!c.message.empty()) EXPECT_EQ(run.error, c.message) << c.what;
    else EXPECT_NE(run.error.find("quillvane labels: "), std::string::npos) << c.what << ": " << run.error;
    EXPECT_FALSE(std::filesystem::exists(out.toStdString())) << c.what;
  }
}

// Layout names are compared regardless of case, so "address" clashes with "Address"; a new name
// gets the next file number.
TEST_F(LabelRun, ANewLayoutHoldsOneAddressBlockFillingTheLabel) {
  // SetUp made "Address"; a second of that name is refused, another name gets the next file.
  auto again = home.labels({"--new", "address"});
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_EQ(again.error, "quillvane labels: a label layout \"address\" already exists\n");
  auto other = home.labels({"--new", "Shipping"});
  ASSERT_EQ(other.exitCode, 0) << other.error;
  EXPECT_EQ(other.output, "labels: layout \"Shipping\" (Avery 5160  Address, BIN00002.L)\n");
  auto missing = home.labels({"--new", "Big", "--template", "No Such Stock"});
  // An unknown template is refused; its message is not checked here.
  EXPECT_EQ(missing.exitCode, 2);
}

// Someone's SYSDATA: a LABEL.DBF whose BINARY leads out of SYSDATA (the
// home two folders down the scratch folder, so that "../../" stays in it), a
// wide BINARY, links planted where new layouts are written.
TEST(LabelCommand, FilesFromSomeoneElsesSysdata) {
  LabelHome home;
  const std::string file = home.addressFile({labeltest::numbered(1)});
  // The home is outer/home, inside the scratch folder, so paths climbing out of SYSDATA still stay
  // in the scratch folder.
  const std::filesystem::path outer = home.dir.path() / "outer";
  std::filesystem::create_directories(outer / "home" / "SYSDATA");
  platform::setHomeFolder((outer / "home").string());
  const std::string sysdata = platform::sysdataFolder();
  const QString out = QString::fromStdString(home.dir.file("out.pdf"));
  const QStringList print{"--file", QString::fromStdString(file), "--layout", "Shared", "--pdf", out};

  // A link at the temporary name of the new layout file: its target stays as it was.
  const std::string victim = home.dir.file("victim");
  qvtest::writeFile(victim, "the victim's own data");
  // The link sits at the temporary name that --new writes before it renames.
  std::filesystem::create_symlink(victim, sysdata + "BIN00001.L.new");
  ASSERT_EQ(home.labels({"--new", "Shared"}).exitCode, 0);
  // The file the link points to is unchanged, the final layout is a plain file, and the temporary
  // name is gone.
  EXPECT_EQ(qvtest::readFile(victim), "the victim's own data");
  EXPECT_FALSE(std::filesystem::is_symlink(sysdata + "BIN00001.L"));
  EXPECT_FALSE(std::filesystem::exists(sysdata + "BIN00001.L.new"));
  ASSERT_EQ(home.labels(print).exitCode, 0);

  // A row naming a layout outside SYSDATA prints nothing, as a missing file.
  std::filesystem::copy_file(sysdata + "BIN00001.L", outer / "vic.L");
  {
    xbase::Environment env;
    data::DataSet table(env);
    ASSERT_TRUE(data::openLabelTable(table));
    table.first();
    table.edit();
    table.setText("BINARY", "../../vic.L");
    ASSERT_TRUE(table.post());
  }
  std::filesystem::remove(out.toStdString());
  auto run = home.labels(print);
  EXPECT_EQ(run.exitCode, 2);
  // A path leading out of SYSDATA gets the same message as a removed file.
  EXPECT_EQ(run.error, "quillvane labels: Label definition file has been removed from the sysdata directory\n");
  EXPECT_FALSE(std::filesystem::exists(out.toStdString()));

  // A BINARY field wider than its 12 characters: the table is not read (a
  // print-only run reads it as it stands and leaves setting it aside to the window).
  std::vector<xbase::FieldSpec> fields = data::labelTable().fields;
  fields.back() = {"BINARY", 'C', 60, 0};
  // The index is removed too, so the new table stands without it.
  std::filesystem::remove(sysdata + "LABEL.DBF");
  std::filesystem::remove(sysdata + "LABEL.CDX");
  xbase::Table::create(sysdata + "LABEL.DBF", fields);
  {
    auto t = xbase::Table::open(sysdata + "LABEL.DBF");
    xbase::Record r = t->blankRecord();
    r.setText("DESCRIPT", "Shared");
    // From outer/home/SYSDATA, "../../../" reaches the scratch folder, and outer/vic.L is then the
    // copied layout.
    r.setText("BINARY", "../../../outer/vic.L");
    t->append(r);
  }
  run = home.labels(print);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.error, "quillvane labels: Unable to Open LABEL.DBF\n");
  EXPECT_FALSE(std::filesystem::exists(out.toStdString()));
  // The refused table is left in place.
  EXPECT_TRUE(std::filesystem::exists(sysdata + "LABEL.DBF"));
}

// A filter file that is not one: refused at once with the reason.
TEST(LabelCommand, AFilterThatIsNoFilterFileIsRefused) {
  LabelHome home;
  ASSERT_EQ(home.labels({"--new", "Address"}).exitCode, 0);
  const std::string file = home.addressFile({labeltest::numbered(1)});
  const QString out = QString::fromStdString(home.dir.file("out.pdf"));
  std::filesystem::create_directory(home.dir.file("folder.flt"));
  qvtest::writeFile(home.dir.file("huge.flt"), "");
  // Extends the file to 500 MiB (500 << 20) of zeros, far past the 64 KiB limit.
  std::filesystem::resize_file(home.dir.file("huge.flt"), 500u << 20);
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "/dev/zero: is a device, not a file"},
      {home.dir.file("folder.flt"), home.dir.file("folder.flt") + ": is a folder, not a file"},
      {home.dir.file("huge.flt"), home.dir.file("huge.flt") + ": is larger than 64 KiB, more than such a file can be"},
  };
  // Each kind of path is refused before any output is written.
  for (const auto& [filter, problem] : cases) {
    auto run = home.labels({"--file", QString::fromStdString(file), "--layout", "Address", "--pdf", out, "--filter",
                            QString::fromStdString(filter)});
    EXPECT_EQ(run.exitCode, 2) << filter;
    EXPECT_EQ(run.error, "quillvane labels: filter file " + problem + "\n");
    EXPECT_FALSE(std::filesystem::exists(out.toStdString())) << filter;
  }
}

TEST(LabelCommand, TheProgramRunsItWithoutAWindowOrADisplay) {
  LabelHome home;
  const std::string file = home.addressFile({labeltest::numbered(1), labeltest::numbered(2)});
  // Runs the built program as a child process with no display settings, pointing it at this home.
  // Returns its exit code, standard output and standard error, waiting up to 60 seconds.
  auto run = [&](const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILLVANE_HOME", QString::fromStdString(home.dir.path().string()));
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QUILLVANE, QStringList{"labels"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                           QString::fromUtf8(p.readAllStandardError()));
  };
  auto [made, madeOut, madeErr] = run({"--new", "Address"});
  EXPECT_EQ(made, 0) << madeErr.toStdString();
  EXPECT_EQ(madeOut, "labels: layout \"Address\" (Avery 5160  Address, BIN00001.L)\n");
  const QString pdf = QString::fromStdString(home.dir.file("two.pdf"));
  auto [printed, printedOut, printedErr] =
      run({"--file", QString::fromStdString(file), "--layout", "Address", "--pdf", pdf});
  EXPECT_EQ(printed, 0) << printedErr.toStdString();
  EXPECT_EQ(printedOut, "labels: 2 records, 2 labels, 0 break labels, 1 page -> " + pdf + "\n");
  auto [refused, refusedOut, refusedErr] = run({"--file", QString::fromStdString(file), "--layout", "Nothing",
                                                "--pdf", pdf});
  EXPECT_EQ(refused, 2);
  EXPECT_TRUE(refusedOut.isEmpty());
  // contains is used because standard error may carry more than this line.
  EXPECT_TRUE(refusedErr.contains("quillvane labels: no label layout \"Nothing\"\n")) << refusedErr.toStdString();
}

TEST_F(LabelRun, AProductNumberNamesItsTemplateAndALimitIsAtLeastOne) {
  // Installs the delivered template catalogue that --template searches.
  data::prepareHome();  // the delivered catalogue
  auto made = home.labels({"--new", "Diskettes", "--template", "5196"});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  EXPECT_EQ(made.output, "labels: layout \"Diskettes\" (Avery 5196  Diskette, BIN00002.L)\n");
  // Two templates share the product number 32015, so the name is refused and both are listed.
  auto several = home.labels({"--new", "Cards", "--template", "32015"});
  EXPECT_EQ(several.exitCode, 2);
  EXPECT_EQ(several.error, "quillvane labels: \"32015\" names several label templates: \"Avery 32015  Business "
                           "Cards\", \"Zweckform 32015  Business Cards\"\n");
  auto none = home.labels({"--new", "Nothing", "--template", "99999"});
  // The exit code of this case is not checked, only its message.
  EXPECT_EQ(none.error, "quillvane labels: no label template \"99999\" in LBLTPL.DBF\n");

  const std::string file = home.addressFile(numberedRecords(2));
  auto zero = print(file, {"--limit", "0"});
  EXPECT_EQ(zero.exitCode, 2);
  // The upper bound is the largest 32-bit int.
  EXPECT_EQ(zero.error, "quillvane labels: --limit needs a whole number from 1 to 2147483647, not \"0\"\n");
  EXPECT_FALSE(std::filesystem::exists(pdf().toStdString()));
}

// A running instance's Print Labels window holds LABEL.DBF (and the address
// file) for writing: a print-only run reads the layout from a copy and prints
// as it would with nothing held, and the window's table is left as it was.
TEST_F(LabelRun, ARunBesideTheWindowHoldingTheLayoutTablePrints) {
  const std::string file = home.addressFile(numberedRecords(2));
  const QString before = fileHash(home.sysdata("LABEL.DBF"));
  xbase::Environment env;
  data::DataSet held(env);
  // Held open as the window opens it, for the whole run.
  ASSERT_TRUE(data::openLabelTable(held));  // as the window opens it
  // The address file stays open exclusively until the test ends.
  auto addresses = xbase::Table::open(file, xbase::OpenMode::Exclusive);
  const auto run = print(file);
  ASSERT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.output, "labels: 2 records, 2 labels, 0 break labels, 1 page -> " + pdf().toStdString() + "\n");
  const auto placed = placements(pdf(), 1, "Rec");
  EXPECT_EQ(placed.at("Rec01"), std::vector<Placed>{Placed({1, 0})});
  EXPECT_EQ(placed.at("Rec02"), std::vector<Placed>{Placed({1, 1})});
  // Closed before hashing, so the comparison also covers whatever closing writes.
  held.close();
  EXPECT_EQ(fileHash(home.sysdata("LABEL.DBF")), before);
}

// --template takes what the template dialog's search takes when it is no
// description and no product number: one template is taken, several are
// named in the dialog's order and refused.
TEST_F(LabelRun, ATemplateIsFoundAsTheDialogsSearchFindsIt) {
  data::prepareHome();  // the delivered catalogue
  const std::string roll = "Brother DK-1201  Standard Address 29mm x 90mm";
  const std::string both = "\"Brother DK-11201-old  Standard Address 29mm x 90mm\", \"" + roll + "\"";
  struct Case {
    const char* search;
    std::string taken;  // the template of the new layout, "" when refused
    std::string error;
  };
  const Case cases[] = {
      {"29 x 90", "", "quillvane labels: \"29 x 90\" matches several label templates: " + both + "\n"},
      {"29mm x 90mm", "", "quillvane labels: \"29mm x 90mm\" names several label templates: " + both + "\n"},
      {"3.542 x 1.139", roll, ""},
      {"brother dk-1201  standard address 29mm x 90mm", roll, ""},
      {"5196", "Avery 5196  Diskette", ""},
      {"29 x 91", "", "quillvane labels: no label template \"29 x 91\" in LBLTPL.DBF\n"},
  };
  // Only successful creations move the file number on: the first one taken, "3.542 x 1.139", makes
  // "Roll 2" in BIN00002.L.
  int made = 1;  // SetUp's layout is BIN00001.L
  for (const Case& c : cases) {
    // Built before made is incremented, so a refused case and the next successful one use the same
    // name.
    const std::string name = "Roll " + std::to_string(made + 1);
    const auto r = home.labels({"--new", QString::fromStdString(name), "--template", c.search});
    if (c.taken.empty()) {
      EXPECT_EQ(r.exitCode, 2) << c.search;
      EXPECT_EQ(r.error, c.error) << c.search;
      EXPECT_EQ(r.output, "") << c.search;
      continue;
    }
    ++made;
    EXPECT_EQ(r.exitCode, 0) << c.search << ": " << r.error;
    // "BIN0000" plus one digit holds only while made stays below 10; here it reaches 4.
    EXPECT_EQ(r.output, "labels: layout \"" + name + "\" (" + c.taken + ", BIN0000" + std::to_string(made) + ".L)\n")
        << c.search;
  }
}
