// Serial link backend whose one device is the simulated box in the same
// process: used by the demo program and the scenario tests. Reads return what
// the box has produced by now and never wait; writes hand the bytes over.
#pragma once
#include <string>

#include "boxsim/box.h"
#include "platform/serial.h"

class InProcLink : public ISerialLink {
 public:
  // sPort: the box's port name (at most 7 characters), sDevicePath: its entry
  // in the device list.
  explicit InProcLink(TBoxSim& box, std::string sPort = "ttySIM0",
                      std::string sDevicePath = "USB\\VID_1209&PID_7656\\SIM0");

  bool OpenDeviceList() override;
  void CloseDeviceList() override {}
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

  // --- test hooks ---
  // Unplug: the device list is empty, the open handle is dead for good (reads
  // and writes fail), the box is powered off. Replug: listed and openable again.
  void Unplug();
  void Replug();
  // The next WriteFile fails and hands nothing to the box.
  void FailNextWrite() { boFailNextWrite_ = true; }
  // No driver list at all (OpenDeviceList fails).
  void SetDriverInstalled(bool bo) { boTreiber_ = bo; }

  // --- inspection ---
  bool IsOpen() const { return hOffen_ != INVALID_HANDLE_VALUE; }
  const TDcb& LastDcb() const { return dcb_; }
  const TCommTimeouts& LastTimeouts() const { return timeouts_; }
  int OpenCount() const { return iOeffnungen_; }
  TBoxSim& Box() { return box_; }

 private:
  bool boGueltig(THandle h) const;

  TBoxSim& box_;
  std::string sPort_;
  std::string sDevicePath_;
  bool boTreiber_ = true;
  bool boFailNextWrite_ = false;
  THandle hOffen_ = INVALID_HANDLE_VALUE;
  THandle hNaechster_ = 1;
  uint32_t iAusgestecktBeimOeffnen_ = 0;  // the handle dies with the next unplug
  TDcb dcb_{};
  TCommTimeouts timeouts_{};
  int iOeffnungen_ = 0;
};
