// The serial device a port name ("COM1" to "COM4") stands for, and the
// device opened for one call: write only, exclusively (TIOCEXCL, and an
// advisory flock that also holds against a process running as root), its
// line settings left as the system has them.
#pragma once

#include <string>
#include <vector>

namespace data {
class Settings;
}

namespace dialer {

inline constexpr const char* kDialingSection = "Dialing";

// The device of port 0..3: the "Dialing" key "COM1".."COM4", else /dev/ttyS0..3.
std::string portDevice(const data::Settings& settings, int port);
bool setPortDevice(data::Settings& settings, int port, const std::string& device);

// The serial devices the system has (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*), sorted.
std::vector<std::string> serialDevices();

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort() { close(); }
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // False when the device does not exist, is not a terminal, or another
  // program holds it.
  bool open(const std::string& device);
  // True when every byte was written.
  bool write(const std::string& bytes);
  void close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace dialer
