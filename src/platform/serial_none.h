// A serial link without the USB serial driver: the device list never opens,
// so a machine on it stays "not established" and no port is ever touched.
// For tests, benchmarks and tools that need a machine object but no box.
#pragma once
#include "platform/serial.h"

class TKeinTreiberLink : public ISerialLink {
 public:
  bool OpenDeviceList() override { return false; }
  void CloseDeviceList() override {}
  bool ReadDeviceCount(int32_t&) override { return false; }
  bool ReadDevicePath(int32_t, std::string&, size_t) override { return false; }
  bool ReadPortName(const std::string&, std::string&, size_t) override { return false; }
  THandle OpenPort(const std::string&) override { return INVALID_HANDLE_VALUE; }
  bool GetCommState(THandle, TDcb&) override { return false; }
  bool SetCommState(THandle, const TDcb&) override { return false; }
  bool SetCommTimeouts(THandle, const TCommTimeouts&) override { return false; }
  bool ReadFile(THandle, char*, size_t, size_t& iGot) override { return (iGot = 0), false; }
  bool WriteFile(THandle, const char*, size_t, size_t& iWritten) override { return (iWritten = 0), false; }
  void CloseHandle(THandle) override {}
};
