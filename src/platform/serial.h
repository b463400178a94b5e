// The serial link and the USB serial driver's device list: exactly the effects
// the link state machine needs, in place of the registry and the serial calls.
// Backends: serial_linux.h (sysfs + termios) and the in-process simulated box
// (boxsim/inproc_link.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

using THandle = intptr_t;
constexpr THandle INVALID_HANDLE_VALUE = -1;

// Device control block: the fields the link reads and writes. Field names follow
// the serial driver's block so that the values written can be checked one by one.
struct TDcb {
  uint32_t DCBlength = sizeof(TDcb);
  uint32_t BaudRate = 0;
  uint32_t Flags = 0;  // bit word: fBinary 0x01, fParity 0x02, fTXContinueOnXoff 0x80, ...
  uint16_t wReserved = 0;
  uint16_t XonLim = 0;
  uint16_t XoffLim = 0;
  uint8_t ByteSize = 0;
  uint8_t Parity = 0;
  uint8_t StopBits = 0;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  uint16_t wReserved1 = 0;
};

struct TCommTimeouts {
  uint32_t ReadIntervalTimeout = 0;
  uint32_t ReadTotalTimeoutMultiplier = 0;
  uint32_t ReadTotalTimeoutConstant = 0;
  uint32_t WriteTotalTimeoutMultiplier = 0;
  uint32_t WriteTotalTimeoutConstant = 0;
};

class ISerialLink {
 public:
  virtual ~ISerialLink() = default;

  // --- device list of the USB serial driver ---
  // Opens the list; false when the driver has none (never installed).
  virtual bool OpenDeviceList() = 0;
  virtual void CloseDeviceList() = 0;
  // Number of devices the driver lists; false when it cannot be read.
  virtual bool ReadDeviceCount(int32_t& loCount) = 0;
  // Device path of entry iIndex; false when missing or longer than iMaxLen characters.
  virtual bool ReadDevicePath(int32_t iIndex, std::string& sPath, size_t iMaxLen) = 0;
  // Port name of a device (its "Device Parameters"); false when missing or longer than iMaxLen.
  virtual bool ReadPortName(const std::string& sDevicePath, std::string& sPort, size_t iMaxLen) = 0;

  // --- the port ---
  // Opens a port by name for exclusive reading and writing; INVALID_HANDLE_VALUE on failure.
  virtual THandle OpenPort(const std::string& sPortName) = 0;
  virtual bool GetCommState(THandle h, TDcb& dcb) = 0;
  virtual bool SetCommState(THandle h, const TDcb& dcb) = 0;
  virtual bool SetCommTimeouts(THandle h, const TCommTimeouts& t) = 0;
  // Reads what has arrived, waiting at most the read time-out (about 10 ms).
  virtual bool ReadFile(THandle h, char* pBuf, size_t iMax, size_t& iGot) = 0;
  virtual bool WriteFile(THandle h, const char* pBuf, size_t iLen, size_t& iWritten) = 0;
  virtual void CloseHandle(THandle h) = 0;
  // Discards what has arrived and not been read. The default reads it away.
  virtual void PurgeInput(THandle h) {
    char ac[64];
    size_t iGot = 0;
    for (int i = 0; i < 64 && ReadFile(h, ac, sizeof ac, iGot) && iGot > 0; ++i) {
    }
  }

  // File descriptor that becomes readable when bytes arrive, -1 when the backend
  // has none (in-process). Lets the window wake the link early.
  virtual int ReadNotifyFd(THandle) { return -1; }

  // True when the last OpenPort failed because the device exists but this
  // user may not open it; sGruppe is then the name of the group that owns it.
  virtual bool AccessDenied(std::string& /*sGruppe*/) { return false; }

  // --- the port the operator sets on the settings tab ---
  // True when the backend connects to a port given by its path.
  virtual bool CanChoosePort() const { return false; }
  // The setting changed (empty: the automatic search). True when it applies
  // from the next connect on; false when the command line named the port for
  // this run, or the backend has no ports to choose.
  virtual bool ChoosePort(const std::string& /*sPath*/) { return false; }
};

// A link that hands every call on to another. The wrappers that watch or
// steer the wire (the window's waker, test and bench recorders) override only
// what they watch, so a call added here reaches the real backend everywhere.
class TWeiterLink : public ISerialLink {
 public:
  explicit TWeiterLink(ISerialLink& link) : link_(link) {}

  bool OpenDeviceList() override { return link_.OpenDeviceList(); }
  void CloseDeviceList() override { link_.CloseDeviceList(); }
  bool ReadDeviceCount(int32_t& lo) override { return link_.ReadDeviceCount(lo); }
  bool ReadDevicePath(int32_t i, std::string& s, size_t n) override { return link_.ReadDevicePath(i, s, n); }
  bool ReadPortName(const std::string& d, std::string& s, size_t n) override { return link_.ReadPortName(d, s, n); }
  THandle OpenPort(const std::string& s) override { return link_.OpenPort(s); }
  bool GetCommState(THandle h, TDcb& dcb) override { return link_.GetCommState(h, dcb); }
  bool SetCommState(THandle h, const TDcb& dcb) override { return link_.SetCommState(h, dcb); }
  bool SetCommTimeouts(THandle h, const TCommTimeouts& t) override { return link_.SetCommTimeouts(h, t); }
  bool ReadFile(THandle h, char* p, size_t iMax, size_t& iGot) override { return link_.ReadFile(h, p, iMax, iGot); }
  bool WriteFile(THandle h, const char* p, size_t iLen, size_t& iWritten) override {
    return link_.WriteFile(h, p, iLen, iWritten);
  }
  void CloseHandle(THandle h) override { link_.CloseHandle(h); }
  void PurgeInput(THandle h) override { link_.PurgeInput(h); }
  int ReadNotifyFd(THandle h) override { return link_.ReadNotifyFd(h); }
  bool AccessDenied(std::string& sGruppe) override { return link_.AccessDenied(sGruppe); }
  bool CanChoosePort() const override { return link_.CanChoosePort(); }
  bool ChoosePort(const std::string& sPfad) override { return link_.ChoosePort(sPfad); }

 protected:
  ISerialLink& link_;
};

// The box's identification: the fixed, unusual baud rate its port reports, and
// for a real box behind the kernel's CDC ACM driver (which reports no device
// rate) its USB identity in sysfs.
constexpr uint32_t cBoxBaudRate = 250013;
constexpr uint16_t cBoxUsbVendor = 0x1209;
constexpr uint16_t cBoxUsbProduct = 0x7656;
