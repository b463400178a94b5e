// The setup operations against the simulated machine: reference run, tool
// measuring, zero point and park position.
#include "bench.h"

#include "settings/tables.h"

namespace {
// When each axis's reference switch first responded, in timer events.
struct TSchalterZeiten {
  std::array<int, 3> ai{-1, -1, -1};
  bool boAlleZugleich = false;  // all three axes moved in one event before the last switch
};
}  // namespace

class Referenz : public Werkbank {
 protected:
  TSchalterZeiten LaufeReferenz() {
    TSchalterZeiten z;
    std::array<int64_t, 3> alo{};
    for (int a = 0; a < 3; ++a) alo[a] = box->loPosition(a);
    form->ButtonReferenz.Click();
    for (int t = 0; t < 4000 && !(boIdle() && form->MyProgramm->iJetztArt == fraesen && t > 0); ++t) {
      Lauf(55);
      int iBewegt = 0;
      for (int a = 0; a < 3; ++a) {
        if (z.ai[a] < 0 && box->boSignalAktiv(cBoxInRefX + a)) z.ai[a] = t;
        if (box->loPosition(a) != alo[a]) ++iBewegt;
        alo[a] = box->loPosition(a);
      }
      bool boSuchtNoch = z.ai[0] < 0 || z.ai[1] < 0 || z.ai[2] < 0;
      if (iBewegt == 3 && boSuchtNoch) z.boAlleZugleich = true;
    }
    return z;
  }
};

TEST_F(Referenz, InOrderXThenYThenZAndBackToZero) {
  StarteVerbunden();
  ASSERT_TRUE(form->ButtonReferenz.Enabled());
  TSchalterZeiten z = LaufeReferenz();
  ASSERT_TRUE(boIdle());
  EXPECT_GE(z.ai[0], 0);
  EXPECT_GT(z.ai[1], z.ai[0]);
  EXPECT_GT(z.ai[2], z.ai[1]);
  EXPECT_FALSE(z.boAlleZugleich);
  // At the switch X reads travel + release distance (209), is released by 9 mm
  // (with 150 steps = 3 mm of backlash on the reversal) and driven to 0.
  form->Zeichne();
  EXPECT_EQ(form->Label2.Caption(), "0000,000");
  EXPECT_EQ(form->Label3.Caption(), "0000,000");
  EXPECT_EQ(form->Label4.Caption(), "0000,000");
  EXPECT_NEAR(reBoxMm(0), 190 - 9 - 3 - 200, 0.5);
  EXPECT_NEAR(reBoxMm(1), 90 - 8 - 3 - 100, 0.5);
  EXPECT_NEAR(reBoxMm(2), 2 - 8 - 3, 0.5);
  // The reference run forgets the sensor calibration.
  EXPECT_EQ(form->ButtonWerkzeug.Caption(), "Sensor eichen");
  EXPECT_TRUE(form->ButtonStart.Enabled() == false);  // still no job
  EXPECT_TRUE(form->ButtonReferenz.Enabled());
}

TEST_F(Referenz, AllTogetherMovesTheThreeAxesAtOnce) {
  einstellung.iReihe = 7;  // "alle gleichzeitig"
  StarteVerbunden();
  ASSERT_EQ(form->ComboBoxReihenfolgeRef.Text(), asReihe[0][7]);
  TSchalterZeiten z = LaufeReferenz();
  ASSERT_TRUE(boIdle());
  EXPECT_TRUE(z.boAlleZugleich);
  for (int a = 0; a < 3; ++a) EXPECT_GE(z.ai[a], 0) << a;
  EXPECT_NEAR(reBoxMm(0), 190 - 9 - 3 - 200, 0.5);
  EXPECT_NEAR(reBoxMm(2), 2 - 8 - 3, 0.5);
}

TEST_F(Referenz, NoOrderDisablesTheButton) {
  einstellung.iReihe = 0;
  StarteVerbunden();
  EXPECT_FALSE(form->ButtonReferenz.Enabled());
}

TEST_F(Referenz, StopDuringTheRunStopsWithoutLiftAndResets) {
  StarteVerbunden();
  form->ButtonSpindel.Click();
  Lauf(200);
  ASSERT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
  form->ButtonReferenz.Click();
  Lauf(1000);
  ASSERT_FALSE(boIdle());
  ASSERT_TRUE(form->ButtonStop.Enabled());
  int64_t loZ = box->loPosition(2);
  form->ButtonStop.Click();
  EXPECT_FALSE(form->ButtonStop.Enabled());
  EXPECT_FALSE(form->ButtonPause.Enabled());
  EXPECT_EQ(form->MyProgramm->iJetztArt, fraesen);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 5000));
  Lauf(2000);
  EXPECT_EQ(box->loPosition(2), loZ);  // no lift
  EXPECT_FALSE(box->boFaehrt());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));  // software-controlled: off
  EXPECT_TRUE(form->ButtonReferenz.Enabled());
}
