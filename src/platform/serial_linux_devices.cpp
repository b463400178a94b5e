// The device list of the serial link: the CDC ACM driver's interfaces in sysfs.
// The directory is read afresh on every query, so that a box plugged in while
// the list is open is seen by the next probe.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "platform/serial_linux.h"

namespace {

// Longest name of a sysfs entry the list looks at.
constexpr size_t cEntryNameMaxLen = 255;

bool IsDirectory(const std::string& sPath) {
  struct stat st {};
  return stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The plain entries of a directory (no dot entries), sorted; false when it cannot be read.
bool ListDirectory(const std::string& sDir, std::vector<std::string>& asNames) {
  asNames.clear();
  DIR* pDir = opendir(sDir.c_str());
  if (pDir == nullptr) return false;
  while (const dirent* pEntry = readdir(pDir)) {
    std::string sName = pEntry->d_name;
    if (LinuxSerialLink::IsPlainName(sName, cEntryNameMaxLen)) asNames.push_back(std::move(sName));
  }
  closedir(pDir);
  std::sort(asNames.begin(), asNames.end());
  return true;
}

// A short text file of the kernel (it reports no size: read to its end, at most 64 KiB).
bool ReadSmallFile(const std::string& sPath, std::string& s) {
  s.clear();
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char ac[4096];
  ssize_t n = 0;
  while (s.size() < 65536 && (n = read(fd, ac, sizeof ac)) > 0) s.append(ac, static_cast<size_t>(n));
  close(fd);
  return n >= 0;
}

// A sysfs identity file: exactly four lower-case hex digits and a line end.
bool ReadUsbId(const std::string& sPath, uint16_t& wId) {
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char ac[8] = {};
  const ssize_t n = read(fd, ac, sizeof ac);
  close(fd);
  if (n < 4 || n > 5 || (n == 5 && ac[4] != '\n')) return false;
  uint16_t w = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = ac[i];
    int iDigit;
    if (c >= '0' && c <= '9') iDigit = c - '0';
    else if (c >= 'a' && c <= 'f') iDigit = c - 'a' + 10;
    else return false;
    w = static_cast<uint16_t>(w * 16 + iDigit);
  }
  wId = w;
  return true;
}

}  // namespace

LinuxSerialLink::LinuxSerialLink(std::string sSysRoot, std::string sDevDir, std::string sTtyDrivers)
    : sDriverDir_(std::move(sSysRoot) + cCdcAcmDriverDir),
      sDevDir_(std::move(sDevDir)),
      sTtyDrivers_(std::move(sTtyDrivers)) {}

bool LinuxSerialLink::IsSerialTtyDevice(const std::string& sDriverList, dev_t dev) {
  const unsigned long luMajor = major(dev), luMinor = minor(dev);
  std::istringstream in(sDriverList);
  std::string sZeile;
  while (std::getline(in, sZeile)) {
    std::istringstream z(sZeile);
    std::string sName, sNode, sMinors, sTyp;
    unsigned long luM = 0;
    if (!(z >> sName >> sNode >> luM >> sMinors >> sTyp) || luM != luMajor) continue;
    if (sTyp.starts_with("system") || sTyp == "pty:master") continue;
    unsigned long luVon = 0, luBis = 0;
    const size_t iStrich = sMinors.find('-');
    char* pEnde = nullptr;
    luVon = std::strtoul(sMinors.c_str(), &pEnde, 10);
    if (pEnde == sMinors.c_str()) continue;
    luBis = iStrich == std::string::npos ? luVon : std::strtoul(sMinors.c_str() + iStrich + 1, nullptr, 10);
    if (luMinor >= luVon && luMinor <= luBis) return true;
  }
  return false;
}

bool LinuxSerialLink::IsPlainName(const std::string& sName, size_t iMaxLen) {
  return !sName.empty() && sName.size() <= iMaxLen && sName.front() != '.' &&
         sName.find('/') == std::string::npos && sName.find('\0') == std::string::npos;
}

bool LinuxSerialLink::OpenDeviceList() {
  boListOpen_ = !sFixedPath_.empty() || IsDirectory(sDriverDir_);
  return boListOpen_;
}

void LinuxSerialLink::CloseDeviceList() { boListOpen_ = false; }

