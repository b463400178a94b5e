// Pause and continue on the machine: the tool leaves the material before the
// spindle stops and goes back only after it has spun up; a drill cycle and the
// tool-length measuring resume from a step that does not depend on where the
// pause stopped them.
#include "bench.h"

#include <algorithm>

#include "machine/messages.h"

namespace {
const std::vector<std::string> asLinie = {"IN;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"};
}  // namespace

class Pause : public Werkbank {
 protected:
  bool boFertig() { return boIdle() && form->MyProgramm->loAktuellerIndex == 0 && !form->boKetteLaeuft(); }
  double reProgZ() {
    const bool bo = form->MyMachine->boPosAnders;
    const double re = form->MyMachine->rPosition()[2];
    form->MyMachine->boPosAnders = bo;
    return re;
  }
};

// Also for a pause on the job's very first line (a file that cuts at once),
// which is as much a pause as one further on.
class PauseZeile : public Pause, public ::testing::WithParamInterface<std::vector<std::string>> {};

INSTANTIATE_TEST_SUITE_P(Jobs, PauseZeile,
                         ::testing::Values(asLinie, std::vector<std::string>{"PD400,0;", "PD400,400;", "PU0,0;"}));

TEST_P(PauseZeile, LiftsBeforeTheSpindleStopsAndPlungesAfterItSpunUp) {
  StarteVerbunden();
  LadeJob(GetParam());
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] {
    return form->MyMachine->byFahrtTempo == cEditVarbeit && form->MyMachine->rPosition()[0] > 3 && reProgZ() < -1;
  }));
  form->ButtonPause.Click();
  // Each event: where Z is when the spindle goes off.
  double reZBeimAus = -100;
  ASSERT_TRUE(boLaufBis([&] {
    if (!box->boAusgangAktiv(cBoxOutSpindel) && reZBeimAus == -100) reZBeimAus = reProgZ();
    return boIdle() && form->ButtonStart.Enabled();
  }, 20000));
  EXPECT_NEAR(reZBeimAus, 10.0, 0.05);  // at the safety height, not in the material
  EXPECT_NEAR(reProgZ(), 10.0, 0.05);
  const double reBoxOben = reBoxMm(2);
  // Continue: spindle on, 2 s of spin-up with Z still up, then down at the drilling speed.
  form->ButtonStart.Click();
  uint64_t luAn = 0, luRunter = 0;
  uint8_t byTempoRunter = 0;
  for (int i = 0; i < 2000 && luRunter == 0; ++i) {
    Lauf(55);
    if (luAn == 0 && box->boAusgangAktiv(cBoxOutSpindel)) luAn = clock.NowMicros();
    if (reBoxMm(2) < reBoxOben - 0.1) {
      luRunter = clock.NowMicros();
      byTempoRunter = form->MyMachine->byFahrtTempo;
    }
  }
  ASSERT_NE(luAn, 0u);
  ASSERT_NE(luRunter, 0u);
  EXPECT_GE(luRunter - luAn, static_cast<uint64_t>(creRelaisAnlaufSek * 1e6));
  EXPECT_EQ(byTempoRunter, cEditVarbeit);
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 300000));
}

namespace {
const std::vector<std::string> asZweiLoecher = {"%", "T01C0.0236", "T02C0.0354", "%", "T01", "X1000Y2000",
                                                "X1500Y2000", "T02", "X3000Y500", "M30"};
}  // namespace

