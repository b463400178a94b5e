// termios2 and pty helpers for the serial link's tests; kept apart from
// <termios.h> like the link's own termios file.
#include "serial_linux_pty.h"

#include <asm/termbits.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

TTestPty::~TTestPty() { CloseMaster(); }

bool TTestPty::Open(uint32_t lwBaudRate) {
  // Lets one object be opened again without leaking the earlier master.
  CloseMaster();
  fdMaster_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fdMaster_ < 0) return false;
  char acName[64];
  if (grantpt(fdMaster_) != 0 || unlockpt(fdMaster_) != 0 ||
      ptsname_r(fdMaster_, acName, sizeof acName) != 0) {
    // A half-made pty is given up, so Master() reads -1 after these failures.
    CloseMaster();
    return false;
  }
  sSlave_ = acName;
  // Termios calls on the master act on the slave's settings.
  return SetTtyRate(fdMaster_, lwBaudRate);
}

void TTestPty::CloseMaster() {
  if (fdMaster_ >= 0) close(fdMaster_);
  // Makes a second close harmless; the destructor runs after a test has already hung up.
  fdMaster_ = -1;
}

bool SetTtyRate(int fd, uint32_t lwBaudRate) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  // Both coded speeds must go before BOTHER is put in, which tells the kernel to take the plain
  // numbers in c_ospeed and c_ispeed. IBSHIFT moves it to the input speed's bits.
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD);
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ospeed = lwBaudRate;
  t.c_ispeed = lwBaudRate;
  return ioctl(fd, TCSETS2, &t) == 0;
}

bool ReadTtyRate(int fd, uint32_t& lwBaudRate) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  lwBaudRate = t.c_ospeed;
  return true;
}

bool SetTtyOddFraming(int fd) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag |= CSTOPB | CRTSCTS;
  t.c_iflag |= IXON | IXOFF | INPCK | ICRNL;
  t.c_oflag |= OPOST | ONLCR;
  return ioctl(fd, TCSETS2, &t) == 0;
}

bool IsTtyExclusive(const std::string& sPath) {
  const int fd = open(sPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // An exclusive tty refuses an unprivileged open with EBUSY; a privileged one gets through and
  // asks for the mark below.
  if (fd < 0) return errno == EBUSY;
  int iExcl = 0;
  const bool boExcl = ioctl(fd, TIOCGEXCL, &iExcl) == 0 && iExcl != 0;
  close(fd);
  return boExcl;
}
