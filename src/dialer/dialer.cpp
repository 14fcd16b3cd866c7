/*
 * Builds the modem's dial command and a "tel:" link from the number, both stripped of control
 * characters. Dial either hands the link to the desktop or opens the port's serial device. With a
 * serial device, it sends the optional init string and waits 1.5 s while letting events run. It
 * then sends the dial command, shows "Pick up phone", and sends ATH after that call returns. Every
 * outcome is reported through platform::prompts.
 */
#include "dialer.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "serial_port.h"
#include "data/settings.h"
#include "platform/home.h"
#include "platform/prompts.h"

namespace dialer {

namespace {

constexpr int64_t kInitWaitMs = 1500;

// dpCOM1, value 0, gives "COM1".
std::string portName(TDialPort port) { return "COM" + std::to_string(int(port) + 1); }

}  // namespace

std::string TDialer::printable(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
  return out;
}

std::string TDialer::dialCommand(const std::string& number, TDialMethod method) {
  std::string command = "ATDT" + printable(number) + "\r\n";
  // Index 3 is the 'T' of "ATDT".
  if (method == dmPulse) command[3] = 'P';
  return command;
}

std::string TDialer::telLink(const std::string& number) {
  std::string url = "tel:";
  for (unsigned char c : printable(number)) {
    // A blank becomes "%20", so "555 1234" gives "tel:555%201234".
    if (std::isalnum(c) || std::string_view("+*#-.()").find(char(c)) != std::string_view::npos) {
      url += char(c);
    } else {
      char hex[4];
      // Four bytes hold "%", two hex digits and the terminating NUL.
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      url += hex;
    }
  }
  return url;
}

void TDialer::Dial() {
  if (Confirm &&
      !platform::prompts().ask("Confirm", "About to dial the number " + NumberToDial + ". Are you sure?", false))
    return;
  if (UseDesktop) {
    // An unset openLink counts as nothing on the desktop taking the link.
    if (!openLink || !openLink(telLink(NumberToDial)))
      platform::prompts().error("Unable to hand the number to a telephone program");
    return;
  }
  // Without deviceFor, the device comes from a freshly made Settings.
  const std::string device = deviceFor ? deviceFor(int(ComPort)) : portDevice(data::Settings(), int(ComPort));
  SerialPort port;
  if (!port.open(device)) {
    platform::prompts().error("Unable to open " + portName(ComPort));
    return;
  }
  if (!InitStr.empty()) {
    InitStr = printable(InitStr);
    // The prefix check ignores case: "at&f" is kept, while "&F" becomes "AT&F".
    std::string head = InitStr.substr(0, 2);
    for (char& c : head) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (head != "AT") InitStr = "AT" + InitStr;
    port.write(InitStr + "\r\n");
    const int64_t start = platform::tickCount();
    // The modem's answer is never read, so the wait is a fixed 1500 ms. The 10 ms sleep keeps the
    // loop from spinning.
    while (platform::tickCount() - start < kInitWaitMs) {
      if (processMessages) processMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Success here means only that the bytes were written.
  if (port.write(dialCommand(NumberToDial, Method))) {
    platform::prompts().info("Pick up phone");
    port.write("ATH\r\n");
  } else {
    platform::prompts().error("Unable to dial number");
  }
  port.close();
}

}  // namespace dialer
