// The window's paints while the machine moves: never inside the event that
// changed the screen, at most once a frame, and held back from a move's end
// for a bounded time only.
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

 protected:
  void paintEvent(QPaintEvent*) override { ++iGemalt; }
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

}  // namespace
