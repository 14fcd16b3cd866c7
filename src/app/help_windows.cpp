/*
 * Builds the program's small help windows: the About box, the first-start Getting Started steps
 * and the manual viewer. THelpWindow pairs a contents, index and search pane with a HelpBrowser
 * that reads qthelp URLs from HelpManual. Every route in it (tree, index, search hits, topic) ends
 * in showUrl. showHelp is what the help opener calls: it turns an open help window to its own
 * page, or else runs a new one modally. Without a manual, the viewer shows a note naming the
 * folder it searched.
 */
#include "help_windows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>

#include "help_manual.h"
#include "platform/help_links.h"
#include "platform/home.h"
#include "platform/modal.h"

namespace app {

namespace {

// Adds a right-aligned default Ok button that accepts the dialog; a caller may rewire its click.
QPushButton* okRow(QDialog* dialog, QVBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("Ok"), dialog);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  return ok;
}

QString version() {
  const QString v = QCoreApplication::applicationVersion();
  // Falls back to the build's version when the application sets none.
  return v.isEmpty() ? QStringLiteral(QUILLVANE_VERSION) : v;
}

// The pages that stood for the old one-page guide's parts.
QString pageOf(const QString& topic) {
  // Examples: "" and "foo" give index.html, "mouse" gives main-window.html#mouse, and
  // "labels.html" is kept. A name holding .html is returned unchanged, so applying this twice
  // changes nothing.
  if (topic.isEmpty()) return QStringLiteral("index.html");
  if (topic.contains(QLatin1String(".html"))) return topic;
  if (topic == QLatin1String("mouse")) return QStringLiteral("main-window.html#mouse");
  return QStringLiteral("index.html");
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAboutBox"));
  setWindowTitle(QStringLiteral("About Quillvane"));
  auto* layout = new QVBoxLayout(this);
  Text = new QLabel(this);
  Text->setObjectName(QStringLiteral("Text"));
  Text->setTextFormat(Qt::RichText);
  Text->setWordWrap(true);
  Text->setTextInteractionFlags(Qt::TextBrowserInteraction);
  Text->setOpenExternalLinks(false);
  // Escaped because the path goes into rich text.
  const QString home = QString::fromLocal8Bit(platform::homeFolder().c_str()).toHtmlEscaped();
  Text->setText(
      QStringLiteral("<h2>Quillvane</h2>"
                     "<p>Address lists, labels, envelopes, form letters and reports.</p>"
                     "<p>Version %1<br>Copyright &copy; 2026 the Quillvane developers.<br>"
                     "Quillvane is free software under the GNU General Public License, version 3 or later.</p>"
                     "<p><b>Libraries it uses</b><br>"
                     "Qt %2: GNU Lesser General Public License, version 3<br>"
                     "libzint (the Intelligent Mail barcode): BSD 3-clause licence<br>"
                     "Hunspell (the spell check): Mozilla Public License 1.1, GNU GPL 2 or LGPL 2.1<br>"
                     "The en_US dictionary (SCOWL word lists): a BSD-style licence</p>"
                     "<p><b>Your home folder</b> (addresses, layouts, settings):<br><tt>%3</tt></p>")
          .arg(version(), QString::fromLatin1(qVersion()), home));
  layout->addWidget(Text);
  okRow(this, layout);
}

TGettingStarted::TGettingStarted(data::Settings& settings, Steps steps, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("TGettingStarted"));
  setWindowTitle(QStringLiteral("Getting Started"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral("<b>Welcome to Quillvane.</b> Four first steps:"), this);
  layout->addWidget(intro);
  auto* grid = new QGridLayout;
  int row = 0;
  // Captures grid and row by reference and is called only within this constructor; each call fills
  // the next grid row with a number, a button and a text.
  auto step = [&](const char* name, const QString& number, const QString& caption, const QString& text,
                  const std::function<void()>& run) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Steps are not auto-default, so Enter goes to the default Ok button.
    b->setAutoDefault(false);
    auto* label = new QLabel(text, this);
    // An empty number leaves the cell blank, so Add and Letters read as part of the numbered step
    // above them.
    grid->addWidget(new QLabel(number, this), row, 0, Qt::AlignTop);
    grid->addWidget(b, row, 1, Qt::AlignTop);
    grid->addWidget(label, row, 2);
    ++row;
    connect(b, &QPushButton::clicked, this, [this, run] {
      // The step's window opens over the main window, once this one is out of the way.
      accept();
      // run may be empty; the dialog is accepted before it either way.
      if (run) run();
    });
    return b;
  };
  ImportButton = step("ImportButton", QStringLiteral("1."), QStringLiteral("&Import Addresses..."),
                      QStringLiteral("Bring in the addresses you have: a CSV file from Google Contacts,<br>"
                                     "Outlook or Thunderbird, a vCard file, or a text file."),
                      steps.importAddresses);
  AddButton = step("AddButton", QString(), QStringLiteral("&Add an Address"),
                   QStringLiteral("Or type addresses in yourself, one at a time."), steps.addAddress);
  LabelsButton = step("LabelsButton", QStringLiteral("2."), QStringLiteral("Print &Labels..."),
                      QStringLiteral("Make a label layout (Avery 5160 to start with), look at the<br>"
                                     "preview and print."),
                      steps.printLabels);
  EnvelopesButton = step("EnvelopesButton", QStringLiteral("3."), QStringLiteral("&Envelopes..."),
                         QStringLiteral("Print envelopes with your return address and, if you wish, a postal barcode."),
                         steps.envelopes);
  LettersButton = step("LettersButton", QString(), QStringLiteral("Le&tters..."),
                       QStringLiteral("Write one letter and print it for every address, with their<br>names in it."),
                       steps.letters);
  HelpButton = step("HelpButton", QStringLiteral("4."), QStringLiteral("Where &Help Is"),
                    QStringLiteral("F1 (or the Help button) opens the page about the window you are in.<br>"
                                   "Right-click a button and choose \"What's this?\" for a short note<br>"
                                   "(or press Shift+F1, then click any control, greyed ones too)."),
                    steps.help);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  DontShow = new QCheckBox(QStringLiteral("Do not show this screen at start up"), this);
  DontShow->setObjectName(QStringLiteral("DontShow"));
  // The box shows the stored switch, and is unchecked when nothing is stored.
  DontShow->setChecked(settings_.readBool("Misc", "GettingStarted", false));
  layout->addWidget(DontShow);
  QPushButton* ok = okRow(this, layout);
  // The click that okRow wired to accept is replaced by one to OkButtonClick, which accepts too.
  disconnect(ok, nullptr, this, nullptr);
  connect(ok, &QPushButton::clicked, this, &TGettingStarted::OkButtonClick);
  // The switch is kept however the window closes: by "Ok", by a step, or by Escape.
  connect(this, &QDialog::finished, this,
          [this] { settings_.writeBool("Misc", "GettingStarted", DontShow->isChecked()); });
}

