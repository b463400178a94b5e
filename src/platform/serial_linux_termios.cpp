// termios2 access for the serial link. TCGETS2/TCSETS2 carry the speed as a plain
// number (c_ospeed with BOTHER), so an unusual rate can be read and survives
// writing the framing. This file must not see <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "platform/serial_linux.h"

namespace serial_linux {

namespace {

uint8_t ByteSizeOf(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
  }
}

uint8_t ParityOf(tcflag_t cflag) {
  if ((cflag & PARENB) == 0) return 0;
  const bool boOdd = (cflag & PARODD) != 0;
  if (cflag & CMSPAR) return boOdd ? 3 : 4;
  return boOdd ? 1 : 2;
}

}  // namespace

bool ReadFraming(int fd, TFraming& rFraming) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  rFraming.lwBaudRate = t.c_ospeed;
  rFraming.byByteSize = ByteSizeOf(t.c_cflag);
  rFraming.byParity = ParityOf(t.c_cflag);
  rFraming.byStopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
  rFraming.boParityCheck = (t.c_iflag & INPCK) != 0;
  rFraming.boRtsCtsFlow = (t.c_cflag & CRTSCTS) != 0;
  rFraming.boXonOut = (t.c_iflag & IXON) != 0;
  rFraming.boXonIn = (t.c_iflag & IXOFF) != 0;
  rFraming.cXon = static_cast<char>(t.c_cc[VSTART]);
  rFraming.cXoff = static_cast<char>(t.c_cc[VSTOP]);
  return true;
}

bool SetRaw8N1(int fd) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  // Speed bits (CBAUD, CIBAUD) and c_ospeed/c_ispeed stay as read.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK | IUCLC | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  // VMIN 1: a non-blocking read with nothing there fails with EAGAIN, so that a
  // read of 0 bytes only ever means a hang-up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  // TCSETS2, not TCSETSW2: waiting for the output to drain could block the window.
  return ioctl(fd, TCSETS2, &t) == 0;
}

void FlushInput(int fd) { ioctl(fd, TCFLSH, TCIFLUSH); }

}  // namespace serial_linux
