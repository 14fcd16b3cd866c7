// Settings: the INI file format, value forms and defaults, preferences, the
// new-file widths, the tag identifier and placement arithmetic.
#include <limits>
#include <sys/stat.h>

#include <tuple>

#include "data/address_layout.h"
#include "data/ini_file.h"
#include "data/preferences.h"
#include "data/settings.h"
#include "data/short_date.h"
#include "data/tag_identifier.h"
#include "data_test_support.h"
#include "platform/placement.h"

using namespace data;
using platform::Placement;
using platform::placementSection;
using platform::Rect;
using platform::restorePlacement;
using platform::savePlacement;
using platform::centreDialog;

TEST(IniFile, ReadsAndWritesTheWindowsFormat) {
  qvtest::TempDir dir;
  const std::string path = dir.file("QUILLV.ini");
  qvtest::writeFile(path,
                    "[Misc]\r\nGlobalTagId=ABC\r\n\r\n[Envelope Feed]\r\n  Orientation = 2 \r\n"
                    "garbage line without equals\r\n; a comment=1\r\n[adding]\nPlugDate=1\n");
  IniFile ini(path);
  EXPECT_EQ(ini.get("misc", "globaltagid"), "ABC");
  EXPECT_EQ(ini.get("Envelope Feed", "orientation"), "2");
  EXPECT_EQ(ini.get("Adding", "PlugDate"), "1");
  EXPECT_EQ(ini.get("Adding", "a comment"), std::nullopt);
  EXPECT_EQ(ini.get("Nothing", "x"), std::nullopt);
  ini.set("MISC", "GLOBALTAGID", "XYZ");   // replaced in place, its spelling kept
  ini.set("Envelope Feed", "Facing", "1");  // added after the section's last key
  ini.set("New Section", "Key", "a=b c");   // a new section at the end
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(qvtest::readFile(path),
            "[Misc]\r\nGlobalTagId=XYZ\r\n\r\n[Envelope Feed]\r\n  Orientation = 2 \r\n"
            "garbage line without equals\r\n; a comment=1\r\nFacing=1\r\n[adding]\r\nPlugDate=1\r\n\r\n"
            "[New Section]\r\nKey=a=b c\r\n");
  EXPECT_EQ(IniFile(path).get("New Section", "Key"), "a=b c");
  EXPECT_EQ(IniFile(path).keys("Envelope Feed"), (std::vector<std::string>{"Orientation", "Facing"}));
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Settings, DamagedFilesGiveDefaultsAndKeepOtherSections) {
  qvtest::TempDir dir;
  const std::string path = dir.file("QUILLV.ini");
  std::string damaged = "[Misc]\r\nGettingStarted=1\r\n";
  damaged += std::string(200000, 'x') + "\r\n";  // a huge line
  damaged += std::string("\x01\x02\xff[\x00=junk\r\n", 12);
  damaged += "[NewFileFieldLengths]\r\nFieldZIP=4\r\nFieldLNAME=7\r\nFieldCITY=abc\r\nFieldFAX=81\r\n";
  qvtest::writeFile(path, damaged);
  Settings s(path);
  EXPECT_TRUE(s.readBool("Misc", "GettingStarted", false));
  EXPECT_EQ(s.readInteger("Misc", "Missing", 42), 42);
  EXPECT_EQ(s.readString("No Such Section", "Key", "dflt"), "dflt");
  FieldWidths w = readFieldWidths(s);
  EXPECT_EQ(w["ZIP"], 10);    // 4 is out of range: the default
  EXPECT_EQ(w["LNAME"], 7);   // kept
  EXPECT_EQ(w["CITY"], 30);   // not a number
  EXPECT_EQ(w["FAX"], 40);    // 81 is out of range; FAX's default is 40
  EXPECT_EQ(w["MIDDLE"], 1);  // fixed
  ASSERT_TRUE(s.writeBool("Adding", "PlugDate", true));
  EXPECT_TRUE(s.readBool("Misc", "GettingStarted", false));
  EXPECT_EQ(s.readInteger("NewFileFieldLengths", "FieldLNAME", 0), 7);
  EXPECT_EQ(dialogDefaultFieldWidths()["FAX"], 30);
  EXPECT_EQ(defaultFieldWidths()["FAX"], 40);
  w["ZIP"] = 90;
  writeFieldWidths(s, w);
  EXPECT_EQ(s.readInteger("NewFileFieldLengths", "FieldZIP", 0), 10);  // range-checked when written
}

