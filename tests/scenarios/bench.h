// The operator's bench for the scenario tests: a start directory with a
// settings file, the simulated box wired like that file, a virtual clock, the
// scripted dialogs and the whole main window on top, driven as an operator
// would drive it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boxsim/box.h"
#include "console/link_wake.h"
#include "boxsim/inproc_link.h"
#include "console/form.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"

// The link between window and box, recording what goes over the wire.
class TMitschnitt : public ISerialLink {
 public:
  explicit TMitschnitt(InProcLink& link) : link_(link) {}
  std::string sGesendet;   // every byte the program wrote
  std::string sEmpfangen;  // every byte the program read
  bool boVerbunden = true; // false: the box is not plugged in (no device list entry)

  bool OpenDeviceList() override { return link_.OpenDeviceList(); }
  void CloseDeviceList() override { link_.CloseDeviceList(); }
  bool ReadDeviceCount(int32_t& lo) override {
    if (!boVerbunden) {
      lo = 0;
      return true;
    }
    return link_.ReadDeviceCount(lo);
  }
  bool ReadDevicePath(int32_t i, std::string& s, size_t n) override { return link_.ReadDevicePath(i, s, n); }
  bool ReadPortName(const std::string& d, std::string& s, size_t n) override { return link_.ReadPortName(d, s, n); }
  THandle OpenPort(const std::string& s) override { return boVerbunden ? link_.OpenPort(s) : INVALID_HANDLE_VALUE; }
  bool GetCommState(THandle h, TDcb& d) override { return link_.GetCommState(h, d); }
  bool SetCommState(THandle h, const TDcb& d) override { return link_.SetCommState(h, d); }
  bool SetCommTimeouts(THandle h, const TCommTimeouts& t) override { return link_.SetCommTimeouts(h, t); }
  bool ReadFile(THandle h, char* p, size_t n, size_t& got) override {
    bool bo = link_.ReadFile(h, p, n, got);
    if (bo) sEmpfangen.append(p, got);
    return bo;
  }
  bool WriteFile(THandle h, const char* p, size_t n, size_t& w) override {
    bool bo = link_.WriteFile(h, p, n, w);
    if (bo) sGesendet.append(p, w);
    return bo;
  }
  void CloseHandle(THandle h) override { link_.CloseHandle(h); }

  // The move commands ("P" + 38 characters) sent since the mark.
  std::vector<std::string> Fahrbefehle(size_t iAb = 0) const;

 private:
  InProcLink& link_;
};

// Settings of a bench's config.cfg.
struct TBankEinstellung {
  std::array<int, 12> aiAusgang{8, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11};  // PIN 1..9, 14, 16, 17
  std::array<int, 5> aiEingang{0, 1, 2, 4, 6};                          // PIN 10..13, 15
  int iReihe = 1;        // "X, dann Y, dann Z"
  bool boSpindel = true; // spindle and coolant by software
  bool boKuehlung = true;
  bool boDauerstrom = false;
  int iSprache = 0;
  std::string sRepeat = "3";
  std::string sFlugHoehe = "10";
  std::string sFraesTiefe = "2";
  std::string sXWeg = "200", sYWeg = "100";
};
std::string sKonfigText(const TBankEinstellung& e);

class Werkbank : public ::testing::Test {
 protected:
  VirtualClock clock{1'000'000'000};
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  FixedSystem system{','};
  TServices services{&clock, &dialogs, &clipboard, &system};
  std::unique_ptr<TBoxSim> box;
  std::unique_ptr<InProcLink> inproc;
  std::unique_ptr<TMitschnitt> link;
  std::unique_ptr<TForm1> form;
  std::filesystem::path dir;
  TBankEinstellung einstellung;

  void SetUp() override;
  void TearDown() override;

  // Writes config.cfg and wires the box like it (call before Starte).
  void SchreibeKonfig();
  // Creates the main window on the start directory.
  void Starte();
  // Closes the window (saves the position) and forgets it.
  void Schliesse();
  // Advances the clock by one timer interval and fires the timer, for ms.
  void Lauf(uint32_t ms);
  // Runs until the condition holds; false when it did not within ms.
  bool boLaufBis(const std::function<bool()>& bo, uint32_t ms = 120000);
  // Starts, and runs until the box is connected and the controls are refreshed.
  void StarteVerbunden();
  bool boIdle() { return form->MyMachine->iFahrzustand() == cKeineFahrt; }
  // Steps per mm of the bench's axes (100 steps, 1 microstep, 2 mm lead).
  static constexpr double creSchritteProMm = 50;
  double reBoxMm(int iAchse) { return box->loPosition(iAchse) / creSchritteProMm; }
  void LadeJob(const std::vector<std::string>& asZeilen, const char* sName = "job.plt");
  // The operator's hand on a jog button.
  void DrueckeMaus(TButton& b, TMouseButton m = TMouseButton::mbLeft);
  void LasseMausLos(TButton& b);
};

// The bench with the link woken as the window wakes it: the timer loop as it
// is, plus the extra Kontakt calls the wake rules ask for, on the virtual
// clock. Each event is the earlier of the next timer event and the next
// extra call; bytes "arrive" when the box has replies ready or will have at
// its next event, as a port watcher would see them.
class WeckBank : public Werkbank {
 protected:
  static constexpr uint64_t cTimerMicros = 55000;
  std::unique_ptr<TLinkZeuge> zeuge;
  std::unique_ptr<TLinkWake> wake;
  uint64_t luTimer = 0;
  int iExtra = 0;

  TMachine& M() { return *form->MyMachine; }
  // The link the wake rules watch; a test may put its own recorder between.
  virtual ISerialLink& ZeugenLink() { return *link; }
  void StarteMitWecker();
  // Clock time of the next extra call, as the window would arm it.
  uint64_t luNaechsterExtra();
  void Ereignis();
  bool boWeckeBis(const std::function<bool()>& bo, uint64_t luMaxMicros);
  void WeckeFuer(uint64_t luMicros) {
    boWeckeBis([] { return false; }, luMicros);
  }
};
