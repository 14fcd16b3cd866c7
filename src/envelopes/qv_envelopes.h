// TQVEnvelopes, the "Print Envelope" window: the list of envelope layouts
// with Modify / New / Delete / Clone and a picture of the current one at 30 %
// of its size, the current address record with its navigator, what to
// print, the printer set-up and calibration, the return address, and Print
// and Preview, which hand the run to envelope_run.h. The main window has it open
// ENVELOPE.DBF (OpenLayouts) and says whether there is a filter to offer
// (OfferFilter) before showing it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/data_set.h"
#include "design/panel_kinds.h"
#include "envelope_rows.h"
#include "envelope_settings.h"
#include "print_run/layout_list.h"
#include "print_run/printer_settings.h"
#include "print_run/what_to_print.h"
#include "xbase/environment.h"

namespace design {
class DataSetRecords;
}

namespace envelopes {

class TQVEnvelopes : public QDialog {
  Q_OBJECT

 public:
  explicit TQVEnvelopes(data::DataSet& addresses, QWidget* parent = nullptr);
  ~TQVEnvelopes() override;

  // ENVELOPE.DBF, opened by OpenLayouts.
  data::DataSet& EnvelopeTable() { return envelopes_; }
  // Opens ENVELOPE.DBF (creating it when missing) in its first index order
  // on its first row; false, with the message shown, when it cannot.
  bool OpenLayouts();
  // Whether a filter is set: "Records matching filter" is offered and
  // checked only then, "Only current record" otherwise.
  void OfferFilter(bool filterInForce);
  // Fills the list, reads the feed and printer settings and draws the
  // picture (also run when first shown).
  void FormShow();
  // The layouts in the list, as shown.
  QStringList Layouts() const;
  int CurrentLayout() const { return EnvelopeGrid->currentRow(); }
  void SetCurrentLayout(int row);
  const EnvelopeRow& Row() const { return row_; }
  const FeedSettings& Feed() const { return feed_; }
  const print_run::PrinterSettings& Printer() const { return printer_; }
  design::TEnvelopePanel* Picture() const { return PicturePanel; }
  // Why the current layout's file cannot be read, as the picture area says
  // it instead of the picture; "" when it can (or is missing: an empty
  // envelope shows). Print and Preview stay off meanwhile.
  const std::string& PictureProblem() const { return pictureProblem_; }

  QTableWidget* EnvelopeGrid;
  QPushButton *ModifyButton, *NewButton, *DeleteButton, *CloneButton, *ReturnAddressButton;
  design::TEnvelopePanel* PicturePanel;
  QLabel* PictureMessage;  // in the picture's place when the layout cannot be read
  QGroupBox* CurrentRecordBox;
  QLabel *FirstText, *LastText, *OrgText, *CityText;
  QPushButton *FirstRecordButton, *PriorRecordButton, *NextRecordButton, *LastRecordButton;
  QGroupBox* WhatToPrintBox;
  QRadioButton *rbQAll, *rbQFilter, *rbQCurrent;
  QCheckBox* cbStartFromCurrent;
  QPushButton *PrintButton, *PreviewButton, *PrinterSetupButton, *CalibrateButton, *OkButton;

 public slots:
  void ModifyButtonClick();
  void NewButtonClick();
  void DeleteButtonClick();
  void CloneButtonClick();
  void ReturnAddressButtonClick();
  void PrintButtonClick();
  void PreviewButtonClick();
  void PrinterSetupButtonClick();
  void CalibrateButtonClick();
  void RecordMoved();  // the navigator moved: the fields and the picture follow

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  print_run::WhatToPrint whatToPrint_;  // the controls of WhatToPrintBox, with their record choice
  void fillList(uint32_t keepRecno);
  void loadCurrentRow();
  void updateButtons();
  void drawPicture();
  void showRecord();
  void run(bool printing);
  // The printer as a run of an envelope of `code` asks for it: the
  // envelope's paper, turned by the feed.
  print_run::PrinterSettings runPrinter(int code) const;
  // Gives the designer's panel the printer's unprintable areas and page, as
  // the envelope would be printed.
  void showPrinterAreas(design::TEnvelopePanel& panel, int code) const;

  data::DataSet& addresses_;
  xbase::Environment env_;
  data::DataSet envelopes_{env_};
  print_run::LayoutList rows_;  // the grid's rows
  EnvelopeRow row_;
  bool newLayout_ = false;
  bool shown_ = false;
  FeedSettings feed_;
  print_run::PrinterSettings printer_;
  std::unique_ptr<design::DataSetRecords> records_;
  QWidget* pictureHolder_;
  std::string pictureProblem_;
};

}  // namespace envelopes
