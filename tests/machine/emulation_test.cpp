// The emulation branch of Kontakt: one interpreter step per call, the speed code
// for the preview's pen, the progress bars and the end step.
#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "platform/clock.h"

namespace {

class KeinLink : public ISerialLink {
 public:
  int iAufrufe = 0;
  bool OpenDeviceList() override { return ++iAufrufe, false; }
  void CloseDeviceList() override {}
  bool ReadDeviceCount(int32_t&) override { return ++iAufrufe, false; }
  bool ReadDevicePath(int32_t, std::string&, size_t) override { return ++iAufrufe, false; }
  bool ReadPortName(const std::string&, std::string&, size_t) override { return ++iAufrufe, false; }
  THandle OpenPort(const std::string&) override { return ++iAufrufe, INVALID_HANDLE_VALUE; }
  bool GetCommState(THandle, TDcb&) override { return ++iAufrufe, false; }
  bool SetCommState(THandle, const TDcb&) override { return ++iAufrufe, false; }
  bool SetCommTimeouts(THandle, const TCommTimeouts&) override { return ++iAufrufe, false; }
  bool ReadFile(THandle, char*, size_t, size_t& i) override { return i = 0, ++iAufrufe, false; }
  bool WriteFile(THandle, const char*, size_t, size_t& i) override { return i = 0, ++iAufrufe, false; }
  void CloseHandle(THandle) override { ++iAufrufe; }
};

class EmulHost : public IMachineHost {
 public:
  std::vector<int> aProzent;
  int iCaption = 0, iEnable = 0, iTimer = 0;
  void EnableDisableOutput() override { ++iEnable; }
  void SetTimer() override { ++iTimer; }
  void SetProgress(uint8_t by) override { aProzent.push_back(by); }
  void SetEmulButtonCaption() override { ++iCaption; }
};

// A scripted interpreter: hands out the steps in turn, then cfertig.
class SkriptProgramm : public IEmulationProgramm {
 public:
  struct TSchritt {
    TBewegart iArt;
    TPunkt ziel;
    uint8_t byProzent;
  };
  std::vector<TSchritt> aSchritte;
  size_t iNaechster = 0;
  uint8_t byProzent = 0;
  int iReset = 0;
  void NextMove(TPunkt& areZiel, TBewegart& iArt) override {
    if (iNaechster >= aSchritte.size()) {
      iArt = cfertig;
      return;
    }
    const TSchritt& s = aSchritte[iNaechster++];
    areZiel = s.ziel;
    iArt = s.iArt;
    byProzent = s.byProzent;
  }
  uint8_t byProzentFertig() override { return byProzent; }
  void ResetFuerFraesen() override {
    ++iReset;
    iNaechster = 0;
  }
};

class Emulation : public ::testing::Test {
 protected:
  VirtualClock clock;
  TServices services{&clock, nullptr, nullptr, nullptr};
  KeinLink link;
  EmulHost host;
  TMachine m{services, link, host, "/nonexistent/vellomat-emulation/position.cfg"};
  SkriptProgramm prog;
  void SetUp() override {
    m.SetEmulationProgramm(&prog);
    m.iEmul = cMachEmul;
    link.iAufrufe = 0;
  }
  void PruefeEnde() {
    EXPECT_EQ(m.iEmul, cNoEmul);
    EXPECT_EQ(host.iCaption, 1);
    EXPECT_EQ(host.iEnable, 1);
    EXPECT_EQ(host.iTimer, 1);
    EXPECT_EQ(m.byTempoZuPosition, 0);
    EXPECT_TRUE(m.boPosNeu());
    EXPECT_EQ(prog.iReset, 1);
  }
};

TEST_F(Emulation, EmptyJobEndsAtTheNextCall) {
  m.Kontakt();
  EXPECT_EQ(m.iEmul, cEmulAbbruch);
  EXPECT_EQ(host.iCaption, 0);
  EXPECT_EQ(host.iTimer, 0);
  m.Kontakt();
  PruefeEnde();
  EXPECT_EQ(link.iAufrufe, 0);  // the box link is not serviced meanwhile
}

TEST_F(Emulation, EachStepBecomesThePositionWithItsPen) {
  const TPunkt p{1, 2, 3, 4};
  const std::pair<TBewegart, uint8_t> aFaelle[] = {
      {cSchnell, cEditVmax},       {cBohr, cNoEditBohr},     {cUnbohr, cNoEditBohr},
      {cZuStart, 0},               {cFraes, cEditVarbeit},   {cWarte, cEditVarbeit},
      {cReferenzSuch, cEditVarbeit}, {cSpindelToggle, cEditVarbeit},
  };
  for (const auto& [iArt, byTempo] : aFaelle) prog.aSchritte.push_back({iArt, p, 10});
  for (const auto& [iArt, byTempo] : aFaelle) {
    m.Kontakt();
    EXPECT_EQ(m.byTempoZuPosition, byTempo) << int(iArt);
    EXPECT_TRUE(m.boPosNeu());
    EXPECT_EQ(m.rPosition(), p);
    EXPECT_FALSE(m.boPosNeu());
  }
  m.Kontakt();
  m.Kontakt();
  PruefeEnde();
}

// The abort finishes the step in progress; the next call ends the emulation.
TEST_F(Emulation, AbortFinishesTheStepInProgress) {
  prog.aSchritte = {{cZuStart, {1, 1, 10, 0}, 20}, {cFraes, {5, 6, -1, 0}, 40}, {cFraes, {7, 8, -1, 0}, 60}};
  m.Kontakt();
  m.Kontakt();
  m.iEmul = cEmulAbbruch;  // the program tab's button
  EXPECT_EQ(m.areEmulPos, (TPunkt{5, 6, -1, 0}));
  m.Kontakt();
  PruefeEnde();
  EXPECT_EQ(prog.iNaechster, 0u);  // reset for a real run
}

// The bars keep the interpreter's last percentage after the end.
TEST_F(Emulation, ProgressBarsKeepTheLastPercentage) {
  prog.aSchritte = {{cFraes, {}, 50}, {cFraes, {}, 100}};
  m.Kontakt();
  m.Kontakt();
  m.Kontakt();  // cfertig: the interpreter still reports 100
  m.Kontakt();
  PruefeEnde();
  EXPECT_EQ(host.aProzent, (std::vector<int>{50, 100, 100}));
}

// A job's cfertig leaves the emulated position where the last step put it.
TEST_F(Emulation, PositionStaysAtTheEnd) {
  prog.aSchritte = {{cFraes, {5, 6, -1, 0}, 100}};
  m.Kontakt();
  m.Kontakt();
  m.Kontakt();
  EXPECT_EQ(m.areEmulPos, (TPunkt{5, 6, -1, 0}));
}

}  // namespace
