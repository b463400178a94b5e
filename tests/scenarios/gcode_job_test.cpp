// A G-code job on the simulated box to its end: a tool change with measuring,
// a drilling cycle, a dwell and an arc, checked in the box's own step counts.
// Measuring the second tool re-bases Z and the box counts from where it was
// switched on, so the checks compare step differences between points of the
// job with the file's distances times 50 steps/mm. Backlash compensation is
// set to none: its extra steps on each reversal would be counted by the box
// (150 steps on the bench) and are tested with the moves.
#include "bench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "boxsim/box_placement.h"
#include "machine/messages.h"

namespace {

const std::vector<std::string> asGcodeJob = {
    "G21 G90",
    "T1 M6 (first tool: asked only)",
    "M3",
    "G0 X15 Y15",
    "G4 P1.5",
    "G99 G81 X20 Y10 R1 Z-1 F60",
    "X30",
    "G80",
    "G0 Z1",
    "G0 X40 Y10",
    "G1 Z-0.5 F60",
    "G2 X60 Y10 I10 J0 F120 (half circle over the top, through X50 Y20)",
    "G0 Z5",
    "T2 M6 (second tool: park, ask, measure)",
    "G0 X50 Y20",
    "G1 Z-0.5 F60",
    "G1 X70 Y20",
    "G0 Z5",
    "M30"};

struct TBoxPunkt {
  int64_t x, y, z;
};

}  // namespace

class GcodeJob : public Werkbank {
 protected:
  TBoxPunkt Box() { return {box->loPosition(0), box->loPosition(1), box->loPosition(2)}; }
  bool boJobFertig() {
    return boIdle() && form->MyProgramm->iJetztArt == fraesen && form->MyProgramm->loAktuellerIndex == 0 &&
           form->ButtonStart.Enabled();
  }
};

TEST_F(GcodeJob, ToolChangeCycleDwellAndArcRunToTheEndInTheFilesGeometry) {
  StarteVerbunden();
  for (auto& par : form->MyMachine->areMotorParameter) par[cEditUmkehr] = 0;
  LadeJob(asGcodeJob, "job.ngc");
  dialogs.aMessages.clear();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  form->ButtonStart.Click();

  constexpr double k = creSchritteProMm;
  std::vector<TBoxPunkt> aEintauchen;  // box at each plunge below the work surface at working speed
  int64_t loZSicher = 0;               // box Z while dwelling at X15 Y15 (safety height 10 mm)
  int64_t loZMinT1 = INT64_MAX;        // lowest box Z in the two holes
  int64_t loYMaxBogen = INT64_MIN;     // highest and lowest box Y on the arc, tool down
  int64_t loYMinBogen = INT64_MAX;
  uint32_t iStillMs = 0, iLaengsterStillMs = 0;
  bool boWarUnten = false;
  TBoxPunkt vorher = Box();
  for (int i = 0; i < 60000 && !boJobFertig(); ++i) {
    Lauf(55);
    const TPunkt p = form->MyMachine->rPosition();
    const TBoxPunkt b = Box();
    const bool boUnten = p[2] < -0.2 && form->MyMachine->byFahrtTempo == cEditVarbeit;
    if (boUnten && !boWarUnten) aEintauchen.push_back(b);
    boWarUnten = boUnten;
    const bool boDwellOrt = std::fabs(p[0] - 15) < 1e-6 && std::fabs(p[1] - 15) < 1e-6;
    if (boDwellOrt && b.x == vorher.x && b.y == vorher.y && b.z == vorher.z) {
      iStillMs += 55;
      iLaengsterStillMs = std::max(iLaengsterStillMs, iStillMs);
      loZSicher = b.z;
    } else {
      iStillMs = 0;
    }
    if (aEintauchen.size() == 1 || aEintauchen.size() == 2) loZMinT1 = std::min(loZMinT1, b.z);
    if (aEintauchen.size() == 3 && boUnten) {
      loYMaxBogen = std::max(loYMaxBogen, b.y);
      loYMinBogen = std::min(loYMinBogen, b.y);
    }
    vorher = b;
  }
  ASSERT_TRUE(boJobFertig());

  // Two tool prompts: T1 and T2; the second one measured the tool.
  EXPECT_EQ(dialogs.aMessages.size(), 2u);
  // Plunges: hole X20 Y10, hole X30 Y10, the arc's start X40 Y10, the cut at X50 Y20.
  ASSERT_EQ(aEintauchen.size(), 4u);
  const TBoxPunkt& h = aEintauchen[0];
  const double aSoll[4][2] = {{0, 0}, {10, 0}, {20, 0}, {30, 10}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(aEintauchen[i].x - h.x, std::lround(aSoll[i][0] * k)) << i;
    EXPECT_EQ(aEintauchen[i].y - h.y, std::lround(aSoll[i][1] * k)) << i;
  }
  // The dwell: 1.5 s standing at the safety height over X15 Y15 (one timer tick of slack).
  EXPECT_GE(iLaengsterStillMs, 1500u - 55u);
  EXPECT_LT(iLaengsterStillMs, 3000u);
  // The holes' bottom is 11 mm under the safety height: Z10 to Z-1, within one
  // tick of travel at 1 mm/s (about 3 steps).
  EXPECT_NEAR(loZSicher - loZMinT1, 11 * k, 3);
  // The arc of radius 10 about X50 Y10 passes 10 mm above its start, within the
  // flattening tolerance and one sample's travel.
  EXPECT_NEAR(loYMaxBogen - h.y, 10 * k, 3);
  EXPECT_EQ(loYMinBogen, h.y);  // clockwise from the left end: over the top, never below
  // Finished: spindle off.
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
}

