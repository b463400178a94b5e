// Job control through the real window: Start, Pause and Stop clicked with the
// mouse, checked on the model, on the widgets and on the simulated box.
#include <QPushButton>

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

}  // namespace
