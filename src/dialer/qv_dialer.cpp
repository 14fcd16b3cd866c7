/*
 * Builds the "Dial Phone Number" window, loads its "Dialing" settings on the first show, and on
 * Dial saves them and copies the choices into its TDialer. FormCreate wires the TDialer's device
 * lookup to this window's settings_, its links to QDesktopServices and its waiting to
 * processEvents. The device box shows and stores the serial device of whichever port is checked.
 */
#include "qv_dialer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "serial_port.h"

namespace dialer {

namespace {

// Key names in the "Dialing" section; the per-port devices use the keys "COM1".."COM4".
constexpr const char* kPrefix = "Prefix";
constexpr const char* kInit = "Init";
constexpr const char* kPort = "Port";
constexpr const char* kMethod = "Method";
constexpr const char* kUseDesktop = "UseDesktop";

// Both directions use the local 8-bit encoding, so the bytes that reach the modem match what was
// saved.
QString fromSetting(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string toSetting(const QString& s) { return s.toLocal8Bit().toStdString(); }

}  // namespace

TQVDialer::TQVDialer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TQVDialer"));
  setWindowTitle(QStringLiteral("Dial Phone Number"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  PrefixEdit = new QLineEdit(this);
  PrefixEdit->setObjectName(QStringLiteral("PrefixEdit"));
  NumberEdit = new QLineEdit(this);
  NumberEdit->setObjectName(QStringLiteral("NumberEdit"));
  form->addRow(QStringLiteral("&Prefix"), PrefixEdit);
  form->addRow(QStringLiteral("&Number to Dial"), NumberEdit);
  layout->addLayout(form);

  auto* choices = new QHBoxLayout;
  auto* portBox = new QGroupBox(QStringLiteral("Port"), this);
  auto* portLayout = new QVBoxLayout(portBox);
  ports_ = new QButtonGroup(this);
  // Pointers to the members, so the loop fills Com1..Com4 in order.
  QRadioButton** portButtons[] = {&Com1, &Com2, &Com3, &Com4};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QStringLiteral("COM %1").arg(i + 1), portBox);
    b->setObjectName(QStringLiteral("Com%1").arg(i + 1));
    // The id is the port index 0..3, matching TDialPort and portDevice's port, so checkedId
    // converts directly.
    ports_->addButton(b, i);
    portLayout->addWidget(b);
    *portButtons[i] = b;
  }
  // Which device the chosen port is: today's modems sit on USB.
  DeviceCombo = new QComboBox(portBox);
  DeviceCombo->setObjectName(QStringLiteral("DeviceCombo"));
  // Editable, so a device missing from the /dev listing made at construction can be typed in.
  DeviceCombo->setEditable(true);
  DeviceCombo->setToolTip(QStringLiteral("The serial device of this port"));
  for (const std::string& d : serialDevices()) DeviceCombo->addItem(QString::fromStdString(d));
  auto* deviceRow = new QFormLayout;
  deviceRow->addRow(QStringLiteral("De&vice"), DeviceCombo);
  portLayout->addLayout(deviceRow);
  choices->addWidget(portBox);
  auto* methodBox = new QGroupBox(QStringLiteral("Method"), this);
  auto* methodLayout = new QVBoxLayout(methodBox);
  methods_ = new QButtonGroup(this);
  ToneButton = new QRadioButton(QStringLiteral("Tone"), methodBox);
  ToneButton->setObjectName(QStringLiteral("ToneButton"));
  PulseButton = new QRadioButton(QStringLiteral("Pulse"), methodBox);
  PulseButton->setObjectName(QStringLiteral("PulseButton"));
  // The ids are the TDialMethod values, so checkedId casts straight to a method.
  methods_->addButton(ToneButton, dmTone);
  methods_->addButton(PulseButton, dmPulse);
  methodLayout->addWidget(ToneButton);
  methodLayout->addWidget(PulseButton);
  methodLayout->addStretch();
  choices->addWidget(methodBox);
  layout->addLayout(choices);

  auto* initForm = new QFormLayout;
  InitEdit = new QLineEdit(this);
  InitEdit->setObjectName(QStringLiteral("InitEdit"));
  initForm->addRow(QStringLiteral("Modem &Initialization String"), InitEdit);
  layout->addLayout(initForm);
  DesktopCheck = new QCheckBox(QStringLiteral("No modem: hand the number to the desktop's telephone program"), this);
  DesktopCheck->setObjectName(QStringLiteral("DesktopCheck"));
  layout->addWidget(DesktopCheck);

