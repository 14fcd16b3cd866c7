// The manual and the help around it: every link and picture of the manual
// resolves, every window's page (and anchor) exists, the search finds the
// pages a user looks for, a window's "Help" button and F1 open its page, and
// the main window's toolbar and button row say what they do.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "app/help_hub.h"
#include "app/help_manual.h"
#include "app/help_windows.h"
#include "platform/help_links.h"
#include "platform/modal.h"

namespace {

// Throws instead of returning a null reference when no manual was built, so each test that reads
// the manual fails with a message rather than crashing; every helper and test below calls it
// afresh rather than keeping the pointer.
app::HelpManual& manual() {
  app::HelpManual* m = app::HelpManual::instance();
  if (!m) throw std::runtime_error("the manual is not built");
  return *m;
}

// The names a page offers as link targets: <a name="..."> and id="...".
QSet<QString> anchorsOf(const QString& html) {
  QSet<QString> names;
  // Built once for all calls; captured(1) is the quoted value, so `<a name="counter">` and `<h2
  // id="counter">` both add "counter", and a name given twice is kept once by the set.
  static const QRegularExpression anchor(QStringLiteral("(?:name|id)=\"([^\"]+)\""));
  for (auto it = anchor.globalMatch(html); it.hasNext();) names.insert(it.next().captured(1));
  return names;
}

// Whether `link`, seen from `page`, names a file of the manual (and an anchor of it).
QString brokenLink(const QUrl& page, const QString& link) {
  // A relative link is taken from the page's own folder, so "dialer.html#top" seen from a qthelp
  // page names the file beside it; any other scheme (http, mailto) is not checked here and counts
  // as resolving.
  const QUrl target = page.resolved(QUrl(link));
  if (target.scheme() != QLatin1String("qthelp")) return QString();  // the desktop opens it
  QUrl file = target;
  // The fragment is dropped before the lookup because the manual is asked for files, not anchors;
  // the anchor is checked on its own below.
  file.setFragment(QString());
  const QByteArray data = manual().data(file);
  // An empty answer counts as no file, so a page that exists but holds nothing is reported the
  // same way.
  if (data.isEmpty()) return link + QStringLiteral(": no such file");
  // The anchor must appear in the target file's text, not in the linking page.
  if (target.hasFragment() && !anchorsOf(QString::fromUtf8(data)).contains(target.fragment()))
    return link + QStringLiteral(": no anchor ") + target.fragment();
  return QString();
}

}  // namespace

// Each match is reported with the page's file name and the broken link, so one run lists every
// failure at once.
TEST(Manual, EveryLinkAndPictureResolves) {
  const QList<QUrl> files = manual().files();
  int pages = 0, pictures = 0;
  // Group 1 tells a picture (src) from a link (href); group 2 is the address handed to brokenLink.
  static const QRegularExpression link(QStringLiteral("(href|src)=\"([^\"]+)\""));
  for (const QUrl& url : files) {
    // Only pages are scanned; pictures are checked through the src attributes that point at them.
    if (!url.path().endsWith(QLatin1String(".html"))) continue;
    ++pages;
    const QString html = QString::fromUtf8(manual().data(url));
    EXPECT_FALSE(manual().titleOf(url).isEmpty()) << url.toString().toStdString();
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(1) == QLatin1String("src")) ++pictures;
      const QString broken = brokenLink(url, m.captured(2));
      EXPECT_TRUE(broken.isEmpty()) << url.fileName().toStdString() << ": " << broken.toStdString();
    }
  }
  // The floors keep the test from passing when files() returns almost nothing and the loop has
  // little to check.
  EXPECT_GT(pages, 40);
  EXPECT_GT(pictures, 5);
}

TEST(Manual, EveryWindowAndNumberedTopicHasItsPage) {
  // Topics are written relative to the manual's root, so index.html serves as the page they are
  // resolved from.
  const QUrl from = manual().urlOf(QStringLiteral("index.html"));
  for (const platform::HelpTopicRow& row : platform::helpTopicRows())
    EXPECT_TRUE(brokenLink(from, QString::fromLatin1(row.topic)).isEmpty()) << row.window << " -> " << row.topic;
  for (const QString& topic : platform::numberedHelpTopics())
    EXPECT_TRUE(brokenLink(from, topic).isEmpty()) << topic.toStdString();
  // A known number maps to a page and may carry an anchor; an unknown one such as 99999 falls back
  // to index.html.
  EXPECT_EQ(platform::helpTopicOfNumber(40006), QStringLiteral("design-elements.html#counter"));
  EXPECT_EQ(platform::helpTopicOfNumber(1031), QStringLiteral("dialer.html"));
  EXPECT_EQ(platform::helpTopicOfNumber(99999), QStringLiteral("index.html"));
}

