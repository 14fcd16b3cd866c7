/*
 * Builds the Paper Feed Method dialog: three exclusive radio groups and a clockwise check box,
 * each wired to ChoiceClick, next to a picture label. The constructor checks the buttons from the
 * given FeedSettings and then calls ChoiceClick once, so the picture and the check box's
 * visibility match before the dialog is shown. Feed reads the settings back from the buttons, and
 * ChoiceClick redraws the picture from Feed() after every click.
 */
#include "envelope_feed.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "feed_picture.h"
#include "platform/dialog_buttons.h"

namespace envelopes {

TEnvelopeFeed::TEnvelopeFeed(const FeedSettings& feed, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TEnvelopeFeed"));
  setWindowTitle(QStringLiteral("Paper Feed Method"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral("Please indicate how you normally feed envelopes into your printer:"), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* middle = new QHBoxLayout;
  auto* choices = new QGridLayout;
  // Each group gets its own QButtonGroup, so each set of buttons is exclusive on its own. Every
  // new button is written through the member pointer it is paired with.
  auto group = [&](const char* caption, std::initializer_list<std::pair<const char*, QRadioButton**>> buttons) {
    auto* box = new QGroupBox(QString::fromLatin1(caption), this);
    auto* v = new QVBoxLayout(box);
    auto* exclusive = new QButtonGroup(box);
    for (const auto& [text, member] : buttons) {
      *member = new QRadioButton(QString::fromLatin1(text), box);
      exclusive->addButton(*member);
      v->addWidget(*member);
      connect(*member, &QRadioButton::clicked, this, &TEnvelopeFeed::ChoiceClick);
    }
    v->addStretch();
    return box;
  };
  // Position spans two rows in column 0, with Orientation above Facing in column 1. The clockwise
  // box takes row 2 across both columns.
  choices->addWidget(group("Position", {{"&Left", &LeftButton}, {"&Right", &RightButton}, {"&Center", &CenterButton}}),
                     0, 0, 2, 1);
  choices->addWidget(group("Orientation", {{"&Portrait", &PortraitButton}, {"&Landscape", &LandscapeButton}}), 0, 1);
  choices->addWidget(group("Facing", {{"&Up", &UpButton}, {"&Down", &DownButton}}), 1, 1);
  ClockwiseBox = new QCheckBox(QStringLiteral("Clock&wise Rotation"), this);
  // Hidden in portrait without the dialog changing its shape under the mouse.
  QSizePolicy keepPlace = ClockwiseBox->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  ClockwiseBox->setSizePolicy(keepPlace);
  connect(ClockwiseBox, &QCheckBox::clicked, this, &TEnvelopeFeed::ChoiceClick);
  choices->addWidget(ClockwiseBox, 2, 0, 1, 2);
  middle->addLayout(choices, 1);
  FeedPicture = new QLabel(this);
  FeedPicture->setObjectName(QStringLiteral("FeedPicture"));
  FeedPicture->setAlignment(Qt::AlignCenter);
  FeedPicture->setMinimumSize(110, 137);
  middle->addWidget(FeedPicture);
  layout->addLayout(middle);

  auto* note = new QLabel(
      QStringLiteral("(note: there are many printers and many ways to feed envelopes - this may take some experimenting)"),
      this);
  note->setWordWrap(true);
  layout->addWidget(note);
  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;
  platform::acceptOrReject(*this, buttons);

  // Object names are set here because the group lambda only knows the display text.
  for (auto [button, name] : {std::pair{LeftButton, "LeftButton"}, {RightButton, "RightButton"},
                              {CenterButton, "CenterButton"}, {PortraitButton, "PortraitButton"},
                              {LandscapeButton, "LandscapeButton"}, {UpButton, "UpButton"},
                              {DownButton, "DownButton"}})
    button->setObjectName(QString::fromLatin1(name));
  ClockwiseBox->setObjectName(QStringLiteral("ClockwiseBox"));
  (feed.position == FeedPosition::Left    ? LeftButton
   : feed.position == FeedPosition::Right ? RightButton
                                          : CenterButton)
      ->setChecked(true);
  (feed.landscape ? LandscapeButton : PortraitButton)->setChecked(true);
  (feed.facingDown ? DownButton : UpButton)->setChecked(true);
  ClockwiseBox->setChecked(feed.clockwise);
  // ChoiceClick is connected to clicked, which setChecked does not emit, so it is called by hand
  // here.
  ChoiceClick();
}

FeedSettings TEnvelopeFeed::Feed() const {
  FeedSettings feed;
  // Center whenever neither Left nor Right is checked.
  feed.position = LeftButton->isChecked()    ? FeedPosition::Left
                  : RightButton->isChecked() ? FeedPosition::Right
                                             : FeedPosition::Center;
  feed.landscape = LandscapeButton->isChecked();
  feed.facingDown = DownButton->isChecked();
  feed.clockwise = ClockwiseBox->isChecked();
  return feed;
}

void TEnvelopeFeed::ChoiceClick() {
  // The box is hidden in portrait but keeps its checked state, which Feed still returns.
  ClockwiseBox->setVisible(LandscapeButton->isChecked());
  FeedPicture->setPixmap(QPixmap::fromImage(feedPicture(Feed())));
}

}  // namespace envelopes
