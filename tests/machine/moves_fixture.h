// Fixture of the move and parameter tests: a connected machine without a link
// (commands stay in the send queue), the axes of the worked example and the
// pins of the default wiring (ready "A", X step "B" / direction "C", Y "D"/"E",
// Z "F"/"G", A "H"/"I", spindle "J", coolant "K").
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/serial_none.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/serial.h"
#include "support/machine_setup.h"

// Own namespace: other test files of this program have helpers of the same names.
namespace movestest {

using KeinLink = TKeinTreiberLink;

class ZaehlHost : public IMachineHost {
 public:
  int iSpindel = 0;
  int iKuehl = 0;
  void ButtonSpindelToggle() override { ++iSpindel; }
  void ButtonKuehlToggle() override { ++iKuehl; }
  std::vector<TAblehnung> aAbgelehnt;
  void FahrtAbgelehnt(TAblehnung i) override { aAbgelehnt.push_back(i); }
};

// 800 steps/mm, the worked example's speeds, working speed 1 on X and Z only.
inline void SetzeBeispielAchsen(TMachine& m) {
  TTestAchsen w = cBeispielAchsen;
  w.reVarbeit = 0;
  SetzeAchsen(m.areMotorParameter, w);
  m.areMotorParameter[0][cEditVarbeit] = 1;
  m.areMotorParameter[2][cEditVarbeit] = 1;
}

class MovesTest : public ::testing::Test {
 protected:
  VirtualClock clock{5000000};
  ScriptedDialogs dialogs;
  FixedSystem system{','};
  TServices services{&clock, &dialogs, nullptr, &system};
  KeinLink link;
  ZaehlHost host;
  TMachine m{services, link, host, "/nonexistent-moves-test/position.cfg"};

  void SetUp() override {
    SetzeBeispielAchsen(m);
    SetzeStandardPins(m);
    m.boIsConnect = true;
    LeereQueues();
  }
  void LeereQueues() {
    m.sWerdeSenden.clear();
    m.sSollEmpf.clear();
  }
  // The move command in the send queue, from its "P" on; empty when none.
  std::string sBefehl() const {
    const size_t i = m.sWerdeSenden.find('P');
    return i == std::string::npos ? std::string() : m.sWerdeSenden.substr(i);
  }
  // What the box's end report does to a move that has run (the protocol's own
  // handling is exercised against the simulated box in moves_drift_test).
  void FahrtEnde() {
    m.iFahre = cKeineFahrt;
    for (int i = 0; i < cMotorZahl; ++i) {
      if (m.boSpielFahrt && m.aloFahrtJetzt[i] != 0) m.boMotorAnAnschlagGross[i] = m.aloFahrtJetzt[i] > 0;
      m.aloMotorPos[i] += m.aloFahrtJetzt[i];
      m.aloFahrtJetzt[i] = 0;
    }
    LeereQueues();
    TErgebnis pr = m.prErgebnis;
    pr();
  }
  // Runs a step to its end, backlash move included: per move started, whether
  // it was a backlash move and the X, Y, Z, A steps it made.
  std::vector<std::pair<bool, std::array<int32_t, 4>>> Fahre(const TPunkt& areZiel, uint8_t byCode,
                                                             TErgebnis pr = LeerProc) {
    std::vector<std::pair<bool, std::array<int32_t, 4>>> a;
    if (!m.boMacheFahrt(areZiel, byCode, std::move(pr))) return a;
    for (int k = 0; k < 4 && m.iFahre == cFahrbefehlRaus; ++k) {
      a.push_back({m.boSpielFahrt, m.aloFahrtJetzt});
      FahrtEnde();
    }
    return a;
  }
};

}  // namespace movestest
