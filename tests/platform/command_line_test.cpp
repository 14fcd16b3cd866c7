// The option parser every headless command uses.
#include <gtest/gtest.h>

#include "platform/command_line.h"

namespace {

using platform::CommandArgs;
using platform::CommandFailure;
using platform::CommandOptions;

CommandOptions parse(const CommandArgs& args) {
  return CommandOptions(args, {"--file", "--copies"}, {"--presort"});
}

TEST(CommandOptions, ValuesAndSwitchesAsGiven) {
  // A file name that is not valid UTF-8 stays the bytes it was.
  const std::string latin1 = "M\xfcller.dbf";
  const CommandOptions o = parse({"--presort", "--file", latin1, "--copies", "12"});
  EXPECT_TRUE(o.has("--presort"));
  EXPECT_EQ(o.value("--file"), latin1);
  EXPECT_EQ(o.number("--copies", 1, 99), 12);
  EXPECT_FALSE(o.has("--other"));
  EXPECT_EQ(o.value("--other"), "");
  EXPECT_EQ(o.countOf({"--file", "--copies", "--other"}), 2);
  EXPECT_TRUE(parse({}).empty());
  // A value may look like an option.
  EXPECT_EQ(parse({"--file", "--presort"}).value("--file"), "--presort");
}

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
  for (const char* text : {"0", "100", "5x", "", "1.5", "99999999999999999999", " 5"}) {
    try {
      parse({"--copies", text}).number("--copies", 1, 99);
      ADD_FAILURE() << text;
    } catch (const CommandFailure& f) {
      EXPECT_EQ(f.message, std::string("--copies needs a whole number from 1 to 99, not \"") + text + "\"");
    }
  }
  EXPECT_EQ(parse({"--copies", "-0"}).number("--copies", 0, 5), 0);
}

}  // namespace