  auto* buttons = new QHBoxLayout;
  DialButton = new QPushButton(QStringLiteral("Dial"), this);
  DialButton->setObjectName(QStringLiteral("DialButton"));
  // Enter dials.
  DialButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  MouseHelpButton = new QPushButton(QStringLiteral("?"), this);
  MouseHelpButton->setObjectName(QStringLiteral("MouseHelpButton"));
  MouseHelpButton->setMaximumWidth(28);
  for (QPushButton* b : {DialButton, CancelButton, HelpButton, MouseHelpButton}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(DialButton, &QPushButton::clicked, this, &TQVDialer::DialButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp();
  });
  connect(MouseHelpButton, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  connect(ports_, &QButtonGroup::idClicked, this, [this] { showPortDevice(); });
  // Every text change is stored as the checked port's device; showPortDevice blocks this signal
  // while it fills the box.
  connect(DeviceCombo, &QComboBox::currentTextChanged, this, [this] { portDeviceEdited(); });
  connect(DesktopCheck, &QCheckBox::toggled, this, [this](bool on) {
    // Com1's parent is the port group box, so desktop mode disables the ports, the device box and
    // the init string, while the method box stays enabled.
    for (QWidget* w : {static_cast<QWidget*>(Com1->parentWidget()), static_cast<QWidget*>(InitEdit)}) w->setEnabled(!on);
  });
  // Runs after every widget exists.
  FormCreate();
}

void TQVDialer::FormCreate() {
  loaded_ = false;
  dialer_.Confirm = false;
  // The lambda captures this. The dialer is a member of the dialog, so it cannot outlive the
  // dialog.
  dialer_.deviceFor = [this](int port) { return portDevice(settings_, port); };
  dialer_.openLink = [](const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
  // Keeps the window repainting during the dialer's 1.5 s wait after the init string.
  dialer_.processMessages = [] { QCoreApplication::processEvents(); };
}

void TQVDialer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs on every show, but FormActivate loads only once, so edits made before a hide survive the
  // next show.
  FormActivate();
}

void TQVDialer::FormActivate() {
  if (!loaded_) LoadPreferences();
}

void TQVDialer::LoadPreferences() {
  loaded_ = true;
  PrefixEdit->setText(fromSetting(settings_.readString(kDialingSection, kPrefix, "")));
  InitEdit->setText(fromSetting(settings_.readString(kDialingSection, kInit, "")));
  // A stored id outside 0..3 gives a null button. For example, Port=7 leaves no port checked, and
  // checkedId is then -1.
  if (QAbstractButton* b = ports_->button(settings_.readInteger(kDialingSection, kPort, 0))) b->setChecked(true);
  if (QAbstractButton* b = methods_->button(settings_.readInteger(kDialingSection, kMethod, 0))) b->setChecked(true);
  DesktopCheck->setChecked(settings_.readBool(kDialingSection, kUseDesktop, false));
  // setChecked does not emit idClicked, so the device box is refreshed by hand for the restored
  // port.
  showPortDevice();
}

void TQVDialer::SavePreferences() {
  settings_.writeString(kDialingSection, kPrefix, toSetting(PrefixEdit->text()));
  settings_.writeString(kDialingSection, kInit, toSetting(InitEdit->text()));
  // With nothing checked, the stored value is left as it was.
  if (ports_->checkedId() >= 0) settings_.writeInteger(kDialingSection, kPort, ports_->checkedId());
  if (methods_->checkedId() >= 0) settings_.writeInteger(kDialingSection, kMethod, methods_->checkedId());
  settings_.writeBool(kDialingSection, kUseDesktop, DesktopCheck->isChecked());
}

void TQVDialer::showPortDevice() {
  // With no port checked, port 0's device is shown. portDeviceEdited writes nothing in that case.
  const int port = std::max(0, ports_->checkedId());
  // Without the blocker, showing a default like /dev/ttyS0 would be written back as the port's
  // explicit device.
  const QSignalBlocker quiet(DeviceCombo);
  DeviceCombo->setCurrentText(QString::fromStdString(portDevice(settings_, port)));
}

void TQVDialer::portDeviceEdited() {
  const int port = ports_->checkedId();
  const std::string device = DeviceCombo->currentText().trimmed().toStdString();
  // An emptied box is not saved, so the stored device stays.
  if (port >= 0 && !device.empty()) setPortDevice(settings_, port, device);
}

void TQVDialer::DialButtonClick() {
  // The help buttons go for the rest of the window's life.
  HelpButton->hide();
  MouseHelpButton->hide();
  // Saved before dialing, so the choices persist even when the dial fails.
  SavePreferences();
  // No separator is added: prefix "9" and number "5551234" dial "95551234".
  dialer_.NumberToDial = toSetting(PrefixEdit->text() + NumberEdit->text());
  dialer_.InitStr = toSetting(InitEdit->text());
  // With nothing checked, the dialer keeps its previous method and port (at first dmTone and
  // dpCOM1).
  if (methods_->checkedId() >= 0) dialer_.Method = TDialMethod(methods_->checkedId());
  if (ports_->checkedId() >= 0) dialer_.ComPort = TDialPort(ports_->checkedId());
  dialer_.UseDesktop = DesktopCheck->isChecked();
  dialer_.Dial();
}

}  // namespace dialer