void TGettingStarted::OkButtonClick() { accept(); }

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("Text"));
  // The browser does not follow links itself. The handler below resolves each link against the
  // current page, keeps qthelp links inside the window and hands any other scheme to the desktop.
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl url = source().resolved(link);
    if (url.scheme() == QLatin1String("qthelp")) setSource(url);
    else QDesktopServices::openUrl(url);
  });
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  if (name.scheme() == QLatin1String("qthelp")) {
    if (HelpManual* manual = HelpManual::instance()) {
      QUrl file = name;
      file.setFragment(QString());
      const QByteArray bytes = manual->data(file);
      // Non-image resources go back as raw bytes; with no manual, a qthelp request gets an empty
      // array.
      if (type != QTextDocument::ImageResource) return bytes;
      // A picture of a window wider than the reading pane is shown smaller,
      // so that it can be seen whole without scrolling sideways.
      QImage picture = QImage::fromData(bytes);
      // Example: a viewport 584 wide gives room 560, and an 800-pixel picture is scaled to 560.
      // When room is 100 or less, as for a pane not yet laid out, pictures keep their size.
      const int room = viewport()->width() - 24;
      if (!picture.isNull() && room > 100 && picture.width() > room)
        picture = picture.scaledToWidth(room, Qt::SmoothTransformation);
      return picture;
    }
    return QByteArray();
  }
  return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::showEvent(QShowEvent* event) {
  QTextBrowser::showEvent(event);
  // The first show reloads any page set earlier, so its pictures are scaled to the pane's real
  // width.
  if (!shown_ && !source().isEmpty()) reload();
  shown_ = true;
}

