// TLetterDesign, the "Letter Designer": a rich-text editor on the letter's
// page, its header above and its footer below (merge tokens and page-number
// fields go there too), with the toolbar (font, size, colours, Normal, Bold, Italic,
// Underline, alignment, Copy, Cut, Paste), the "Description" box, "Insert
// field", a ruler in inches, the File / Edit / Settings menus (RTF files,
// find and replace, spell check, page break, paragraph and page settings,
// word wrap, default font) and Preview. The caller loads the letter and
// reads Store() after it closes.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "default_font.h"

namespace data {
class DataSet;
}

namespace letters {

class LetterRuler;

class TLetterDesign : public QDialog {
  Q_OBJECT

 public:
  // `records`: the main window's address file, for Preview.
  explicit TLetterDesign(data::DataSet& records, QWidget* parent = nullptr);

  void SetNewLetter(bool isNew) { newLetter_ = isNew; }
  // True when the letter is to be stored (Ok or the close box), false for Cancel.
  bool Store() const { return store_; }
  // The dictionaries: the main (an .aff/.dic base) and the user's word list.
  void SetDictionaries(const QString& mainBase, const QString& userPath);

  QLineEdit* Description;
  QComboBox* FieldList;  // "Insert field"
  QComboBox* PageFieldList;  // "Insert page number": into the header or footer
  QTextEdit* Editor;
  QTextEdit *HeaderEditor, *FooterEditor;  // the header and footer of the pages RunningPagesList names
  QComboBox* RunningPagesList;  // "every page", "the first page", "even pages"
  LetterRuler* Ruler;
  QFontComboBox* FontName;
  QComboBox *FontSize, *TextColor, *BackColor;
  QToolButton *NormalButton, *BoldButton, *ItalicButton, *UnderlineButton, *LeftButton, *RightButton,
      *JustifyButton, *CenterButton, *CopyButton, *CutButton, *PasteButton;
  QPushButton *OkButton, *CancelButton, *PreviewButton, *HelpButton;
  QAction *mnuSaveRTF, *mnuLoadRTF, *mnuInsertRTF, *mnuFind, *mnuReplace, *mnuSpellCheck, *mnuPageBreak,
      *mnuParagraph, *mnuPageSettings, *mnuWordWrap, *mnuDefaultFont;

 public slots:
  void FieldClick(int index);
  void PageFieldClick(int index);
  void RunningPagesClick(int index);
  void OkButtonClick();
  void CancelButtonClick();
  void PreviewButtonClick();
  void mnuSaveRTFClick();
  void mnuLoadRTFClick();
  void mnuInsertRTFClick();
  void mnuFindClick();
  void mnuReplaceClick();
  void mnuSpellCheckClick();
  void mnuPageBreakClick();
  void mnuParagraphClick();
  void mnuPageSettingsClick();
  void mnuWordWrapClick();
  void mnuDefaultFontClick();
  void SetDefaultFontNow();
  void FormActivate();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyPageLayout();  // the editor shows the document's text width
  // The header and footer editors show the letter's, and give theirs back.
  // What the page fields of the header and footer shown give: the number of
  // the first page they print on, and the letter's number of pages.
  int shownPage() const;
  int shownPages(const QTextDocument& running) const;
  void loadRunningText();
  void storeRunningText();
  QTextEdit* activeEditor() const { return lastEditor_ ? lastEditor_ : Editor; }
  void mergeFormat(const QTextCharFormat& f);
  static void typeOutsideFields(QTextEdit& e);
  static void shadeFields(QTextEdit& e);
  void takeDefaultFont();  // the whole (empty) letter and the caret in the default font
  void showCurrentFormat();
  void takeTypedFont(QComboBox* box);  // what was typed in the font name or size box
  QString chooseFile(bool save);

  data::DataSet& records_;
  DefaultFont defaultFont_;
  bool newLetter_ = false;
  bool store_ = false;
  bool wordWrap_ = false;
  bool activated_ = false;
  bool empty_ = false;    // the letter had no text at the last change
  bool loading_ = false;  // a file is being read into the editor
  QString mainDictionary_, userDictionary_;
  QTextEdit* lastEditor_ = nullptr;
  int runningPages_ = 0;  // which header and footer the editors show (RunningPages)  // the body, the header or the footer: the one last given the focus
};

}  // namespace letters
