// A pseudo-terminal for the serial link's tests: the test plays the box on the
// master side; the link under test opens the slave.
#pragma once
#include <cstdint>
#include <string>

class TTestPty {
 public:
  TTestPty() = default;
  ~TTestPty();
  TTestPty(const TTestPty&) = delete;
  TTestPty& operator=(const TTestPty&) = delete;

  // Opens a new master and sets the rate the slave will report.
  bool Open(uint32_t lwBaudRate);
  void CloseMaster();
  int Master() const { return fdMaster_; }
  const std::string& SlavePath() const { return sSlave_; }

 private:
  int fdMaster_ = -1;
  std::string sSlave_;
};

// termios2 access from the test side (the kernel header stays in one file).
bool SetTtyRate(int fd, uint32_t lwBaudRate);
bool ReadTtyRate(int fd, uint32_t& lwBaudRate);
// Two stop bits, RTS/CTS, XON/XOFF, parity check, CR/LF translation: what the link
// must undo. (A pty always keeps 8 data bits without parity.)
bool SetTtyOddFraming(int fd);
// Whether the tty at sPath is marked for exclusive use (TIOCGEXCL; an open
// refused as busy counts as marked).
bool IsTtyExclusive(const std::string& sPath);
