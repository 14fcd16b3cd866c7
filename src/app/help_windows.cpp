#include "help_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/modal.h"

namespace app {

namespace {

const char* kGuide = R"(<h2>Quillvane</h2>
<p>Quillvane keeps mailing lists. Each list is an <b>address file</b>; the main window shows one
address at a time.</p>
<h3><a name="records"></a>Records</h3>
<ul>
<li><b>Add</b> starts a new address; type it in and press <b>Save</b> (or Ctrl+Enter). <b>Cancel</b> (or Escape) forgets the changes.</li>
<li><b>Edit</b> (or a double-click on a field) changes the address shown; Page Down asks to save.</li>
<li>The arrow buttons, Page Up and Page Down move through the list; Ctrl+Page Up and Ctrl+Page Down go to the first and last address.</li>
<li><b>Delete</b> removes an address from every view; <i>Rebuild Indexes for this file</i> removes deleted addresses for good.</li>
<li>Typing replaces the character at the caret; press Insert to insert instead.</li>
</ul>
<h3><a name="finding"></a>Finding addresses</h3>
<ul>
<li><b>Sort</b> chooses the order of the list.</li>
<li><b>Filter</b> shows only the addresses that match what you type under each field:
a value matches every entry that starts with it; <tt>$C</tt> finds a C anywhere;
<tt>&gt;=M</tt> compares; <tt>A;B</tt> means A or B; <tt>A+B</tt> both; <tt>A^B</tt> A but not B.
Filters can be saved to .FLT files and restored.</li>
<li><b>Tagged</b> marks an address; <i>Tag All Filter Matches</i> tags every match and <i>Clear Tags</i> untags them all.</li>
</ul>
<h3><a name="search"></a>Search and browse</h3>
<ul>
<li><b>Search</b> finds the first address whose entry in the chosen order starts with what you type.</li>
<li><b>Browse</b> shows the list as a table; drag a column title to move the column, double-click a row to tag it.</li>
<li><b>Date</b> sets the address's date from a calendar; <b>No Date</b> empties it.</li>
<li><i>Copy To Clipboard</i> (Record menu) copies the address as text lines.</li>
</ul>
<h3><a name="files"></a>Files</h3>
<p><i>New Address Database</i> creates a list (its field widths can be chosen);
<i>Open Address DataBase</i> opens another; the last four lists opened are at the end of the File menu.
When the index of a list is missing or damaged, Quillvane offers to rebuild it.</p>
<h3><a name="mouse"></a>Using the mouse</h3>
<ul>
<li>Click a toolbar picture to print labels, letters, envelopes or reports, browse, search or set a filter.</li>
<li>The arrow buttons at the bottom go to the first, previous, next and last address.</li>
<li>Double-click a field to change the address; click <b>Tagged</b> to tag or untag it.</li>
<li>Click <b>Address Information</b> or <b>Memo</b> at the bottom of the record to change pages.</li>
<li>Right-click a button and choose <i>What's this?</i> to learn what it does.</li>
</ul>
)";

QPushButton* okRow(QDialog* dialog, QVBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("Ok"), dialog);
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  return ok;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAboutBox"));
  setWindowTitle(QStringLiteral("About Quillvane"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("<h2>Quillvane</h2><p>Address lists, labels, envelopes, letters and reports.</p>"
                                         "<p>Version " QUILLVANE_VERSION "</p>"),
                          this);
  layout->addWidget(text);
  okRow(this, layout);
}

TGettingStarted::TGettingStarted(data::Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("TGettingStarted"));
  setWindowTitle(QStringLiteral("Getting Started"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QTextBrowser(this);
  text->setHtml(QString::fromUtf8(kGuide));
  layout->addWidget(text, 1);
  DontShow = new QCheckBox(QStringLiteral("Do not show this screen at start up"), this);
  DontShow->setChecked(settings_.readBool("Misc", "GettingStarted", false));
  layout->addWidget(DontShow);
  QPushButton* ok = okRow(this, layout);
  disconnect(ok, nullptr, this, nullptr);
  connect(ok, &QPushButton::clicked, this, &TGettingStarted::OkButtonClick);
  resize(560, 480);
}

void TGettingStarted::OkButtonClick() {
  settings_.writeBool("Misc", "GettingStarted", DontShow->isChecked());
  accept();
}

void showHelp(QWidget* parent, const QString& topic) {
  THelpWindow window(parent, topic);
  platform::runModal(window);
}

THelpWindow::THelpWindow(QWidget* parent, const QString& topic) : QDialog(parent) {
  setObjectName(QStringLiteral("THelpWindow"));
  setWindowTitle(QStringLiteral("Quillvane Help"));
  auto* layout = new QVBoxLayout(this);
  Text = new QTextBrowser(this);
  Text->setHtml(QString::fromUtf8(kGuide));
  layout->addWidget(Text, 1);
  okRow(this, layout);
  resize(600, 560);
  if (!topic.isEmpty()) Text->scrollToAnchor(topic);
}

}  // namespace app
