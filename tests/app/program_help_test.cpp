// What the program says about itself without a window: the start it
// chooses for its arguments, and the usage, help and manual page written
// from the commands' own tables.
#include <gtest/gtest.h>

#include <set>

#include "app/headless.h"
#include "app/qt_messages.h"
#include "envelopes/envelopes_command.h"
#include "labels/labels_command.h"
#include "letters/letters_command.h"
#include "maintenance/check_command.h"
#include "platform/command_help.h"
#include "reports/report_command.h"
#include "tools/headless_commands.h"

namespace {

using Kind = app::StartChoice::Kind;

// The help table of every headless command, built once on first call and handed out by reference;
// the tests compare it with the program's own command list only as sets, so its order does not
// matter.
const std::vector<const platform::CommandHelp*>& helps() {
  static const std::vector<const platform::CommandHelp*> all = {
      &labels::labelsCommandHelp(),     &envelopes::envelopesCommandHelp(), &letters::lettersCommandHelp(),
      &reports::reportCommandHelp(),    &tools::importCommandHelp(),        &tools::exportCommandHelp(),
      &maintenance::checkCommandHelp()};
  return all;
}

// Substring test; an empty part is found in any text, so the start cases check an empty
// expectation by equality instead.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ProgramStart, EachArgumentListStartsWhatItShould) {
  struct Case {
    platform::CommandArgs args;
    Kind kind;
    int exitCode;
    std::string out;  // a part of standard output ("" for none)
    std::string err;  // a part of standard error ("" for none)
    // The file the window is to open, kept exactly as given, blanks and all; empty when no file
    // was named.
    std::string file;
  };
  // Kind, exit code and streams per argument list: "--version" alone prints name and version with
  // exit 0, but beside "--help" it is reported as an unknown option with exit 2; two files, an
  // unknown word or an unknown option also end with exit 2 on standard error.
  const std::vector<Case> cases = {
      {{}, Kind::Window, 0, "", "", ""},
      {{"--help"}, Kind::Done, 0, "usage: quillvane [FILE.DBF]", "", ""},
      {{"-h"}, Kind::Done, 0, "usage: quillvane [FILE.DBF]", "", ""},
      {{"--version"}, Kind::Done, 0, "quillvane " + app::programVersion() + "\n", "", ""},
      {{"labels", "--help"}, Kind::Command, 0, "", "", ""},
      {{"report"}, Kind::Command, 0, "", "", ""},
      {{"club.DBF"}, Kind::Window, 0, "", "", "club.DBF"},
      {{"/data/club list.dbf"}, Kind::Window, 0, "", "", "/data/club list.dbf"},
      {{"notes.txt"}, Kind::Window, 0, "", "", "notes.txt"},  // File > Open's own check says what is wrong
      {{"lables"}, Kind::Done, 2, "", "quillvane: unknown command lables\nusage: quillvane", ""},
      {{"lables", "--new", "x"}, Kind::Done, 2, "", "unknown command lables", ""},
      {{"--verbose"}, Kind::Done, 2, "", "quillvane: unknown option --verbose\nusage:", ""},
      {{"--version", "--help"}, Kind::Done, 2, "", "unknown option --version", ""},
      {{"a.DBF", "b.DBF"}, Kind::Done, 2, "", "quillvane: one file at a time\n", ""},
  };
  for (const Case& c : cases) {
    std::string what;
    // The arguments joined with a trailing blank, used only to name the failing case; it is empty
    // for the no-argument case.
    for (const std::string& a : c.args) what += a + " ";
    const app::StartChoice choice = app::chooseStart(c.args);
    EXPECT_EQ(choice.kind, c.kind) << what;
    EXPECT_EQ(choice.exitCode, c.exitCode) << what;
    EXPECT_EQ(choice.file, c.file) << what;
    // An empty expectation demands an empty stream, since contains() with "" would pass any
    // output.
    if (c.out.empty()) EXPECT_EQ(choice.out, "") << what;
    else EXPECT_TRUE(contains(choice.out, c.out)) << what << choice.out;
    if (c.err.empty()) EXPECT_EQ(choice.err, "") << what;
    else EXPECT_TRUE(contains(choice.err, c.err)) << what << choice.err;
  }
}

TEST(ProgramHelp, TheUsageAndTheManualPageNameEveryCommandAndOption) {
  const std::vector<std::string> names = app::commandNames();
  // ASSERT rather than EXPECT: with differing counts the per-command checks below would report
  // misleading failures.
  ASSERT_EQ(names.size(), helps().size());
  const std::string usage = app::programUsage();
  const std::string page = app::manualPage();
  // The roff title line: upper-case name, section 1, an empty date field and the version in the
  // footer.
  EXPECT_TRUE(contains(page, ".TH QUILLVANE 1 \"\" \"Quillvane " + app::programVersion() + "\""));
  std::set<std::string> seen;
  for (const platform::CommandHelp* help : helps()) {
    SCOPED_TRACE(help->name);
    EXPECT_TRUE(app::isHeadlessCommand(help->name));
    seen.insert(help->name);
    // In the usage each command starts its own line, indented by two blanks and followed by a
    // blank.
    EXPECT_TRUE(contains(usage, "\n  " + help->name + " ")) << usage;
    EXPECT_TRUE(contains(page, ".SS " + help->name + "\n")) << "a section of its own";
    for (const platform::CommandOption& o : help->options) {
      // roff writes a hyphen of a command line as "\-".
      std::string roffName;
      // For example "--new" becomes "\-\-new" before it is looked for in the page.
      for (char ch : o.name) roffName += ch == '-' ? std::string("\\-") : std::string(1, ch);
      EXPECT_TRUE(contains(page, roffName)) << o.name;
      // The short usage needs the option name anywhere; the longer help text below needs it
      // indented by two blanks.
      EXPECT_TRUE(contains(platform::usageText(*help), o.name)) << o.name << " is in a form of the usage";
      EXPECT_TRUE(contains(platform::helpText(*help), "  " + o.name)) << o.name;
      EXPECT_FALSE(o.text.empty()) << o.name;
    }
  }
  // The names seen in the help table must be exactly the program's command names, none missing and
  // none extra.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), seen) << "every command of the table has its help";
}

TEST(ProgramHelp, QtNotesThatSayNothingToAUserAreNotShown) {
  struct Case {
    std::string text;
    bool quiet;
  };
  const std::vector<Case> cases = {
      {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
      {"QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700", true},
      {"could not connect to display :99", true},
      {"QPainter::begin: Paint device returned engine == 0, type: 3", false},
      {"qt.qpa.fonts: Populating font family aliases took 120 ms", false},
  };
  // Runtime-directory and display notes are hidden; painter and font timing notes still reach the
  // user.
  for (const Case& c : cases) EXPECT_EQ(app::isQuietQtMessage(c.text), c.quiet) << c.text;
}

}  // namespace
