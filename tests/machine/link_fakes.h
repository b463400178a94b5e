// Fakes for the machine tests: a configurable serial link (device list, ports,
// rates, open/read/write failures), a recording message-box service and a host.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial.h"
#include "platform/services.h"

// Replaces the serial port, the message boxes and the host, so that a test can drive TMachine
// without hardware and then look at what it did. A test fills the public fields with devices, port
// behaviour, faults and reply bytes; the machine's calls read them and leave their traces in the
// record fields. A connection runs through ReadDevicePath, ReadPortName and then OpenPort, which
// remembers the port name that the later state calls look up. TTestDienste bundles the clock and
// the dialogs for the machine's constructor.
struct TFakePort {
  bool boOeffnet = true;
  uint32_t lwRate = cBoxBaudRate;
  bool boGetStateOk = true;
  bool boSetStateOk = true;
  bool boTimeoutsOk = true;
};

struct TFakeEintrag {
  std::string sPfad;
  std::string sPort;
};

class FakeSerialLink : public ISerialLink {
 public:
  bool boTreiber = true;
  bool boZahlOk = true;
  int32_t loZahl = 0;
  std::vector<TFakeEintrag> aEintraege;  // by device index
  std::map<std::string, TFakePort> ports;

  // Bytes the box sends: one chunk per ReadFile (a chunk longer than asked stays for the next).
  std::deque<std::string> aEingang;
  bool boLeseFehler = false;
  bool boSchreibFehler = false;
  bool boKurzSchreiben = false;

  // Record.
  std::vector<int32_t> aGeprueft;        // device indices read
  std::vector<std::string> aGeoeffnet;   // ports opened
  int iGeschlossen = 0;
  int iSetState = 0;
  std::string sGeschrieben;              // everything written, in order
  std::vector<std::string> aSchreibvorgaenge;
  TDcb letzterDcb{};
  TCommTimeouts letzteTimeouts{};
  THandle hOffen = INVALID_HANDLE_VALUE;

  std::string sVerweigertGruppe;  // not empty: opening is refused for lack of permission
  bool AccessDenied(std::string& s) override {
    s = sVerweigertGruppe;
    return !s.empty();
  }

  bool OpenDeviceList() override { return boTreiber; }
  void CloseDeviceList() override {}
  bool ReadDeviceCount(int32_t& lo) override {
    if (!boZahlOk) return false;
    lo = loZahl;
    return true;
  }
  bool ReadDevicePath(int32_t i, std::string& s, size_t iMax) override {
    aGeprueft.push_back(i);
    if (i < 0 || i >= static_cast<int32_t>(aEintraege.size())) return false;
    if (aEintraege[i].sPfad.empty() || aEintraege[i].sPfad.size() > iMax) return false;
    s = aEintraege[i].sPfad;
    return true;
  }
  bool ReadPortName(const std::string& sPfad, std::string& s, size_t iMax) override {
    // The first entry with this path wins, which is why EinGeraet puts the index into each path.
    for (const auto& e : aEintraege) {
      if (e.sPfad == sPfad) {
        if (e.sPort.empty() || e.sPort.size() > iMax) return false;
        s = e.sPort;
        return true;
      }
    }
    return false;
  }
  THandle OpenPort(const std::string& sName) override {
    aGeoeffnet.push_back(sName);
    auto it = ports.find(sName);
    if (it == ports.end() || !it->second.boOeffnet) return INVALID_HANDLE_VALUE;
    sOffen_ = sName;
    // Refused attempts count as well: a first successful open gives 101, one after two refusals
    // 103.
    hOffen = static_cast<THandle>(aGeoeffnet.size()) + 100;
    return hOffen;
  }
  bool GetCommState(THandle, TDcb& dcb) override {
    const TFakePort& p = ports[sOffen_];
    dcb = TDcb{};
    dcb.BaudRate = p.lwRate;
    // Set so that a setup which merges into the old flags instead of replacing them shows up in
    // SetCommState.
    dcb.Flags = 0xFFFF0000;  // whatever the driver had
    return p.boGetStateOk;
  }
  bool SetCommState(THandle, const TDcb& dcb) override {
    ++iSetState;
    letzterDcb = dcb;
    return ports[sOffen_].boSetStateOk;
  }
  bool SetCommTimeouts(THandle, const TCommTimeouts& t) override {
    letzteTimeouts = t;
    return ports[sOffen_].boTimeoutsOk;
  }
  bool ReadFile(THandle, char* p, size_t iMax, size_t& iGot) override {
    iGot = 0;
    if (boLeseFehler) return false;
    // No data is a successful read of zero bytes, as after a timeout, not a lost link.
    if (aEingang.empty()) return true;
    std::string& s = aEingang.front();
    // Asked for one byte with "U04" in front, it hands out "U" and leaves "04".
    iGot = std::min(iMax, s.size());
    s.copy(p, iGot);
    s.erase(0, iGot);
    if (s.empty()) aEingang.pop_front();
    return true;
  }
  bool WriteFile(THandle, const char* p, size_t iLen, size_t& iWritten) override {
    if (boSchreibFehler) return false;
    // A short write still returns true: of "pv" just "p" is recorded and 1 reported, so the caller
    // must compare lengths to notice.
    iWritten = boKurzSchreiben && iLen > 0 ? iLen - 1 : iLen;
    sGeschrieben.append(p, iWritten);
    aSchreibvorgaenge.emplace_back(p, iWritten);
    return true;
  }
  void CloseHandle(THandle) override {
    ++iGeschlossen;
    hOffen = INVALID_HANDLE_VALUE;
  }

