// The 12 MHz timing model, the stop count and the 16.16 spreading of steps.
#include <utility>
#include <vector>

#include "box_test_util.h"

namespace {

const std::string cBeispiel = "P96B5060705B001F40M000000M000000M000000";
constexpr uint64_t cBeispielEndeMicros = 999900;  // 39996 x 300 ticks / 12 MHz

using BoxTiming = BoxFixture;

TEST_F(BoxTiming, WorkedExampleEndsAfter39996InterruptsOf300Ticks) {
  EXPECT_EQ(sSende(std::string("C") + cBeispiel), "+s");
  EXPECT_EQ(box.luFahrtEndeMicros(), cBeispielEndeMicros);
  EXPECT_EQ(box.luNaechstesEreignis(), cBeispielEndeMicros);
  clock.SetMicros(cBeispielEndeMicros - 1);
  EXPECT_EQ(sSende("s"), "x000000");  // 39995 interrupts ran, one left
  EXPECT_TRUE(box.boFaehrt());
  clock.SetMicros(cBeispielEndeMicros);
  EXPECT_EQ(sLies(), "p");
  EXPECT_EQ(sSende("s"), "xffffff");
  EXPECT_EQ(box.loPosition(0), 8000);
  EXPECT_EQ(box.luNaechstesEreignis(), UINT64_MAX);
}

TEST_F(BoxTiming, StatusCountsDownTheRemainingInterrupts) {
  sSende(cBeispiel);
  struct TFall {
    uint64_t luMicros;
    const char* pAntwort;
  } aFaelle[] = {
      {0, "x009c3b"},       // 39996 left
      {24, "x009c3b"},      // 288 ticks: none ran yet; 300 ticks = 25 us
      {25, "x009c3a"},      // one interrupt ran
      {500000, "x004e1b"},  // 20000 ran, 19996 left
  };
  for (const TFall& f : aFaelle) {
    clock.SetMicros(f.luMicros);
    EXPECT_EQ(sSende("s"), f.pAntwort) << f.luMicros;
  }
}

TEST_F(BoxTiming, StopAtHalfTimeReportsTheDroppedInterruptsThenRests) {
  sSende(std::string("C") + cBeispiel);
  clock.SetMicros(cBeispielEndeMicros / 2);  // 499950 us = 19998 interrupts
  EXPECT_EQ(sSende("p"), "u004e1e");          // 39996 - 19998 = 19998 not run
  EXPECT_TRUE(box.boKommtZurRuhe());
  EXPECT_EQ(box.loPosition(0), 4000);
  EXPECT_EQ(sSende("p"), "U");  // stopping again changes nothing
  EXPECT_EQ(sSende(cBeispiel), "?");
  clock.AdvanceMicros(cBoxStopRuheMicros - 1);
  EXPECT_EQ(sLies(), "");
  clock.AdvanceMicros(1);
  EXPECT_EQ(sLies(), "p");
  EXPECT_EQ(box.loPosition(0), 4000);  // no step after the stop
  EXPECT_EQ(sSende("p"), "U");
}

TEST_F(BoxTiming, WithoutRestTimeTheEndFollowsTheStopAtOnce) {
  box.Werte().luStopRuheMicros = 0;
  sSende(cBeispiel);
  clock.SetMicros(100000);
  EXPECT_EQ(sSende("p@s"), "u008c9cp\x40xffffff");  // 4000 ran, 35996 dropped
}

TEST_F(BoxTiming, EndOfMoveComesBeforeRepliesToLaterBytes) {
  sSende(cBeispiel);
  clock.SetMicros(2000000);
  EXPECT_EQ(sSende("p"), "pU");
}

TEST_F(BoxTiming, BinaryDividerScalesTheInterruptTime) {
  // Soft divider 4, 3 steps: 9 interrupts; 130 x 2048 ticks each = 199680 us.
  EXPECT_EQ(sSende(sFahrbefehl(0x82, 'L', 4, {cKanalX, 3})), "s");
  EXPECT_EQ(box.luFahrtEndeMicros(), 199680u);
}

// Steps of every axis after a stop equal the program's recount.
struct TAufteilung {
  uint32_t lwLeit, lwY, lwZ, lwA;
  unsigned iSoft;
  double reStopAnteil;  // of the move's time
};

class BoxRecount : public BoxFixture, public ::testing::WithParamInterface<TAufteilung> {};

TEST_P(BoxRecount, StoppedAxesHaveMadeTheRecountedSteps) {
  const TAufteilung& f = GetParam();
  sSende(std::string("CEGI"));
  std::string s = sSende(sFahrbefehl(0x96, 'A', f.iSoft, {cKanalX, f.lwLeit}, {cKanalY, f.lwY}, {cKanalZ, f.lwZ},
                                     {cKanalA, f.lwA}));
  ASSERT_EQ(s, "s");
  int64_t loG = static_cast<int64_t>(box.LetzteFahrt().luInterrupts());
  clock.SetMicros(static_cast<uint64_t>(static_cast<double>(box.luFahrtEndeMicros()) * f.reStopAnteil));
  std::string sStop = sSende("p");
  ASSERT_EQ(sStop.size(), 7u) << sStop;
  ASSERT_EQ(sStop[0], 'u');
  int64_t loNichtGelaufen = std::strtoll(sStop.c_str() + 1, nullptr, 16);
  ASSERT_GT(loNichtGelaufen, 0);
  ASSERT_LE(loNichtGelaufen, loG);
  const uint32_t alwN[4] = {f.lwLeit, f.lwY, f.lwZ, f.lwA};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(box.loPosition(i), loNachzaehlung(loG, alwN[i], loNichtGelaufen)) << "axis " << i;
  // Run to the end instead: every axis makes its full count.
  clock.AdvanceMillis(5);
  sLies();
  for (int i = 0; i < 4; ++i) box.SetzePosition(i, 0);
  sSende(sFahrbefehl(0x96, 'A', f.iSoft, {cKanalX, f.lwLeit}, {cKanalY, f.lwY}, {cKanalZ, f.lwZ}, {cKanalA, f.lwA}));
  clock.SetMicros(box.luFahrtEndeMicros());
  EXPECT_EQ(sLies(), "p");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box.loPosition(i), alwN[i]) << "axis " << i;
}

