// Linux backend of the serial link: the device list is the CDC ACM driver's
// interfaces in sysfs, the port a tty opened with POSIX open and termios.
//
//   <sysroot>/bus/usb/drivers/cdc_acm/          the device list (absent = never installed)
//   <sysroot>/bus/usb/drivers/cdc_acm/1-1.2:1.0 one interface (symlink into the device tree)
//   .../1-1.2:1.0/tty/ttyACM0                   its port name
//   .../1-1.2:1.0/../idVendor, idProduct        the USB identity of its device
//   <devdir>/ttyACM0                            the port
#pragma once
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/serial.h"

// Where the driver keeps its devices, below the sysfs root.
constexpr const char* cCdcAcmDriverDir = "/bus/usb/drivers/cdc_acm";
// Name the device list gives a port chosen by path (UseFixedPort); short
// enough for the link's 7 characters.
constexpr const char* cFixedPortName = "port";
// The kernel's list of tty drivers: name, node, major, minors ("0-255" or "64"), type.
constexpr const char* cTtyDriverList = "/proc/tty/drivers";
// Longest port name OpenPort accepts; the link itself keeps names of 7 characters.
constexpr size_t cPortNameMaxLen = 32;
// Bounds of the read and write time-outs in milliseconds. The upper one keeps the
// window responsive whatever time-outs are set; the lower one for writes keeps a
// busy USB bus from passing for a lost link (a short write ends the link).
constexpr uint32_t cIoTimeoutMaxMs = 1000;
constexpr uint32_t cWriteTimeoutMinMs = 50;

class LinuxSerialLink : public ISerialLink {
 public:
  LinuxSerialLink(std::string sSysRoot = "/sys", std::string sDevDir = "/dev",
                  std::string sTtyDrivers = cTtyDriverList);
  ~LinuxSerialLink() override;
  LinuxSerialLink(const LinuxSerialLink&) = delete;
  LinuxSerialLink& operator=(const LinuxSerialLink&) = delete;

  bool OpenDeviceList() override;
  void CloseDeviceList() override;
  bool ReadDeviceCount(int32_t& loCount) override;
  bool ReadDevicePath(int32_t iIndex, std::string& sPath, size_t iMaxLen) override;
  bool ReadPortName(const std::string& sDevicePath, std::string& sPort, size_t iMaxLen) override;

  THandle OpenPort(const std::string& sPortName) override;
  bool GetCommState(THandle h, TDcb& dcb) override;
  bool SetCommState(THandle h, const TDcb& dcb) override;
  bool SetCommTimeouts(THandle h, const TCommTimeouts& t) override;
  bool ReadFile(THandle h, char* pBuf, size_t iMax, size_t& iGot) override;
  bool WriteFile(THandle h, const char* pBuf, size_t iLen, size_t& iWritten) override;
  void CloseHandle(THandle h) override;
  int ReadNotifyFd(THandle h) override;
  void PurgeInput(THandle h) override;

  // Connects to the device at sPath instead of the driver's list (a
  // pseudo-terminal, a box behind another driver, a USB-serial adapter): the
  // list holds that one port, and since the operator named it, it counts as
  // the box's port. Only a character device that is a tty is opened. An empty
  // path goes back to the automatic search. boFromCommandLine: the setting on
  // the settings tab does not change it for this run.
  void UseFixedPort(std::string sPath, bool boFromCommandLine = false) {
    sFixedPath_ = std::move(sPath);
    boPinned_ = boFromCommandLine;
  }
  bool CanChoosePort() const override { return true; }
  bool ChoosePort(const std::string& sPath) override;
  const std::string& FixedPort() const { return sFixedPath_; }
  // errno of the last failed OpenPort (ENOTTY: not a terminal device), 0
  // after one that succeeded.
  int LastOpenError() const { return iLastOpenError_; }
  bool AccessDenied(std::string& sGruppe) override;

  // True when sName can stand as one entry of a directory: not empty, at most
  // iMaxLen characters, no '/', not starting with '.'. Names read from sysfs or
  // handed in by the caller pass this before they become part of a path.
  static bool IsPlainName(const std::string& sName, size_t iMaxLen);

  // True when the character device dev belongs to a tty driver of the list
  // (the text of cTtyDriverList) that can stand for a serial line: not the
  // "system" ones (the program's own terminal, the console, the pty
  // multiplexer, whose every open makes a new pty) and not a pty master.
  static bool IsSerialTtyDevice(const std::string& sDriverList, dev_t dev);

 protected:
  // The one place a device is opened (a test counts what is opened).
  virtual int OpenDevice(const std::string& sPath, int iFlags);

 private:
  struct TPort {
    std::string sName;
    TCommTimeouts rTimeouts;
    bool boPty = false;  // a pseudo-terminal's slave: a write ends with a nap
  };

  // The interfaces of the driver that carry a port, sorted; false when the
  // driver directory cannot be read.
  bool ListInterfaces(std::vector<std::string>& asNames) const;
  // True when the USB device above the interface that carries port sPort has the box's identity.
  bool IsBoxPort(const std::string& sPort) const;
  TPort* FindPort(THandle h);
  // Opens sPath as the port named sName: exclusive, a tty, or fails.
  THandle OpenPath(const std::string& sPath, const std::string& sName);
  THandle OpenFixedPort();

  std::string sDriverDir_;
  std::string sDevDir_;
  std::string sTtyDrivers_;
  bool boListOpen_ = false;
  std::string sFixedPath_;
  bool boPinned_ = false;
  int iLastOpenError_ = 0;
  std::string sLastOpenPath_;
  std::map<THandle, TPort> aPorts_;
};

// The termios part, kept in a file of its own because the kernel's termios2
// header cannot be included beside <termios.h>.
namespace serial_linux {

struct TFraming {
  uint32_t lwBaudRate = 0;  // output speed
  uint8_t byByteSize = 8;
  uint8_t byParity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
  uint8_t byStopBits = 0;   // 0 one, 2 two
  bool boParityCheck = false;
  bool boRtsCtsFlow = false;
  bool boXonOut = false;
  bool boXonIn = false;
  char cXon = 0;
  char cXoff = 0;
};

bool ReadFraming(int fd, TFraming& rFraming);
// Raw 8N1, no flow control, receiver on, modem lines ignored; the speed is left as it is.
bool SetRaw8N1(int fd);
// Discards the bytes received and not yet read (TCFLSH, TCIFLUSH).
void FlushInput(int fd);

}  // namespace serial_linux