bool LinuxSerialLink::ListInterfaces(std::vector<std::string>& asNames) const {
  std::vector<std::string> asEntries;
  if (!ListDirectory(sDriverDir_, asEntries)) return false;
  asNames.clear();
  // Interfaces are named like "1-1.2:1.0"; the driver's control files (bind,
  // new_id, uevent, module, ...) have no colon. The driver also holds the data
  // interface of each device, which has no tty: it is no port and not listed.
  for (const std::string& sName : asEntries) {
    if (sName.find(':') != std::string::npos && IsDirectory(sDriverDir_ + "/" + sName + "/tty"))
      asNames.push_back(sName);
  }
  return true;
}

bool LinuxSerialLink::ReadDeviceCount(int32_t& loCount) {
  if (!boListOpen_) return false;
  if (!sFixedPath_.empty()) {
    loCount = 1;
    return true;
  }
  std::vector<std::string> asNames;
  if (!ListInterfaces(asNames)) return false;
  loCount = static_cast<int32_t>(std::min<size_t>(asNames.size(), INT32_MAX));
  return true;
}

bool LinuxSerialLink::ReadDevicePath(int32_t iIndex, std::string& sPath, size_t iMaxLen) {
  if (!boListOpen_ || iIndex < 0) return false;
  if (!sFixedPath_.empty()) {
    if (iIndex != 0) return false;
    sPath = cFixedPortName;
    return true;
  }
  std::vector<std::string> asNames;
  if (!ListInterfaces(asNames)) return false;
  if (static_cast<size_t>(iIndex) >= asNames.size()) return false;
  const std::string& sName = asNames[static_cast<size_t>(iIndex)];
  if (sName.size() > iMaxLen) return false;
  sPath = sName;
  return true;
}

bool LinuxSerialLink::ReadPortName(const std::string& sDevicePath, std::string& sPort,
                                   size_t iMaxLen) {
  if (!sFixedPath_.empty()) {
    if (sDevicePath != cFixedPortName) return false;
    sPort = cFixedPortName;
    return true;
  }
  if (!IsPlainName(sDevicePath, cEntryNameMaxLen)) return false;
  std::vector<std::string> asNames;
  if (!ListDirectory(sDriverDir_ + "/" + sDevicePath + "/tty", asNames)) return false;
  // One interface carries one tty.
  if (asNames.empty() || !IsPlainName(asNames.front(), iMaxLen)) return false;
  sPort = asNames.front();
  return true;
}

bool LinuxSerialLink::IsBoxPort(const std::string& sPort) const {
  if (!sFixedPath_.empty()) return true;
  std::vector<std::string> asNames;
  if (!ListInterfaces(asNames)) return false;
  for (const std::string& sName : asNames) {
    const std::string sInterface = sDriverDir_ + "/" + sName;
    if (!IsDirectory(sInterface + "/tty/" + sPort)) continue;
    // The interface links into the device tree; its parent is the USB device.
    char* pReal = realpath(sInterface.c_str(), nullptr);
    if (pReal == nullptr) return false;
    std::string sDevice = pReal;
    free(pReal);
    const size_t iSlash = sDevice.rfind('/');
    if (iSlash == std::string::npos || iSlash == 0) return false;
    sDevice.resize(iSlash);
    uint16_t wVendor = 0, wProduct = 0;
    return ReadUsbId(sDevice + "/idVendor", wVendor) && ReadUsbId(sDevice + "/idProduct", wProduct) &&
           wVendor == cBoxUsbVendor && wProduct == cBoxUsbProduct;
  }
  return false;
}

// A path from the command line or a settings file: only a character device of
// a serial tty driver is opened (a regular file, a FIFO or a socket could stall
// or be written to, and opening some other devices already does something),
// and the open checks it is still that device and a tty. Without the kernel's
// driver list nothing is opened.
THandle LinuxSerialLink::OpenFixedPort() {
  struct stat st {};
  if (stat(sFixedPath_.c_str(), &st) != 0) {
    iLastOpenError_ = errno;
    return INVALID_HANDLE_VALUE;
  }
  std::string sTreiber;
  if (!S_ISCHR(st.st_mode) || !ReadSmallFile(sTtyDrivers_, sTreiber) || !IsSerialTtyDevice(sTreiber, st.st_rdev)) {
    iLastOpenError_ = ENOTTY;
    return INVALID_HANDLE_VALUE;
  }
  const THandle h = OpenPath(sFixedPath_, cFixedPortName);
  if (h == INVALID_HANDLE_VALUE) return h;
  struct stat stOffen {};
  if (fstat(static_cast<int>(h), &stOffen) != 0 || !S_ISCHR(stOffen.st_mode) || stOffen.st_rdev != st.st_rdev) {
    CloseHandle(h);
    iLastOpenError_ = ENOTTY;
    return INVALID_HANDLE_VALUE;
  }
  return h;
}
