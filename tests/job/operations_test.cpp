// The operation programs: reference run, tool measuring, zero, park, safety height.
#include <gtest/gtest.h>

#include "fakes.h"

namespace {

using TKoord = std::pair<int, double>;

// Each test gets a fresh TJobAufbau `a`, filled by SetUp. Tests either take a whole program from
// Lauf as a list of steps, or pull the steps one at a time with Einer to change inputs in between.
// Table tests build their own `b` for each case, so what one run writes cannot leak into the next.
class Operation : public ::testing::Test {
 protected:
  TJobAufbau a;
  void SetUp() override {
    // With a travel of 29 the 5 % share stays under 2 mm, so the 2 mm floor makes up the 40 that
    // the expected searches carry.
    for (int k = 0; k < 4; ++k) {
      a.maschine.par[k][cEditReferenzSuchTempo] = 2;
      a.maschine.par[k][cEditReferenzFreiStrecke] = 9;
      // A search runs travel + release + max(2 mm, 5 %): 29 + 9 + 2 = 40 mm.
      a.maschine.par[k][cEditAchse] = 29;
    }
    // The values differ from axis to axis, so a mixed-up axis shows in the expected coordinates.
    a.maschine.refPos = {-9, -8, 7, 0};
    a.maschine.offs = {1, 2, 5, 4};
    a.boAusfuehren = false;
  }
};

TEST_F(Operation, ReferenceInOrder) {
  struct TFallR {
    const char* sName;
    int iReihe;
    bool boXRechts;
    std::vector<TSchritt> aErwartet;
  };
  // Each axis is searched and then released the opposite way, 40 out and 9 back, before the next
  // axis starts; the closing rapid move goes to 0 on all four axes.
  const TFallR aFaelle[] = {
      {"Z, then X, then Y", 5, true,
       {S(cReferenzSuch, 0, 0, 40), S(cReferenzFrei, 0, 0, -9), S(cReferenzSuch, 40), S(cReferenzFrei, -9),
        S(cReferenzSuch, 0, 40), S(cReferenzFrei, 0, -9), S(cSchnell, 0, 0, 0, 0), S(cfertig)}},
      {"X on the left", 5, false,
       {S(cReferenzSuch, 0, 0, 40), S(cReferenzFrei, 0, 0, -9), S(cReferenzSuch, -40), S(cReferenzFrei, 9),
        S(cReferenzSuch, 0, 40), S(cReferenzFrei, 0, -9), S(cSchnell, 0, 0, 0, 0), S(cfertig)}},
      {"unknown list text reads as X, Y, Z", -1, true,
       {S(cReferenzSuch, 40), S(cReferenzFrei, -9), S(cReferenzSuch, 0, 40), S(cReferenzFrei, 0, -9),
        S(cReferenzSuch, 0, 0, 40), S(cReferenzFrei, 0, 0, -9), S(cSchnell, 0, 0, 0, 0), S(cfertig)}},
  };
  for (const auto& f : aFaelle) {
    TJobAufbau b;
    b.maschine.par = a.maschine.par;
    b.maschine.refPos = a.maschine.refPos;
    b.maschine.offs = a.maschine.offs;
    // Turns round the X signs only: true gives search 40 and release -9, false gives -40 and 9.
    b.maschine.grosse[0] = f.boXRechts;
    b.host.iReihe = f.iReihe;
    b.boAusfuehren = false;
    const auto aIst = b.Lauf(Referenz);
    EXPECT_EQ(aIst, f.aErwartet) << f.sName << "\n" << sSchritte(aIst);
    // The coordinates are listed in homing order, here Z, X, Y, so this list fits order 5 only.
    if (f.iReihe == 5) {
      EXPECT_EQ(b.maschine.aKoord, (std::vector<TKoord>{{2, 7}, {0, -9}, {1, -8}})) << f.sName;
      EXPECT_EQ(b.host.aSensor, std::vector<TSetzeSensor>{SetzeUngeeicht});
      EXPECT_EQ(b.maschine.offs, (TPunkt{0, 0, 5, 4}));  // Z is the sensor height, A not homed
    }
  }
}

// All together: each search only for the axes whose switch has not responded.
TEST_F(Operation, ReferenceAllTogetherWithSwitchesRespondingInTurn) {
  a.host.iReihe = 7;
  a.maschine.input[cInRefX] = a.maschine.input[cInRefY] = a.maschine.input[cInRefZ] = cLow;
  a.prog.ResetProgramm(Referenz);
  EXPECT_EQ(a.Einer(), S(cReferenzSuch, 40, 40, 40));
  // The inputs change between two pulls, and the next search leaves out the axis that has
  // responded: 40, 40, 40 becomes 40, 0, 40.
  a.maschine.input[cInRefY] = cHigh;
  EXPECT_EQ(a.Einer(), S(cReferenzSuch, 40, 0, 40));
  a.maschine.input[cInRefX] = cHigh;
  EXPECT_EQ(a.Einer(), S(cReferenzSuch, 0, 0, 40));
  // No coordinate may be set while one switch is still outstanding; all three are there once the
  // common release step has been pulled.
  EXPECT_TRUE(a.maschine.aKoord.empty());
  a.maschine.input[cInRefZ] = cHigh;
  EXPECT_EQ(a.Einer(), S(cReferenzFrei, -9, -9, -9));
  EXPECT_EQ(a.maschine.aKoord, (std::vector<TKoord>{{0, -9}, {1, -8}, {2, 7}}));
  EXPECT_EQ(a.Einer(), S(cSchnell, 0, 0, 0, 0));
  EXPECT_EQ(a.Einer().iArt, cfertig);
}

TEST_F(Operation, ToolMeasurementCalibratedAndUncalibrated) {
  // The sensor position is relative to the offsets: 50 + 1 = 51 in X and 60 + 2 = 62 in Y.
  a.maschine.par[0][cEditSensorSuch] = 50;
  a.maschine.par[1][cEditSensorSuch] = 60;
  // reZNachMessen: Z after touching the sensor, the stored height when calibrated.
  auto Erwartet = [](double reZNachMessen) {
    return std::vector<TSchritt>{S(cReferenzSuch, 0, 0, 40), S(cReferenzFrei, 0, 0, -9), S(cSchnell, 51, 62, 9),
                                 S(cSensorSuch, 0, 0, -250), S(cReferenzSuch, 0, 0, 40), S(cReferenzFrei, 0, 0, -9),
                                 S(cSchnell, 0, 0, reZNachMessen), S(cSchnell, 7, 8, 0), S(cfertig)};
  };
  a.maschine.pos = {7, 8, 9, 3};
  auto aIst = a.Lauf(WLaenge);
  EXPECT_EQ(aIst, Erwartet(5)) << sSchritte(aIst);
  EXPECT_EQ(a.maschine.aKoord, (std::vector<TKoord>{{2, 5}}));
  EXPECT_TRUE(a.host.aSensor.empty());

  // The second run uses the same setup, so the recorded coordinates are cleared and the position
  // is set again. With the offset marked invalid, Z keeps its 9, no coordinate is written, and
  // SetzeAufKoord is reported instead.
  a.maschine.aKoord.clear();
  a.maschine.pos = {7, 8, 9, 3};
  a.maschine.offs[2] = creOffsZUngueltig;
  aIst = a.Lauf(WLaenge);
  EXPECT_EQ(aIst, Erwartet(9)) << sSchritte(aIst);
  EXPECT_TRUE(a.maschine.aKoord.empty());
  EXPECT_EQ(a.host.aSensor, std::vector<TSetzeSensor>{SetzeAufKoord});
}

// The fixed programs, with the position X 7, Y 8, Z 9, A 3: A keeps its place.
TEST_F(Operation, FixedPrograms) {
  struct TFallO {
    const char* sName;
    TProgrammArt iArt;
    TLeitung iSpindel, iKuehl;
    std::vector<TSchritt> aErwartet;
  };
  // Order matters in the expected steps: the zero point is approached in X and Y at the old Z 9
  // before Z goes to 0, while parking first brings Z to 30. Relays are toggled before the park
  // moves, but after the move to safety height.
  const TFallO aFaelle[] = {
      {"zero point", NachNull, cNoC, cNoC, {S(cSchnell, 0, 0, 9), S(cSchnell, 0, 0, 0), S(cfertig)}},
      {"X to 0", NachX0, cNoC, cNoC, {S(cSchnell, 0, 8, 9), S(cfertig)}},
      {"Y to 0", NachY0, cNoC, cNoC, {S(cSchnell, 7, 0, 9), S(cfertig)}},
      {"Z to 0", NachZ0, cNoC, cNoC, {S(cSchnell, 7, 8, 0), S(cfertig)}},
      {"park with both relays on", NachPark, cHigh, cHigh,
       {S(cSpindelToggle), S(cKuehlToggle), S(cSchnell, 7, 8, 30), S(cSchnell, 100, 200, 30), S(cfertig)}},
      {"park with the relays off", NachPark, cLow, cLow,
       {S(cSchnell, 7, 8, 30), S(cSchnell, 100, 200, 30), S(cfertig)}},
      {"safety height, relays off", InSicherHoehe, cLow, cNoC, {S(cSchnell, 7, 8, 10), S(cfertig)}},
      {"safety height, relays on", InSicherHoehe, cHigh, cHigh,
       {S(cSchnell, 7, 8, 10), S(cSpindelToggle), S(cKuehlToggle), S(cfertig)}},
  };
  for (const auto& f : aFaelle) {
    TJobAufbau b;
    b.maschine.pos = {7, 8, 9, 3};
    b.maschine.park = {100, 200, 30, 5};
    // A toggle is expected only where the echo reads cHigh; cLow and cNoC both give none.
    b.maschine.echo[cOutSpindel] = f.iSpindel;
    b.maschine.echo[cOutKuehlung] = f.iKuehl;
    const auto aIst = b.Lauf(f.iArt);
    EXPECT_EQ(aIst, f.aErwartet) << f.sName << "\n" << sSchritte(aIst);
  }
}

// An operation program's cfertig leaves the current position in the target,
// and pulling on after the end stays at cfertig.
TEST_F(Operation, CfertigGivesThePositionAndStays) {
  for (TProgrammArt i : {Referenz, WLaenge, NachNull, NachX0, NachPark, InSicherHoehe}) {
    a.maschine.pos = {7, 8, 9, 3};
    a.prog.ResetProgramm(i);
    // The bound makes a program that never reaches cfertig fail instead of hanging the test.
    int k = 0;
    while (a.Einer().iArt != cfertig) ASSERT_LT(++k, 100);
    for (int n = 0; n < 300; ++n) ASSERT_EQ(a.Einer().iArt, cfertig) << int(i);
    EXPECT_EQ(a.ziel, a.maschine.pos) << int(i);
  }
}

// Unset drive parameters must not divide by zero.
TEST_F(Operation, SearchWithoutDriveParametersMovesNothing) {
  // Axis 2 is Z, whose reference search opens the tool measurement, so the first pull already
  // shows the result: a distance of 0 in place of 40.
  a.maschine.par[2][cEditMicroSr] = 0;
  a.prog.ResetProgramm(WLaenge);
  EXPECT_EQ(a.Einer(), S(cReferenzSuch, 0, 0, 0));
}

}  // namespace
