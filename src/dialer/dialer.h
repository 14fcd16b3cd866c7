// TDialer: dials a number through a modem that takes AT commands, for a voice
// call, and tells the modem to hang up once the user has picked up the
// handset. It never reads the modem's answers. Where the user has no modem
// the number can go to the desktop as a "tel:" link instead (a softphone or
// a paired mobile phone takes it).
#pragma once

#include <functional>
#include <string>

namespace dialer {

enum TDialPort { dpCOM1, dpCOM2, dpCOM3, dpCOM4 };
enum TDialMethod { dmTone, dmPulse };

class TDialer {
 public:
  TDialPort ComPort = dpCOM1;
  std::string NumberToDial;
  bool Confirm = false;
  TDialMethod Method = dmTone;
  std::string InitStr;
  // Hand the number to the desktop as a "tel:" link instead of a modem.
  bool UseDesktop = false;

  // The serial device for a port (from the settings file unless replaced).
  std::function<std::string(int port)> deviceFor;
  // Opens a "tel:" link; false when nothing on the desktop takes it.
  std::function<bool(const std::string& url)> openLink;
  // Lets the program's messages run during the wait after the initialization.
  std::function<void()> processMessages;

  // Dials and reports to the user with message boxes.
  void Dial();

  // "ATDT" + number + CR LF ("ATDP" for pulse).
  static std::string dialCommand(const std::string& number, TDialMethod method);
  // "tel:" + the number, characters other than letters, digits and + * # - . ( ) percent-encoded.
  static std::string telLink(const std::string& number);
  // The text without control characters: a CR inside a number would end the
  // dial command and start another.
  static std::string printable(const std::string& text);
};

}  // namespace dialer
