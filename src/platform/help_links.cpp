/*
 * Maps windows to manual pages and opens them through one registered opener. A window's page is
 * found in a hash built once from the kTopics rows, keyed first by object name and then by each
 * class name in its meta-object chain, with any namespace stripped. helpTopicOf walks from the
 * window a popup stands in up through the window of each parent until one matches. Numbered topics
 * are a separate table searched linearly, and openHelp does nothing until setHelpOpener has stored
 * a non-empty function.
 */
#include "help_links.h"

#include <QApplication>
#include <QHash>

namespace platform {

namespace {

// A function-local static, so the opener is constructed on first use whatever the order of static
// initialisation across files.
HelpOpener& opener() {
  static HelpOpener o;
  return o;
}

// Keys are matched against object names and unqualified class names alike; a repeated key would
// keep only its last row, since QHash::insert replaces. Several windows may share a page, and the
// part after "#" picks a section of it.
const std::vector<HelpTopicRow> kTopics = {
    // The main window and what it opens for the records.
    {"TAddressMain", "main-window.html"},
    {"TGetFirstLastZip", "new-record.html"},
    {"TSearchBox", "search.html"},
    {"TQVWSearching", "search.html"},
    {"TAddressBrowseForm", "browse.html"},
    {"TDateSelector", "date.html"},
    {"TCopyToClipBoard", "copy-to-clipboard.html"},
    {"TAddressQueryForm", "filter.html"},
    {"TTagAllRecords", "filters-and-tags.html"},
    {"TNewDataBaseName", "new-database.html"},
    {"TSpecifyFieldLengths", "new-database.html#lengths"},
    {"TPreferences", "preferences.html"},
    {"TGettingStarted", "getting-started.html"},
    {"TAboutBox", "about.html"},
    // Labels.
    {"TLabelSetupScreen", "print-labels.html"},
    {"TLabelDesignScreen", "label-designer.html"},
    {"TSelectLabel", "select-label-template.html"},
    {"TChooseLabelLayout", "label-layout.html"},
    {"TLabelEdit", "user-defined-label.html"},
    {"TSelectSpecificLabels", "labels-print.html"},
    {"TCalibrateDialog", "printer-calibration.html"},
    {"TSortBulkMail", "bulk-mail-presorting.html"},
    // Envelopes.
    {"TQVEnvelopes", "print-envelope.html"},
    {"TEnvelopeDesignScreen", "envelope-designer.html"},
    {"TChooseEnvelopeLayout", "envelope-size.html"},
    {"TEnvelopeFeed", "paper-feed-method.html"},
    {"TEnvelopePrePrint", "envelope-print.html"},
    // Letters.
    {"TqVLetters", "print-letters.html"},
    {"TLetterDesign", "letter-designer.html"},
    {"TSpellCheckDialog", "spell-check.html"},
    {"TPageSettingsDialog", "letter-designer.html#page-settings"},
    {"TParagraphPropDlg", "letter-designer.html#paragraph"},
    {"TFindDialog", "letter-designer.html#find"},
    {"TReplaceDialog", "letter-designer.html#find"},
    {"TRTFPreviewForm", "preview-letters.html"},
    {"TLetterPrint", "print-letters.html#status"},
    // Reports.
    {"TReportSetup", "print-report.html"},
    {"TReportDesigner", "report-designer.html"},
    {"TReportProperties", "report-layout.html"},
    {"TPrintCurrentRecord", "print-current-record.html"},
    // Import and export.
    {"TAsciiImport", "import-ascii.html"},
    {"TAsciiMatch", "import-ascii.html#match"},
    {"TDBFImport", "import-dbf.html"},
    {"TDBFMatch", "import-dbf.html#match"},
    {"TImportOlder", "import-older.html"},
    {"TCopyOut", "export.html"},
    // Cleaning a list.
    {"TDupCheck", "duplicates.html"},
    {"TStateZipCheck", "state-zip.html"},
    {"TCountZipCodes", "count-zip.html"},
    {"TConvertToUpper", "convert-case.html"},
    {"TDeleteRecords", "delete-records.html"},
    {"TSearchAndReplace", "search-replace.html"},
    {"TStandardizeAddresses", "standardize-addresses.html"},
    {"TMergeRecords", "merge-records.html"},
    {"TQVReindex", "rebuild-indexes.html"},
    {"TSystemReindex", "rebuild-indexes.html#system"},
    // The dialer, printing, and the design panel's small forms.
    {"TQVDialer", "dialer.html"},
    {"TPreviewForm", "print-preview.html"},
    {"TPrinterSetupDialog", "print-setup.html"},
    {"TDesignScreen", "designing.html"},
    {"TGetLabelText", "design-elements.html#text"},
    {"TGFont3DEffects", "design-elements.html#effects"},
    {"TFieldSelectionBox", "design-elements.html#field"},
    {"TMultiLineTextEditor", "design-elements.html#multiline"},
    {"TAddressLayout", "design-elements.html#address"},
    {"TGetCounter", "design-elements.html#counter"},
    {"TGetSymbol", "design-elements.html#symbol"},
    {"TGImageBrowser", "design-elements.html#image"},
    {"TIntelligentMailForm", "design-elements.html#barcodes"},
    {"TSymbolBarcodeForm", "design-elements.html#barcodes"},
    {"TReturnAddressForm", "design-elements.html#return-address"},
};

// The design forms' numbered topics.
const std::vector<std::pair<int, const char*>> kNumbered = {
    {40001, "design-elements.html#multiline"}, {40003, "design-elements.html#image"},
    {40004, "design-elements.html#text"},      {40005, "design-elements.html#symbol"},
    {40006, "design-elements.html#counter"},   {40007, "design-elements.html#field"},
    {40008, "design-elements.html#effects"},   {40009, "design-elements.html#address"},
    {1031, "dialer.html"},
};

const QHash<QString, QString>& topicTable() {
  // Built once, on the first call, from kTopics; the names and pages shown are ASCII, so Latin-1
  // conversion carries them unchanged.
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> t;
    for (const HelpTopicRow& row : kTopics) t.insert(QString::fromLatin1(row.window), QString::fromLatin1(row.topic));
    return t;
  }();
  return table;
}

QString ownTopic(const QWidget* window) {
  const QHash<QString, QString>& table = topicTable();
  // The object name wins over the class, so one class can serve windows with different pages by
  // naming each instance.
  if (auto it = table.find(window->objectName()); it != table.end()) return *it;
  // Walks from the most derived class up to QObject, taking the part after the last "::", so a
  // class "platform::TFoo" matches the row "TFoo".
  for (const QMetaObject* m = window->metaObject(); m; m = m->superClass())
    if (auto it = table.find(QString::fromLatin1(m->className()).section(QStringLiteral("::"), -1)); it != table.end())
      return *it;
  return QString();
}

// The window `from` stands in. A popup of no window (the completion list a
// file chooser's name box opens as a name is typed) stands over the window
// whose control it completes, or else the one that has the keyboard.
QWidget* standingWindow(const QWidget* from) {
  // A null widget gives null, which makes helpTopicOf fall through to "index.html".
  QWidget* w = from ? from->window() : nullptr;
  // Only a parentless popup is redirected: its focus proxy's window is preferred, then the active
  // window, as long as that is not the popup itself.
  if (w && w->windowType() == Qt::Popup && !w->parentWidget()) {
    if (QWidget* proxy = w->focusProxy(); proxy && proxy->window() != w) return proxy->window();
    if (QWidget* active = QApplication::activeWindow(); active && active != w) return active;
  }
  return w;
}

}  // namespace