TEST(Manual, SearchFindsThePagesAUserLooksFor) {
  const struct {
    const char* words;
    const char* page;
  } cases[] = {
      {"envelope", "envelopes.html"},
      {"duplicate", "duplicates.html"},
      {"Google", "importing.html"},
      {"sideways", "envelopes.html"},
      {"calibration", "printer-calibration.html"},
  };
  // A case passes when its page is anywhere among the hits, compared by file name only, so ranking
  // is not tested.
  for (const auto& c : cases) {
    QStringList found;
    for (const app::HelpHit& hit : manual().search(QString::fromLatin1(c.words))) found << hit.url.fileName();
    EXPECT_TRUE(found.contains(QString::fromLatin1(c.page)))
        << c.words << " found " << found.join(QStringLiteral(", ")).toStdString();
  }
}

TEST(Manual, TheWindowShowsAPageWithItsTitleAndSearches) {
  QString title;
  QStringList hits;
  // The handler stands in for the dialog's modal run, so title and hits are filled by the time
  // showHelp returns.
  platform::setModalHandler("app::THelpWindow", [&](QDialog& d) {
    auto& w = static_cast<app::THelpWindow&>(d);
    title = w.windowTitle();
    w.runSearch(QStringLiteral("Thunderbird"));
    for (int i = 0; i < w.SearchResults->count(); ++i) hits << w.SearchResults->item(i)->text();
    return int(QDialog::Accepted);
  });
  app::showHelp(nullptr, QStringLiteral("print-envelope.html"));
  platform::clearModalHandlers();
  EXPECT_EQ(title, QStringLiteral("Quillvane Help - Print Envelope"));
  EXPECT_TRUE(hits.contains(QStringLiteral("Importing addresses"))) << hits.join(", ").toStdString();
}

// A window whose own code did something else with its "Help" button: the
// button, and F1 anywhere in the window, open the window's page instead.
TEST(ContextHelp, HelpButtonAndF1OpenTheWindowsPage) {
  // Each context-help test installs the hub itself, so it holds when the test runs alone.
  app::HelpHub::install();
  QStringList opened;
  platform::setModalHandler("app::THelpWindow", [&](QDialog& d) {
    opened << d.windowTitle();
    return int(QDialog::Accepted);
  });
  const struct {
    const char* objectName;
    const char* title;
  } cases[] = {
      {"TCountZipCodes", "Quillvane Help - Count Zip Codes"},
      {"TQVDialer", "Quillvane Help - Dialing a phone number: Dial Phone Number"},
      {"TGetCounter", "Quillvane Help - Design element settings"},
      {"SomethingUnknown", "Quillvane Help"},
  };
  // Each dialog is told apart only by its object name; a name the help table lacks opens the bare
  // "Quillvane Help" title.
  for (const auto& c : cases) {
    opened.clear();
    QDialog window;
    window.setObjectName(QString::fromLatin1(c.objectName));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* help = new QPushButton(QStringLiteral("Help"), &window);
    layout->addWidget(edit);
    layout->addWidget(help);
    bool ownHandler = false;
    // Records whether the window's own click code still runs; the hub must take the click before
    // it.
    QObject::connect(help, &QPushButton::clicked, &window, [&ownHandler] { ownHandler = true; });
    window.show();
    QApplication::processEvents();
    help->click();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_FALSE(ownHandler) << c.objectName;
    // Two openings are expected: one from the button's click, one from F1 in the line edit.
    EXPECT_EQ(opened, QStringList({QString::fromLatin1(c.title), QString::fromLatin1(c.title)})) << c.objectName;
    EXPECT_FALSE(help->whatsThis().isEmpty());
  }
  platform::clearModalHandlers();
}