THelpWindow::THelpWindow(QWidget* parent, const QString& topic) : QDialog(parent) {
  setObjectName(QStringLiteral("THelpWindow"));
  setWindowTitle(QStringLiteral("Quillvane Help"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  HelpManual* manual = HelpManual::instance();
  auto* layout = new QVBoxLayout(this);
  auto* split = new QSplitter(this);
  Navigation = new QTabWidget(split);
  Navigation->setObjectName(QStringLiteral("Navigation"));

  Contents = new QTreeView(Navigation);
  Contents->setObjectName(QStringLiteral("Contents"));
  Contents->setHeaderHidden(true);
  Navigation->addTab(Contents, QStringLiteral("&Contents"));

  auto* indexPage = new QWidget(Navigation);
  auto* indexLayout = new QVBoxLayout(indexPage);
  IndexEdit = new QLineEdit(indexPage);
  IndexEdit->setObjectName(QStringLiteral("IndexEdit"));
  IndexEdit->setPlaceholderText(QStringLiteral("Look for a word"));
  Index = new QListView(indexPage);
  Index->setObjectName(QStringLiteral("Index"));
  indexLayout->addWidget(IndexEdit);
  indexLayout->addWidget(Index, 1);
  Navigation->addTab(indexPage, QStringLiteral("&Index"));

  auto* searchPage = new QWidget(Navigation);
  auto* searchLayout = new QVBoxLayout(searchPage);
  auto* searchRow = new QHBoxLayout;
  SearchEdit = new QLineEdit(searchPage);
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  SearchEdit->setPlaceholderText(QStringLiteral("Words to find"));
  SearchButton = new QPushButton(QStringLiteral("&Find"), searchPage);
  SearchButton->setObjectName(QStringLiteral("SearchButton"));
  searchRow->addWidget(SearchEdit, 1);
  searchRow->addWidget(SearchButton);
  SearchResults = new QListWidget(searchPage);
  SearchResults->setObjectName(QStringLiteral("SearchResults"));
  searchLayout->addLayout(searchRow);
  searchLayout->addWidget(SearchResults, 1);
  Navigation->addTab(searchPage, QStringLiteral("&Search"));

  Text = new HelpBrowser(split);
  split->addWidget(Navigation);
  split->addWidget(Text);
  split->setStretchFactor(1, 1);
  // The navigation pane starts at 220 pixels and the page at 560; only the page grows with the
  // window.
  split->setSizes({220, 560});
  layout->addWidget(split, 1);

  auto* row = new QHBoxLayout;
  BackButton = new QPushButton(QStringLiteral("&Back"), this);
  BackButton->setObjectName(QStringLiteral("BackButton"));
  BackButton->setEnabled(false);
  BackButton->setAutoDefault(false);
  // Neither Back nor Ok is auto-default, so Enter in the search or index field runs that field's
  // own action.
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setAutoDefault(false);
  row->addWidget(BackButton);
  row->addStretch();
  row->addWidget(OkButton);
  layout->addLayout(row);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(BackButton, &QPushButton::clicked, Text, &QTextBrowser::backward);
  // Back is enabled only while the browser has history to go back to.
  connect(Text, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
  connect(Text, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    HelpManual* m = HelpManual::instance();
    const QString title = m ? m->titleOf(url) : QString();
    const QString own = QStringLiteral("Quillvane Help");
    // Example: a page titled Labels gives "Quillvane Help - Labels"; an empty title, or one equal
    // to the window's own, keeps just "Quillvane Help".
    setWindowTitle(title.isEmpty() || title == own ? own : own + QStringLiteral(" - ") + title);
  });
  connect(SearchButton, &QPushButton::clicked, this, [this] { runSearch(SearchEdit->text()); });
  connect(SearchEdit, &QLineEdit::returnPressed, this, [this] { runSearch(SearchEdit->text()); });
  // The "Nothing found" row has no URL stored, so showUrl ignores it.
  connect(SearchResults, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { showUrl(item->data(Qt::UserRole).toUrl()); });
  connect(SearchResults, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { showUrl(item->data(Qt::UserRole).toUrl()); });

  if (manual) {
    QHelpEngine* engine = manual->engine();
    Contents->setModel(engine->contentModel());
    // The content model may fill after it is set, so the tree expands again once its contents are
    // created.
    connect(engine->contentModel(), &QHelpContentModel::contentsCreated, Contents, &QTreeView::expandAll);
    Contents->expandAll();
    connect(Contents, &QTreeView::activated, this, [this, engine](const QModelIndex& index) {
      if (QHelpContentItem* item = engine->contentModel()->contentItemAt(index)) showUrl(item->url());
    });
    connect(Contents, &QTreeView::clicked, this, [this, engine](const QModelIndex& index) {
      if (QHelpContentItem* item = engine->contentModel()->contentItemAt(index)) showUrl(item->url());
    });
    Index->setModel(engine->indexModel());
    connect(IndexEdit, &QLineEdit::textChanged, this, [this, engine](const QString& text) {
      // filter narrows the index to the typed text and returns the best matching entry; an invalid
      // result leaves the selection where it is.
      const QModelIndex at = engine->indexModel()->filter(text);
      if (at.isValid()) Index->setCurrentIndex(at);
    });
    connect(IndexEdit, &QLineEdit::returnPressed, this, [this] {
      if (Index->currentIndex().isValid()) showKeyword(Index->currentIndex().data().toString());
    });
    connect(Index, &QListView::activated, this, [this](const QModelIndex& i) { showKeyword(i.data().toString()); });
    connect(Index, &QListView::clicked, this, [this](const QModelIndex& i) { showKeyword(i.data().toString()); });
  } else {
    // %1 is the folder helpCollectionFolder chose, escaped for rich text.
    Text->setHtml(QStringLiteral("<h2>The manual is not installed</h2><p>Quillvane could not find its manual "
                                 "(quillvane.qhc and quillvane.qch) in %1.</p>")
                      .arg(helpCollectionFolder().toHtmlEscaped()));
  }
  resize(860, 620);
  // With no manual, showTopic does nothing and the note above stays.
  showTopic(topic);
}

void THelpWindow::showTopic(const QString& topic) {
  if (HelpManual* manual = HelpManual::instance()) showUrl(manual->urlOf(pageOf(topic)));
}

void THelpWindow::showUrl(const QUrl& url) {
  // Invalid URLs, such as those from rows with no stored data, change nothing.
  if (url.isValid()) Text->setSource(url);
}

void THelpWindow::showKeyword(const QString& keyword) {
  HelpManual* manual = HelpManual::instance();
  if (!manual) return;
  // Only the first document listed for the keyword is shown.
  const QList<QHelpLink> links = manual->engine()->documentsForKeyword(keyword);
  if (!links.isEmpty()) showUrl(links.first().url);
}

void THelpWindow::runSearch(const QString& words) {
  // Old hits are cleared even when the query is blank or no manual exists.
  SearchResults->clear();
  HelpManual* manual = HelpManual::instance();
  if (!manual || words.trimmed().isEmpty()) return;
  // The search blocks in nested event loops for up to thirty seconds each, once for indexing and
  // once for searching, so the wait cursor covers it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QList<HelpHit> hits = manual->search(words);
  QApplication::restoreOverrideCursor();
  for (const HelpHit& hit : hits) {
    auto* item = new QListWidgetItem(hit.title, SearchResults);
    item->setData(Qt::UserRole, hit.url);
  }
  if (hits.isEmpty()) new QListWidgetItem(QStringLiteral("Nothing found"), SearchResults);
}

void showHelp(QWidget* parent, const QString& topic, bool searchFirst) {
  // F1 or "Help" inside the help window turns its own page.
  for (QWidget* w = parent; w; w = w->parentWidget())
    if (auto* open = qobject_cast<THelpWindow*>(w)) {
      open->showTopic(QStringLiteral("using-help.html"));
      return;
    }
  // The window lives on the stack for the length of the modal run; pageOf maps the old topic
  // names.
  THelpWindow window(parent, pageOf(topic));
  if (searchFirst) {
    // Selects the Search tab by finding the tab page that holds SearchEdit.
    window.Navigation->setCurrentIndex(window.Navigation->indexOf(window.SearchEdit->parentWidget()));
    window.SearchEdit->setFocus();
  }
  platform::runModal(window);
}

}  // namespace app
