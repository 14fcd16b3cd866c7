// The option parser every headless command uses.
#include <gtest/gtest.h>

#include "platform/command_help.h"
#include "platform/command_line.h"

namespace {

using platform::CommandArgs;
using platform::CommandFailure;
using platform::CommandOptions;

// Builds options where "--file" and "--copies" take the next argument as their value and
// "--presort" is a switch that takes none.
CommandOptions parse(const CommandArgs& args) {
  return CommandOptions(args, {"--file", "--copies"}, {"--presort"});
}

TEST(CommandOptions, ValuesAndSwitchesAsGiven) {
  // A file name that is not valid UTF-8 stays the bytes it was.
  const std::string latin1 = "M\xfcller.dbf";
  // The bytes 0xFC in the name must come back unchanged from value(), so the option store keeps
  // raw std::string bytes.
  const CommandOptions o = parse({"--presort", "--file", latin1, "--copies", "12"});
  EXPECT_TRUE(o.has("--presort"));
  EXPECT_EQ(o.value("--file"), latin1);
  EXPECT_EQ(o.number("--copies", 1, 99), 12);
  EXPECT_FALSE(o.has("--other"));
  EXPECT_EQ(o.value("--other"), "");
  // Only "--file" and "--copies" were given, so the count is 2; an option never seen adds nothing.
  EXPECT_EQ(o.countOf({"--file", "--copies", "--other"}), 2);
  EXPECT_TRUE(parse({}).empty());
  // A value may look like an option.
  EXPECT_EQ(parse({"--file", "--presort"}).value("--file"), "--presort");
}

// Unknown options or stray words ask for the usage text; a missing value or a repeated option
// gives only the message.
TEST(CommandOptions, WhatIsWrongIsSaid) {
  struct Case {
    CommandArgs args;
    std::string message;
    bool usage;
  };
  const std::vector<Case> cases = {
      {{"--colour", "red"}, "unknown option --colour", true},
      {{"file.dbf"}, "unknown option file.dbf", true},
      {{"--file"}, "--file needs a value", false},
      {{"--file", "a", "--file", "b"}, "--file is given twice", false},
      {{"--presort", "--presort"}, "--presort is given twice", false},
  };
  // Every case must throw; reaching ADD_FAILURE means the parser accepted the arguments.
  for (const Case& c : cases) {
    try {
      parse(c.args);
      ADD_FAILURE() << c.message;
    } catch (const CommandFailure& f) {
      EXPECT_EQ(f.message, c.message);
      EXPECT_EQ(f.showUsage, c.usage) << c.message;
    }
  }
}

TEST(CommandOptions, NumbersOutsideTheRangeOrNotWholeAreRefused) {
  // "0" and "100" fall outside 1 to 99; "5x", "1.5", the empty text, the leading space and the
  // 20-digit overflow are not whole numbers, and all give the same message naming the text.
  for (const char* text : {"0", "100", "5x", "", "1.5", "99999999999999999999", " 5"}) {
    try {
      parse({"--copies", text}).number("--copies", 1, 99);
      ADD_FAILURE() << text;
    } catch (const CommandFailure& f) {
      EXPECT_EQ(f.message, std::string("--copies needs a whole number from 1 to 99, not \"") + text + "\"");
    }
  }
  // "-0" is read as a whole number, 0, which lies inside 0 to 5.
  EXPECT_EQ(parse({"--copies", "-0"}).number("--copies", 0, 5), 0);
}

}  // namespace

namespace {

const platform::CommandHelp& sampleHelp() {
  // Static, so manualPage can be given a pointer to it; the second usage form has a continuation
  // line.
  static const platform::CommandHelp help{"labels",
                                          "Prints labels.",
                                          {{"--new DESCRIPTION"}, {"--file ADDRESSFILE --pdf OUT.pdf", "[--presort]"}},
                                          {{"--new", "DESCRIPTION", "Makes a layout."},
                                           {"--file", "ADDRESSFILE", "The address file."},
                                           {"--pdf", "OUT.pdf", "The PDF file."},
                                           {"--presort", "", "Sorts for bulk mail."}}};
  return help;
}

}  // namespace

TEST(CommandHelp, UsageAndHelpAreWrittenFromTheTable) {
  // The continuation line is indented by the width of "usage: quillvane labels ", 24 spaces, so
  // "[--presort]" sits under "--file".
  EXPECT_EQ(platform::usageText(sampleHelp()),
            "usage: quillvane labels --new DESCRIPTION\n"
            "       quillvane labels --file ADDRESSFILE --pdf OUT.pdf\n"
            "                        [--presort]\n");
  // Descriptions line up at the widest "--file ADDRESSFILE" (18 characters) plus two spaces, and a
  // "--help" line is always added.
  EXPECT_EQ(platform::helpText(sampleHelp()),
            platform::usageText(sampleHelp()) +
                "\nPrints labels.\n\noptions:\n"
                "  --new DESCRIPTION   Makes a layout.\n"
                "  --file ADDRESSFILE  The address file.\n"
                "  --pdf OUT.pdf       The PDF file.\n"
                "  --presort           Sorts for bulk mail.\n"
                "  --help              Prints this help.\n");
}

TEST(CommandHelp, TheParserTakesTheTablesOptionsOnly) {
  const CommandOptions o = platform::parseOptions({"--file", "a.dbf", "--presort"}, sampleHelp());
  EXPECT_EQ(o.value("--file"), "a.dbf");
  EXPECT_TRUE(o.has("--presort"));
  // "x" after a switch is an unknown option, not its value; "--copies" is refused because the
  // table lacks it.
  EXPECT_THROW(platform::parseOptions({"--presort", "x"}, sampleHelp()), CommandFailure);  // a switch takes no value
  EXPECT_THROW(platform::parseOptions({"--copies", "2"}, sampleHelp()), CommandFailure);
}

TEST(CommandHelp, HelpIsAskedForWhereAnOptionMayStand) {
  struct Case {
    CommandArgs args;
    bool asks;
  };
  // "--help" counts only where an option may stand: right after a value-taking option it is that
  // option's value, and "-h" is not recognised.
  const std::vector<Case> cases = {
      {{"--help"}, true},
      {{"--file", "a.dbf", "--help"}, true},
      {{"--presort", "--help", "--file"}, true},
      {{"--file", "--help"}, false},  // a file of that name
      {{"--new", "--help", "--presort"}, false},
      {{}, false},
      {{"-h"}, false},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    EXPECT_EQ(platform::asksForHelp(c.args, sampleHelp()), c.asks) << what;
  }
}

TEST(CommandHelp, TheManualPageKeepsRoffsSpecialCharactersLiteral) {
  // Roff escapes are checked: a leading dot gets "\&", a backslash becomes "\e", and hyphens in
  // option names become "\-".
  const std::string page =
      platform::manualPage("1.2", {"[FILE.DBF]"}, ".starts with a dot, has a \\ backslash",
                           {{"--help", "", "Prints the usage."}}, {&sampleHelp()});
  EXPECT_NE(page.find(".TH QUILLVANE 1 \"\" \"Quillvane 1.2\""), std::string::npos);
  EXPECT_NE(page.find("\\&.starts with a dot, has a \\e backslash"), std::string::npos) << page;
  EXPECT_NE(page.find(".SS labels\n"), std::string::npos);
  EXPECT_NE(page.find(".BI \"\\-\\-file \" \"ADDRESSFILE\""), std::string::npos) << page;
  EXPECT_NE(page.find(".B \\-\\-presort"), std::string::npos) << page;
}
