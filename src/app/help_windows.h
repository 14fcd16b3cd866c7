// Help and onboarding: the help window that reads the manual (contents,
// index, full-text search), the getting-started window with its four first
// steps (and its "Do not show this screen at start up" switch), and the about
// box.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>
#include <functional>

#include "data/settings.h"

namespace app {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  QLabel* Text;
};

// The four first steps; each button runs its callback (the main window opens
// the import, the labels, envelopes and letters, and the help).
class TGettingStarted : public QDialog {
  Q_OBJECT
 public:
  struct Steps {
    std::function<void()> importAddresses, addAddress, printLabels, envelopes, letters, help;
  };
  TGettingStarted(data::Settings& settings, Steps steps, QWidget* parent = nullptr);
  QPushButton *ImportButton, *AddButton, *LabelsButton, *EnvelopesButton, *LettersButton, *HelpButton;
  QCheckBox* DontShow;

 public slots:
  void OkButtonClick();

 private:
  data::Settings& settings_;
};

// Reads the manual's pages in a text browser that fetches them from the help
// collection; other links open in the desktop's own program.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  // The page is read again once the pane has its size, so that its
  // pictures are fitted to it.
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;
};

// The manual at `topic` (a page such as "print-labels.html", optionally with
// "#anchor"); the title names the page shown.
class THelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr, const QString& topic = QString());
  void showTopic(const QString& topic);
  // Runs the full-text search of the Search page and lists its hits.
  void runSearch(const QString& words);

  QTabWidget* Navigation;
  QTreeView* Contents;
  QLineEdit* IndexEdit;
  QListView* Index;
  QLineEdit* SearchEdit;
  QPushButton* SearchButton;
  QListWidget* SearchResults;
  HelpBrowser* Text;
  QPushButton *BackButton, *OkButton;

 private:
  void showUrl(const QUrl& url);
  void showKeyword(const QString& keyword);
};

// Shows the help window modally at `topic` over `parent`; with
// `searchFirst`, its Search page has the keyboard.
void showHelp(QWidget* parent, const QString& topic, bool searchFirst = false);

}  // namespace app
