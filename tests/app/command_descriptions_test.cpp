// The commands that add a row named on the command line (`labels --new`,
// `envelopes --new`, `letters --import-rtf --description`): the description,
// UTF-8 as typed, is stored in the table's code page so that the window shows
// what was typed; it is cut at whole characters; letters the code page lacks
// are refused, nothing stored.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "../labels/label_home.h"
#include "data/system_files.h"
#include "envelopes/envelopes_command.h"
#include "labels/labels_command.h"
#include "letters/letters_command.h"
#include "platform/ansi_text.h"

namespace {

struct NamingCommand {
  const char* name;
  // Runs the command adding a row called `description`: exit code, message.
  std::function<std::pair<int, std::string>(const std::string& description, const std::string& scratch)> add;
  bool (*open)(data::DataSet&);
  int width;  // characters of the description kept
};

void PrintTo(const NamingCommand& c, std::ostream* os) { *os << c.name; }

template <typename Outcome>
std::pair<int, std::string> result(const Outcome& o) {
  return {o.exitCode, o.output + o.error};
}

const NamingCommand kCommands[] = {
    {"labels --new",
     [](const std::string& d, const std::string&) { return result(labels::labelsCommand({"--new", d})); },
     &data::openLabelTable, 50},
    {"envelopes --new",
     [](const std::string& d, const std::string&) { return result(envelopes::envelopesCommand({"--new", d})); },
     &data::openEnvelopeTable, 50},
    {"letters --import-rtf",
     [](const std::string& d, const std::string& scratch) {
       const std::string rtf = scratch + "/letter.rtf";
       QFile f(QString::fromStdString(rtf));
       if (f.open(QIODevice::WriteOnly)) f.write("{\\rtf1\\ansi Dear [First],\\par}");
       f.close();
       return result(letters::lettersCommand({"--import-rtf", rtf, "--description", d}));
     },
     &data::openLetterTable, 50},
};

class CommandDescriptions : public ::testing::TestWithParam<NamingCommand> {
 protected:
  std::pair<int, std::string> add(const std::string& description) {
    return GetParam().add(description, home.dir.path().string());
  }
  // Every DESCRIPT as the window lists it, the table's bytes decoded: as UTF-8, "|" between.
  std::string shown() {
    xbase::Environment env;
    data::DataSet t(env);
    EXPECT_TRUE(GetParam().open(t));
    QStringList out;
    for (bool more = t.first(); more; more = t.next()) {
      QString d = platform::fromFileText(t.text("DESCRIPT"));
      while (d.endsWith(' ')) d.chop(1);
      out << d;
    }
    return out.join('|').toStdString();
  }
  labeltest::LabelHome home;
};

}  // namespace

TEST_P(CommandDescriptions, StoredInTheTablesCodePageCountedInCharacters) {
  const QString typed = QString::fromUtf8("\u00C9tiquettes \u2013 M\u00FCller \u20AC");
  auto made = add(typed.toStdString());
  ASSERT_EQ(made.first, 0) << made.second;
  EXPECT_NE(made.second.find("\"" + typed.toStdString() + "\""), std::string::npos)
      << "messages print the description as typed: " << made.second;
  EXPECT_EQ(shown(), typed.toStdString());

  // Given again, it names the row that is there.
  made = add(typed.toStdString());
  EXPECT_EQ(made.first, 2);
  EXPECT_NE(made.second.find("already exists"), std::string::npos) << made.second;

  // Accented letters count as one character each (not as their UTF-8
  // bytes): a description as long as the field is kept whole; one longer is
  // refused rather than cut, since a cut one could not name its row again.
  const QString full = QString(GetParam().width, QChar(0x00E9));
  made = add(full.toStdString());
  ASSERT_EQ(made.first, 0) << made.second;
  EXPECT_EQ(shown(), (typed + '|' + full).toStdString());
  made = add(QString(GetParam().width + 10, QChar(0x00E8)).toStdString());
  EXPECT_EQ(made.first, 2);
  EXPECT_NE(made.second.find("is longer than the " + std::to_string(GetParam().width) + " characters"), std::string::npos)
      << made.second;
  EXPECT_EQ(shown(), (typed + '|' + full).toStdString()) << "nothing stored";
}

TEST_P(CommandDescriptions, LettersTheCodePageLacksAreRefused) {
  const std::string before = shown();
  const auto made = add(QString::fromUtf8("\u0141\u00F3d\u017A \u0141ist").toStdString());
  EXPECT_EQ(made.first, 2);
  EXPECT_NE(made.second.find("cannot hold: \"\u0141\", \"\u017A\""), std::string::npos) << made.second;
  EXPECT_EQ(shown(), before) << "nothing stored";

  const auto notUtf8 = add("M\xFCller");
  EXPECT_EQ(notUtf8.first, 2);
  EXPECT_NE(notUtf8.second.find("not UTF-8"), std::string::npos) << notUtf8.second;
  EXPECT_EQ(shown(), before);

  // A description is one line of text: no tab or other control character.
  for (const std::string control : {std::string("Tab\there"), std::string("nul\x01ctl")}) {
    const auto refused = add(control);
    EXPECT_EQ(refused.first, 2) << control;
    EXPECT_NE(refused.second.find("a control character"), std::string::npos) << refused.second;
    EXPECT_EQ(shown(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandDescriptions, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<NamingCommand>& p) {
                           std::string n = p.param.name;
                           std::string out;
                           for (char c : n)
                             if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                           return out;
                         });
