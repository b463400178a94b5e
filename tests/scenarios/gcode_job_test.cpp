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
