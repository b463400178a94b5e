// The interpreter on the real machine object: the emulation of a drill file and
// the adapter TJobMaschine.
#include <gtest/gtest.h>

#include "platform/serial_none.h"
#include "fakes.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "support/machine_setup.h"

namespace {

using NullLink = TKeinTreiberLink;

class ProgressHost : public IMachineHost {
 public:
  std::vector<int> aProzent;
  int iCaption = 0;
  void SetProgress(uint8_t by) override { aProzent.push_back(by); }
  void SetEmulButtonCaption() override { ++iCaption; }
};

class EchteMaschine : public ::testing::Test {
 protected:
  VirtualClock clock;
  TFakeDialogs dialogs;
  TServices services{&clock, &dialogs, nullptr, nullptr};
  NullLink link;
  ProgressHost mhost;
  TMachine m{services, link, mhost, "/nonexistent/vellomat-job/position.cfg"};
  TJobMaschine zugang{m};
  TFakeHost host;
  TFraesprogramm prog{host, zugang, services};
  void SetUp() override {
    SetzeJobAchsen(m.areMotorParameter, 1);
    m.SetEmulationProgramm(&prog);
  }
};

// Drill strokes show X and Y as 0 while the pen stays; the path goes hole to hole.
TEST_F(EchteMaschine, EmulatedDrillFile) {
  host.SetzeText("%\nX1000Y2000\nX1500Y2000");
  prog.ResetProgramm(emulieren);
  m.iEmul = cMachEmul;
  std::vector<std::pair<uint8_t, TPunkt>> aGezeigt;
  while (m.iEmul != cNoEmul) {
    m.Kontakt();
    if (m.boPosNeu()) aGezeigt.emplace_back(m.byTempoZuPosition, m.rPosition());
    ASSERT_LT(aGezeigt.size(), 20u);
  }
  const std::vector<std::pair<uint8_t, TPunkt>> aErwartet = {
      {0, {25.4, 50.8, 10, 0}},  {cNoEditBohr, {0, 0, -1, 0}}, {cNoEditBohr, {0, 0, 10, 0}},
      {cEditVmax, {38.1, 50.8, 10, 0}}, {cNoEditBohr, {0, 0, -1, 0}}, {cNoEditBohr, {0, 0, 10, 0}},
      {0, {0, 0, 0, 0}}};  // the end: the real position, pen moved without a line
  ASSERT_EQ(aGezeigt.size(), aErwartet.size());
  for (size_t k = 0; k < aErwartet.size(); ++k) {
    EXPECT_EQ(aGezeigt[k].first, aErwartet[k].first) << k;
    for (int a = 0; a < 4; ++a) EXPECT_NEAR(aGezeigt[k].second[a], aErwartet[k].second[a], 1e-9) << k;
  }
  EXPECT_EQ(mhost.aProzent.back(), 100);
  EXPECT_EQ(mhost.iCaption, 1);
  EXPECT_EQ(prog.iJetztArt, fraesen);  // reset for a real run
}

// The reference run sets the machine's coordinate through the adapter.
TEST_F(EchteMaschine, ReferenceRunSetsTheCoordinate) {
  m.areMotorParameter[0][cEditReferenzFreiStrecke] = 2;
  m.areMotorParameter[0][cEditAchse] = 300;
  m.aboReferenzGrosseZahl[0] = false;
  m.areSensorPosOffs[0] = 7;
  host.iReihe = 1;
  prog.ResetProgramm(Referenz);
  TPunkt ziel{};
  TBewegart iArt = cfertig;
  prog.NextMove(ziel, iArt);  // search X
  EXPECT_EQ(iArt, cReferenzSuch);
  prog.NextMove(ziel, iArt);  // free X: X is now at its switch, -2
  EXPECT_EQ(iArt, cReferenzFrei);
  EXPECT_DOUBLE_EQ(ziel[0], 2);
  EXPECT_NEAR(m.rPosition()[0], -2, 1e-9);
  EXPECT_EQ(m.areSensorPosOffs[0], 0);
}

}  // namespace
