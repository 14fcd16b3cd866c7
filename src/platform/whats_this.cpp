// The "What's this?" texts: a control named in a window, then a button by its
// caption, then what the control itself says (its tool tip, or its label).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "help_links.h"

namespace platform {

namespace {

// "Window/Control" (object names) to the text.
const QHash<QString, QString>& controlTexts() {
  static const QHash<QString, QString> t = {
      {"TAddressMain/LabelsButton",
       "Labels: print mailing labels from the addresses, or design a label layout. Shortcut Ctrl+L."},
      {"TAddressMain/LettersButton",
       "Letters: write form letters and print one for each address, or save them as PDF. Shortcut Ctrl+T."},
      {"TAddressMain/EnvelopesButton",
       "Envelopes: print envelopes with the address, your return address and a postal barcode. Shortcut Ctrl+E."},
      {"TAddressMain/ReportsButton",
       "Reports: print lists of the addresses (phone lists, address lists, your own designs). Shortcut Ctrl+R."},
      {"TAddressMain/BrowseButton",
       "Browse: see the addresses as a table, one row each; double-click a row to tag it. Shortcut Ctrl+B."},
      {"TAddressMain/SearchButton",
       "Search: go to the first address that starts with what you type, in the order you choose. Shortcut Ctrl+S."},
      {"TAddressMain/FilterButton",
       "Filter: show only the addresses that match what you type under the fields, for example one state. Shortcut Ctrl+F."},
      {"TAddressMain/MouseHelpButton", "Mouse help: what a click, a double-click and a right-click do in this window."},
      {"TAddressMain/FirstButton", "First record: go to the first address in the current order."},
      {"TAddressMain/PrevButton", "Previous record: go back one address (Page Up does the same)."},
      {"TAddressMain/NextButton", "Next record: go on to the next address (Page Down does the same)."},
      {"TAddressMain/LastButton", "Last record: go to the last address in the current order."},
      {"TAddressMain/SaveButton", "Save: keep the changes you typed into this address (Ctrl+Enter)."},
      {"TAddressMain/CancelButton", "Cancel: forget the changes you typed into this address (Escape)."},
      {"TAddressMain/AddButton", "Add: start a new, empty address; type it in and press Save."},
      {"TAddressMain/EditButton", "Edit: change the address shown; a double-click on a field does the same."},
      {"TAddressMain/DeleteButton",
       "Delete: remove this address from the list. \"Rebuild Indexes for this file\" removes deleted addresses for good."},
      {"TAddressMain/ExitButton", "Exit: close Quillvane. Your addresses are saved as you go."},
      {"TAddressMain/ClearFilterButton", "Clear Filter: show every address again after a filter."},
      {"TAddressMain/Tagged",
       "Tagged: marks this address. Labels, letters and reports can print only the tagged addresses."},
      {"TAddressMain/MemoEdit", "Memo: notes of any length about this address."},
  };
  return t;
}

// Buttons that mean the same in every window.
const QHash<QString, QString>& captionTexts() {
  static const QHash<QString, QString> t = {
      {"Ok", "Ok: close this window and keep what you chose."},
      {"Cancel", "Cancel: close this window without changing anything (or stop the work that is running)."},
      {"Help", "Help: open the manual at the page about this window (F1 does the same)."},
      {"?", "Mouse help: click it, then click any control to learn what it does."},
      {"Print", "Print: print on the printer chosen with \"Printer Setup\"."},
      {"Preview", "Preview: show the pages on screen first; print from the preview when they look right."},
      {"Printer Setup", "Printer Setup: choose the printer, the paper and its orientation."},
      {"Save", "Save: keep the changes made in this window."},
      {"Close", "Close: close this window."},
      {"Select File", "Select File: choose the file to read."},
      {"Match Fields", "Match Fields: say which column of the file goes into which field of the address."},
      {"Import", "Import: add the file's records to the open address file."},
      {"Save As", "Save As: choose the file to write; the copy starts at once."},
      {"Defaults", "Defaults: put back the settings the program starts with."},
      {"Change Layout", "Change Layout: choose another label stock or paper size for this layout."},
      {"Dial", "Dial: dial the number with the modem (or hand it to the phone program)."},
  };
  return t;
}

QString bare(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  caption = caption.trimmed();
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption;
}

QString windowKey(const QWidget* window) {
  return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()).section("::", -1)
                                        : window->objectName();
}

// What a control says of itself: its caption, or the label that names it.
QString ownCaption(const QWidget* control) {
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return bare(b->text());
  if (auto* g = qobject_cast<const QGroupBox*>(control)) return bare(g->title());
  const QWidget* window = control->window();
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == control) return bare(label->text());
  return QString();
}

QString madeText(const QWidget* control, const QString& caption) {
  if (!control->toolTip().isEmpty()) return control->toolTip();
  if (caption.isEmpty()) return QString();
  if (qobject_cast<const QAbstractButton*>(control))
    return caption + QStringLiteral(": press or tick it to choose this. F1 shows the page about the whole window.");
  if (qobject_cast<const QComboBox*>(control))
    return caption + QStringLiteral(": choose one from the list. F1 shows the page about the whole window.");
  return caption + QStringLiteral(": type the value here. F1 shows the page about the whole window.");
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QGroupBox*>(w);
}

}  // namespace

QString whatsThisText(const QWidget* window, const QString& control, const QString& caption) {
  const QWidget* w = window ? window->window() : nullptr;
  if (w && !control.isEmpty()) {
    if (auto it = controlTexts().find(windowKey(w) + QLatin1Char('/') + control); it != controlTexts().end())
      return *it;
  }
  if (auto it = captionTexts().find(bare(caption)); it != captionTexts().end()) return *it;
  return QString();
}

void applyWhatsThis(QWidget* window) {
  if (!window) return;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!isControl(control) || control->window() != window) continue;
    // A line edit inside a combo box or spin box is told by its owner.
    if (control->parentWidget() && isControl(control->parentWidget()) &&
        !qobject_cast<QGroupBox*>(control->parentWidget()))
      continue;
    const QString caption = ownCaption(control);
    QString text = whatsThisText(window, control->objectName(), caption);
    if (text.isEmpty() && !control->whatsThis().isEmpty()) continue;
    if (text.isEmpty()) text = madeText(control, caption);
    if (!text.isEmpty()) control->setWhatsThis(text);
  }
}

}  // namespace platform
