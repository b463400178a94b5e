// The job's remaining time against the simulated box on the virtual clock,
// the link woken as the window wakes it: the time predicted at Start and the
// job time the clock counted agree, for the demo jobs and a long engraving;
// tool changes are left out of both and counted beside the time.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bench.h"

namespace {

std::vector<std::string> DemoJob(const char* sName) {
  std::ifstream f(std::string(VELLOMAT_TEST_DATA) + "/../apps/demo/" + sName, std::ios::binary);
  std::vector<std::string> a;
  for (std::string s; std::getline(f, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    a.push_back(s);
  }
  return a;
}

// 10,000 lines of 0.2 to 0.9 mm strokes in all directions, lifts between words.
std::vector<std::string> Gravur(int iZeilen) {
  std::vector<std::string> a = {"IN;", "PU400,400;"};
  int x = 400, y = 400;
  for (int i = 0; static_cast<int>(a.size()) < iZeilen - 1; ++i) {
    x += (i * 7 % 29) - 13;
    y += (i * 11 % 31) - 15;
    x = std::max(40, std::min(x, 7000));
    y = std::max(40, std::min(y, 3600));
    a.push_back((i % 40 == 39 ? "PU" : "PD") + std::to_string(x) + "," + std::to_string(y) + ";");
  }
  a.push_back("PU0,0;");
  return a;
}

}  // namespace

class JobZeit : public WeckBank {
 protected:
  void SetUp() override {
    WeckBank::SetUp();
    einstellung.sRepeat = "2";
  }
  // Runs the loaded job from Start to its end and checks the prediction made
  // at Start against the counted job time: within 0.5 %, nothing left at the end.
  // iWechsel: the tool changes shown as left once Start's click is over (a
  // drill file asks for its first drill within it); sEndZeile: the line shown at the end
  // (a plotter job wraps to its first; a G-code job stays on its last).
  void PruefeJob(const char* sName, size_t iZeilen, int iWechsel, const char* sEndZeile = "Zeile 1") {
    ASSERT_TRUE(form->ButtonStart.Enabled()) << sName;
    wake->SetzeLeseWartet(false);  // the in-process box answers reads at once
    form->ButtonStart.Click();
    const double reVorher = form->reJobVorhersage();
    EXPECT_EQ(form->iJobWerkzeugwechsel(), iWechsel) << sName;
    ASSERT_TRUE(boWeckeBis([&] { return M().iFahrzustand() == cKeineFahrt && form->ButtonStart.Enabled(); },
                           20'000'000'000))
        << sName;
    const double reIst = form->reJobGezaehlt();
    std::printf("job time %-16s %6zu lines: predicted %10.4f s, counted %10.4f s, %+.4f %%\n", sName, iZeilen,
                reVorher, reIst, (reVorher - reIst) / reIst * 100);
    EXPECT_GT(reIst, 1.0) << sName;
    EXPECT_LE(std::fabs(reVorher - reIst), 0.005 * reIst) << sName;
    EXPECT_DOUBLE_EQ(form->reJobRest(), 0) << sName;
    const std::string sZeit = form->LabelJobZeit.Caption();
    EXPECT_EQ(sZeit.substr(sZeit.find('|')), "| Rest 0:00:00") << sName;
    EXPECT_EQ(form->LabelJobZeile.Caption(), sEndZeile) << sName;
  }
};

// Two passes; the drill job's two tool prompts answered Yes (the first at
// Start), the second tool measured on the sensor.
TEST_F(JobZeit, DemoJobsPredictedAsCounted) {
  struct TFall {
    const char* sName;
    int iWechsel;
  };
  const TFall aFaelle[] = {{"demo_gravur.plt", 0}, {"demo_rahmen.plt", 0}, {"demo_bohren.exc", 1}};
  StarteMitWecker();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  for (const TFall& f : aFaelle) {
    const auto asZeilen = DemoJob(f.sName);
    ASSERT_GT(asZeilen.size(), 10u) << f.sName;
    LadeJob(asZeilen, f.sName);
    PruefeJob(f.sName, asZeilen.size(), f.iWechsel);
  }
}

// One pass at 10 mm/s with an engraver's short ramps: 10,000 strokes, many
// of them too short to reach their speed.
TEST_F(JobZeit, LongEngravingPredictedAsCounted) {
  einstellung.sRepeat = "1";
  StarteMitWecker();
  M().areMotorParameter[0][cEditVarbeit] = 10;
  M().areMotorParameter[2][cEditVarbeit] = 5;
  for (auto& P : M().areMotorParameter) P[cEditRampe] = 20;
  const auto asZeilen = Gravur(10000);
  LadeJob(asZeilen, "gravur.plt");
  PruefeJob("gravur10000.plt", asZeilen.size(), 0);
}

// The demo's G-code job: its cuts run at the file's feeds (F120, F300: 2 and
// 5 mm/s), below the milling speeds set here; one tool prompt.
TEST_F(JobZeit, GcodeJobPredictedWithItsFeeds) {
  einstellung.sRepeat = "1";
  StarteMitWecker();
  M().areMotorParameter[0][cEditVarbeit] = M().areMotorParameter[1][cEditVarbeit] = 10;
  M().areMotorParameter[2][cEditVarbeit] = 5;
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  const auto asZeilen = DemoJob("demo_fraesen.ngc");
  ASSERT_GT(asZeilen.size(), 10u);
  LadeJob(asZeilen, "demo_fraesen.ngc");
  PruefeJob("demo_fraesen.ngc", asZeilen.size(), 1, "Zeile 34");  // T1 asked after the first lift; M30 last
}

// A G-code job with two tool changes, the second parked for and measured:
// the count shown goes down as each is done, and once the last is done the
// rest is predicted as it then runs. (Where a measuring leaves the tool is not
// known before it: the prediction at Start is not checked here.)
TEST_F(JobZeit, GcodeToolChangesCountedDownAndTheRestPredictedAfterThem) {
  einstellung.sRepeat = "1";
  StarteMitWecker();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  const std::vector<std::string> asJob = {"G21 G90", "G0 X5 Y5", "T1 M6",    "M3",     "G0 X10 Y10",
                                          "G1 Z-0.5 F60", "G1 X30", "G0 Z5", "T2 M6", "G0 X20 Y20",
                                          "G1 Z-0.5", "G1 X40", "G0 Z5", "M30"};
  LadeJob(asJob, "zwei.ngc");
  std::vector<int> aiGezeigt;
  double reRestNachWechsel = -1, reGezaehltNachWechsel = 0;
  wake->SetzeLeseWartet(false);
  form->ButtonStart.Click();
  ASSERT_TRUE(boWeckeBis(
      [&] {
        if (M().iFahrzustand() != cKeineFahrt || aiGezeigt.empty()) {
          const int i = form->iJobWerkzeugwechsel();
          if (aiGezeigt.empty() || aiGezeigt.back() != i) {
            aiGezeigt.push_back(i);
            if (i == 0) reRestNachWechsel = form->reJobRest(), reGezaehltNachWechsel = form->reJobGezaehlt();
          }
        }
        return M().iFahrzustand() == cKeineFahrt && form->ButtonStart.Enabled();
      },
      20'000'000'000));
  EXPECT_EQ(aiGezeigt, (std::vector<int>{2, 1, 0}));
  const double reIst = form->reJobGezaehlt() - reGezaehltNachWechsel;
  std::printf("job time zwei.ngc after the last tool change: predicted %.4f s, counted %.4f s, %+.4f %%\n",
              reRestNachWechsel, reIst, (reRestNachWechsel - reIst) / reIst * 100);
  EXPECT_GT(reIst, 1.0);
  EXPECT_LE(std::fabs(reRestNachWechsel - reIst), 0.005 * reIst);
}

// A pause stops the job's clock; Start predicts the rest again from the
// interrupted line, and the rest is what the clock then counts.
TEST_F(JobZeit, PauseStopsTheClockAndStartPredictsTheRest) {
  StarteMitWecker();
  const auto asZeilen = DemoJob("demo_rahmen.plt");
  LadeJob(asZeilen, "demo_rahmen.plt");
  wake->SetzeLeseWartet(false);
  form->ButtonStart.Click();
  ASSERT_TRUE(boWeckeBis([&] { return form->reJobGezaehlt() > 300; }, 2'000'000'000));
  form->ButtonPause.Click();
  ASSERT_TRUE(boWeckeBis([&] { return M().iFahrzustand() == cKeineFahrt && form->ButtonStart.Enabled(); },
                         60'000'000));
  const double reBeiPause = form->reJobGezaehlt();
  WeckeFuer(30'000'000);
  EXPECT_DOUBLE_EQ(form->reJobGezaehlt(), reBeiPause);
  form->ButtonStart.Click();
  const double reRest = form->reJobVorhersage();
  ASSERT_TRUE(boWeckeBis([&] { return M().iFahrzustand() == cKeineFahrt && form->ButtonStart.Enabled(); },
                         20'000'000'000));
  const double reNachPause = form->reJobGezaehlt() - reBeiPause;
  EXPECT_NEAR(reRest, reNachPause, 0.005 * reNachPause);
}

// A job stopped mid-cut, or given up at its tool prompt, is back at its
// beginning: the row shows what Start now runs (0:00:00 and the whole job's
// time), not the stopped run's rest nor a rest of 0 as if it had been done.
TEST_F(JobZeit, AStoppedOrCancelledJobShowsWhatStartRunsAgain) {
  struct TFall {
    const char* sName;
    TModalResult iAntwort;  // to the tool prompt
    bool boStop;            // Stop once the cut is under way
  };
  const TFall aFaelle[] = {{"Stop mid-cut", TModalResult::mrYes, true},
                           {"cancelled at the tool prompt", TModalResult::mrCancel, false}};
  einstellung.sRepeat = "1";
  StarteMitWecker();
  const auto asZeilen = DemoJob("demo_fraesen.ngc");
  for (const TFall& f : aFaelle) {
    LadeJob(asZeilen, "demo_fraesen.ngc");
    dialogs.iDefaultAnswer = f.iAntwort;
    wake->SetzeLeseWartet(false);
    form->ButtonStart.Click();
    const double reGanz = form->reJobVorhersage();
    ASSERT_GT(reGanz, 10.0) << f.sName;
    if (f.boStop) {
      ASSERT_TRUE(boWeckeBis([&] { return form->reJobGezaehlt() > 60; }, 2'000'000'000)) << f.sName;
      form->ButtonStop.Click();
    }
    ASSERT_TRUE(boWeckeBis([&] { return M().iFahrzustand() == cKeineFahrt && form->ButtonStart.Enabled(); },
                           2'000'000'000))
        << f.sName;
    // The whole job again, from where the tool now stands (its first rapid differs).
    EXPECT_NEAR(form->reJobRest(), reGanz, 0.01 * reGanz) << f.sName;
    EXPECT_EQ(form->LabelJobZeit.Caption().rfind("0:00:00 | Rest ", 0), 0u) << form->LabelJobZeit.Caption();
    EXPECT_EQ(form->LabelJobZeit.Caption().find("Rest 0:00:00"), std::string::npos) << f.sName;
  }
}
