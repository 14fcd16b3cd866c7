// TqVLetters, "Print Letters": the list of letters in LETTER.DBF with
// Modify / New / Delete / Clone (the designer, TLetterDesign) and Import
// (a letter from an RTF file or a word processor's document), and the
// printing half: what to print, the printer, copies, Print and Preview,
// which run through the print-run frame (letter_run.h: the status window
// TLetterPrint, the shared preview with its record buttons). The main window
// opens the letter table (OpenLetters) before showing it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cstdint>
#include <vector>

#include "data/data_set.h"
#include "print_run/layout_list.h"
#include "print_run/what_to_print.h"
#include "xbase/environment.h"

class QTextDocument;

namespace letters {

class TqVLetters : public QDialog {
  Q_OBJECT

 public:
  explicit TqVLetters(data::DataSet& addresses, QWidget* parent = nullptr);
  ~TqVLetters() override;

  // Opens LETTER.DBF (creating it when missing); false, with its message, when it cannot.
  bool OpenLetters();
  // "Records matching filter" offered and checked only while the main window
  // has a filter, "Only current record" otherwise.
  void OfferFilter(bool filterInForce);
  data::DataSet& LetterTable() { return letters_; }
  QStringList Letters() const;
  void SetCurrentLetter(int row);

  QTableWidget* LetterGrid;
  QPushButton *ModifyButton, *NewButton, *DeleteButton, *CloneButton, *ImportButton;
  QGroupBox *WhatToPrintBox, *PrinterBox, *CopiesBox;
  QRadioButton *rbQAll, *rbQFilter, *rbQCurrent;
  QCheckBox* cbStartFromCurrent;
  QLabel* PrinterLabel;
  QSpinBox* Copies;
  QPushButton *PrintButton, *PreviewButton, *PrinterSetupButton, *OkButton, *HelpButton;

 public slots:
  void ModifyLetterClick();
  void NewLetterClick();
  void DeleteletterClick();
  void CloneButtonClick();
  void ImportLetterClick();
  void PrintNowClick();
  void PreviewButtonClick();
  void PrinterSetupClick();
  void SetLetterButtons();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  print_run::WhatToPrint whatToPrint_;  // the controls of WhatToPrintBox, with their record choice
  void fillList(uint32_t keepRecno);
  void goToRow(int row);
  // Opens the designer on the document; true when the letter is to be stored.
  bool design(const QString& description, QTextDocument& doc, bool isNew, QString& descriptionOut);
  // Posts the letter row in hand; a refused write (told by the data set)
  // puts the table back to browsing. False when refused.
  bool postLetter();
  // Puts the document into the row being inserted or edited; a letter beyond
  // what a letter may hold is said and the row given up (false).
  bool storedLetter(const QTextDocument& doc);

  data::DataSet& addresses_;
  xbase::Environment env_;
  data::DataSet letters_{env_};
  print_run::LayoutList rows_;  // the grid's rows
  bool activated_ = false;
};

}  // namespace letters
