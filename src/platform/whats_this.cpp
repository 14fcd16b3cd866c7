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
  // Built on the first call and shared by every later one. A key joins the window key to a
  // control's object name with a slash, and it matches only exactly, case included. For example,
  // an unnamed window whose class is some::TAddressMain gives the key TAddressMain, so its control
  // SaveButton is found under "TAddressMain/SaveButton".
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
      // The print windows' lists.
      {"TLabelSetupScreen/LayoutGrid",
       "The label layouts: choose the one to print (a double-click opens it in the designer)."},
      {"TLabelSetupScreen/PrinterCombo", "Printer: where the labels go; choose \"PDF file\" to make a PDF instead."},
      {"TQVEnvelopes/EnvelopeGrid",
       "The envelope layouts: choose the one to print; the picture shows it with the address chosen below it."},
      {"TQVEnvelopes/CurrentRecordBox", "The address shown on the envelope picture; the arrows go through the list."},
      {"TqVLetters/LetterGrid", "The form letters: choose the one to print; Modify opens it for writing."},
      {"TqVLetters/Copies", "Copies: how many copies of each letter to print."},
      {"TReportSetup/ReportList",
       "The reports: the four built-in lists and your own reports; choose the one to print."},
      {"TReportSetup/ReportTitle", "Report title: the heading printed at the top of each page of a built-in report."},
      {"TReportSetup/ReportGrid", "Your own reports: choose one to print, or to change with Modify."},
      // Cleaning a list.
      {"TDeleteRecords/DeleteAll",
       "Delete All Records: every address of the file goes. You are asked first, and Return answers No."},
      {"TDeleteRecords/DeleteFilter", "Delete Records matching current Filter: only the addresses the filter shows."},
      {"TDeleteRecords/DeleteNotFilter",
       "Delete Records which do NOT match current Filter: every address the filter hides."},
      {"TDeleteRecords/DeleteNowButton",
       "Delete Now: delete the addresses chosen above, after asking. \"Undo last bulk change\" brings them back."},
      {"TSearchAndReplace/FieldBox", "Search for field: the field of each address to look in and change."},
      {"TSearchAndReplace/SearchEdit", "The value to look for in that field."},
      {"TSearchAndReplace/ReplaceEdit", "The new value written in place of what was found."},
      {"TSearchAndReplace/rbEqual",
       "Is exactly equal to: only fields whose whole value is what you typed (nothing typed: empty fields)."},
      {"TSearchAndReplace/rbContains", "Contains: fields that hold what you typed anywhere in them."},
      {"TSearchAndReplace/CaseSensitive", "Case sensitive: \"Main\" does not find \"MAIN\" when ticked."},
      {"TSearchAndReplace/rbWhole", "Replace the whole field with: the field's whole value becomes the new value."},
      {"TSearchAndReplace/rbPart",
       "Replace only the matching text with: only the part that was found changes; the rest of the field stays."},
      {"TSearchAndReplace/ReplaceAll", "All Records: change every address of the file."},
      {"TSearchAndReplace/ReplaceFilter", "Records matching current Filter: change only the addresses the filter shows."},
      {"TSearchAndReplace/ReplaceButton",
       "Replace: make the change, after asking. \"Undo last bulk change\" puts the old values back."},
      {"TDupCheck/rbName", "Last + First: addresses with the same last and first name."},
      {"TDupCheck/rbInitial", "Last + First Initial: the same last name and first letter of the first name."},
      {"TDupCheck/rbStreet", "Street Address: the same street address, compared over the number of characters below."},
      {"TDupCheck/rbSimilar",
       "Similar names and addresses: spelling differences too, such as Jon Smith and John Smyth at one street."},
      {"TDupCheck/StreetChars", "How many characters of the street address are compared (at most 30)."},
      {"TDupCheck/PerformButton", "Perform Duplicate Check Now: look for duplicates and list them in pairs."},
      {"TDupCheck/DeleteButton", "Delete: delete the address chosen in the list, after asking."},
      {"TDupCheck/SaveButton", "Save: keep the correction typed into the list."},
      {"TDupCheck/UndoButton", "Undo: forget the correction typed into the list."},
      {"TDupCheck/TagButton", "Tag: mark the address chosen, to deal with it later."},
      {"TDupCheck/TagAllButton", "Tag All: mark every address listed."},
      {"TStandardizeAddresses/UpperCaseBox",
       "Write addresses in capitals, as the Postal Service does: the whole address proposed in capital letters."},
      {"TStandardizeAddresses/Grid",
       "The addresses that would be written otherwise: ticked rows are changed by Apply; click a tick to leave one."},
      {"TStandardizeAddresses/FindButton", "Find Again: read the addresses again, after you corrected some."},
      {"TStandardizeAddresses/AllButton", "Tick All: tick every row of the list."},
      {"TStandardizeAddresses/NoneButton", "Tick None: clear every tick of the list."},
      {"TStandardizeAddresses/ApplyButton",
       "Apply: write the ticked addresses in the standard form, after asking. \"Undo last bulk change\" puts them back."},
      {"TMergeRecords/FieldGrid",
       "The fields of the two addresses side by side; the value kept is marked. Click another value to keep it instead."},
      {"TMergeRecords/MergeButton", "Merge: keep the marked values in one address and delete the other."},
      {"TMergeRecords/SwapButton", "Swap: keep the other address instead, with the same values."},
  };
  return t;
}

