// "Paper Feed Method" (TEnvelopeFeed): how the user feeds envelopes into
// the printer (position, orientation, facing, clockwise rotation in
// landscape), with the feed picture following every choice at once.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "envelope_settings.h"

namespace envelopes {

class TEnvelopeFeed : public QDialog {
  Q_OBJECT

 public:
  explicit TEnvelopeFeed(const FeedSettings& feed, QWidget* parent = nullptr);

  // The settings as the dialog shows them.
  FeedSettings Feed() const;

  QRadioButton *LeftButton, *RightButton, *CenterButton;
  QRadioButton *PortraitButton, *LandscapeButton;
  QRadioButton *UpButton, *DownButton;
  QCheckBox* ClockwiseBox;
  QLabel* FeedPicture;
  QPushButton *OkButton, *CancelButton;

 public slots:
  // A choice changed: the clockwise box and the picture follow.
  void ChoiceClick();
};

}  // namespace envelopes
