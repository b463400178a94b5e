// boMacheFahrt: the command text and what is queued with it, the edge cases of
// planning, backlash compensation and the handling of moves the box cannot run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "machine/move_plan.h"
#include "moves_fixture.h"

namespace {

using namespace movestest;

const char* const csWorkedExample = "P96B5060705B001F40M000000M000000M000000";

TEST_F(MovesTest, WorkedExampleQueuesOutputsThenCommand) {
  ASSERT_TRUE(m.boMacheFahrt({10, 0, 0, 0}, cEditVmax, LeerProc));
  // Direction X high "C", step X "B", directions Y, Z, A low, then ready "A".
  EXPECT_EQ(m.sWerdeSenden, std::string("CBegiA") + csWorkedExample);
  EXPECT_EQ(m.sSollEmpf, "++++++s");
  EXPECT_EQ(m.loNextInterrupts, 39996);
  EXPECT_EQ(m.aloFahrtJetzt, (std::array<int32_t, 4>{8000, 0, 0, 0}));
  EXPECT_EQ(m.byFahrtTempo, cEditVmax);
  EXPECT_EQ(m.byFahrtEndeMask, 0);
  EXPECT_EQ(m.iFahre, cFahrbefehlRaus);
  EXPECT_FALSE(m.boSpielFahrt);
}

TEST_F(MovesTest, WorkedExampleWithReadyAlreadyOnSendsNoReadyLetter) {
  m.aboLastAusgabe[cOutBereit] = true;
  ASSERT_TRUE(m.boMacheFahrt({10, 0, 0, 0}, cEditVmax, LeerProc));
  EXPECT_EQ(m.sWerdeSenden, std::string("CBegi") + csWorkedExample);
  EXPECT_EQ(m.sSollEmpf, "+++++s");
}

TEST_F(MovesTest, WorkedExamplePlanValues) {
  TPunkt d{10, 0, 0, 0};
  TFahrtPlan plan;
  ASSERT_TRUE(boSchritteVon(d, m.areMotorParameter, {}, plan.aloSchritte));
  plan.byFahrtInKoord = FahrtReihenfolge(plan.aloSchritte);
  ASSERT_TRUE(boPlaneZeiten(d, cEditVmax, false, m.areMotorParameter, plan));
  EXPECT_DOUBLE_EQ(plan.reZeit, 1.0);
  EXPECT_DOUBLE_EQ(plan.reAcceltimeMax, 0.075);
  EXPECT_EQ(plan.lwZeitProPuls, 1500u);
  EXPECT_EQ(plan.lwBinaerTeiler, 2u);
  EXPECT_EQ(plan.lwSoftTeiler, 5u);
  EXPECT_EQ(plan.byHardTeiler, 150);
  EXPECT_EQ(plan.lwInterruptsFuerRampe, 1000u);
  EXPECT_EQ(plan.byExponent, 10);
  EXPECT_EQ(plan.byMantisse, 134);
  EXPECT_EQ(plan.byUeberspringe, 7);
}

TEST_F(MovesTest, InvertedStepPinSendsUpperCaseLetterInCommand) {
  m.SetzeOutput(cOutTaktX, 1, true);
  ASSERT_TRUE(m.boMacheFahrt({10, 0, 0, 0}, cEditVmax, LeerProc));
  EXPECT_EQ(m.sWerdeSenden, std::string("CbegiA") + csWorkedExample);
}

// Plans a move of one step count on the leading axis and returns the plan.
TFahrtPlan Plan(TPunkt d, uint8_t byCode, const TAchsParameter& P) {
  TFahrtPlan plan;
  EXPECT_TRUE(boSchritteVon(d, P, {}, plan.aloSchritte));
  plan.byFahrtInKoord = FahrtReihenfolge(plan.aloSchritte);
  EXPECT_TRUE(boPlaneZeiten(d, byCode, false, P, plan));
  return plan;
}

class MovesEdgeTest;
// One edge case: a name and the check, run on a fresh fixture.
struct TFall {
  const char* sName;
  std::function<void(MovesEdgeTest&)> pruefe;
};

void PrintTo(const TFall& f, std::ostream* os) { *os << f.sName; }

class MovesEdgeTest : public MovesTest, public ::testing::WithParamInterface<TFall> {
 public:
  TMachine& M() { return m; }
  ZaehlHost& Host() { return host; }
  VirtualClock& Clock() { return clock; }
  std::string Befehl() const { return sBefehl(); }
  auto FahreBis(const TPunkt& p, uint8_t by, TErgebnis pr = LeerProc) { return Fahre(p, by, std::move(pr)); }
  void Ende() { FahrtEnde(); }
};

TEST_P(MovesEdgeTest, Case) { GetParam().pruefe(*this); }

void ErwarteNichtsGestartet(TMachine& m) {
  EXPECT_TRUE(m.sWerdeSenden.empty());
  EXPECT_TRUE(m.sSollEmpf.empty());
  EXPECT_EQ(m.iFahre, cKeineFahrt);
  EXPECT_FALSE(m.boSollWarten);
}

const TFall aFaelle[] = {
    {"TargetEqualsPosition",
     [](MovesEdgeTest& e) {
       e.M().aloMotorPos = {800, -400, 1234, 7};
       bool boGerufen = false;
       TPunkt areHier = e.M().rPosition();
       areHier[3] = 0;  // A is relative in a rapid move
       EXPECT_FALSE(e.M().boMacheFahrt(areHier, cEditVmax, [&] { boGerufen = true; }));
       ErwarteNichtsGestartet(e.M());
       EXPECT_FALSE(boGerufen);
       e.M().prErgebnis();  // the caller's procedure is in place, though not called
       EXPECT_TRUE(boGerufen);
     }},
    {"SpindleToggleCode20",
     [](MovesEdgeTest& e) {
       EXPECT_FALSE(e.M().boMacheFahrt({1, 2, 3, 4}, cNoEditSpindelToggle, LeerProc));
       EXPECT_EQ(e.Host().iSpindel, 1);
       EXPECT_EQ(e.Host().iKuehl, 0);
       ErwarteNichtsGestartet(e.M());
     }},
    {"CoolantToggleCode21",
     [](MovesEdgeTest& e) {
       EXPECT_FALSE(e.M().boMacheFahrt({1, 2, 3, 4}, cNoEditKuehlToggle, LeerProc));
       EXPECT_EQ(e.Host().iKuehl, 1);
       EXPECT_EQ(e.Host().iSpindel, 0);
       ErwarteNichtsGestartet(e.M());
     }},
    {"WaitCode22",
     [](MovesEdgeTest& e) {
       const uint32_t lwJetzt = e.Clock().GetTickCount();
       EXPECT_TRUE(e.M().boMacheFahrt({5, 5, 5, 1.5}, cNoEditWarte, LeerProc));
       EXPECT_TRUE(e.M().boSollWarten);
       EXPECT_EQ(e.M().lwWarteBisTick, lwJetzt + 1500);
       EXPECT_EQ(e.M().iFahre, cKeineFahrt);
       EXPECT_EQ(e.M().iFahrzustand(), cWarten);
       EXPECT_TRUE(e.M().sWerdeSenden.empty());
       // A move asked for while the wait runs would take over its end procedure.
       EXPECT_FALSE(e.M().boMacheFahrt({10, 0, 0, 0}, cEditVmax, LeerProc));
       EXPECT_TRUE(e.M().sWerdeSenden.empty());
     }},
    {"NoFasterThanStartSpeedHasNoRamp",
     [](MovesEdgeTest& e) {
       // Slow jog at 1 mm/s = the start speed.
       ASSERT_TRUE(e.M().boMacheFahrt({1, 0, 0, 0}, cEditManuellLangsam, LeerProc));
       const std::string s = e.Befehl();
       EXPECT_EQ(s.substr(4, 3), "07F");
       EXPECT_EQ(s.substr(7, 2), "00");
       EXPECT_EQ(s, "P85E07F0007B22E092M000000M000000M000000");
     }},
    {"VeryShortMoveSlowedToItsRamp",
     [](MovesEdgeTest& e) {
       // 40 steps at 10 mm/s with a 200-step ramp.
       ASSERT_TRUE(e.M().boMacheFahrt({0.05, 0, 0, 0}, cEditVmax, LeerProc));
       EXPECT_EQ(e.Befehl(), "P8EE33B4904B000028M000000M000000M000000");
       EXPECT_EQ(e.M().loNextInterrupts, 157);
       const TFahrtPlan plan = Plan({0.05, 0, 0, 0}, cEditVmax, e.M().areMotorParameter);
       EXPECT_EQ(plan.reZeit, plan.reAcceltimeMax);
       EXPECT_NEAR(plan.reZeit, std::cbrt(0.075 * 0.075 * 0.005), 1e-12);
       EXPECT_EQ(plan.lwInterruptsFuerRampe, 52u);  // a third of 157
     }},
    {"ZJogBecomesEndless",
     [](MovesEdgeTest& e) {
       ASSERT_TRUE(e.M().boMacheFahrt({0, 0, -250, 0}, cEditManuellLangsam, LeerProc));
       EXPECT_EQ(e.M().aloFahrtJetzt, (std::array<int32_t, 4>{0, 0, -2285714, 0}));
       EXPECT_EQ(e.M().loNextInterrupts, 15999992);
       EXPECT_EQ(e.M().sWerdeSenden, "cegFiAP85E07F0007F22E092M000000M000000M000000");
       // Beyond direction and ratio the distance plays no role.
       e.Ende();
       ASSERT_TRUE(e.M().boMacheFahrt({0, 0, -1, 0}, cEditManuellLangsam, LeerProc));
       EXPECT_EQ(e.Befehl(), "P85E07F0007F22E092M000000M000000M000000");
     }},
    {"TwoReversalsWithBacklash150",
     [](MovesEdgeTest& e) {
       e.M().areMotorParameter[0][cEditUmkehr] = 150;
       std::vector<std::pair<bool, int32_t>> a;
       for (double x : {1.0, 3.0, 0.0, 1.0}) {
         for (const auto& [boSpiel, alo] : e.FahreBis({x, 0, 0, 0}, cEditVmax)) a.push_back({boSpiel, alo[0]});
       }
       const std::vector<std::pair<bool, int32_t>> aSoll = {
           {true, 150}, {false, 800}, {false, 1600}, {true, -150}, {false, -2400}, {true, 150}, {false, 800}};
       EXPECT_EQ(a, aSoll);
       EXPECT_EQ(e.M().aloMotorPos[0], 950);
       EXPECT_TRUE(e.M().boMotorAnAnschlagGross[0]);
       EXPECT_DOUBLE_EQ(e.M().rPosition()[0], 1.0);
     }},
    {"JogIsNeverCompensated",
     [](MovesEdgeTest& e) {
       e.M().areMotorParameter[0][cEditUmkehr] = 150;
       const auto a = e.FahreBis({1, 0, 0, 0}, cEditManuellSchnell);
       ASSERT_EQ(a.size(), 1u);
       EXPECT_FALSE(a[0].first);
       EXPECT_FALSE(e.M().boMotorAnAnschlagGross[0]);
     }},
    {"DrillingBacklashTimedAsWorkingMove",
     [](MovesEdgeTest& e) {
       TMachine& m = e.M();
       m.areMotorParameter[2][cEditUmkehr] = 150;
       m.boMotorAnAnschlagGross[2] = true;  // slack taken up upwards; the stroke goes down
       bool boGerufen = false;
       ASSERT_TRUE(m.boMacheFahrt({0, 0, -2, 0}, cNoEditBohr, [&] { boGerufen = true; }));
       EXPECT_TRUE(m.boSpielFahrt);
       EXPECT_EQ(m.bySpielGeschwindigkeit, cNoEditBohr);
       EXPECT_EQ(m.byFahrtTempo, cEditVarbeit);
       // 150 steps at the drilling speed of 1 mm/s: 15000 ticks per step, not the rapid 1500.
       EXPECT_EQ(e.Befehl(), "P85E07F0007F000096M000000M000000M000000");
       e.Ende();
       EXPECT_FALSE(boGerufen);
       EXPECT_FALSE(m.boSpielFahrt);
       EXPECT_EQ(m.byFahrtTempo, cEditVarbeit);
       EXPECT_EQ(m.aloFahrtJetzt[2], -1450);  // from the shown -0.1875 mm to -2 mm
       e.Ende();
       EXPECT_TRUE(boGerufen);
       EXPECT_DOUBLE_EQ(m.rPosition()[2], -2.0);
     }},
    {"TiedAxesLowerIndexLeads",
     [](MovesEdgeTest& e) {
       ASSERT_TRUE(e.M().boMacheFahrt({1, 1, 0, 0}, cEditVmax, LeerProc));
       EXPECT_EQ(e.Befehl(), "P96B5060705B000320D000320M000000M000000");
     }},
    {"EntryOrderAfterTheSwaps",
     [](MovesEdgeTest& e) {
       // X 100, Y 200, Z 300 steps: Z, X, Y, A.
       ASSERT_TRUE(e.M().boMacheFahrt({0.125, 0.25, 0.375, 0}, cEditVmax, LeerProc));
       EXPECT_EQ(e.Befehl(), "P94C4C80904F00012CB000064D0000C8M000000");
       EXPECT_EQ(FahrtReihenfolge({0, 0, 300, 0}), (std::array<uint8_t, 4>{2, 1, 0, 3}));
     }},
    {"RampExponentCappedAt23",
     [](MovesEdgeTest& e) {
       e.M().areMotorParameter[2][cEditRampe] = 2e7;
       ASSERT_TRUE(e.M().boMacheFahrt({0, 0, -5, 0}, cEditSensorSuch, LeerProc));
       const std::string s = e.Befehl();
       EXPECT_EQ(std::stoi(s.substr(4, 3), nullptr, 16) >> 7, 23);
       EXPECT_EQ(s, "P85DBAB3B07F22E092M000000M000000M000000");
       const TFahrtPlan plan = Plan({0, 0, -5, 0}, cEditSensorSuch, e.M().areMotorParameter);
       EXPECT_GT(plan.lwInterruptsFuerRampe, 8388608u);
       EXPECT_EQ(plan.byExponent, 23);
     }},
    {"FastLeadingAxisClampedTo520Ticks",
     [](MovesEdgeTest& e) {
       // Y at 12800 steps/mm in a working move at X's 5 mm/s: 64000 steps/s
       // would be 187 ticks per step; the box gets 520 (23076 steps/s).
       e.M().areMotorParameter[1][cEditMicroSr] = 32;
       e.M().areMotorParameter[1][cEditSpindelSt] = 0.5;
       e.M().areMotorParameter[0][cEditVarbeit] = 5;
       ASSERT_TRUE(e.M().boMacheFahrt({0, 10, 0, 0}, cEditVarbeit, LeerProc));
       EXPECT_EQ(e.Befehl(), "P82A30C5504D01F400M000000M000000M000000");
       EXPECT_EQ(e.M().loNextInterrupts, 511997);
     }},
    {"AxisWithoutStepPinStandsStill",
     [](MovesEdgeTest& e) {
       e.M().SetzeOutput(cOutTaktA, KeinPin, false);
       ASSERT_TRUE(e.M().boMacheFahrt({1, 0, 0, 5}, cEditVmax, LeerProc));
       EXPECT_EQ(e.Befehl(), "P96B5060705B000320M000000M000000M000000");
       EXPECT_EQ(e.M().aloFahrtJetzt[3], 0);
       e.Ende();
       e.M().sWerdeSenden.clear();
       EXPECT_FALSE(e.M().boMacheFahrt({1, 0, 0, 5}, cEditVmax, LeerProc));  // A alone
       ErwarteNichtsGestartet(e.M());
     }},
    {"WorkingMoveOfAAloneTimedByItsStartSpeed",
     [](MovesEdgeTest& e) {
       // A has no working speed: 1 mm at its start speed of 1 mm/s, no ramp;
       // 800 steps in 1 s as the slow jog of X, but not endless.
       ASSERT_TRUE(e.M().boMacheFahrt({0, 0, 0, 1}, cEditVarbeit, LeerProc));
       EXPECT_EQ(e.Befehl(), "P85E07F0007H000320M000000M000000M000000");
       e.Ende();
       e.M().areMotorParameter[3][cEditVarbeit] = 10;  // its own working speed where it has one
       ASSERT_TRUE(e.M().boMacheFahrt({0, 0, 0, 10}, cEditVarbeit, LeerProc));
       EXPECT_EQ(e.Befehl().substr(0, 4), "P96B");
       e.Ende();
       e.M().areMotorParameter[3][cEditVarbeit] = 0;
       e.M().areMotorParameter[3][cEditVstart] = 0;  // no speed at all: refused
       EXPECT_FALSE(e.M().boMacheFahrt({0, 0, 0, 1}, cEditVarbeit, LeerProc));
       ErwarteNichtsGestartet(e.M());
     }},
    {"BacklashOfAAloneInAWorkingMove",
     [](MovesEdgeTest& e) {
       e.M().areMotorParameter[3][cEditUmkehr] = 150;
       const auto a = e.FahreBis({1, 0, 0, 1}, cEditVarbeit);
       ASSERT_EQ(a.size(), 2u);
       EXPECT_TRUE(a[0].first);
       EXPECT_EQ(a[0].second, (std::array<int32_t, 4>{0, 0, 0, 150}));
       EXPECT_EQ(a[1].second, (std::array<int32_t, 4>{800, 0, 0, 800}));
     }},
    {"NotConnectedOrMoveUnderWayRefused",
     [](MovesEdgeTest& e) {
       bool boNeu = false;
       e.M().boIsConnect = false;
       EXPECT_FALSE(e.M().boMacheFahrt({1, 0, 0, 0}, cEditVmax, [&] { boNeu = true; }));
       ErwarteNichtsGestartet(e.M());
       e.M().boIsConnect = true;
       e.M().iFahre = cVolleFahrt;
       EXPECT_FALSE(e.M().boMacheFahrt({1, 0, 0, 0}, cEditVmax, [&] { boNeu = true; }));
       EXPECT_TRUE(e.M().sWerdeSenden.empty());
       e.M().prErgebnis();
       EXPECT_FALSE(boNeu);  // the running move keeps its end procedure
     }},
    {"NoRoomForTheWholeMoveRefused",
     [](MovesEdgeTest& e) {
       e.M().areMotorParameter[0][cEditUmkehr] = 150;
       // 8 tags of commands not yet written (no reply can free them); the move needs 7 more
       ASSERT_TRUE(e.M().boQueueBefehl("@s@s@s@s", "@x@x@x@x"));
       EXPECT_FALSE(e.M().boMacheFahrt({1, 0, 0, 0}, cEditVmax, LeerProc));
       EXPECT_EQ(e.M().sSollEmpf, "@x@x@x@x");
       EXPECT_EQ(e.M().sWerdeSenden, "@s@s@s@s");
       EXPECT_EQ(e.M().iFahre, cKeineFahrt);
       EXPECT_FALSE(e.M().boSpielFahrt);
       EXPECT_FALSE(e.M().aboLastAusgabe[cOutBereit]);
       EXPECT_EQ(e.Host().aAbgelehnt, std::vector<TAblehnung>{cAblehnungPuffer});
     }},
    {"NoRoomWhileRepliesAreDueWaitsForThem",
     [](MovesEdgeTest& e) {
       TMachine& m = e.M();
       m.areMotorParameter[0][cEditUmkehr] = 150;
       m.sSollEmpf = "@x@x@x@x";  // written, their replies due
       bool boEnde = false;
       ASSERT_TRUE(m.boMacheFahrt({1, 0, 0, 0}, cEditVmax, [&] { boEnde = true; }));
       EXPECT_TRUE(e.Host().aAbgelehnt.empty());
       EXPECT_EQ(m.iFahrzustand(), cWarten);  // nothing queued yet
       EXPECT_TRUE(m.sWerdeSenden.empty());
       // The replies are read: the wait's end queues the move, backlash first.
       m.sSollEmpf.clear();
       m.boSollWarten = false;
       TErgebnis pr = m.prErgebnis;
       pr();
       EXPECT_EQ(m.iFahre, cFahrbefehlRaus);
       EXPECT_TRUE(m.boSpielFahrt);
       EXPECT_NE(m.sWerdeSenden.find('P'), std::string::npos);
       EXPECT_FALSE(boEnde);
     }},
    {"StepCountBeyondSixDigitsRefused",
     [](MovesEdgeTest& e) {
       EXPECT_FALSE(e.M().boMacheFahrt({30000, 0, 0, 0}, cEditVmax, LeerProc));  // 24,000,000 steps
       ErwarteNichtsGestartet(e.M());
       EXPECT_EQ(e.M().iAblehnung, cAblehnungZahl);
       EXPECT_FALSE(e.M().boMacheFahrt({NAN, 0, 0, 0}, cEditVmax, LeerProc));
       ErwarteNichtsGestartet(e.M());
       EXPECT_EQ(e.M().iAblehnung, cAblehnungZiel);
       EXPECT_EQ(e.Host().aAbgelehnt, (std::vector<TAblehnung>{cAblehnungZahl, cAblehnungZiel}));
       // An accepted move clears the reason.
       EXPECT_TRUE(e.M().boMacheFahrt({1, 0, 0, 0}, cEditVmax, LeerProc));
       EXPECT_EQ(e.M().iAblehnung, cAblehnungKeine);
     }},
    {"ZeroSpeedRefused",
     [](MovesEdgeTest& e) {
       e.M().areMotorParameter[3][cEditVmax] = 0;
       EXPECT_FALSE(e.M().boMacheFahrt({0, 0, 0, 5}, cEditVmax, LeerProc));
       ErwarteNichtsGestartet(e.M());
       EXPECT_EQ(e.Host().aAbgelehnt, std::vector<TAblehnung>{cAblehnungTempo});
     }},
    {"RequestedMoveRefusedAfterBacklashIsToldNotSkipped",
     [](MovesEdgeTest& e) {
       TMachine& m = e.M();
       m.areMotorParameter[0][cEditUmkehr] = 150;
       int iGerufen = 0;
       ASSERT_TRUE(m.boMacheFahrt({1, 0, 0, 0}, cEditVmax, [&] { ++iGerufen; }));
       ASSERT_TRUE(m.boSpielFahrt);
       // The box reports the backlash move's end while the tag queue is nearly full.
       m.iFahre = cKeineFahrt;
       m.aloMotorPos[0] += m.aloFahrtJetzt[0];
       m.boMotorAnAnschlagGross[0] = true;
       m.aloFahrtJetzt = {};
       m.sWerdeSenden.clear();
       m.sSollEmpf.clear();
       ASSERT_TRUE(m.boQueueBefehl("@s@s@s@s@s", "@x@x@x@x@x"));  // not written: no reply frees them
       TErgebnis pr = m.prErgebnis;
       pr();
       EXPECT_EQ(m.iFahre, cKeineFahrt);
       // The host hears of it and stops the chain; the step is not skipped as if made.
       EXPECT_EQ(e.Host().aAbgelehnt, std::vector<TAblehnung>{cAblehnungPuffer});
       EXPECT_EQ(iGerufen, 0);
     }},
    {"TooSlowForTheSoftDividerRefused",
     [](MovesEdgeTest& e) {
       e.M().areMotorParameter[0][cEditReferenzFreiTempo] = 0.0001;  // 0.08 steps/s
       EXPECT_FALSE(e.M().boMacheFahrt({1, 0, 0, 0}, cEditReferenzFreiTempo, LeerProc));
       ErwarteNichtsGestartet(e.M());
       EXPECT_EQ(e.Host().aAbgelehnt, std::vector<TAblehnung>{cAblehnungTeiler});
     }},
    {"SensorSearchEndsOnSensor",
     [](MovesEdgeTest& e) {
       ASSERT_TRUE(e.M().boMacheFahrt({0, 0, -5, 0}, cEditSensorSuch, LeerProc));
       EXPECT_EQ(e.M().byFahrtEndeMask, 0x08);
     }},
    {"ReferenceSearchEndsOnSwitchesOfMovingAxes",
     [](MovesEdgeTest& e) {
       ASSERT_TRUE(e.M().boMacheFahrt({5, 0, 5, 0}, cEditReferenzSuchTempo, LeerProc));
       EXPECT_EQ(e.M().byFahrtEndeMask, 0x01 | 0x04);
       e.Ende();
       e.M().SetzeInput(cInRefXYZ, 4, false);  // one switch for all axes
       ASSERT_TRUE(e.M().boMacheFahrt({5, 0, 0, 0}, cEditReferenzSuchTempo, LeerProc));
       EXPECT_EQ(e.M().byFahrtEndeMask, 0x20);
     }},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, MovesEdgeTest, ::testing::ValuesIn(aFaelle),
                         [](const ::testing::TestParamInfo<TFall>& i) { return std::string(i.param.sName); });

}  // namespace