// Buttons that mean the same in every window.
const QHash<QString, QString>& captionTexts() {
  // Keys are captions in the form bare() leaves them: no mnemonic ampersand, no surrounding
  // spaces, no final colon. So "&Print" and "Print:" both find "Print". bare() keeps dots, which
  // is why "Import" and "Import..." are separate entries with separate texts, and why "Import
  // Addresses" appears with and without them.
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
      {"Dial", "Dial: dial the number with the modem (or hand it to the phone program)."},
      // The layout lists of the print windows.
      {"Modify", "Modify: open the layout chosen in the list in its designer, to change it."},
      {"New", "New: design a new layout from the start; it is added to the list when you save it."},
      {"Delete", "Delete: remove the layout chosen in the list, after asking. The addresses are not touched."},
      {"Clone", "Clone: make a copy of the layout chosen in the list, to change the copy and keep the original."},
      {"Calibrate...", "Calibrate: move everything printed a little, for a printer that prints off its mark."},
      {"Return Address...", "Return Address: type the sender's address printed in the corner of new envelopes."},
      {"Import...", "Import: take a letter written in another program (Word, Writer, RTF or plain text) into the list."},
      {"|<", "First record: show the first address of the list in the picture."},
      {"<", "Previous record: show the address before this one in the picture."},
      {">", "Next record: show the next address in the picture."},
      {">|", "Last record: show the last address of the list in the picture."},
      {"Printer", "Printer: where the pages go. Choose \"PDF file\" to save them as a PDF instead of printing."},
      {"Copies", "Copies: how many copies of each page to print."},
      {"Print Memo", "Print Memo: print each address's memo below it."},
      {"Print Codes", "Print Codes: print each address's codes below it."},
      {"One Record Per Page", "One Record Per Page: start a new page for every address."},
      {"Presort for Bulk Mail",
       "Presort for Bulk Mail: print the labels in the order the Postal Service wants for presorted mail, with a "
       "break label before each group."},
      {"Select Labels To Print",
       "The sheet: click a label to print on it or to leave it empty (red labels are printed), for a sheet already "
       "partly used."},
      {"Start at label", "Start at label: the first label of the first sheet to print on; the ones before stay empty."},
      {"Number of each label to print", "How many labels to print for each address."},
      {"Change Size", "Change Size: choose another envelope size; the elements move to fit it."},
      {"Change Layout", "Change Layout: choose another label stock, paper size or page layout for this design."},
      {"Font", "Font: the type of the chosen element (or of the elements placed next)."},
      {"Add an Address", "Add an Address: start a new, empty address and type it in; Save keeps it."},
      {"Import Addresses",
       "Import Addresses: bring in a list you already have (Google, Outlook, Thunderbird or Apple contacts, vCard, "
       "a CSV or text file)."},
      {"Import Addresses...",
       "Import Addresses: bring in a list you already have (Google, Outlook, Thunderbird or Apple contacts, vCard, "
       "a CSV or text file)."},
      // The frames of the cleaning windows.
      {"What to check", "What to check: how two addresses must agree to be listed as possible duplicates."},
      {"Delete which records", "Delete which records: all of them, those the filter shows, or those it hides."},
      {"Where the field value", "Where the field value: which values are found: exactly equal, or containing it."},
      {"And do this action", "And do this action: replace the whole value, or only the part that was found."},
      {"Using", "Using: change every address, or only those the filter shows."},
      // "What to Print", the same in every print window.
      {"What to Print", "What to Print: which addresses to print."},
      {"All records", "All records: print every address of the file (deleted ones are never printed)."},
      {"Records matching filter",
       "Records matching filter: print only the addresses the filter shows. It cannot be chosen while no filter is set."},
      {"Only current record", "Only current record: print the address shown in the main window, once."},
      {"Start from current record",
       "Start from current record: begin with the address shown in the main window and go on to the end of the list."},
  };
  return t;
}

// Strips a caption down to its words. A single & marks a mnemonic and goes, while && stands for a
// literal ampersand and becomes one &. The pair is parked as \x01 first because removing single
// ampersands straight away would also remove both halves of each pair.
QString bare(QString caption) {
  // Traced: "Save &&&Close" becomes "Save \x01&Close", then "Save \x01Close" once the lone & is
  // gone, and finally "Save &Close".
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  // Trimming comes before the colon test, so "Copies: " loses its space and then its colon. Only
  // one final colon is dropped, so a label "Start at label:" and a button "Start at label" give
  // the same key.
  caption = caption.trimmed();
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption;
}

// Chooses a window's entries in controlTexts: its object name when it has one, else its class name
// cut after the last "::", so a class inside a namespace still matches a bare key. A class name
// without "::" is returned whole.
QString windowKey(const QWidget* window) {
  return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()).section("::", -1)
                                        : window->objectName();
}