// Pause during the rapid to the second hole: Start drills it where it belongs.
TEST_F(Pause, DuringTheRapidToAHoleTheWholeCycleRuns) {
  StarteVerbunden();
  LadeJob(asZweiLoecher, "bohr.exc");
  dialogs.iDefaultAnswer = TModalResult::mrNo;  // one drill for both tools
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] {
    return form->MyProgramm->loAktuellerIndex == 6 && form->MyProgramm->byStepInZeile == 1 &&
           form->MyMachine->rPosition()[0] > 27 && box->boFaehrt();
  }));
  form->ButtonPause.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 20000));
  ASSERT_LT(form->MyMachine->rPosition()[0], 38.0);  // stopped short of the hole
  form->ButtonStart.Click();
  std::vector<std::pair<double, double>> a;
  bool boWarUnten = false;
  for (int i = 0; i < 20000 && !boFertig(); ++i) {
    Lauf(55);
    const TPunkt p = form->MyMachine->rPosition();
    const bool boUnten = p[2] < -0.5;
    if (boUnten && !boWarUnten) a.emplace_back(p[0], p[1]);
    boWarUnten = boUnten;
  }
  ASSERT_EQ(a.size(), 2u);  // the interrupted hole, then T02's with the same drill
  EXPECT_NEAR(a[0].first, 38.1, 0.03);
  EXPECT_NEAR(a[0].second, 50.8, 0.03);
  EXPECT_NEAR(a[1].first, 76.2, 0.03);
}

// Pause during the sensor search of a tool change: Z is set where the tool
// really touches the sensor, not at the height the pause stopped it.
TEST_F(Pause, DuringTheSensorSearchZIsSetAtTheTouch) {
  StarteVerbunden();
  LadeJob(asZweiLoecher, "bohr.exc");
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->byFahrtTempo == cEditSensorSuch && box->boFaehrt(); }, 300000));
  Lauf(300);
  ASSERT_TRUE(box->boFaehrt() && !box->boSignalAktiv(cBoxInSensor));
  form->ButtonPause.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 20000));
  form->ButtonStart.Click();
  // The measuring ends with the rapid back to X/Y 0 and Z 0.
  ASSERT_TRUE(boLaufBis([&] { return form->MyProgramm->loAktuellerIndex == 8; }, 300000));
  // The box's sensor answers at Z = -20 mm: the program's Z there is the sensor
  // offset, but for the overshoot of one input poll at the search speed.
  const double reVersatz = reProgZ() - reBoxMm(2);
  EXPECT_NEAR(form->MyMachine->areSensorPosOffs[2], -20 + reVersatz, 0.3);
}

// Redrawing the preview while paused (a zoom or "neu zeichnen") leaves the job
// where it paused: Start goes on from the paused line, not from the first.
struct TNeuZeichnen {
  const char* sName;
  void (*pWie)(TForm1& f);
};

class PauseNeuZeichnen : public Pause, public ::testing::WithParamInterface<TNeuZeichnen> {};

TEST_P(PauseNeuZeichnen, StartGoesOnFromThePausedLine) {
  StarteVerbunden();
  LadeJob(asLinie);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] {
    return form->MyProgramm->loAktuellerIndex == 3 && form->MyMachine->rPosition()[1] > 3 && box->boFaehrt();
  }));
  form->ButtonPause.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 20000));
  ASSERT_TRUE(form->Buttonrepaint.Enabled());
  GetParam().pWie(*form);
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 3);
  form->ButtonStart.Click();
  // Until the paused line is done, X stays at 10 mm: from the first line it would go back to 0.
  const double reXPause = reBoxMm(0);
  double reXMin = reXPause;
  ASSERT_TRUE(boLaufBis([&] {
    reXMin = std::min(reXMin, reBoxMm(0));
    return form->MyProgramm->loAktuellerIndex > 3 || boFertig();
  }, 300000));
  EXPECT_GT(reXMin, reXPause - 0.1);
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 300000));
}

INSTANTIATE_TEST_SUITE_P(
    Vorschau, PauseNeuZeichnen,
    ::testing::Values(TNeuZeichnen{"Zoom", [](TForm1& f) { f.RadioGroup2.UserSelect(f.RadioGroup2.ItemIndex() == 0 ? 1 : 0); }},
                      TNeuZeichnen{"NeuZeichnen", [](TForm1& f) { f.Buttonrepaint.Click(); }},
                      // The editor's redraw runs the interpreter over the job in full.
                      TNeuZeichnen{"EditorNeuZeichnen", [](TForm1& f) {
                                     ASSERT_TRUE(f.ButtonRepaint3.Enabled());
                                     f.ButtonRepaint3.Click();
                                   }}),
    [](const auto& info) { return std::string(info.param.sName); });
