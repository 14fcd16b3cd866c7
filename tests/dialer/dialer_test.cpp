// The dialer against a pseudo-terminal standing for the modem: exactly the
// bytes the modem gets, the wait after the initialization (through the tick
// count, not a timer), the messages, and the dial window's settings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <string>

#include "../data/data_test_support.h"
#include "data/settings.h"
#include "dialer/dialer.h"
#include "dialer/qv_dialer.h"
#include "dialer/serial_port.h"
#include "platform/home.h"

namespace {

using dialer::TDialer;

// A pseudo-terminal pair in raw mode, so that CR LF arrive as sent.
class Modem {
 public:
  // openpty fills name_ with the slave's path, which deviceFor hands to the dialer. On failure
  // master_ stays -1, so ok() is false and SetUp stops the test. Raw mode on the slave stops the
  // line discipline from echoing or turning CR and LF into other bytes, so the master reads
  // exactly what the dialer wrote.
  Modem() {
    if (openpty(&master_, &slave_, name_, nullptr, nullptr) != 0) return;
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
  }
  // Only descriptors that openpty really opened are closed; both stay -1 when it failed.
  ~Modem() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return master_ >= 0; }
  std::string device() const { return name_; }
  // Everything written so far.
  std::string received() {
    // Reads everything that has arrived since the last call. Each poll waits up to 50 ms, and the
    // loop ends at the first poll that times out, so a later call returns only bytes written after
    // this one.
    std::string out;
    char buf[256];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = read(master_, buf, sizeof buf);
      // A read error or end of input ends the loop rather than spinning on poll.
      if (n <= 0) break;
      out.append(buf, std::size_t(n));
    }
    return out;
  }

 private:
  int master_ = -1, slave_ = -1;
  char name_[128] = {};
};

class DialerTest : public ::testing::Test {
 protected:
  // Every port number maps to the pseudo-terminal, and the asked-for ports are recorded.
  // processMessages only counts its calls, so a test can tell whether messages were let through
  // while the dialer waited.
  void SetUp() override {
    ASSERT_TRUE(modem_.ok()) << "no pseudo-terminal";
    dialer_.deviceFor = [this](int port) {
      ports_.push_back(port);
      return modem_.device();
    };
    dialer_.processMessages = [this] { ++pumped_; };
    // Each look at the clock is 100 ms later.
    platform::setTickCount([this] { return ticks_ += 100; });
  }
  // The fake clock captures this fixture, so it is replaced with an empty function before the
  // fixture is destroyed.
  void TearDown() override { platform::setTickCount({}); }

  qvtest::TestHome home_;
  Modem modem_;
  TDialer dialer_;
  std::vector<int> ports_;
  int pumped_ = 0;
  // Advanced by 100 on each look at the clock, so 15 looks reach 1500.
  int64_t ticks_ = 0;
};

TEST_F(DialerTest, SendsExactlyTheModemCommands) {
  // bytes is the whole exchange the modem sees for one Dial, and waits says whether the pause
  // after the initialization is expected.
  struct Case {
    std::string number, init;
    dialer::TDialMethod method;
    std::string bytes;
    bool waits;
  };
  // An init string gets "AT" in front unless it already starts with it in any case: "&F" becomes
  // "AT&F", while "atz" is sent as it is. An empty init sends no line and causes no pause. CR and
  // LF are dropped from both fields: "555\r\nATZ\r\n1234" goes out as "ATDT555ATZ1234".
  const std::vector<Case> cases = {
      {"9555-1234", "", dialer::dmTone, "ATDT9555-1234\r\nATH\r\n", false},
      {"9555-1234", "", dialer::dmPulse, "ATDP9555-1234\r\nATH\r\n", false},
      {"555", "&F", dialer::dmTone, "AT&F\r\nATDT555\r\nATH\r\n", true},
      {"555", "atz", dialer::dmTone, "atz\r\nATDT555\r\nATH\r\n", true},
      {"", "", dialer::dmTone, "ATDT\r\nATH\r\n", false},
      // A line break inside an imported phone number must not start a command of its own.
      {"555\r\nATZ\r\n1234", "&F\rATH", dialer::dmTone, "AT&FATH\r\nATDT555ATZ1234\r\nATH\r\n", true},
  };
  // The fixture is shared by all cases, so the prompts, the message count and the clock are reset
  // for each one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number + "/" + c.init);
    home_.prompts.clear();
    pumped_ = 0;
    ticks_ = 0;
    dialer_.NumberToDial = c.number;
    dialer_.InitStr = c.init;
    dialer_.Method = c.method;
    dialer_.Dial();
    // Dial has returned by this point, so every byte it wrote, including the hang-up, is waiting
    // at the master.
    EXPECT_EQ(modem_.received(), c.bytes);
    EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"Pick up phone"});
    // 1500 ms on the tick count, the messages let through meanwhile.
    EXPECT_EQ(ticks_ >= 1500, c.waits);
    // The pause happens only after an init string, and messages are let through only while
    // pausing.
    EXPECT_EQ(pumped_ > 0, c.waits);
  }
}

