// Which page of the manual belongs to which window, and the short
// "What's this?" texts of the windows' controls. The tables live here, below
// every subsystem, so that a window gets its help by being what it is: the
// program registers the opener that shows the manual and claims every "Help"
// button and F1 centrally; a window that wants to ask by itself calls
// openHelp(this). Without an opener (tests, commands) asking does nothing.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace platform {

// Shows the manual at `topic` (a page such as "print-labels.html", with an
// optional "#anchor"), over `from`.
using HelpOpener = std::function<void(QWidget* from, const QString& topic)>;
void setHelpOpener(HelpOpener opener);

// The page of `window`: looked up by its object name, then by its class and
// the classes it derives from, then the same for the windows it stands on
// (a file chooser's, the window that opened it; a completion list's, the
// window of the box it completes); "index.html" when none has one.
QString helpTopicOf(const QWidget* window);
// The page a numbered help topic of a design form stands for; "index.html"
// for a number the manual does not know.
QString helpTopicOfNumber(int number);
// Opens `topic`, or the page of the window `from` stands in when empty.
void openHelp(QWidget* from, const QString& topic = QString());

// The "What's this?" text of the control named `control` in `window`, or of
// a button by its caption (the same text in every window); empty when the
// tables have none.
QString whatsThisText(const QWidget* window, const QString& control, const QString& caption = QString());
// Gives every control of `window` its "What's this?" text (the tables', else
// the control's tool tip, else one made from its caption or label), without
// replacing a text the window set itself unless the tables have a better one.
void applyWhatsThis(QWidget* window);

struct HelpTopicRow {
  const char* window;  // object or class name
  const char* topic;   // page, optionally with "#anchor"
};
// Every window the tables know, for the test that resolves each page.
const std::vector<HelpTopicRow>& helpTopicRows();
std::vector<QString> numberedHelpTopics();

}  // namespace platform
