/*
 * Creates a pseudo-terminal pair whose slave carries a freely chosen baud rate, releases both ends
 * again if a step fails, and reads such a rate back.
 */
#include "boxsim/pty_box.h"

// Only the kernel's termios2 here; <termios.h> must not be included with it.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Declared by hand because the kernel headers above supply only request numbers and structures.
extern "C" int ioctl(int iFd, unsigned long luRequest, ...);

namespace {

bool boSetzeRohMitBaud(int iFd, uint32_t lwBaud) {
  struct termios2 t {};
  if (ioctl(iFd, TCGETS2, &t) != 0) return false;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CBAUD | (CBAUD << IBSHIFT));
  // BOTHER replaces the cleared speed code in both rate fields; without it the kernel would ignore
  // the plain numbers set below.
  t.c_cflag |= static_cast<tcflag_t>(CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT));
  t.c_ispeed = lwBaud;
  t.c_ospeed = lwBaud;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return ioctl(iFd, TCSETS2, &t) == 0;
}

}  // namespace

bool boOeffnePty(uint32_t lwBaud, TPtyBox& pty) {
  pty.iMaster = posix_openpt(O_RDWR | O_NOCTTY);
  if (pty.iMaster < 0) return false;
  const char* pName = nullptr;
  // The slave cannot be opened before unlockpt; ptsname returns a static buffer, hence the copy
  // into sSlavePfad.
  if (grantpt(pty.iMaster) == 0 && unlockpt(pty.iMaster) == 0) pName = ptsname(pty.iMaster);
  if (pName != nullptr) {
    pty.sSlavePfad = pName;
    pty.iSlave = open(pName, O_RDWR | O_NOCTTY);
  }
  if (pty.iSlave >= 0 && boSetzeRohMitBaud(pty.iSlave, lwBaud)) return true;
  SchliessePty(pty);
  return false;
}

void SchliessePty(TPtyBox& pty) {
  if (pty.iSlave >= 0) close(pty.iSlave);
  if (pty.iMaster >= 0) close(pty.iMaster);
  // With -1 in both, a repeated call closes nothing; sSlavePfad keeps the old path.
  pty.iSlave = pty.iMaster = -1;
}

bool boLiesBaudRate(int iFd, uint32_t& lwBaud) {
  struct termios2 t {};
  if (ioctl(iFd, TCGETS2, &t) != 0) return false;
  lwBaud = t.c_ospeed;
  return true;
}
