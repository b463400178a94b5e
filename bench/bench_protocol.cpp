// Cost of one protocol step without its read wait: a port that answers at once
// with the replies to the previous idle poll (input state and status), so each
// step reads, parses two replies, queues the next poll and writes it.
#include <benchmark/benchmark.h>

#include <string>

#include "machine/host.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial.h"
#include "platform/services.h"

namespace {

class SofortLink : public ISerialLink {
 public:
  std::string sAntwort = "U0a";  // the first step's replies: stop and version
  bool OpenDeviceList() override { return true; }
  void CloseDeviceList() override {}
  bool ReadDeviceCount(int32_t& lo) override {
    lo = 1;
    return true;
  }
  bool ReadDevicePath(int32_t, std::string& s, size_t) override {
    s = "USB\\BOX";
    return true;
  }
  bool ReadPortName(const std::string&, std::string& s, size_t) override {
    s = "ttyBOX";
    return true;
  }
  THandle OpenPort(const std::string&) override { return 1; }
  bool GetCommState(THandle, TDcb& dcb) override {
    dcb.BaudRate = cBoxBaudRate;
    return true;
  }
  bool SetCommState(THandle, const TDcb&) override { return true; }
  bool SetCommTimeouts(THandle, const TCommTimeouts&) override { return true; }
  bool ReadFile(THandle, char* p, size_t iMax, size_t& iGot) override {
    iGot = sAntwort.copy(p, iMax);
    return true;
  }
  bool WriteFile(THandle, const char*, size_t iLen, size_t& iWritten) override {
    iWritten = iLen;
    return true;
  }
  void CloseHandle(THandle) override {}
};

class StummeDialoge : public IDialogs {
 public:
  TModalResult MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons) override { return TModalResult::mrOk; }
  TFileDialogResult OpenDialog(const TFileDialogRequest&) override { return {}; }
  TFileDialogResult SaveDialog(const TFileDialogRequest&) override { return {}; }
};

void BM_ProtokollSchritt(benchmark::State& state) {
  VirtualClock clock;
  StummeDialoge dialoge;
  TServices services;
  services.clock = &clock;
  services.dialogs = &dialoge;
  SofortLink link;
  IMachineHost host;
  TMachine m(services, link, host, "/nonexistent-dir-bench/position.cfg");
  m.Kontakt();  // connect
  m.Kontakt();  // stop reply and version
  link.sAntwort.clear();
  m.Kontakt();  // the first idle poll goes out
  link.sAntwort = "@x0003e8";  // from now on: the replies to the poll before
  for (auto _ : state) {
    m.Kontakt();
    benchmark::DoNotOptimize(m.loRestInterrupts);
  }
  if (m.iStatus != CommIsOpen || m.loRestInterrupts != 1001) state.SkipWithError("protocol step went wrong");
}
BENCHMARK(BM_ProtokollSchritt);

}  // namespace

BENCHMARK_MAIN();
