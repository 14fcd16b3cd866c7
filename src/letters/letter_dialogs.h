// The small dialogs of the letter designer: page settings (paper and
// margins in inches, centimetres or twips), paragraph properties
// (TParagraphPropDlg), find and replace, and the spell check
// (TSpellCheckDialog, over platform::Speller).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "platform/rtf/page_layout.h"
#include "platform/speller.h"

namespace letters {

class TPageSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  TPageSettingsDialog(const platform::rtf::PageLayout& layout, QWidget* parent = nullptr);
  platform::rtf::PageLayout Layout() const;
  QComboBox* Units;
  QDoubleSpinBox *PaperWidth, *PaperHeight, *MarginLeft, *MarginRight, *MarginTop, *MarginBottom;

 private:
  void unitsChanged();
  double perTwip_ = 1.0 / 1440;  // the unit shown, per twip
};

class TParagraphPropDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TParagraphPropDlg(const QTextBlockFormat& format, QWidget* parent = nullptr);
  // The block format with the dialog's values.
  QTextBlockFormat Format(QTextBlockFormat base) const;
  QComboBox* Units;  // "Inch" or "Cm"
  QDoubleSpinBox *LeftIndent, *RightIndent, *FirstIndent, *SpaceBefore, *SpaceAfter, *LineHeight;
  QRadioButton *SameAsLeft, *IndentedBy;

 private:
  double unitsPerInch() const { return Units->currentIndex() == 1 ? 2.54 : 1.0; }
};

// Find (and, with `replace`, Replace) on an editor, from the caret onwards.
class TFindDialog : public QDialog {
  Q_OBJECT
 public:
  TFindDialog(QTextEdit& editor, bool replace, QWidget* parent = nullptr);
  QLineEdit *FindText, *ReplaceText;
  QCheckBox *MatchCase, *WholeWord;
  QPushButton *FindNextButton, *ReplaceButton, *ReplaceAllButton, *CloseButton;
 public slots:
  bool FindNext();
  void ReplaceOne();
  int ReplaceAll();

 private:
  QTextDocument::FindFlags flags() const;
  QTextEdit& editor_;
};

class TSpellCheckDialog : public QDialog {
  Q_OBJECT
 public:
  // The dictionaries: the main one as "<base>.aff"/".dic", the user's word list.
  TSpellCheckDialog(QTextEdit& editor, const QString& mainBase, const QString& userPath, QWidget* parent = nullptr);
  ~TSpellCheckDialog() override;
  QLineEdit *PossibleError, *ReplaceWith;
  QListWidget* Suggestions;
  QPushButton *ReplaceButton, *CancelButton, *SkipButton, *AddButton, *HelpButton;
 public slots:
  void CheckNextWord();
  void ReplaceClick();
  void SkipClick();
  void AddClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QTextEdit& editor_;
  platform::Speller speller_;
  int userHandle_ = -1;
  int position_ = 0;
  bool activated_ = false;
  bool finished_ = false;
};

}  // namespace letters
