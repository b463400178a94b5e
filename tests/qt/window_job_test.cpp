// Job control through the real window: Start, Pause and Stop clicked with the
// mouse, checked on the model, on the widgets and on the simulated box.
#include <QPushButton>
#include <algorithm>
#include <fstream>

#include "window_fixture.h"

namespace {

class WindowJob : public WindowBench {
 protected:
  void Click(TButton& b) {
    QPushButton* w = Widget<QPushButton>(b);
    ASSERT_TRUE(w->isEnabled()) << b.Name;
    QTest::mouseClick(w, Qt::LeftButton);
  }
  // Model and widget agree on the enabled state of each button.
  void ExpectEnabled(std::initializer_list<std::pair<TButton*, bool>> a) {
    for (auto [b, bo] : a) {
      EXPECT_EQ(b->Enabled(), bo) << b->Name;
      EXPECT_EQ(Widget(*b)->isEnabled(), bo) << b->Name;
    }
  }
};

TEST_F(WindowJob, StartPauseResumeAndStopByMouse) {
  OpenConnected();
  LoadJob("demo_rahmen.plt");
  ExpectEnabled({{&form->ButtonStart, true}, {&form->ButtonPause, false}, {&form->ButtonStop, false}});

  Click(form->ButtonStart);
  ASSERT_TRUE(RunUntil([&] { return form->ButtonPause.Enabled() && box->boFaehrt(); }));
  ExpectEnabled({{&form->ButtonStart, false}, {&form->ButtonPause, true}, {&form->ButtonStop, true},
                 {&form->ButtonladeProgramm, false}, {&form->ButtonR, false}});

  Click(form->ButtonPause);
  ASSERT_TRUE(RunUntil([&] { return form->ButtonStart.Enabled(); }));
  EXPECT_TRUE(RunUntil([&] { return !box->boFaehrt(); }, 2000));
  ExpectEnabled({{&form->ButtonStart, true}, {&form->ButtonPause, false}});
  const int64_t loX = box->loPosition(0), loZ = box->loPosition(2);
  Run(300);
  EXPECT_EQ(box->loPosition(0), loX);  // paused: the machine stands
  EXPECT_EQ(box->loPosition(2), loZ);

  Click(form->ButtonStart);  // resumes where it stopped
  ASSERT_TRUE(RunUntil([&] { return form->ButtonPause.Enabled() && box->boFaehrt(); }));

  Click(form->ButtonStop);
  ASSERT_TRUE(RunUntil([&] { return form->ButtonladeProgramm.Enabled(); }, 8000));
  EXPECT_TRUE(RunUntil([&] { return !box->boFaehrt(); }, 2000));
  ExpectEnabled({{&form->ButtonStart, true}, {&form->ButtonPause, false}, {&form->ButtonStop, false},
                 {&form->ButtonR, true}});
}

// A G-code cut paused with the mouse halfway goes on, after Start, from the
// cut's start: the tool goes down again at X5 (not where it stopped) and cuts
// all of it to X15.
TEST_F(WindowJob, GcodePauseByMouseRunsTheCutAgainFromItsStart) {
  std::ofstream(dir / "pause.ngc") << "G21 G90\nG0 X5 Y5\nG1 Z-0.5 F240\nG1 X15 F360\nG0 Z4\nM30\n";
  OpenConnected();
  // No backlash moves: the box's counts are then the program's path.
  for (auto& par : form->MyMachine->areMotorParameter) par[cEditUmkehr] = 0;
  LoadJob("pause.ngc");
  Click(form->ButtonStart);
  ASSERT_TRUE(RunUntil([&] {
    return form->MyProgramm->loAktuellerIndex == 3 && box->boFaehrt() && form->MyMachine->rPosition()[0] > 9;
  }, 20000));
  Click(form->ButtonPause);
  ASSERT_TRUE(RunUntil([&] { return form->ButtonStart.Enabled() && !box->boFaehrt(); }, 8000));
  // The box's counts of the program's zero, in mm (50 steps per mm).
  constexpr double k = 50;
  const TPunkt p = form->MyMachine->rPosition();
  double aNull[3];
  for (int a = 0; a < 3; ++a) aNull[a] = static_cast<double>(box->loPosition(a)) / k - p[a];
  auto mm = [&](int a) { return static_cast<double>(box->loPosition(a)) / k - aNull[a]; };
  ASSERT_GT(mm(0), 9);
  ASSERT_GT(mm(2), 0);  // lifted out of the cut

  Click(form->ButtonStart);
  double reXTauch = -1, reXMax = -1;
  ASSERT_TRUE(RunUntil([&] {
    if (mm(2) < -0.2) {
      if (reXTauch < 0) reXTauch = mm(0);
      reXMax = std::max(reXMax, mm(0));
    }
    return form->MyProgramm->loAktuellerIndex > 3;
  }, 20000));
  EXPECT_NEAR(reXTauch, 5, 0.021);
  EXPECT_NEAR(reXMax, 15, 0.05);
  ASSERT_TRUE(RunUntil([&] { return form->ButtonladeProgramm.Enabled(); }, 20000));
}

}  // namespace