namespace {

// A cut, an arc and a drilling cycle, each on a line of its own, with the
// spindle on; the bench mills at 1 mm/s.
const std::vector<std::string> asPauseJob = {
    "G21 G90",
    "M3",
    "G0 X40 Y10",
    "G1 Z-0.5 F60",
    "G1 X60 F120",                 // 4: the cut, X40 to X60
    "G0 Z1",
    "G0 X70 Y10",
    "G1 Z-0.5 F60",
    "G2 X90 Y10 I10 J0 F120",      // 8: half circle about X80 Y10, over its top at Y20
    "G0 Z1",
    "G99 G81 X100 Y10 R1 Z-1 F60", // 10: a hole 1 mm deep
    "G80",
    "G0 Z5",
    "M30"};

struct TPauseFall {
  const char* sName;
  int32_t iZeile;                          // the block paused in
  std::function<bool(const TPunkt&)> boDa;  // where in it the pause comes
  double reXStart, reYStart;               // the block's start: where the tool goes down again
  double reXMin, reXMax, reYMax, reZMin;   // what the tool, below the surface, covers of it after continue
};
void PrintTo(const TPauseFall& f, std::ostream* os) { *os << f.sName; }

}  // namespace

class GcodePauseFall : public GcodeJob, public ::testing::WithParamInterface<TPauseFall> {};

// Paused inside a block, the job goes on, after Start, by running the block
// again from its start: down at the block's start point (spindle on), then the
// whole block, as the box's step counts show; nothing of it is skipped.
TEST_P(GcodePauseFall, ContinueCutsTheBlockOnceMoreFromItsStart) {
  const TPauseFall& f = GetParam();
  StarteVerbunden();
  for (auto& par : form->MyMachine->areMotorParameter) par[cEditUmkehr] = 0;
  LadeJob(asPauseJob, "job.ngc");
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] {
    return form->MyProgramm->loAktuellerIndex == f.iZeile && form->MyMachine->byFahrtTempo == cEditVarbeit &&
           box->boFaehrt() && f.boDa(form->MyMachine->rPosition());
  }, 300000));
  form->ButtonPause.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 20000));
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  // Box counts of the program's zero, taken at rest.
  constexpr double k = creSchritteProMm;
  const TPunkt p = form->MyMachine->rPosition();
  const TBoxPunkt b = Box();
  const double reNullX = b.x - p[0] * k, reNullY = b.y - p[1] * k, reNullZ = b.z - p[2] * k;
  auto mm = [&](int64_t lo, double reNull) { return (static_cast<double>(lo) - reNull) / k; };

  form->ButtonStart.Click();
  bool boUnten = false, boSpindelBeimTauchen = false;
  double reXTauch = 1e9, reYTauch = 1e9;
  double reXMin = 1e9, reXMax = -1e9, reYMax = -1e9, reZMin = 1e9;
  for (int i = 0; i < 60000 && !boJobFertig() && form->MyProgramm->loAktuellerIndex <= f.iZeile; ++i) {
    Lauf(55);
    const TBoxPunkt q = Box();
    const double x = mm(q.x, reNullX), y = mm(q.y, reNullY), z = mm(q.z, reNullZ);
    if (z > -0.2) continue;
    if (!boUnten) {
      boUnten = true;
      reXTauch = x;
      reYTauch = y;
      boSpindelBeimTauchen = box->boAusgangAktiv(cBoxOutSpindel);
    }
    reXMin = std::min(reXMin, x);
    reXMax = std::max(reXMax, x);
    reYMax = std::max(reYMax, y);
    reZMin = std::min(reZMin, z);
  }
  ASSERT_TRUE(boUnten);
  EXPECT_NEAR(reXTauch, f.reXStart, 0.021);
  EXPECT_NEAR(reYTauch, f.reYStart, 0.021);
  EXPECT_TRUE(boSpindelBeimTauchen);
  EXPECT_NEAR(reXMin, f.reXMin, 0.021);
  // The far end within one timer tick of travel at 1 mm/s.
  EXPECT_NEAR(reXMax, f.reXMax, 0.06);
  EXPECT_NEAR(reYMax, f.reYMax, 0.06);
  EXPECT_NEAR(reZMin, f.reZMin, 0.06);
  ASSERT_TRUE(boLaufBis([&] { return boJobFertig(); }, 300000));
}

