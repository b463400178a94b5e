// The window's paints while the machine moves: never inside the event that
// changed the screen, at most once a frame, and held back from a move's end
// for a bounded time only.
#include <chrono>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "qt/frame_pacer.h"

namespace {

class Zaehler : public QWidget {
 public:
  using QWidget::QWidget;
  int iGemalt = 0;
  int iMalMs = 0;  // how long a paint takes

 protected:
  void paintEvent(QPaintEvent*) override {
    ++iGemalt;
    if (iMalMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(iMalMs));
  }
};

struct BildTakt : ::testing::Test {
  QWidget fenster;
  Zaehler* pKind = new Zaehler(&fenster);
  bool boFaehrt = false;
  uint64_t luBisEnde = UINT64_MAX;
  TBildTakt takt{&fenster, [this] { return boFaehrt; }, [this] { return luBisEnde; }};

  void SetUp() override {
    fenster.resize(120, 80);
    pKind->setGeometry(0, 0, 60, 40);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QTest::qWait(50);
  }
  bool boGemaltBinnen(int iVorher, int ms) {
    QElapsedTimer t;
    t.start();
    while (pKind->iGemalt == iVorher && t.elapsed() < ms) QTest::qWait(2);
    return pKind->iGemalt != iVorher;
  }
};

TEST_F(BildTakt, AtRestARepaintPaintsAtOnce) {
  const int n = pKind->iGemalt;
  pKind->repaint();
  EXPECT_EQ(pKind->iGemalt, n + 1);
}

// A job's step changes the memo, the line and the progress bar (whose
// repaint() would paint at once) before its move goes out: nothing is painted
// inside; one paint follows from the event loop for all of them.
TEST_F(BildTakt, WhileMovingChangesArePaintedLaterAndTogether) {
  boFaehrt = true;
  const int n = pKind->iGemalt;
  for (int i = 0; i < 20; ++i) {
    pKind->update();
    pKind->repaint();
    EXPECT_EQ(pKind->iGemalt, n) << i;
  }
  ASSERT_TRUE(boGemaltBinnen(n, 2000));
  QTest::qWait(100);
  EXPECT_EQ(pKind->iGemalt, n + 1);
}

// With a move's end always just ahead (moves too short to paint between) the
// paint still comes, after the longest hold.
TEST_F(BildTakt, APaintIsHeldFromAMovesEndButNotForever) {
  boFaehrt = true;
  luBisEnde = 0;
  const int n = pKind->iGemalt;
  QElapsedTimer t;
  t.start();
  pKind->update();
  ASSERT_TRUE(boGemaltBinnen(n, 5000));
  EXPECT_GE(t.elapsed(), TBildTakt::ciLaengstensMs);
}

// Paints that take 6 ms are not begun 5 ms before a move's end (they would
// still run when it ends); the paint follows the next move's start at once.
TEST_F(BildTakt, ASlowPaintWaitsForTheNextMovesStart) {
  pKind->iMalMs = 6;
  pKind->repaint();  // at rest: painted, and timed
  ASSERT_GE(takt.luMalzeit(), 6000u);
  boFaehrt = true;
  luBisEnde = 5000;
  const int n = pKind->iGemalt;
  pKind->update();
  EXPECT_FALSE(boGemaltBinnen(n, TBildTakt::ciLaengstensMs / 2));
  luBisEnde = 20000;  // the next move, just sent
  takt.FahrtGesendet();
  QApplication::processEvents();
  EXPECT_EQ(pKind->iGemalt, n + 1);
}

// A paint held from an end (the next move not yet sent) comes as soon as it
// is sent, without waiting for a timer.
TEST_F(BildTakt, AHeldPaintComesWhenTheNextMoveIsSent) {
  boFaehrt = true;
  luBisEnde = 0;
  const int n = pKind->iGemalt;
  pKind->update();
  QTest::qWait(TBildTakt::ciBildMs * 2);
  ASSERT_EQ(pKind->iGemalt, n);
  luBisEnde = 5000;
  takt.FahrtGesendet();
  QApplication::processEvents();
  EXPECT_EQ(pKind->iGemalt, n + 1);
}

}  // namespace