INSTANTIATE_TEST_SUITE_P(
    StepRatios, BoxRecount,
    ::testing::Values(TAufteilung{1000, 400, 1, 0, 1, 0.5},  // G = 1000, N = 500: 500 and 200
                      TAufteilung{1000, 400, 1, 0, 1, 0.0},  // stopped at once: one step each
                      TAufteilung{8000, 7999, 2, 3, 5, 0.3}, TAufteilung{8000, 1, 3999, 4001, 5, 0.999},
                      TAufteilung{2285714, 17, 1000000, 2285713, 7, 0.61},
                      TAufteilung{7, 6, 5, 4, 200, 0.77}, TAufteilung{3, 2, 2, 2, 4, 0.2},
                      TAufteilung{65535, 12345, 54321, 2, 9, 0.123}));

TEST(BoxStepRule, InverseGivesTheFirstInterruptOfEachStep) {
  for (auto [luG, lwN] : {std::pair<uint64_t, uint32_t>{1000, 400}, {39996, 8000}, {39996, 7}, {101, 101}, {5, 2}}) {
    for (uint32_t s = 1; s <= lwN; ++s) {
      uint64_t k = luInterruptsFuerSchritte(luG, lwN, s);
      EXPECT_GE(loSchritteNach(luG, lwN, k), s) << luG << " " << lwN << " " << s;
      if (k > 0) {
        EXPECT_LT(loSchritteNach(luG, lwN, k - 1), s) << luG << " " << lwN << " " << s;
      }
    }
  }
}

// Throughput figures rest on these: each move is reported once, with the
// time it stepped: to its planned end, or to the stop, or to the unplug.
TEST_F(BoxTiming, EachMoveIsReportedWithTheTimeItStepped) {
  std::vector<std::pair<uint64_t, uint64_t>> a;
  box.fnFahrtGelaufen = [&](uint64_t luVon, uint64_t luBis) { a.emplace_back(luVon, luBis); };
  clock.SetMicros(1000);
  sSende(cBeispiel);
  clock.SetMicros(2000000);  // long after its end: reported at the end itself
  EXPECT_EQ(sLies(), "p");
  sSende(cBeispiel);
  clock.SetMicros(2100000);
  sSende("p");
  clock.SetMicros(3000000);
  sSende(cBeispiel);
  clock.SetMicros(3000500);
  box.Ausstecken();
  sLies();
  const std::vector<std::pair<uint64_t, uint64_t>> aSoll{
      {1000, 1000 + cBeispielEndeMicros}, {2000000, 2100000}, {3000000, 3000500}};
  EXPECT_EQ(a, aSoll);
}

}  // namespace