// F1 in a file chooser opens the page of the window that opened it, also
// while the name box's completion list is open (a window of its own).
TEST(ContextHelp, F1InAFileChooserOpensThePageOfTheWindowThatOpenedIt) {
  app::HelpHub::install();
  QStringList opened;
  platform::setModalHandler("app::THelpWindow", [&](QDialog& d) {
    opened << d.windowTitle();
    return int(QDialog::Accepted);
  });
  QDialog window;
  window.setObjectName(QStringLiteral("TCountZipCodes"));
  window.show();
  // The Qt-drawn dialog is forced so its widgets, among them "fileNameEdit", exist to be found and
  // sent keys.
  QFileDialog chooser(&window, QStringLiteral("Choose"));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.show();
  QApplication::processEvents();
  auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  QTest::keyClick(name, Qt::Key_F1);
  // The completion popup is a top-level window of its own, so F1 there must still be traced back
  // to the chooser's parent.
  QCompleter completer(QStringList{QStringLiteral("alpha.csv"), QStringLiteral("alps.csv")});
  completer.setWidget(name);
  completer.setCompletionPrefix(QStringLiteral("al"));
  completer.complete();
  QApplication::processEvents();
  ASSERT_TRUE(completer.popup()->isVisible());
  QTest::keyClick(completer.popup(), Qt::Key_F1);
  const QString page = QStringLiteral("Quillvane Help - Count Zip Codes");
  // One opening from the name box, one from the popup, both naming the page of the window that
  // opened the chooser.
  EXPECT_EQ(opened, QStringList({page, page}));
  platform::clearModalHandlers();
}

TEST(ContextHelp, EveryToolbarAndRowButtonOfTheMainWindowSaysWhatItDoes) {
  qvtest::TestHome home;
  app::TAddressMain window;
  window.FormActivate();
  window.show();
  QApplication::processEvents();
  QStringList buttons;
  QSet<QString> texts;
  // The list holds the nineteen toolbar and row buttons, ClearFilterButton included even when it
  // is hidden.
  const std::initializer_list<QAbstractButton*> row = {
      window.LabelsButton, window.LettersButton, window.EnvelopesButton, window.ReportsButton, window.BrowseButton,
      window.SearchButton, window.FilterButton, window.MouseHelpButton, window.FirstButton, window.PrevButton,
      window.NextButton, window.LastButton, window.SaveButton, window.CancelButton, window.AddButton,
      window.EditButton, window.DeleteButton, window.ExitButton, window.ClearFilterButton};
  for (QAbstractButton* b : row) {
    const QString text = b->whatsThis();
    EXPECT_FALSE(text.isEmpty()) << b->objectName().toStdString();
    // A note of its own, more than the hint the mouse shows.
    EXPECT_NE(text, b->toolTip()) << b->objectName().toStdString();
    // A custom policy means the button's right click is handled by the window's own code rather
    // than Qt's default menu.
    EXPECT_EQ(b->contextMenuPolicy(), Qt::CustomContextMenu) << b->objectName().toStdString();
    texts.insert(text);
    buttons << b->objectName();
  }
  // The set drops repeated notes, so the sizes match only when all nineteen texts differ.
  EXPECT_EQ(texts.size(), buttons.size());  // no two buttons share one note
}

// The Help menu's entries each open what they say.
TEST(ContextHelp, TheHelpMenuOpensContentsSearchAndUsingHelp) {
  qvtest::TestHome home;
  app::TAddressMain window;
  window.FormActivate();
  struct Seen {
    QString title, tab;
  };
  std::vector<Seen> seen;
  platform::setModalHandler("app::THelpWindow", [&](QDialog& d) {
    auto& help = static_cast<app::THelpWindow&>(d);
    // '&' is removed so an access key marker does not matter: "&Search" compares as "Search".
    seen.push_back({d.windowTitle(), help.Navigation->tabText(help.Navigation->currentIndex()).remove('&')});
    return int(QDialog::Accepted);
  });
  // at() throws when an entry is missing, so a renamed menu entry fails here rather than being
  // skipped.
  for (const char* entry : {"Contents", "Search for Help On", "How to Use Help"})
    window.actions.at(QString::fromLatin1(entry))->trigger();
  platform::clearModalHandlers();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].tab, "Contents");
  EXPECT_EQ(seen[1].tab, "Search");
  // The third entry is judged by its page title, since it opens a page and not a particular tab.
  EXPECT_EQ(seen[2].title, "Quillvane Help - Using the help");
}