// What a control says of itself: its caption, or the label that names it.
QString ownCaption(const QWidget* control) {
  // Buttons (push buttons, check boxes and radio buttons alike) and group boxes carry their own
  // text. Any other control is named by a QLabel whose buddy it is.
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return bare(b->text());
  if (auto* g = qobject_cast<const QGroupBox*>(control)) return bare(g->title());
  // The labels are searched over the whole tree of the control's top-level window, and the first
  // one whose buddy is this control wins. A label "&Copies:" gives "Copies", which then finds the
  // Copies entry in captionTexts.
  const QWidget* window = control->window();
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == control) return bare(label->text());
  // A control no label names gets an empty caption, so only its object name entry or its tool tip
  // can give it a text.
  return QString();
}

QString madeText(const QWidget* control, const QString& caption) {
  // A tool tip, when present, is used as it stands, ahead of any generic sentence built from the
  // caption.
  if (!control->toolTip().isEmpty()) return control->toolTip();
  // With neither a tool tip nor a caption there is nothing to build from, and the empty result
  // leaves the control as it was.
  if (caption.isEmpty()) return QString();
  // The kind decides the sentence: buttons first, then group boxes, then combo boxes. Every kind
  // from this list that has a caption gets one sentence, each pointing to F1 for the window's own
  // page.
  if (qobject_cast<const QAbstractButton*>(control))
    return caption + QStringLiteral(": press or tick it to choose this. F1 shows the page about the whole window.");
  if (qobject_cast<const QGroupBox*>(control))
    return caption + QStringLiteral(": the choices in this frame. F1 shows the page about the whole window.");
  if (qobject_cast<const QComboBox*>(control))
    return caption + QStringLiteral(": choose one from the list. F1 shows the page about the whole window.");
  // Line edits, spin boxes, plain and rich text edits and item views all end here with the typing
  // sentence.
  return caption + QStringLiteral(": type the value here. F1 shows the page about the whole window.");
}

// The widget kinds that get a What's this text: buttons, combo boxes, line edits, spin boxes, text
// edits, item views and group boxes. Labels and plain containers such as frames are passed over.
bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QGroupBox*>(w);
}

}  // namespace

// Looks up the object name first, so that one window can give a control its own text, and only
// then the caption, whose text is the same in every window. A Save button named SaveButton in
// TAddressMain is answered by the first table; a button with the caption "Save" that the first
// table does not know gets the caption entry instead.
QString whatsThisText(const QWidget* window, const QString& control, const QString& caption) {
  // Any widget of a window may be passed: window() climbs to its top-level widget, whose key the
  // first table uses. A null window skips the first table and leaves only the caption lookup.
  const QWidget* w = window ? window->window() : nullptr;
  // The object-name table needs both a window, for its key, and a name; an unnamed control goes
  // straight to the caption table.
  if (w && !control.isEmpty()) {
    // Both calls return the one static map, so the iterator from find and the end() it is compared
    // with come from the same container.
    if (auto it = controlTexts().find(windowKey(w) + QLatin1Char('/') + control); it != controlTexts().end())
      return *it;
  }
  if (auto it = captionTexts().find(bare(caption)); it != captionTexts().end()) return *it;
  // An empty result means neither table knows the control; applyWhatsThis then keeps the control's
  // own text or builds one.
  return QString();
}

// Sets the What's this text of the window's controls in one pass over all its descendants, so it
// has to run after the controls exist; controls added later are not visited. For each control a
// table entry replaces any text already set, a text already set survives when the tables have
// nothing, and only then is a generic sentence made.
void applyWhatsThis(QWidget* window) {
  if (!window) return;
  // findChildren returns descendants at any depth, so controls inside group boxes, tab pages and
  // other containers are all reached.
  for (QWidget* control : window->findChildren<QWidget*>()) {
    // Controls whose top-level window is another one, such as a dialog parented to this window,
    // are left for that window's own call. When `window` is not itself a top-level widget, every
    // child's window() differs from it and nothing is set at all.
    if (!isControl(control) || control->window() != window) continue;
    // A line edit inside a combo box or spin box is told by its owner.
    if (control->parentWidget() && isControl(control->parentWidget()) &&
        !qobject_cast<QGroupBox*>(control->parentWidget()))
      continue;
    // A group box parent is the exception in the test above: its check boxes, radio buttons and
    // edits are controls in their own right and get their own texts.
    const QString caption = ownCaption(control);
    QString text = whatsThisText(window, control->objectName(), caption);
    // No table entry but a What's this text already set: that text stays, and no generic sentence
    // replaces it.
    if (text.isEmpty() && !control->whatsThis().isEmpty()) continue;
    // The made sentence may still be empty (no tool tip and no caption); the control is then left
    // untouched rather than given an empty text.
    if (text.isEmpty()) text = madeText(control, caption);
    if (!text.isEmpty()) control->setWhatsThis(text);
  }
}

}  // namespace platform
