// The simulated machine behind the pins: positions, switches, sensor, keys
// and the input byte.
#include "box_test_util.h"

namespace {

using BoxMachine = BoxFixture;

// Each signal is forced on and then released, so one case cannot leak into the next. Bit 6 is set
// in every expected value and bit 4 in none: Start on PIN 15 gives 0x40 + 0x20 = 0x60.
TEST_F(BoxMachine, InputByteFollowsSwitchesSensorAndKeysThroughTheWiring) {
  // Default wiring: PIN 10..13 = RefX, RefY, RefZ, Sensor (bits 0..3), PIN 15 = Start (bit 5).
  struct TFall {
    int iSignal;
    uint8_t byErwartet;
  } aFaelle[] = {
      {cBoxInRefX, 0x41}, {cBoxInRefY, 0x42}, {cBoxInRefZ, 0x44}, {cBoxInSensor, 0x48}, {cBoxInStartPause, 0x60},
      {cBoxInPause, 0x40},  // not wired: no bit
  };
  EXPECT_EQ(static_cast<uint8_t>(sSende("@")[0]), 0x40);
  for (const TFall& f : aFaelle) {
    box.SetzeSignal(f.iSignal, true);
    EXPECT_EQ(static_cast<uint8_t>(sSende("@")[0]), f.byErwartet) << "signal " << f.iSignal;
    box.LoeseSignal(f.iSignal);
    EXPECT_EQ(static_cast<uint8_t>(sSende("@")[0]), 0x40);
  }
}

// The fifth inversion flag belongs to PIN 15, which is bit 5 and not bit 4. At rest the byte is
// therefore 0x40 + 0x01 + 0x20 = 0x61, and activating both inverted inputs pulls their bits low
// again.
TEST_F(BoxMachine, InvertedInputsReadHighWhileInactive) {
  box.Verdrahtung().aboEingangInvers = {true, false, false, false, true};
  EXPECT_EQ(box.byEingangsByte(), 0x61);
  box.SetzeSignal(cBoxInStartPause, true);
  box.SetzeSignal(cBoxInRefX, true);
  EXPECT_EQ(box.byEingangsByte(), 0x40);
}

TEST_F(BoxMachine, EmergencyCircuitAndCombinedSwitchOnOtherWiring) {
  TBoxVerdrahtung& v = box.Verdrahtung();
  v.abyEingang = {cBoxInRefXYZ, cBoxInDrahtOk, cBoxInPause, cBoxInWarte, cBoxInKeins};
  EXPECT_EQ(box.byEingangsByte(), 0x42);  // circuit intact
  // An open circuit clears bit 1, while Pause and Warte set bits 2 and 3: 0x40 + 0x04 + 0x08 =
  // 0x4C.
  box.SetzeSignal(cBoxInDrahtOk, false);
  box.SetzeSignal(cBoxInPause, true);
  box.SetzeSignal(cBoxInWarte, true);
  EXPECT_EQ(box.byEingangsByte(), 0x4C);
  // Releasing the forced value brings back the circuit's resting state, which is intact, so bit 1
  // returns.
  box.LoeseSignal(cBoxInDrahtOk);
  EXPECT_EQ(box.byEingangsByte(), 0x4E);
  // The combined input on bit 0 answers to the Y switch alone; no signal is forced here, only the
  // position is set.
  box.SetzePosition(1, box.Werte().aloSchalterPos[1]);  // Y on its switch
  EXPECT_EQ(box.byEingangsByte(), 0x4F);
}

TEST_F(BoxMachine, DirectionPinsSetTheSignOfTheSteps) {
  // X positive (C high), Y negative (e low), Z inverted direction pin: low is positive.
  box.Verdrahtung().aboAusgangInvers[6] = true;
  EXPECT_EQ(sSende("Ceg"), "+++");
  sSende(sFahrbefehl(0x96, 'A', 4, {cKanalX, 100}, {cKanalY, 50}, {cKanalZ, 10}));
  clock.SetMicros(box.luFahrtEndeMicros());
  EXPECT_EQ(sLies(), "p");
  EXPECT_EQ(box.loPosition(0), 100);
  EXPECT_EQ(box.loPosition(1), -50);
  EXPECT_EQ(box.loPosition(2), 10);
  EXPECT_EQ(box.loPosition(3), 0);
}

TEST_F(BoxMachine, ADirectionChangeDuringAMoveTurnsTheFollowingSteps) {
  sSende("C");
  sSende(sFahrbefehl(0x96, 'A', 4, {cKanalX, 101}));  // 401 interrupts of 150 ticks
  // One interrupt takes 150 / 12 = 12.5 us, so the clock stands at 2500 us. The other 51 of the
  // 101 steps then run downwards and end at -1.
  clock.SetMicros(200 * 150 / 12);                     // 200 interrupts: steps at 0, 5, 9, ..., 197
  EXPECT_EQ(box.loPosition(0), 50);
  sSende("c");
  clock.SetMicros(box.luFahrtEndeMicros());
  EXPECT_EQ(box.loPosition(0), 50 - 51);
}

TEST_F(BoxMachine, StepsOnAPinWithoutStepSignalMoveNothing) {
  sSende("JC");
  // J drives the spindle output and M stands for no output, so their counts of 100 and 55 must not
  // show up on an axis.
  sSende(sFahrbefehl(0x96, 'A', 4, {'J', 100}, {'M', 55}, {cKanalX, 10}));
  clock.SetMicros(box.luFahrtEndeMicros());
  EXPECT_EQ(sLies(), "p");
  EXPECT_EQ(box.loPosition(0), 10);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(box.loPosition(i), 0);
}

TEST_F(BoxMachine, SwitchRespondsAtTheStepThatReachesItsPlace) {
  box.Werte().aloSchalterPos[0] = 37;
  sSende("C");
  sSende(sFahrbefehl(0x96, 'B', 7, {cKanalX, 1000}, {cKanalY, 333}));
  uint64_t luSchalter = 0;
  // Each interrupt takes 300 ticks = 25 us. Step 1 comes at the start and step 37 once 36 x 7 + 1
  // = 253 interrupts have run, which is 6325 us; one microsecond earlier only 36 steps are made.
  ASSERT_TRUE(box.boZeitFuerSchalter(0, luSchalter));
  clock.SetMicros(luSchalter - 1);
  EXPECT_EQ(box.loPosition(0), 36);
  EXPECT_EQ(static_cast<uint8_t>(sSende("@")[0]), 0x40);
  clock.SetMicros(luSchalter);
  EXPECT_EQ(box.loPosition(0), 37);
  EXPECT_EQ(static_cast<uint8_t>(sSende("@")[0]), 0x41);
  EXPECT_TRUE(box.boFaehrt());  // the box does not stop by itself
  uint64_t luDa = 0;
  EXPECT_TRUE(box.boZeitFuerSchalter(0, luDa));
  EXPECT_EQ(luDa, luSchalter);  // already active: now
}

TEST_F(BoxMachine, SwitchAtTheSmallEndAndSensorRespondWhenMovingDown) {
  // A switch at the small end is active at or below its place, so Y has to come down to -20 to
  // reach it.
  box.Werte().aboSchalterGross[1] = false;
  box.Werte().aloSchalterPos[1] = -20;
  box.Werte().loSensorZ = -25;
  sSende("eg");
  sSende(sFahrbefehl(0x96, 'A', 4, {cKanalY, 40}, {cKanalZ, 30}));
  uint64_t luY = 0, luZ = 0;
  ASSERT_TRUE(box.boZeitFuerSchalter(1, luY));
  ASSERT_TRUE(box.boZeitFuerSensor(luZ));
  // Both axes share the 39 x 4 + 1 = 157 interrupts of the move. Y makes its 20th step after 77 of
  // them, Z its 25th after 130.
  EXPECT_LT(luY, luZ);  // Y steps faster
  clock.SetMicros(luY);
  EXPECT_EQ(box.loPosition(1), -20);
  EXPECT_EQ(box.byEingangsByte(), 0x42);
  clock.SetMicros(luZ);
  EXPECT_EQ(box.loPosition(2), -25);
  // Y has moved on past its switch, which stays active: bit 1 for Y plus bit 3 for the sensor.
  EXPECT_EQ(box.byEingangsByte(), 0x4A);
  uint64_t lu = 0;
  EXPECT_FALSE(box.boZeitFuerSchalter(0, lu)) << "X does not move";
  EXPECT_FALSE(box.boZeitFuerPosition(1, 0, lu)) << "behind Y";
}

TEST_F(BoxMachine, StopAtTheSwitchLeavesTheRecountedPosition) {
  box.Werte().aloSchalterPos[2] = 500;
  sSende("G");
  // 3200000 steps with soft divider 5 make 15999996 interrupts, which still fits the six hex
  // digits of the stop reply.
  sSende(sFahrbefehl(0x96, 'A', 5, {cKanalZ, 16000000 / 5}));  // an endless search move
  uint64_t lu = 0;
  ASSERT_TRUE(box.boZeitFuerSchalter(2, lu));
  clock.SetMicros(lu);
  int64_t loG = static_cast<int64_t>(box.LetzteFahrt().luInterrupts());
  // Poll and stop go out in one write at the same clock time, so both see the same position. The
  // eight characters are the input byte, "u" and six digits.
  std::string s = sSende("@p");
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(static_cast<uint8_t>(s[0]), 0x44);
  int64_t loNicht = std::strtoll(s.c_str() + 2, nullptr, 16);
  // Step 500 is made after 499 x 5 + 1 = 2496 interrupts, so 15997500 are reported as not run, and
  // the recount from that number has to give 500 again.
  EXPECT_EQ(box.loPosition(2), loNachzaehlung(loG, 16000000 / 5, loNicht));
  EXPECT_EQ(box.loPosition(2), 500);
}

}  // namespace
