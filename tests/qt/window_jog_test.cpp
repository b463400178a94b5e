// Manual jog through the real window: a jog button held with the mouse, the
// ways the hold ends (release anywhere, the pointer or the focus leaving the
// window), and the keyboard jog through the window's key preview, with key
// repeats and the keys kept from the focused control.
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "window_fixture.h"

namespace {

class WindowJog : public WindowBench {
 protected:
  bool Held(const TButton& b) const { return (b.Tag() & cMaskeGedrueckt) != 0; }
  // Where keys go: the focused widget of the window, else the window.
  QWidget* KeyTarget() {
    QWidget* w = QApplication::focusWidget();
    return w && w->window() == window->Widget() ? w : window->Widget();
  }
  void Key(QEvent::Type t, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, bool boRepeat = false) {
    QKeyEvent e(t, k, m, QString(), boRepeat);
    QApplication::sendEvent(KeyTarget(), &e);
    QApplication::processEvents();
  }
  bool Stands() { return RunUntil([&] { return !box->boFaehrt(); }, 3000); }
};

TEST_F(WindowJog, MouseReleaseEndsTheJogWithThePointerStill) {
  OpenConnected();
  QPushButton* w = Widget<QPushButton>(form->ButtonR);
  const int64_t loStart = box->loPosition(0);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(Held(form->ButtonR));
  ASSERT_TRUE(RunUntil([&] { return box->loPosition(0) > loStart; }));
  // Every other motion control is locked while the jog runs, on the widget too.
  EXPECT_FALSE(form->ButtonL.Enabled());
  EXPECT_FALSE(Widget(form->ButtonL)->isEnabled());
  EXPECT_FALSE(Widget(form->ButtonReferenz)->isEnabled());

  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(Held(form->ButtonR));
  ASSERT_TRUE(Stands());
  const int64_t loHalt = box->loPosition(0);
  Run(300);
  EXPECT_EQ(box->loPosition(0), loHalt);
  EXPECT_TRUE(RunUntil([&] { return form->ButtonL.Enabled() && Widget(form->ButtonL)->isEnabled(); }));
  EXPECT_GT(loHalt, loStart);
}

// However the hold ends, the jog ends with it: a release outside the window,
// the pointer leaving the window, another window taking the focus (a modal box
// or another program, where the release would go); for a key jog too.
TEST_F(WindowJog, JogEndsWhenTheHoldIsLostOutsideTheButton) {
  OpenConnected();
  QWidget anderes;
  anderes.resize(200, 100);
  struct TFall {
    const char* sName;
    bool boTaste;
    std::function<void(QPushButton*)> fnEnde;
  };
  const TFall aFaelle[] = {
      {"release outside the window", false,
       [](QPushButton* w) { QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-400, 20)); }},
      {"pointer leaves the window", false,
       [&](QPushButton*) {
         QEvent e(QEvent::Leave);
         QApplication::sendEvent(window->Widget(), &e);
       }},
      {"another window takes the focus", false,
       [&](QPushButton*) {
         anderes.show();
         anderes.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&anderes));
       }},
      {"another window takes the focus from a key jog", true,
       [&](QPushButton*) {
         anderes.show();
         anderes.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&anderes));
       }},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sName);
    window->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
    QPushButton* w = Widget<QPushButton>(form->ButtonH);
    const int64_t loStart = box->loPosition(1);
    if (f.boTaste)
      Key(QEvent::KeyPress, Qt::Key_Up);
    else
      QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(Held(form->ButtonH));
    ASSERT_TRUE(RunUntil([&] { return box->loPosition(1) > loStart; }));
    f.fnEnde(w);
    EXPECT_FALSE(Held(form->ButtonH));
    EXPECT_EQ(form->pButtonOfShort, nullptr);
    ASSERT_TRUE(Stands());
    const int64_t loHalt = box->loPosition(1);
    Run(300);
    EXPECT_EQ(box->loPosition(1), loHalt);
    anderes.hide();
    if (!f.boTaste) QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(RunUntil([&] { return form->ButtonH.Enabled(); }));
  }
}

