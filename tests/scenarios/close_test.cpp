// Closing the window while the machine moves: the box is stopped, its stop
// report awaited and the steps counted before position.cfg is written; a box
// that never reports ends the wait in bounded time with the position flagged.
#include "bench.h"

#include <fstream>

#include "machine/messages.h"

// What moves when the window is closed.
enum TBewegung { MausJog, TastenJog, Job };

class Schliessen : public Werkbank {
 protected:
  // The motor steps of X, Y and Z as position.cfg holds them.
  std::array<int64_t, 3> aloDatei() {
    std::ifstream f(dir / "position.cfg");
    std::string s;
    std::array<int64_t, 3> a{-1, -1, -1};
    for (int iZeile = 1; std::getline(f, s); ++iZeile)
      if (iZeile % 4 == 2 && iZeile < 14) a[static_cast<size_t>(iZeile / 4)] = std::stoll(s);
    return a;
  }
  void Starte(TBewegung i) {
    switch (i) {
      case MausJog: DrueckeMaus(form->ButtonHRS); break;
      case TastenJog: form->UserKeyDown(VK_SUBTRACT, ssCtrl); break;
      case Job:
        LadeJob({"IN;", "PU0,0;", "PD4000,0;", "PD4000,4000;", "PU0,0;"});
        form->ButtonStart.Click();
        break;
    }
  }
};

class SchliessenBeim : public Schliessen, public ::testing::WithParamInterface<TBewegung> {};

TEST_P(SchliessenBeim, ClosingWhileTheMachineMovesStopsItAndSavesWhereItStands) {
  StarteVerbunden();
  Starte(GetParam());
  Lauf(1500);
  ASSERT_TRUE(box->boFaehrt());
  const size_t iFahrten = link->Fahrbefehle().size();
  Schliesse();
  EXPECT_FALSE(box->boFaehrt());
  clock.AdvanceMillis(2000);
  EXPECT_FALSE(box->boFaehrt());
  EXPECT_EQ(link->Fahrbefehle().size(), iFahrten);  // no lift, no next step
  const auto alo = aloDatei();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(alo[i], box->loPosition(i)) << "axis " << i;
  EXPECT_NE(alo[0] + alo[1] + alo[2], 0);
}

INSTANTIATE_TEST_SUITE_P(Bewegungen, SchliessenBeim,
                         ::testing::Values(MausJog, TastenJog, Job));

TEST_F(Schliessen, ABoxThatNeverReportsTheStopEndsTheWaitAndFlagsThePosition) {
  StarteVerbunden();
  DrueckeMaus(form->ButtonR);
  Lauf(500);
  box->SetzeStumm(true);
  const uint64_t luVorher = clock.NowMicros();
  Schliesse();
  EXPECT_LT(clock.NowMicros() - luVorher, 1'500'000u);
  EXPECT_EQ(dialogs.LastText(), Message40);
}