TEST(Settings, PreferencesAndTheTagIdentifier) {
  qvtest::TestHome home;
  platform::setNow([] { return platform::DateTime{2026, 12, 9, 14, 5, 9}; });
  EXPECT_EQ(makeTagIdentifier(platform::now()), "VJZW2SD");
  EXPECT_EQ(toBase36(0), "");
  EXPECT_EQ(toBase36(35), "Z");
  EXPECT_EQ(toBase36(36), "10");
  EXPECT_EQ(makeNewTagIdentifier(platform::now(), "XYZ"), "VJZW2SD");
  EXPECT_EQ(makeNewTagIdentifier(platform::now(), "VJZW2SD"), "VJZW2SE");  // the same second: the next one

  Settings s;
  EXPECT_EQ(s.path(), home.dir.file("QUILLV.ini"));
  Preferences p = loadPreferences(s);  // no file: defaults, and a new identifier written back
  EXPECT_EQ(p.tagIdentifier, "VJZW2SD");
  EXPECT_FALSE(p.gettingStartedOff);
  EXPECT_EQ(p.adding, AddingPreferences());
  EXPECT_EQ(s.readString("Misc", "GlobalTagId", ""), "VJZW2SD");
  platform::setNow([] { return platform::DateTime{2027, 1, 1, 0, 0, 0}; });
  EXPECT_EQ(loadPreferences(s).tagIdentifier, "VJZW2SD");  // kept once written

  AddingPreferences a;
  a.plugDate = a.skipFirstName = a.carryZip = true;
  a.defaultCountry = std::string(40, 'C');
  writeAddingPreferences(s, a);
  EXPECT_EQ(s.readString("Adding", "SkipfirstName", ""), "1");
  EXPECT_EQ(s.readString("Adding", "PlugCityState", ""), "0");
  AddingPreferences back = readAddingPreferences(s);
  EXPECT_TRUE(back.plugDate && back.skipFirstName && back.carryZip && !back.carryOrg);
  EXPECT_EQ(back.defaultCountry, std::string(30, 'C'));

  writeRecentFiles(s, {"/a/ONE.DBF", "/b/TWO.DBF"});
  EXPECT_EQ(readRecentFiles(s), (std::vector<std::string>{"/a/ONE.DBF", "/b/TWO.DBF"}));
  EXPECT_EQ(s.readString("MRU", "Item3", "x"), "x");  // only as many keys as entries
}

TEST(Placement, RestoreSaveAndCentre) {
  qvtest::TempDir dir;
  Settings s(dir.file("QUILLV.ini"));
  EXPECT_EQ(placementSection("TAddressMain", 96), "TAddressMain_Placement");
  EXPECT_EQ(placementSection("TAddressMain", 120), "TAddressMain_Placement120");
  Rect centred{100, 100, 500, 400};
  Placement p = restorePlacement(s, "TAddressMain", 96, 1024, 768, false, centred);
  EXPECT_TRUE(p.centred);
  EXPECT_EQ(p.rect, centred);

  savePlacement(s, "TAddressMain", 96, Rect{300, 100, 1200, 700}, true);
  p = restorePlacement(s, "TAddressMain", 96, 1024, 768, false, centred);
  EXPECT_EQ(p.rect, (Rect{124, 100, 1024, 700}));  // 176 pixels to the left
  EXPECT_TRUE(p.maximized);
  savePlacement(s, "TAddressMain", 96, Rect{0, 500, 200, 900}, false);
  EXPECT_EQ(restorePlacement(s, "TAddressMain", 96, 1024, 768, true, centred).rect, (Rect{0, 368, 200, 768}));
  // Bigger than the screen, or wholly off its left or top: brought onto it.
  const std::pair<Rect, Rect> clamped[] = {
      {Rect{0, 0, 100000, 100000}, Rect{0, 0, 1024, 768}},
      {Rect{-5000, -4000, -4200, -3400}, Rect{0, 0, 800, 600}},
      {Rect{-100, 50, 600, 450}, Rect{-100, 50, 600, 450}},  // partly visible: kept as saved
  };
  for (const auto& [saved, shown] : clamped) {
    savePlacement(s, "TAddressMain", 96, saved, false);
    EXPECT_EQ(restorePlacement(s, "TAddressMain", 96, 1024, 768, false, centred).rect, shown) << saved.right;
  }
  // Damaged values at the ends of the integer range: on the screen, or
  // centred when they make no rectangle at all.
  const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  const Rect extreme[] = {Rect{lo, lo, hi, hi}, Rect{hi, hi, lo, lo}, Rect{lo, lo, lo + 800, lo + 600},
                          Rect{hi - 800, hi - 600, hi, hi}, Rect{lo, 0, 800, 600}};
  for (const Rect& saved : extreme) {
    savePlacement(s, "TAddressMain", 96, saved, false);
    const Rect shown = restorePlacement(s, "TAddressMain", 96, 1024, 768, false, centred).rect;
    EXPECT_GT(shown.width(), 0) << saved.left << "," << saved.top;
    EXPECT_GT(shown.height(), 0) << saved.left << "," << saved.top;
    EXPECT_TRUE(shown.left < 1024 && shown.right > 0 && shown.top < 768 && shown.bottom > 0)
        << saved.left << "," << saved.top << " -> " << shown.left << "," << shown.top << "," << shown.right << ","
        << shown.bottom;
  }
  // Another resolution has a placement of its own.
  EXPECT_TRUE(restorePlacement(s, "TAddressMain", 120, 1024, 768, false, centred).centred);

  Rect dialog{0, 0, 301, 201};
  Rect main{10, 20, 410, 320};
  EXPECT_EQ(centreDialog(dialog, main, false, false, 1024, 768), (Rect{59, 69, 360, 270}));
  EXPECT_EQ(centreDialog(dialog, main, true, false, 1024, 768), (Rect{361, 283, 662, 484}));
  Rect big{0, 0, 501, 400};  // larger than the main window: starts left of it (div truncates)
  EXPECT_EQ(centreDialog(big, main, false, false, 1024, 768).left, 10 + (400 - 501) / 2);
  EXPECT_EQ(centreDialog(big, main, false, false, 1024, 768).left, -40);
}

