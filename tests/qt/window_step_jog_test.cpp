// The step jog through the real window: the step chosen on the list with the
// keyboard (the arrows then do not jog), a mouse click and a key press each
// moving exactly one step.
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include "window_fixture.h"

namespace {

class WindowStepJog : public WindowBench {
 protected:
  double reSchritteProMm(int i) {
    const auto& P = form->MyMachine->areMotorParameter[i];
    return P[cEditSrProUm] * P[cEditMicroSr] / P[cEditSpindelSt];
  }
  bool Stands() {
    return RunUntil([&] { return !box->boFaehrt() && form->MyMachine->iFahrzustand() == cKeineFahrt; }, 20000);
  }
};

TEST_F(WindowStepJog, ChosenStepMovesExactlyByClickAndByKey) {
  OpenConnected();
  for (auto& P : form->MyMachine->areMotorParameter) P[cEditUmkehr] = 0;
  auto* combo = Widget<QComboBox>(form->ComboBoxSchritt);
  ASSERT_EQ(combo->currentIndex(), 0);
  const int64_t loY = box->loPosition(1);
  // Down three times on the focused list: continuous -> 0.01 -> 0.1 -> 1 mm.
  for (int i = 0; i < 3; ++i) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
  }
  EXPECT_EQ(form->ComboBoxSchritt.ItemIndex(), 3);
  EXPECT_EQ(combo->currentText(), QString("1 mm"));
  Run(200);
  EXPECT_EQ(box->loPosition(1), loY);  // the arrows chose, they did not jog
  EXPECT_NE(form->ActiveControl(), &form->ComboBoxSchritt);  // keys jog again

  const int64_t loX = box->loPosition(0);
  QPushButton* w = Widget<QPushButton>(form->ButtonR);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(w, QPoint(22, 20));
  ASSERT_TRUE(Stands());
  EXPECT_EQ(box->loPosition(0) - loX, std::llround(reSchritteProMm(0)));

  QKeyEvent down(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
  ASSERT_TRUE(RunUntil([&] { return form->ButtonL.Enabled(); }));
  QWidget* pZiel = QApplication::focusWidget() ? QApplication::focusWidget() : window->Widget();
  QApplication::sendEvent(pZiel, &down);
  QApplication::sendEvent(pZiel, &up);
  ASSERT_TRUE(Stands());
  EXPECT_EQ(box->loPosition(0), loX);
}

}  // namespace
