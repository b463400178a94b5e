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

}  // namespace
