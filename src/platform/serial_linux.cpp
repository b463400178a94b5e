// The port of the serial link: a tty opened exclusively, set raw, read with a
// short wait and written within a short total time-out.
#include "platform/serial_linux.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using TSteady = std::chrono::steady_clock;

// Control-block flag bits the link may read or ask for.
constexpr uint32_t cDcbBinary = 0x0001;
constexpr uint32_t cDcbParity = 0x0002;
constexpr uint32_t cDcbOutxCtsFlow = 0x0004;
constexpr uint32_t cDcbOutxDsrFlow = 0x0008;
constexpr uint32_t cDcbDtrControlMask = 0x0030;
constexpr uint32_t cDcbDtrHandshake = 0x0020;
constexpr uint32_t cDcbOutX = 0x0100;
constexpr uint32_t cDcbInX = 0x0200;
constexpr uint32_t cDcbRtsControlMask = 0x3000;
constexpr uint32_t cDcbRtsHandshake = 0x2000;

int ClampMs(uint64_t ms, uint32_t lwMin, uint32_t lwMax) {
  return static_cast<int>(std::clamp<uint64_t>(ms, lwMin, lwMax));
}

// Waits until fd reports one of iEvents or the deadline passes; false on a poll
// error. iRevents is 0 when the time ran out.
bool PollUntil(int fd, short iEvents, TSteady::time_point tDeadline, short& iRevents) {
  iRevents = 0;
  for (;;) {
    const auto tLeft = std::chrono::ceil<std::chrono::milliseconds>(tDeadline - TSteady::now());
    const int iMs = static_cast<int>(std::max<int64_t>(tLeft.count(), 0));
    pollfd rPoll{fd, iEvents, 0};
    const int iReady = poll(&rPoll, 1, iMs);
    if (iReady > 0) {
      iRevents = rPoll.revents;
      return (iRevents & POLLNVAL) == 0;
    }
    if (iReady == 0) return true;
    if (errno != EINTR) return false;
  }
}

// The slave side of a pseudo-terminal (a box behind a bridge, the simulated box).
bool IsPtySlave(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned iMajor = major(st.st_rdev);
  return iMajor >= UNIX98_PTY_SLAVE_MAJOR && iMajor < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
}

// A pseudo-terminal hands written bytes to the other side through a kernel
// worker, which the scheduler mostly queues on the writer's CPU, where it waits
// until the writer sleeps: the window went on to paint after a move command,
// and the box got it 1.6 ms late (median). Sleeping a microsecond (about 60 us
// with the timer slack) lets the worker run first.
void LassUebergeben() {
  const timespec rKurz{0, 1000};
  nanosleep(&rKurz, nullptr);
}

}  // namespace

LinuxSerialLink::~LinuxSerialLink() {
  while (!aPorts_.empty()) CloseHandle(aPorts_.begin()->first);
}

LinuxSerialLink::TPort* LinuxSerialLink::FindPort(THandle h) {
  const auto it = aPorts_.find(h);
  return it == aPorts_.end() ? nullptr : &it->second;
}

