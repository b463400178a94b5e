// "Start here" through the real window: a line of the job memo clicked with
// the mouse, the button clicked, the question answered; the job then starts
// at that line with its lead-in (the tool rises first, X and Y stay).
#include <QPushButton>

#include "machine/messages.h"
#include "resources/memo_view.h"
#include "window_fixture.h"

namespace {

class WindowStartHere : public WindowBench {};

TEST_F(WindowStartHere, ClickedLineStartsTheJobThere) {
  OpenConnected();
  LoadJob("demo_rahmen.plt");
  auto* v = static_cast<MemoView*>(window->MemoViewOf(0));
  ASSERT_TRUE(v->isVisible());
  constexpr int ciZeile = 5;  // "PD7440,443;"
  const int h = v->fontMetrics().lineSpacing();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(4, ciZeile * h + h / 2));
  ASSERT_EQ(form->Memo1.LineOfOffset(form->Memo1.SelStart()), ciZeile);

  const TPunkt vorher = form->MyMachine->rPosition();
  dialogs.aMessages.clear();
  dialogs.Answer(TModalResult::mrYes);
  QPushButton* w = Widget<QPushButton>(form->ButtonStartHier);
  ASSERT_TRUE(w->isEnabled());
  QTest::mouseClick(w, Qt::LeftButton);
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText.substr(0, Message101.size() + 14), Message101 + "6: PD7440,443;");
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, ciZeile);
  EXPECT_TRUE(Widget(form->ButtonPause)->isEnabled());
  // The lead-in's first move: straight up to the safety height.
  ASSERT_TRUE(RunUntil([&] { return box->boFaehrt(); }));
  ASSERT_TRUE(RunUntil([&] { return form->MyMachine->rPosition()[2] > vorher[2] + 0.5; }, 8000));
  EXPECT_NEAR(form->MyMachine->rPosition()[0], vorher[0], 0.01);
  EXPECT_NEAR(form->MyMachine->rPosition()[1], vorher[1], 0.01);
  QTest::mouseClick(Widget<QPushButton>(form->ButtonStop), Qt::LeftButton);
  EXPECT_TRUE(RunUntil([&] { return form->ButtonladeProgramm.Enabled() && !box->boFaehrt(); }, 20000));
}

// The demo's G-code job from a line of it: the tool prompt for the cutter
// the lines before chose, the lift first, the spindle as M3 left it, and the
// rapid to that line's start point (where the line before left the tool).
TEST_F(WindowStartHere, GcodeLineStartsAtItsStartPointWithTheToolAndSpindle) {
  OpenConnected();
  LoadJob("demo_fraesen.ngc");
  auto* v = static_cast<MemoView*>(window->MemoViewOf(0));
  constexpr int ciZeile = 11;  // "G1 Z#1 F120", from X20 Y10 Z2
  const int h = v->fontMetrics().lineSpacing();
  ASSERT_LT((ciZeile + 1) * h, v->viewport()->height());
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(4, ciZeile * h + h / 2));
  ASSERT_EQ(form->Memo1.LineOfOffset(form->Memo1.SelStart()), ciZeile);

  const TPunkt vorher = form->MyMachine->rPosition();
  dialogs.aMessages.clear();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  QTest::mouseClick(Widget<QPushButton>(form->ButtonStartHier), Qt::LeftButton);
  ASSERT_GE(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText.substr(0, Message101.size() + 15), Message101 + "12: G1 Z#1 F120");
  const double reSicher = form->MyMachine->areMotorParameter[0][cEditHoeheTiefe];  // 4 mm
  ASSERT_TRUE(RunUntil([&] { return form->MyMachine->rPosition()[2] > reSicher - 1e-3; }, 8000));
  EXPECT_NEAR(form->MyMachine->rPosition()[0], vorher[0], 0.01);  // straight up first
  EXPECT_NEAR(form->MyMachine->rPosition()[1], vorher[1], 0.01);
  // Down from the safety height only over the start point.
  ASSERT_TRUE(RunUntil([&] { return form->MyMachine->rPosition()[2] < reSicher - 0.1; }, 20000));
  ASSERT_EQ(dialogs.aMessages.size(), 2u);
  EXPECT_EQ(dialogs.aMessages[1].sText.substr(0, Message15.size() + 8), Message15 + "T01  1.0");
  EXPECT_NEAR(form->MyMachine->rPosition()[0], 20, 0.01);
  EXPECT_NEAR(form->MyMachine->rPosition()[1], 10, 0.01);
  EXPECT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
  QTest::mouseClick(Widget<QPushButton>(form->ButtonStop), Qt::LeftButton);
  EXPECT_TRUE(RunUntil([&] { return form->ButtonladeProgramm.Enabled() && !box->boFaehrt(); }, 20000));
}

}  // namespace
