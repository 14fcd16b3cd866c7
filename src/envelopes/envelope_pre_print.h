// "Envelope Print" (TEnvelopePrePrint): the last word before an envelope
// run. The printer with its paper, source and orientation, the feed with its
// picture and description, and a red warning when the printer's page is
// more than an inch off the envelope; "Printer Setup" and "Paper Feed
// Method" change them, "Ok" goes on with them. It opens over the top of the
// window it was called from, so that the record box below stays in sight.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "envelope_settings.h"
#include "print_run/printer_settings.h"

namespace envelopes {

class TEnvelopePrePrint : public QDialog {
  Q_OBJECT

 public:
  TEnvelopePrePrint(const print_run::PrinterSettings& printer, const FeedSettings& feed, int sizeCode,
                    QWidget* parent = nullptr);

  const print_run::PrinterSettings& Printer() const { return printer_; }
  const FeedSettings& Feed() const { return feed_; }

  QLabel *PrinterName, *PaperName, *SourceName, *OrientationName;
  QLabel *FeedPicture, *FeedDescription;
  QLabel* WarningLabel;
  QPushButton *OkButton, *CancelButton, *PrinterSetupButton, *FeedButton;

 public slots:
  void PrinterSetupButtonClick();
  void FeedButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showPrinter();
  void showFeed();

  print_run::PrinterSettings printer_;
  FeedSettings feed_;
  double width_ = 0, height_ = 0;  // the envelope, inches
  bool placed_ = false;
};

// Whether a page of `page` inches is more than an inch off an envelope of
// `width` x `height` inches in either direction (hundredths truncated).
bool pageMismatch(double width, double height, QSizeF page);

}  // namespace envelopes