TEST_F(DialerTest, HangsUpOnlyAfterThePickUpMessage) {
  std::string beforeOk;
  // Peek stands in for the prompts, and its info hook runs while the message is on screen. onInfo
  // takes a snapshot of the modem's bytes at that moment.
  struct Peek : platform::Prompts {
    std::function<void()> onInfo;
    void info(const std::string&) override { onInfo(); }
    void error(const std::string&) override {}
    bool ask(const std::string&, const std::string&, bool) override { return true; }
    void beep() override {}
  } peek;
  peek.onInfo = [&] { beforeOk = modem_.received(); };
  platform::ScopedPrompts scope(peek);
  dialer_.NumberToDial = "555";
  dialer_.Dial();
  // The snapshot shows only the dial line, so the hang-up goes out after the message has been
  // answered.
  EXPECT_EQ(beforeOk, "ATDT555\r\n");
  EXPECT_EQ(modem_.received(), "ATH\r\n");
}

// Port index n defaults to /dev/ttySn. Index 3 is the one dpCOM4 uses, as the dial below shows.
TEST_F(DialerTest, PortsMapToDevicesThroughTheSettings) {
  data::Settings settings;
  EXPECT_EQ(dialer::portDevice(settings, 0), "/dev/ttyS0");
  EXPECT_EQ(dialer::portDevice(settings, 3), "/dev/ttyS3");
  ASSERT_TRUE(dialer::setPortDevice(settings, 3, modem_.device()));
  EXPECT_EQ(dialer::portDevice(settings, 3), modem_.device());
  // With deviceFor cleared, Dial resolves the port through the settings. Bytes reaching the
  // pseudo-terminal prove that COM4 reads index 3's stored device.
  dialer_.deviceFor = {};
  dialer_.ComPort = dialer::dpCOM4;
  dialer_.NumberToDial = "1";
  dialer_.Dial();
  EXPECT_EQ(modem_.received(), "ATDT1\r\nATH\r\n");
}

TEST_F(DialerTest, APortThatCannotBeOpenedSendsNothing) {
  // Missing, not a terminal, held by another process's lock.
  const std::string plain = home_.dir.file("plain");
  FILE* f = std::fopen(plain.c_str(), "w");
  std::fclose(f);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // A child takes an exclusive flock on the pseudo-terminal and holds it. The pipe makes the
  // parent wait until the lock is in place before it tries to dial.
  const pid_t holder = fork();
  if (holder == 0) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the child's controlling terminal.
    const int fd = open(modem_.device().c_str(), O_WRONLY | O_NOCTTY);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    // The child sleeps holding the lock until it is killed with SIGKILL.
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  // The three devices are a path that does not exist, a regular file, and the locked
  // pseudo-terminal. Each gives the same message, which names the COM port rather than the device
  // path.
  for (const std::string& device : {home_.dir.file("NOSUCH"), plain, modem_.device()}) {
    SCOPED_TRACE(device);
    home_.prompts.clear();
    dialer_.deviceFor = [&](int) { return device; };
    dialer_.ComPort = dialer::dpCOM3;
    dialer_.NumberToDial = "555";
    dialer_.Dial();
    EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"Unable to open COM3"});
  }
  // Killing the child releases its lock, and waitpid reaps it.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // None of the three attempts wrote anything to the modem.
  EXPECT_EQ(modem_.received(), "");
  // Free again, and not left exclusive by the failed tries or the dial.
  dialer::SerialPort port;
  // Opening succeeds once the holder is gone, so neither the failed attempts nor the dials left a
  // lock behind.
  EXPECT_TRUE(port.open(modem_.device()));
}