TEST(ShortDate, LocaleFormsAndPatterns) {
  EXPECT_EQ(patternFromStrftime("%m/%d/%Y"), "MM/dd/yyyy");
  EXPECT_EQ(patternFromStrftime("%d.%m.%y"), "dd.MM.yy");
  EXPECT_EQ(patternFromStrftime("%F"), "yyyy-MM-dd");
  EXPECT_EQ(patternFromStrftime("%A %B"), "");
  EXPECT_EQ(formatShortDate(1997, 4, 8, "M/d/yyyy"), "4/8/1997");
  EXPECT_EQ(formatShortDate(1997, 4, 8, "dd.MM.yy"), "08.04.97");
  EXPECT_EQ(formatShortDate(2005, 12, 31, "yyyy-MM-dd"), "2005-12-31");
}

// A date typed in the short date format: the pattern's order, fewer digits,
// any separator; what is no date of the calendar is refused.
TEST(ShortDate, TypedDates) {
  const struct {
    const char* typed;
    const char* pattern;
    int year, month, day;  // 0: refused
  } cases[] = {
      {"4/8/1997", "M/d/yyyy", 1997, 4, 8},       {"04/08/97", "MM/dd/yyyy", 1997, 4, 8},
      {"1/2/05", "M/d/yyyy", 2005, 1, 2},         {"31.12.2005", "dd.MM.yy", 2005, 12, 31},
      {"2005-12-31", "yyyy-MM-dd", 2005, 12, 31}, {"2/29/2024", "M/d/yyyy", 2024, 2, 29},
      {"2/29/2023", "M/d/yyyy", 0, 0, 0},         {"13/1/2020", "M/d/yyyy", 0, 0, 0},
      {"4/8", "M/d/yyyy", 0, 0, 0},               {"4/8/1997/1", "M/d/yyyy", 0, 0, 0},
      {"4x8x1997", "M/d/yyyy", 0, 0, 0},          {"0/8/1997", "M/d/yyyy", 0, 0, 0},
  };
  for (const auto& c : cases) {
    int year = 0, month = 0, day = 0;
    const bool read = parseShortDate(c.typed, c.pattern, year, month, day);
    EXPECT_EQ(read, c.year != 0) << c.typed;
    if (read && c.year) {
      EXPECT_EQ(std::make_tuple(year, month, day), std::make_tuple(c.year, c.month, c.day)) << c.typed;
    }
  }
}

// The settings file someone else could have set up: a FIFO or a file far too
// big is not read (defaults at once) nor written over; a link planted at the
// temporary name of a save is never written through.
TEST(Settings, OnlyARegularFileIsReadAndNoPlantedLinkWritten) {
  qvtest::TempDir dir;
  const std::string path = dir.file("QUILLV.ini");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  Settings s(path);
  EXPECT_EQ(s.readString("Misc", "GlobalTagId", "dflt"), "dflt");
  EXPECT_FALSE(s.writeString("Misc", "GlobalTagId", "X"));
  EXPECT_FALSE(std::filesystem::is_regular_file(path));
  std::filesystem::remove(path);

  qvtest::writeFile(path, "[Misc]\r\nGlobalTagId=ABC\r\n");
  std::filesystem::resize_file(path, IniFile::kMaxIniBytes + 1);
  EXPECT_EQ(s.readString("Misc", "GlobalTagId", "dflt"), "dflt");
  EXPECT_FALSE(s.writeString("Misc", "Other", "1"));
  EXPECT_EQ(std::filesystem::file_size(path), IniFile::kMaxIniBytes + 1);
  std::filesystem::resize_file(path, 25);
  EXPECT_EQ(s.readString("Misc", "GlobalTagId", "dflt"), "ABC");

  const std::string victim = dir.file("victim");
  qvtest::writeFile(victim, "mine");
  std::filesystem::create_symlink(victim, path + ".saving");
  ASSERT_TRUE(s.writeString("Misc", "GlobalTagId", "XYZ"));
  EXPECT_EQ(qvtest::readFile(victim), "mine");
  EXPECT_EQ(s.readString("Misc", "GlobalTagId", ""), "XYZ");
  EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
}