INSTANTIATE_TEST_SUITE_P(
    Block, GcodePauseFall,
    ::testing::Values(
        TPauseFall{"Cut", 4, [](const TPunkt& p) { return p[0] > 48; }, 40, 10, 40, 60, 10, -0.5},
        TPauseFall{"Arc", 8, [](const TPunkt& p) { return p[0] > 73 && p[1] > 16; }, 70, 10, 70, 90, 20, -0.5},
        TPauseFall{"Cycle", 10, [](const TPunkt& p) { return p[2] < -0.3; }, 100, 10, 100, 100, 10, -1}),
    [](const auto& info) { return std::string(info.param.sName); });

namespace {
std::string sZahl(double re) {
  char ac[32];
  std::snprintf(ac, sizeof ac, "%.3f", re);
  return ac;
}
}  // namespace

// Homed, a job's moves are held against the travel from the stored zero: one
// that leaves it is refused on loading, naming its line and axis, and at Start
// when the zero was moved after loading (nothing moves). With the position
// lost, only the job's width is checked, and the message says so.
TEST_F(GcodeJob, TravelFromTheStoredZeroRefusesAtLoadAndAtStart) {
  StarteVerbunden();
  std::string sOhne;
  ASSERT_TRUE(boPlatziereNachConfig((dir / "config.cfg").string(), box->Werte(), sOhne));
  form->ButtonReferenz.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->MyProgramm->iJetztArt == fraesen && !form->boKetteLaeuft(); },
                        120000));
  ASSERT_FALSE(form->MyMachine->boPositionUnbekannt);
  // The zero on the work, 16 mm under where the tool stands (so under the Z top
  // by more than the safety height, where the job goes first), and further
  // right; gives the X it was set at, in the coordinates before.
  auto nullHier = [&](double& x) {
    const double z = form->MyMachine->rPosition()[2];
    DrueckeMaus(form->ButtonUS);
    ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->rPosition()[2] < z - 16; }, 30000));
    LasseMausLos(form->ButtonUS);
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonSetzNull.Enabled(); }, 10000));
    DrueckeMaus(form->ButtonR);
    Lauf(1500);
    LasseMausLos(form->ButtonR);
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonSetzNull.Enabled(); }, 10000));
    x = form->MyMachine->rPosition()[0];
    form->ButtonSetzNull.Click();
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonSetzNull.Enabled(); }, 20000));
  };
  // The X travel (0..200 of the machine) lies at -x0..200-x0 from a zero at x0.
  double x0 = 0, dx = 0;
  nullHier(x0);
  ASSERT_GT(x0, 1);
  auto job = [](double x) { return std::vector<std::string>{"G21 G90", "G0 X0 Y0", "G0 X" + sZahl(x), "M30"}; };
  const std::string sLinks = Message85 + "3: " + sMitWerten(Message250, {"X"});

  dialogs.aMessages.clear();
  LadeJob(job(-x0 - 0.5), "links.ngc");
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, sLinks);

  dialogs.aMessages.clear();
  LadeJob(job(200 - x0 - 0.5), "rechts.ngc");
  EXPECT_TRUE(dialogs.aMessages.empty());
  // The zero moved right after loading: the job's far end now leaves the travel.
  nullHier(dx);
  ASSERT_GT(dx, 0.5);
  const TBoxPunkt vorher = Box();
  dialogs.aMessages.clear();
  form->ButtonStart.Click();
  Lauf(550);
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, Message85 + "3: " + sMitWerten(Message250, {"X"}));
  EXPECT_TRUE(boIdle());
  EXPECT_EQ(Box().x, vorher.x);
  EXPECT_EQ(Box().z, vorher.z);

  // The position lost: where the travel lies is not known any more.
  form->MyMachine->PositionVerloren(Message37);
  dialogs.aMessages.clear();
  LadeJob(job(-x0 - 0.5), "links.ngc");
  EXPECT_TRUE(dialogs.aMessages.empty());
  LadeJob({"G21 G90", "G0 X-150 Y0", "G0 X60", "M30"}, "breit.ngc");
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, Message85 + "3: " + sMitWerten(Message251, {"X"}));
}