  // One box at entry iIndex of a list of iZahl, port "COM3".
  void EinGeraet(int32_t iZahl = 1, int32_t iIndex = 0, const std::string& sPort = "COM3") {
    loZahl = iZahl;
    // The list reaches at least to iIndex even when iZahl is smaller, so the write to
    // aEintraege[iIndex] below stays in range.
    aEintraege.assign(std::max<int32_t>(iZahl, iIndex + 1), TFakeEintrag{});
    for (int32_t i = 0; i < static_cast<int32_t>(aEintraege.size()); ++i) {
      aEintraege[i] = {"USB\\VID_0000&PID_000" + std::to_string(i) + "\\" + std::to_string(i),
                       "COM" + std::to_string(10 + i)};
      // The other devices open fine but run at 9600, so the machine has to tell them from the box
      // by the rate.
      ports[aEintraege[i].sPort] = TFakePort{true, 9600};
    }
    aEintraege[iIndex].sPort = sPort;
    // Set after the loop, so the box rate wins even if sPort is one of the names given out there,
    // such as COM10.
    ports[sPort] = TFakePort{};
  }

 private:
  std::string sOffen_;
};

struct TMeldungEintrag {
  std::string sText;
  TMsgDlgType iTyp;
  TMsgDlgButtons iKnoepfe;
};

class RecordingDialogs : public IDialogs {
 public:
  std::vector<TMeldungEintrag> aMeldungen;
  TModalResult MessageDlg(const std::string& s, TMsgDlgType t, TMsgDlgButtons b) override {
    // Stored first, so a callback already finds its own message in the list.
    aMeldungen.push_back({s, t, b});
    if (onMeldung) onMeldung();
    return TModalResult::mrOk;
  }
  TFileDialogResult OpenDialog(const TFileDialogRequest&) override { return {}; }
  TFileDialogResult SaveDialog(const TFileDialogRequest&) override { return {}; }
  std::function<void()> onMeldung;  // runs "inside" the modal box
};

class FakeHost : public IMachineHost {
 public:
  bool boStrom = false;
  int iEcke = 0;
  std::vector<TSetzeSensor> aSensor;
  int iFahrtVerloren = 0;
  bool boDauerstrom() override { return boStrom; }
  void FahrtVerloren() override { ++iFahrtVerloren; }
  int iNullpunktEcke() override { return iEcke; }
  void SetzelaengenSensorGeeicht(TSetzeSensor s) override { aSensor.push_back(s); }
};

// Services with a virtual clock and recording dialogs.
struct TTestDienste {
  VirtualClock clock{1000000};
  RecordingDialogs dialogs;
  TServices services;
  TTestDienste() {
    // Points into this same object; a copy would keep using the original's clock and dialogs.
    services.clock = &clock;
    services.dialogs = &dialogs;
  }
};

// Axis parameters that make the position arithmetic exact: 200 steps per
// revolution, 8 microsteps, 4 mm lead: 400 steps per millimetre.
inline void SetzeTestAchsen(TMachine& m) {
  // Every axis gets the same values, so one step is 0.0025 mm on each.
  for (auto& a : m.areMotorParameter) {
    a[cEditSrProUm] = 200;
    a[cEditMicroSr] = 8;
    a[cEditSpindelSt] = 4;
  }
}