THandle LinuxSerialLink::OpenPort(const std::string& sPortName) {
  if (!sFixedPath_.empty()) {
    if (sPortName == cFixedPortName) return OpenFixedPort();
    iLastOpenError_ = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  // The fixed port's name from a list read before the setting went back to the
  // search: never the device of that name (/dev/port is the processor's I/O ports).
  if (sPortName == cFixedPortName) {
    iLastOpenError_ = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  // The name comes from the device list; it must not lead out of the device directory.
  if (!IsPlainName(sPortName, cPortNameMaxLen)) {
    iLastOpenError_ = EINVAL;
    return INVALID_HANDLE_VALUE;
  }
  return OpenPath(sDevDir_ + "/" + sPortName, sPortName);
}

THandle LinuxSerialLink::OpenPath(const std::string& sPath, const std::string& sName) {
  sLastOpenPath_ = sPath;
  const int fd = OpenDevice(sPath, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    iLastOpenError_ = errno;
    return INVALID_HANDLE_VALUE;
  }
  // Exclusive like the serial driver's unshared open: the lock keeps out every
  // other opener that asks, TIOCEXCL the ones that do not (except root).
  if (!isatty(fd)) iLastOpenError_ = ENOTTY;
  else if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) iLastOpenError_ = EBUSY;
  else iLastOpenError_ = 0;
  if (iLastOpenError_ != 0) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  aPorts_[fd] = TPort{sName, TCommTimeouts{}, IsPtySlave(fd)};
  return fd;
}

bool LinuxSerialLink::ChoosePort(const std::string& sPath) {
  if (boPinned_) return false;
  sFixedPath_ = sPath;
  return true;
}

int LinuxSerialLink::OpenDevice(const std::string& sPath, int iFlags) { return open(sPath.c_str(), iFlags); }

bool LinuxSerialLink::AccessDenied(std::string& sGruppe) {
  if (iLastOpenError_ != EACCES && iLastOpenError_ != EPERM) return false;
  struct stat st {};
  if (stat(sLastOpenPath_.c_str(), &st) != 0) return false;
  const group* pGruppe = getgrgid(st.st_gid);
  sGruppe = pGruppe ? pGruppe->gr_name : std::to_string(st.st_gid);
  return true;
}

void LinuxSerialLink::CloseHandle(THandle h) {
  if (FindPort(h) == nullptr) return;
  const int fd = static_cast<int>(h);
  // A pseudo-terminal keeps the exclusive mark after its last close while its
  // master lives; without this, the next open of the same port would fail.
  ioctl(fd, TIOCNXCL);
  close(fd);
  aPorts_.erase(h);
}

int LinuxSerialLink::ReadNotifyFd(THandle h) {
  return FindPort(h) != nullptr ? static_cast<int>(h) : -1;
}

bool LinuxSerialLink::GetCommState(THandle h, TDcb& dcb) {
  const TPort* pPort = FindPort(h);
  if (pPort == nullptr) return false;
  serial_linux::TFraming rFraming;
  if (!serial_linux::ReadFraming(static_cast<int>(h), rFraming)) return false;
  dcb.DCBlength = sizeof(TDcb);
  // The CDC ACM driver reports whatever rate was set last, not the device's, so a
  // real box is known by its USB identity; a pseudo-terminal carries the rate itself.
  dcb.BaudRate = (rFraming.lwBaudRate != cBoxBaudRate && IsBoxPort(pPort->sName))
                     ? cBoxBaudRate
                     : rFraming.lwBaudRate;
  uint32_t lwFlags = cDcbBinary;
  if (rFraming.boParityCheck) lwFlags |= cDcbParity;
  if (rFraming.boRtsCtsFlow) lwFlags |= cDcbOutxCtsFlow | cDcbRtsHandshake;
  if (rFraming.boXonOut) lwFlags |= cDcbOutX;
  if (rFraming.boXonIn) lwFlags |= cDcbInX;
  dcb.Flags = lwFlags;
  dcb.ByteSize = rFraming.byByteSize;
  dcb.Parity = rFraming.byParity;
  dcb.StopBits = rFraming.byStopBits;
  dcb.XonChar = rFraming.cXon;
  dcb.XoffChar = rFraming.cXoff;
  return true;
}

bool LinuxSerialLink::SetCommState(THandle h, const TDcb& dcb) {
  if (FindPort(h) == nullptr) return false;
  // Only what the box needs is supported: 8N1 without any flow control. The
  // rate in the block is not applied; the port keeps the rate it has.
  if (dcb.ByteSize != 8 || dcb.Parity != 0 || dcb.StopBits != 0) return false;
  if (dcb.Flags & (cDcbOutxCtsFlow | cDcbOutxDsrFlow | cDcbOutX | cDcbInX)) return false;
  if ((dcb.Flags & cDcbDtrControlMask) == cDcbDtrHandshake) return false;
  if ((dcb.Flags & cDcbRtsControlMask) == cDcbRtsHandshake) return false;
  return serial_linux::SetRaw8N1(static_cast<int>(h));
}

bool LinuxSerialLink::SetCommTimeouts(THandle h, const TCommTimeouts& t) {
  TPort* pPort = FindPort(h);
  if (pPort == nullptr) return false;
  pPort->rTimeouts = t;
  return true;
}

bool LinuxSerialLink::ReadFile(THandle h, char* pBuf, size_t iMax, size_t& iGot) {
  iGot = 0;
  const TPort* pPort = FindPort(h);
  if (pPort == nullptr) return false;
  if (iMax == 0) return true;
  const int fd = static_cast<int>(h);
  const TCommTimeouts& t = pPort->rTimeouts;
  const int iWaitMs = ClampMs(uint64_t{t.ReadTotalTimeoutMultiplier} * iMax +
                                  t.ReadTotalTimeoutConstant, 0, cIoTimeoutMaxMs);
  short iRevents = 0;
  if (!PollUntil(fd, POLLIN, TSteady::now() + std::chrono::milliseconds(iWaitMs), iRevents))
    return false;
  if (iRevents == 0) return true;
  // Take everything that has arrived, up to the buffer's size.
  while (iGot < iMax) {
    const ssize_t n = read(fd, pBuf + iGot, iMax - iGot);
    if (n > 0) {
      iGot += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return iGot > 0;  // EIO: the port is gone; keep what came first
    break;  // EAGAIN: nothing more; 0: hung up
  }
  // A hung-up tty polls as readable and reads nothing: the link is lost.
  if (iGot == 0 && (iRevents & (POLLHUP | POLLERR))) return false;
  return true;
}

void LinuxSerialLink::PurgeInput(THandle h) {
  if (FindPort(h) != nullptr) serial_linux::FlushInput(static_cast<int>(h));
}

bool LinuxSerialLink::WriteFile(THandle h, const char* pBuf, size_t iLen, size_t& iWritten) {
  iWritten = 0;
  const TPort* pPort = FindPort(h);
  if (pPort == nullptr) return false;
  const int fd = static_cast<int>(h);
  const TCommTimeouts& t = pPort->rTimeouts;
  const int iTotalMs = ClampMs(uint64_t{t.WriteTotalTimeoutMultiplier} * iLen +
                                   t.WriteTotalTimeoutConstant, cWriteTimeoutMinMs, cIoTimeoutMaxMs);
  const TSteady::time_point tDeadline = TSteady::now() + std::chrono::milliseconds(iTotalMs);
  while (iWritten < iLen) {
    const ssize_t n = write(fd, pBuf + iWritten, iLen - iWritten);
    if (n > 0) {
      iWritten += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;  // EIO, ENXIO: the port is gone
    short iRevents = 0;
    if (!PollUntil(fd, POLLOUT, tDeadline, iRevents)) return false;
    if (iRevents & (POLLHUP | POLLERR)) return false;
    if (iRevents == 0) break;  // time is up: the caller sees the short count
  }
  if (iWritten > 0 && pPort->boPty) LassUebergeben();
  return true;
}
