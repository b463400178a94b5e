// The machine object against the simulated box on a virtual clock, with a
// link that can slip bytes in between two replies; shared by the link fault tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "temp_position.h"
#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "support/machine_setup.h"

// The in-process link with bytes slipped in between two replies. It fetches
// all the box has ready; the box makes whole replies, so the end of that is
// always a reply boundary, and the bytes to slip in go there.
class StoerLink : public InProcLink {
 public:
  using InProcLink::InProcLink;
  std::string sEinschub;
  // 1..6: the next stop report "u" gets this digit (1 the highest) turned
  // into another hex digit, as a flipped bit on the line would.
  int iZifferNachU = 0;
  bool ReadFile(THandle h, char* pBuf, size_t iMax, size_t& iGot) override {
    if (sEinschub.empty() && sVorrat_.empty() && iZifferNachU == 0) return InProcLink::ReadFile(h, pBuf, iMax, iGot);
    char ac[64];
    for (size_t n = 1; n > 0;) {
      if (!InProcLink::ReadFile(h, ac, sizeof ac, n)) return false;
      sVorrat_.append(ac, n);
    }
    BeschaedigeZiffer();
    sVorrat_ += sEinschub;
    sEinschub.clear();
    iGot = std::min(iMax, sVorrat_.size());
    sVorrat_.copy(pBuf, iGot);
    sVorrat_.erase(0, iGot);
    return true;
  }

 private:
  std::string sVorrat_;
  void BeschaedigeZiffer() {
    const size_t iU = sVorrat_.find('u');
    if (iZifferNachU == 0 || iU == std::string::npos || sVorrat_.size() <= iU + static_cast<size_t>(iZifferNachU)) return;
    char& c = sVorrat_[iU + static_cast<size_t>(iZifferNachU)];
    for (uint8_t by : {0x01, 0x02, 0x04}) {
      const char d = static_cast<char>(c ^ by);
      if ((d >= '0' && d <= '9') || (d >= 'a' && d <= 'f')) {
        c = d;
        break;
      }
    }
    iZifferNachU = 0;
  }
};

class LinkFaultTest : public ::testing::Test {
 protected:
  VirtualClock clock{2000000};
  ScriptedDialogs dialogs;
  FixedSystem system{','};
  TServices services{&clock, &dialogs, nullptr, &system};
  TBoxSim box{clock};
  StoerLink link{box};
  IMachineHost host;
  TTestPositionsDatei positionsDatei{"vellomat-robust"};
  TMachine m{services, link, host, positionsDatei.Pfad()};

  void SetUp() override {
    // 800 steps per mm, 10 mm/s at most, a 200-step ramp; the default wiring
    // without spindle and coolant.
    SetzeAchsen(m.areMotorParameter, cAchsen800);
    SetzeStandardPins(m, {.boSpindelUndKuehlung = false});
  }

  // No switch, sensor or key is pressed on the box in these tests: an input
  // read high was read from a byte that was not an input state.
  void ErwarteKeinEingangHoch(const char* sWo) {
    for (int i = 0; i < cInZahl; ++i) {
      if (m.iInputPegel(i) == cHigh) ADD_FAILURE() << sWo << ": input signal " << i << " read high";
    }
  }

  // One main-loop tick: Kontakt, then the clock moves on.
  void Tick(uint64_t luMillis = 10) {
    m.Kontakt();
    clock.AdvanceMillis(luMillis);
  }
  bool boBereit() const { return m.boIsConnect && m.byPicVersion >= 4 && m.sSollEmpf.find('v') == std::string::npos; }
  void Verbinde() {
    for (int i = 0; i < 500 && !boBereit(); ++i) Tick();
    ASSERT_TRUE(boBereit()) << "status " << int(m.iStatus);
  }
  // Starts a rapid move to the target and runs the main loop until its end
  // procedure has run; false when it did not end within iMaxTicks.
  bool boFahre(const TPunkt& ziel, int iMaxTicks = 3000, uint64_t luMillis = 10) {
    bool boFertig = false;
    if (!m.boMacheFahrt(ziel, cEditVmax, [&boFertig] { boFertig = true; })) {
      ADD_FAILURE() << "move refused: state " << int(m.iFahrzustand()) << ", tags "
                    << ::testing::PrintToString(m.sSollEmpf) << ", to send " << ::testing::PrintToString(m.sWerdeSenden) << " ready " << m.aboLastAusgabe[cOutBereit];
      return false;
    }
    for (int i = 0; i < iMaxTicks && !boFertig; ++i) Tick(luMillis);
    return boFertig;
  }
  void ErwartePositionWieBox() {
    for (int i = 0; i < cMotorZahl; ++i) EXPECT_EQ(m.aloMotorPos[i], box.loPosition(i)) << "axis " << i;
  }
  // The queues stay within their sizes after every call.
  void ErwarteQueuesInGrenzen() {
    EXPECT_LE(m.sSollEmpf.size(), TMachine::cSollEmpfMax);
    EXPECT_LE(m.sWerdeSenden.size(), TMachine::cWerdeSendenMax);
  }
};