TEST_F(DialerTest, ConfirmAsksFirstAndNoDialsNothing) {
  dialer_.Confirm = true;
  dialer_.NumberToDial = "555-1234";
  dialer_.Dial();  // answered No
  // Only the question is shown. No "Pick up phone" follows, because the dial never starts.
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"About to dial the number 555-1234. Are you sure?"});
  EXPECT_EQ(modem_.received(), "");
}

TEST_F(DialerTest, WithoutAModemTheNumberGoesToTheDesktop) {
  std::string opened;
  dialer_.openLink = [&](const std::string& url) {
    opened = url;
    return true;
  };
  dialer_.UseDesktop = true;
  dialer_.NumberToDial = "9 (555) 123-4567 ext\r5";
  dialer_.Dial();
  // Spaces become %20 and the CR is dropped, while parentheses and hyphens pass through unchanged.
  EXPECT_EQ(opened, "tel:9%20(555)%20123-4567%20ext5");
  EXPECT_EQ(modem_.received(), "");
  // A successful hand-off shows no message.
  EXPECT_TRUE(home_.prompts.texts().empty());
  dialer_.openLink = [](const std::string&) { return false; };
  dialer_.Dial();
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"Unable to hand the number to a telephone program"});
}

TEST_F(DialerTest, TheWindowDialsPrefixAndNumberAndKeepsItsSettings) {
  {
    dialer::TQVDialer window;
    window.FormActivate();
    // A fresh window with nothing saved starts on COM1 with tone dialing.
    EXPECT_TRUE(window.Com1->isChecked());
    EXPECT_TRUE(window.ToneButton->isChecked());
    window.SetNumber(QStringLiteral("555-1234"));
    window.PrefixEdit->setText(QStringLiteral("9"));
    window.InitEdit->setText(QStringLiteral("&F"));
    window.PulseButton->setChecked(true);
    window.Com2->click();
    // The device typed here is stored for COM2 under the key "COM2".
    window.DeviceCombo->setCurrentText(QString::fromStdString(modem_.device()));
    window.Dialer().processMessages = {};
    window.DialButtonClick();
    EXPECT_TRUE(window.HelpButton->isHidden());
    EXPECT_TRUE(window.MouseHelpButton->isHidden());
  }
  // The prefix "9" goes in front of the number, Pulse selects ATDP, and "&F" gets its "AT".
  EXPECT_EQ(modem_.received(), "AT&F\r\nATDP9555-1234\r\nATH\r\n");
  data::Settings settings;
  EXPECT_EQ(settings.readString("Dialing", "Prefix", "?"), "9");
  EXPECT_EQ(settings.readString("Dialing", "Init", "?"), "&F");
  // COM2 is stored as 1 and pulse as 1.
  EXPECT_EQ(settings.readInteger("Dialing", "Port", -1), 1);
  EXPECT_EQ(settings.readInteger("Dialing", "Method", -1), 1);
  EXPECT_EQ(settings.readString("Dialing", "COM2", "?"), modem_.device());
  dialer::TQVDialer again;
  // A second window reads back every setting the first one stored.
  again.FormActivate();
  EXPECT_EQ(again.PrefixEdit->text(), "9");
  EXPECT_EQ(again.InitEdit->text(), "&F");
  EXPECT_TRUE(again.Com2->isChecked());
  EXPECT_TRUE(again.PulseButton->isChecked());
  EXPECT_EQ(again.DeviceCombo->currentText().toStdString(), modem_.device());
}

}  // namespace