// A message box that opens while the button is held takes the mouse release
// for itself: the jog ends when the box takes the focus, not after it closes.
TEST_F(WindowJog, AModalBoxOpeningDuringAMouseJogEndsIt) {
  OpenConnected(true);
  QPushButton* w = Widget<QPushButton>(form->ButtonR);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(RunUntil([&] { return box->boFaehrt(); }));
  bool boGehaltenImKasten = true, boFaehrtImKasten = true;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(500, [&] {
      boGehaltenImKasten = Held(form->ButtonR);
      boFaehrtImKasten = box->boFaehrt();
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    services.dialogs->MessageDlg("Hinweis", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  });
  ASSERT_TRUE(RunUntil([&] { return !boFaehrtImKasten || !boGehaltenImKasten; }, 3000));
  EXPECT_FALSE(boGehaltenImKasten);
  EXPECT_FALSE(boFaehrtImKasten);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(Stands());
}

TEST_F(WindowJog, MouseMovedOffTheButtonEndsTheJog) {
  OpenConnected();
  QPushButton* w = Widget<QPushButton>(form->ButtonH);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(Held(form->ButtonH));
  QMouseEvent e(QEvent::MouseMove, QPointF(80, 10), w->mapToGlobal(QPointF(80, 10)), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);  // still held, but outside the button
  EXPECT_FALSE(Held(form->ButtonH));
  EXPECT_TRUE(Stands());
}

TEST_F(WindowJog, KeyboardJogWithRepeatsIsOneMoveAndEndsOnRelease) {
  OpenConnected();
  const uint32_t iMoves = box->iAngenommen();
  Key(QEvent::KeyPress, Qt::Key_Right);
  ASSERT_TRUE(Held(form->ButtonR));
  EXPECT_EQ(form->pButtonOfShort, &form->ButtonR);
  ASSERT_TRUE(RunUntil([&] { return box->boFaehrt(); }));
  // Held keys repeat: key-downs with the repeat flag, and repeat releases
  // between them, which must not end the jog.
  for (int i = 0; i < 5; ++i) {
    Key(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, true);
    Key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
  }
  Run(200);
  EXPECT_TRUE(Held(form->ButtonR));
  EXPECT_EQ(box->iAngenommen(), iMoves + 1);
  Key(QEvent::KeyRelease, Qt::Key_Right);
  EXPECT_FALSE(Held(form->ButtonR));
  EXPECT_EQ(form->pButtonOfShort, nullptr);
  EXPECT_TRUE(Stands());
}

TEST_F(WindowJog, KeysPickSlowAndFastButtons) {
  OpenConnected();
  struct TFall {
    Qt::Key k;
    Qt::KeyboardModifiers m;
    TButton TForm1::*pButton;
  };
  const TFall aFaelle[] = {
      {Qt::Key_Up, Qt::NoModifier, &TForm1::ButtonH},
      {Qt::Key_Left, Qt::ControlModifier, &TForm1::ButtonLS},
      {Qt::Key_PageDown, Qt::NoModifier, &TForm1::ButtonVR},
  };
  for (const TFall& f : aFaelle) {
    TButton& b = (*form).*f.pButton;
    Key(QEvent::KeyPress, f.k, f.m);
    EXPECT_TRUE(Held(b)) << b.Name;
    Key(QEvent::KeyRelease, f.k, f.m);
    EXPECT_FALSE(Held(b)) << b.Name;
    ASSERT_TRUE(Stands());
    ASSERT_TRUE(RunUntil([&] { return form->ButtonR.Enabled(); }));
  }
}

// The jog's keys are the jog's: with the focus on the "Ansicht" radio buttons
// the arrow keys jog and leave the zoom choice as it was.
TEST_F(WindowJog, ArrowKeysJogAndLeaveTheFocusedZoomButtons) {
  OpenConnected();
  auto aKnoepfe = Widget(form->RadioGroup2)->findChildren<QRadioButton*>();
  ASSERT_FALSE(aKnoepfe.isEmpty());
  const int iWahl = form->RadioGroup2.ItemIndex();
  QRadioButton* r = aKnoepfe.value(iWahl >= 0 ? iWahl : 0);
  r->setFocus();
  ASSERT_TRUE(r->hasFocus());
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
    Key(QEvent::KeyPress, k);
    EXPECT_NE(form->pButtonOfShort, nullptr) << k;
    Key(QEvent::KeyRelease, k);
    ASSERT_TRUE(Stands());
    ASSERT_TRUE(RunUntil([&] { return form->ButtonR.Enabled() && form->ButtonH.Enabled(); }));
  }
  EXPECT_EQ(form->RadioGroup2.ItemIndex(), iWahl);
  EXPECT_TRUE(r->hasFocus());
}

TEST_F(WindowJog, KeysDoNothingOnAnotherTab) {
  OpenConnected();
  form->PageControl1.UserSelectPage(1);
  QApplication::processEvents();
  Key(QEvent::KeyPress, Qt::Key_Right);
  EXPECT_FALSE(Held(form->ButtonR));
  Key(QEvent::KeyRelease, Qt::Key_Right);
  Run(100);
  EXPECT_FALSE(box->boFaehrt());
}

}  // namespace
