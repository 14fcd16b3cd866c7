// TQVDialer, "Dial Phone Number": the number (with a prefix for an outside
// line), the port and its serial device, tone or pulse, the modem's
// initialization string, or the desktop's telephone program instead of a
// modem. The settings live in the "Dialing" section; "Dial" saves them and
// dials, and the window stays open for another try.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "data/settings.h"
#include "dialer.h"

namespace dialer {

class TQVDialer : public QDialog {
  Q_OBJECT

 public:
  explicit TQVDialer(QWidget* parent = nullptr);

  // The number the main window gives (a record's phone, without trailing blanks).
  void SetNumber(const QString& number) { NumberEdit->setText(number); }
  TDialer& Dialer() { return dialer_; }
  // Runs when "Help" is pressed (the main window opens its help there).
  std::function<void()> OnHelp;

  QLineEdit *PrefixEdit, *NumberEdit, *InitEdit;
  QRadioButton *Com1, *Com2, *Com3, *Com4, *ToneButton, *PulseButton;
  QComboBox* DeviceCombo;  // the serial device of the chosen port
  QCheckBox* DesktopCheck;
  QPushButton *DialButton, *CancelButton, *HelpButton, *MouseHelpButton;

 public slots:
  void FormActivate();
  void LoadPreferences();
  void SavePreferences();
  void DialButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void showPortDevice();
  void portDeviceEdited();

  data::Settings settings_;
  TDialer dialer_;
  QButtonGroup *ports_, *methods_;
  bool loaded_ = false;
};

}  // namespace dialer
