// The machine object's own arithmetic: creation defaults, the position shown,
// redefining a coordinate, the reference switch coordinate, the queues, signals.
#include <gtest/gtest.h>

#include <cmath>

#include "link_fakes.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "machine/move_plan.h"

namespace {

class MachineTest : public ::testing::Test {
 protected:
  TTestDienste d;
  FakeSerialLink link;
  FakeHost host;
  TMachine m{d.services, link, host, "/nonexistent-dir-link-test/position.cfg"};
  void SetUp() override { SetzeTestAchsen(m); }
};

TEST_F(MachineTest, FreshObjectWithoutPositionFile) {
  EXPECT_EQ(m.rPosition(), (TPunkt{0, 0, 0, 0}));
  EXPECT_EQ(m.areParkPos, (TPunkt{0, 0, 0, 0}));
  EXPECT_EQ(m.areSensorPosOffs, (TPunkt{0, 0, 0, 0}));
  EXPECT_EQ(m.sWerdeSenden, "pv");
  EXPECT_EQ(m.sSollEmpf, "uv");
  EXPECT_EQ(m.iStatus, NoInit);
  EXPECT_FALSE(m.boConnectNeu());
  EXPECT_TRUE(host.aSensor.empty());  // no file: the button keeps its caption
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

TEST_F(MachineTest, StepsToMillimetres) {
  m.aloMotorPos = {400, -200, 4000, 1};
  const TPunkt p = m.rPosition();
  EXPECT_DOUBLE_EQ(p[0], 1.0);
  EXPECT_DOUBLE_EQ(p[1], -0.5);
  EXPECT_DOUBLE_EQ(p[2], 10.0);
  EXPECT_DOUBLE_EQ(p[3], 0.0025);
}

TEST_F(MachineTest, RunningMoveShowsThePartTravelled) {
  m.aloFahrtJetzt = {1000, 0, 0, 0};
  m.iFahre = cVolleFahrt;
  m.loGesamtInterrupts = 100;
  m.loRestInterrupts = 25;
  m.boPosAnders = true;
  EXPECT_DOUBLE_EQ(m.rPosition()[0], 750 / 400.0);
  EXPECT_FALSE(m.boPosNeu());
  m.boSpielFahrt = true;  // a backlash move is never shown in progress
  EXPECT_DOUBLE_EQ(m.rPosition()[0], 0.0);
  m.boSpielFahrt = false;
  m.iFahre = cFahrbefehlRaus;  // sent, not yet accepted
  EXPECT_DOUBLE_EQ(m.rPosition()[0], 0.0);
}

TEST_F(MachineTest, BacklashSideSubtractsThePlay) {
  m.areMotorParameter[1][cEditUmkehr] = 40;
  m.aloMotorPos[1] = 440;
  m.boMotorAnAnschlagGross[1] = true;
  EXPECT_DOUBLE_EQ(m.rPosition()[1], 1.0);
}

TEST_F(MachineTest, EmulationShowsTheEmulatedPosition) {
  m.iEmul = cMachEmul;
  m.areEmulPos = {1, 2, 3, 4};
  m.aloMotorPos = {400, 400, 400, 400};
  EXPECT_EQ(m.rPosition(), (TPunkt{1, 2, 3, 4}));
}

TEST_F(MachineTest, SetzeKoordShiftsParkAndSensorButNotTheSensorHeight) {
  m.areParkPos = {5, 5, 5, 5};
  m.areSensorPosOffs = {1, 1, 30, 1};
  m.SetzeKoord(0, 1.0);
  EXPECT_EQ(m.aloMotorPos[0], 400);
  EXPECT_DOUBLE_EQ(m.areParkPos[0], 6.0);
  EXPECT_DOUBLE_EQ(m.areSensorPosOffs[0], 2.0);
  m.SetzeKoord(2, -2.0);
  EXPECT_EQ(m.aloMotorPos[2], -800);
  EXPECT_DOUBLE_EQ(m.areParkPos[2], 3.0);
  EXPECT_DOUBLE_EQ(m.areSensorPosOffs[2], 30.0);
  m.SetzeKoord(1, 0.00125);  // half a step: ties to even
  EXPECT_EQ(m.aloMotorPos[1], 0);
  m.SetzeKoord(1, 0.00375);  // 1.5 steps -> 2
  EXPECT_EQ(m.aloMotorPos[1], 2);
}

struct TRefFall {
  int iKoord;
  int iEcke;
  bool boGross;
  double reErwartet;
};

TEST_F(MachineTest, ReferenzPosTable) {
  const TRefFall aFaelle[] = {
      {0, 4, true, 152}, {0, 0, false, -2}, {0, 1, false, -302}, {0, 3, true, 2}, {0, 2, true, 302},
      {1, 2, false, -302}, {1, 4, false, -152}, {1, 1, true, 302}, {2, 3, true, 2}, {2, 3, false, -2},
      {3, 4, true, 2},
  };
  for (auto& a : m.areMotorParameter) {
    a[cEditAchse] = 300;
    a[cEditReferenzFreiStrecke] = 2;
  }
  for (const TRefFall& f : aFaelle) {
    host.iEcke = f.iEcke;
    m.aboReferenzGrosseZahl[f.iKoord] = f.boGross;
    EXPECT_DOUBLE_EQ(m.reReferenzPos(f.iKoord), f.reErwartet) << f.iKoord << " " << f.iEcke << " " << f.boGross;
  }
}

// Where the travel begins once homed: at the switch the axis reads its reference
// coordinate and the travel ends the backing-off distance short of it, on the
// switch's side; every coordinate set since moves it; not homed, or the
// position lost, it is not known.
TEST_F(MachineTest, TravelStartFollowsTheHomingAndEveryZero) {
  for (auto& a : m.areMotorParameter) {
    a[cEditAchse] = 300;
    a[cEditReferenzFreiStrecke] = 2;
  }
  struct TFall {
    int iKoord, iEcke;
    bool boGross;
    double reAb;
  };
  const TFall aFaelle[] = {{0, 0, false, 0}, {0, 0, true, 0},    {0, 1, false, -300}, {0, 1, true, -300},
                           {0, 4, true, -150}, {1, 2, false, -300}, {1, 0, true, 0},   {2, 0, true, -300},
                           {2, 0, false, 0}};
  double re = 0;
  EXPECT_FALSE(m.boWegAnfang(0, re));  // never homed
  for (const TFall& f : aFaelle) {
    host.iEcke = f.iEcke;
    m.aboReferenzGrosseZahl[f.iKoord] = f.boGross;
    m.SetzeKoord(f.iKoord, 7);  // somewhere before the run
    m.SetzeKoord(f.iKoord, m.reReferenzPos(f.iKoord));
    m.Referenziert();
    ASSERT_TRUE(m.boWegAnfang(f.iKoord, re));
    EXPECT_NEAR(re, f.reAb, 1e-9) << f.iKoord << " " << f.iEcke << " " << f.boGross;
    // The axis driven 40 mm into the travel and the zero stored there: the
    // travel begins 40 mm before the zero.
    const double reVor = m.rPosition()[f.iKoord];
    m.aloMotorPos[f.iKoord] += 1000;
    const double reMmJeSchritt = (m.rPosition()[f.iKoord] - reVor) / 1000;
    m.aloMotorPos[f.iKoord] += static_cast<int32_t>(std::lround((f.reAb + 40 - m.rPosition()[f.iKoord]) / reMmJeSchritt));
    m.SetzeKoord(f.iKoord, 0);
    ASSERT_TRUE(m.boWegAnfang(f.iKoord, re));
    EXPECT_NEAR(re, -40, 1e-6) << f.iKoord << " " << f.iEcke << " " << f.boGross;
  }
  m.PositionVerloren(Message37);
  EXPECT_FALSE(m.boWegAnfang(0, re));
}

// Before any box answers, the operator switches relays again and again: the
// queues stop at their lengths, a letter that no longer fits is not queued,
// and the echo of that output keeps the level the box was last told.
// A burst of relay clicks before the next write leaves one letter per
// output, the newest level, with one tag; the echoes follow. Letters in front
// of a move stay as they are: the box runs the move with them.
TEST_F(MachineTest, UnwrittenLettersOfOneOutputCollapseIntoTheNewest) {
  m.SetzeOutput(cOutSpindel, 9, false);
  m.SetzeOutput(cOutKuehlung, 10, false);
  for (int i = 0; i < 40; ++i) {
    m.GebeSignalAus(i % 2 ? cOutKuehlung : cOutSpindel, i % 4 < 2);
    ASSERT_EQ(m.sWerdeSenden.size(), m.sSollEmpf.size()) << "one tag for every letter";
  }
  // The last calls: coolant high (i = 37), spindle low (i = 38), coolant low (i = 39).
  EXPECT_EQ(m.sWerdeSenden, "pvjk");
  EXPECT_EQ(m.sSollEmpf, "uv++");
  EXPECT_EQ(m.iEchoAusgabe(cOutSpindel), cLow);
  EXPECT_EQ(m.iEchoAusgabe(cOutKuehlung), cLow);
  m.GebeSignalAus(cOutKuehlung, true);
  EXPECT_EQ(m.sWerdeSenden, "pvjK");
  // Behind a move command the letter is new: the one in front belongs to the move.
  m.sWerdeSenden += "P" + std::string(ciFahrBefehlLaenge - 1, '0');
  m.sSollEmpf += "s";
  m.GebeSignalAus(cOutKuehlung, false);
  EXPECT_EQ(m.sWerdeSenden.substr(0, 4), "pvjK");
  EXPECT_EQ(m.sWerdeSenden.back(), 'k');
  EXPECT_EQ(m.sSollEmpf, "uv++s+");
}

// A letter that finds no room is not queued, and its echo does not change:
// the window must not show a relay on that the box never heard of.
TEST_F(MachineTest, QueuesAreCutAtTheirLengths) {
  m.SetzeOutput(cOutSpindel, 9, false);
  m.SetzeOutput(cOutKuehlung, 10, false);
  while (m.boPasstBefehl(2, 2)) ASSERT_TRUE(m.boQueueBefehl("@s", "@x"));
  m.GebeSignalAus(cOutSpindel, false);  // the last free tag
  ASSERT_EQ(m.sSollEmpf.size(), TMachine::cSollEmpfMax);
  const std::string sVoll = m.sWerdeSenden;
  EXPECT_EQ(sVoll.back(), 'j');
  m.GebeSignalAus(cOutKuehlung, true);
  EXPECT_EQ(m.iEchoAusgabe(cOutKuehlung), cLow);
  EXPECT_EQ(m.sWerdeSenden, sVoll);
  // Its own unwritten letter still takes the new level.
  m.GebeSignalAus(cOutSpindel, true);
  EXPECT_EQ(m.iEchoAusgabe(cOutSpindel), cHigh);
  EXPECT_EQ(m.sWerdeSenden.back(), 'J');
  EXPECT_EQ(m.sSollEmpf.size(), TMachine::cSollEmpfMax);
}

TEST_F(MachineTest, CommandWithItsTagIsQueuedWholeOrNotAtAll) {
  m.sSollEmpf = std::string(12, '+');
  EXPECT_FALSE(m.boQueueBefehl("AB", "++"));
  EXPECT_EQ(m.sWerdeSenden, "pv");
  EXPECT_TRUE(m.boQueueBefehl("A", "+"));
  m.sSollEmpf.clear();
  m.sWerdeSenden = std::string(59, 'A');
  EXPECT_FALSE(m.boQueueBefehl("pp", "uu"));
  EXPECT_TRUE(m.sSollEmpf.empty());
}

// --- signals and pins ---

TEST_F(MachineTest, OutputLettersAndLevels) {
  struct TFall {
    bool boInvertiert;
    bool boHigh;
    char cBuchstabe;
  };
  const TFall aFaelle[] = {{false, true, 'J'}, {false, false, 'j'}, {true, true, 'j'}, {true, false, 'J'}};
  for (const TFall& f : aFaelle) {
    m.sWerdeSenden.clear();
    m.sSollEmpf.clear();
    m.SetzeOutput(cOutSpindel, 9, f.boInvertiert);
    m.GebeSignalAus(cOutSpindel, f.boHigh);
    EXPECT_EQ(m.sWerdeSenden, std::string(1, f.cBuchstabe));
    EXPECT_EQ(m.sSollEmpf, "+");
    EXPECT_EQ(m.iEchoAusgabe(cOutSpindel), f.boHigh ? cHigh : cLow);
  }
}

TEST_F(MachineTest, UnassignedOutputIsSilent) {
  m.SetzeOutput(cOutKuehlung, 3, false);
  m.SetzeOutput(cOutKuehlung, KeinPin, false);
  m.GebeSignalAus(cOutKuehlung, true);
  EXPECT_EQ(m.sWerdeSenden, "pv");
  EXPECT_EQ(m.iEchoAusgabe(cOutKuehlung), cNoC);
  EXPECT_FALSE(m.aboLastAusgabe[cOutKuehlung]);
  m.SetzeOutput(11, 3, false);  // "Nicht belegt"
  EXPECT_EQ(m.acBefehle, (std::array<char, 11>{}));
}

// Pins the box does not have count as no pin: an output letter beyond L would
// get no reply, input pins beyond 4 would alias bit 5 or the always-set bit 6.
TEST_F(MachineTest, PinsBeyondTheBoxCountAsNoPin) {
  m.SetzeOutput(cOutSpindel, 11, false);
  EXPECT_EQ(m.acBefehle[cOutSpindel], 'L');
  for (uint16_t wPin : {12, 15, 16}) {
    m.SetzeOutput(cOutSpindel, wPin, false);
    EXPECT_EQ(m.iEchoAusgabe(cOutSpindel), cNoC) << wPin;
  }
  m.byInput = 0x60;
  for (uint16_t wPin : {5, 6, 7}) {
    m.SetzeInput(cInPause, wPin, false);
    EXPECT_EQ(m.iInputPegel(cInPause), cNoC) << wPin;
  }
}

TEST_F(MachineTest, InputLevelsWithInversion) {
  m.SetzeInput(cInSensor, 4, false);
  m.byInput = m.byInputBestaetigt = 0x60;
  EXPECT_EQ(m.iInputPegel(cInSensor), cHigh);
  m.byInput = m.byInputBestaetigt = 0x40;
  EXPECT_EQ(m.iInputPegel(cInSensor), cLow);
  m.SetzeInput(cInSensor, 4, true);
  EXPECT_EQ(m.iInputPegel(cInSensor), cHigh);
  m.byInput = m.byInputBestaetigt = 0x60;
  EXPECT_EQ(m.iInputPegel(cInSensor), cLow);
  EXPECT_EQ(m.iInputPegel(cInRefX), cNoC);
}

TEST_F(MachineTest, MovingAnInputTakesItsInversionAlong) {
  m.SetzeInput(cInPause, 1, true);
  EXPECT_EQ(m.byInverter, 0x02);
  m.SetzeInput(cInPause, 2, true);
  EXPECT_EQ(m.byInverter, 0x04);
  m.SetzeInput(cInPause, KeinPin, false);
  EXPECT_EQ(m.byInverter, 0);
  EXPECT_EQ(m.iInputPegel(cInPause), cNoC);
  const auto abyVorher = m.abyFilter;
  m.SetzeInput(9, 1, true);  // "Nicht belegt"
  EXPECT_EQ(m.abyFilter, abyVorher);
  EXPECT_EQ(m.byInverter, 0);
}

TEST_F(MachineTest, InputChangeFlagStaysUntilVarInit) {
  EXPECT_FALSE(m.boInputNeu());
  m.SetzeInput(cInRefX, 0, false);
  EXPECT_TRUE(m.boInputNeu());
  m.iInputPegel(cInRefX);
  EXPECT_TRUE(m.boInputNeu());
  m.VarInit();
  EXPECT_FALSE(m.boInputNeu());
  EXPECT_EQ(m.iInputPegel(cInRefX), cNoC);
}

TEST_F(MachineTest, ReadyOutputFollowsPermanentCurrent) {
  m.SetzeOutput(cOutBereit, 8, false);
  m.sWerdeSenden.clear();
  m.sSollEmpf.clear();
  m.MotorstromWieCheck();
  host.boStrom = true;
  m.MotorstromWieCheck();
  EXPECT_EQ(m.sWerdeSenden, "I");  // the newest level of the unwritten letter
  EXPECT_EQ(m.sSollEmpf, "+");
  EXPECT_EQ(m.iEchoAusgabe(cOutBereit), cHigh);
}

}  // namespace