void setHelpOpener(HelpOpener o) { opener() = std::move(o); }

QString helpTopicOf(const QWidget* window) {
  // Each step moves to the window of the current window's parent, so a dialog owned by another
  // window takes that window's page when it has none of its own; the loop ends at a window without
  // a parent.
  for (const QWidget* w = standingWindow(window); w;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    QString topic = ownTopic(w);
    if (!topic.isEmpty()) return topic;
  }
  return QStringLiteral("index.html");
}

QString helpTopicOfNumber(int number) {
  // A linear search; a number not in the table gives the index page.
  for (const auto& [n, topic] : kNumbered)
    if (n == number) return QString::fromLatin1(topic);
  return QStringLiteral("index.html");
}

void openHelp(QWidget* from, const QString& topic) {
  // An empty topic is resolved from `from` itself, and the opener receives the standing window, so
  // the manual appears over the window the user is in.
  if (opener()) opener()(standingWindow(from), topic.isEmpty() ? helpTopicOf(from) : topic);
}

const std::vector<HelpTopicRow>& helpTopicRows() { return kTopics; }

// The pages in table order, repeats kept, without their numbers.
std::vector<QString> numberedHelpTopics() {
  std::vector<QString> topics;
  for (const auto& [n, topic] : kNumbered) topics.push_back(QString::fromLatin1(topic));
  return topics;
}

}  // namespace platform
