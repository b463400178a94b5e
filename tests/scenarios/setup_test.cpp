// The setup operations against the simulated machine: reference run, tool
// measuring, zero point and park position.
#include "bench.h"

#include <algorithm>
#include <cmath>

#include "job/preview.h"
#include "machine/messages.h"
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
  // Drawn live: the search moves in black, the rapid back to 0 in green.
  const auto& px = form->ImageVorschauS1.Canvas().Pixels();
  EXPECT_GT(std::count(px.begin(), px.end(), clBlack), 100);
  EXPECT_GT(std::count(px.begin(), px.end(), clGreen), 100);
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

class Einrichten : public Werkbank {
 protected:
  bool boFertig() { return boIdle() && form->MyProgramm->iJetztArt == fraesen && form->ButtonR.Enabled(); }
  void Jogge(TButton& b, uint32_t ms) {
    DrueckeMaus(b);
    Lauf(ms);
    LasseMausLos(b);
    ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 5000));
    Lauf(110);
  }
  // Machine coordinate minus box place of Z: the work zero's offset.
  double reZVersatz() { return form->MyMachine->rPosition()[2] - reBoxMm(2); }
};

TEST_F(Einrichten, ToolMeasurementCalibratesThenCarriesTheZeroToTheNewTool) {
  StarteVerbunden();
  form->ButtonReferenz.Click();
  ASSERT_TRUE(boLaufBis([&] { return boFertig() && form->MyProgramm->loAktuellerIndex == 0; }, 400000));
  EXPECT_EQ(form->ButtonWerkzeug.Caption(), "Sensor eichen");
  EXPECT_EQ(form->MyMachine->areSensorPosOffs[2], creOffsZUngueltig);
  ASSERT_TRUE(form->ButtonWerkzeug.Enabled());
  ASSERT_TRUE(form->ButtonWerkzeug1.Enabled());
  // Uncalibrated: the measurement stores the sensor's height.
  form->ButtonWerkzeug.Click();
  ASSERT_FALSE(boIdle());
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 400000));
  EXPECT_EQ(form->ButtonWerkzeug.Caption(), "Werkzeug einmessen");
  double reHoehe = form->MyMachine->areSensorPosOffs[2];
  EXPECT_LE(reHoehe, 100000);
  // At the sensor (box Z -20 mm) the Z coordinate read the stored height; the
  // way back up takes 150 steps = 3 mm of backlash compensation on the box side.
  EXPECT_NEAR(reHoehe - reZVersatz(), -20 + 3, 0.3);
  double reVersatzAlt = reZVersatz();
  // A tool 5 mm longer touches the sensor 5 mm higher; the measurement sets the
  // stored height there, so the work zero moves with the tool tip.
  box->Werte().loSensorZ += 5 * 50;
  form->ButtonWerkzeug1.Click();
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 400000));
  EXPECT_EQ(form->MyMachine->areSensorPosOffs[2], reHoehe);
  EXPECT_NEAR(reZVersatz(), reVersatzAlt - 5, 0.2);
  // Storing the zero point forgets the calibration.
  form->ButtonSetzNull.Click();
  EXPECT_EQ(form->ButtonWerkzeug.Caption(), "Sensor eichen");
}

TEST_F(Einrichten, ZeroPointReadsZeroAtOnceThenLiftsToTheSafetyHeight) {
  StarteVerbunden();
  Jogge(form->ButtonRS, 1000);
  Jogge(form->ButtonUS, 600);
  double reBoxZ = reBoxMm(2);
  form->ButtonSetzNull.Click();
  EXPECT_EQ(form->Label2.Caption(), "0000,000");
  EXPECT_EQ(form->Label3.Caption(), "0000,000");
  EXPECT_EQ(form->Label4.Caption(), "0000,000");
  EXPECT_EQ(form->Label5.Caption(), "0000,000");
  EXPECT_FALSE(boIdle());  // the lift runs
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 10000));
  EXPECT_NEAR(form->MyMachine->rPosition()[2], 10, 0.03);
  EXPECT_NEAR(form->MyMachine->rPosition()[0], 0, 0.03);
  EXPECT_GT(reBoxMm(2), reBoxZ + 9);  // up by 10 mm (less the backlash taken up)
}

TEST_F(Einrichten, ZeroPointWithoutBoxSetsTheCoordinatesButDoesNotLift) {
  link->boVerbunden = false;
  SchreibeKonfig();
  Starte();
  form->MyMachine->SetzeKoord(0, 12);
  form->MyMachine->areSensorPosOffs[2] = -5;
  ASSERT_TRUE(form->ButtonSetzNull.Enabled());
  form->ButtonSetzNull.Click();
  EXPECT_EQ(form->Label2.Caption(), "0000,000");
  EXPECT_EQ(form->MyMachine->areSensorPosOffs[2], creOffsZUngueltig);
  EXPECT_TRUE(boIdle());
  EXPECT_EQ(form->MyMachine->rPosition()[2], 0);
}

TEST_F(Einrichten, ParkStoredThenZeroMovedParkReachesTheSameMachinePlace) {
  StarteVerbunden();
  Jogge(form->ButtonHRS, 1000);
  double reParkX = reBoxMm(0), reParkY = reBoxMm(1);
  form->ButtonSetzPark.Click();
  EXPECT_TRUE(std::filesystem::exists(dir / "position.cfg"));
  Jogge(form->ButtonRS, 1500);
  form->ButtonSetzNull.Click();
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 10000));
  form->UserKeyDown(VK_F9, 0);  // "Parkposition anfahren"
  ASSERT_FALSE(boIdle());
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 60000));
  EXPECT_NEAR(reBoxMm(0), reParkX, 0.05);
  EXPECT_NEAR(reBoxMm(1), reParkY, 0.05);
  EXPECT_NEAR(form->MyMachine->rPosition()[0], form->MyMachine->areParkPos[0], 0.03);
}

TEST_F(Einrichten, SensorPositionIsTakenInReferenceCoordinates) {
  StarteVerbunden();
  Jogge(form->ButtonHRS, 1000);
  TPunkt p = form->MyMachine->rPosition();
  dialogs.Answer(TModalResult::mrNo);
  form->Button3.Click();
  EXPECT_EQ(form->EditSensorX.Text(), "2");  // No: unchanged
  dialogs.Answer(TModalResult::mrYes);
  form->Button3.Click();
  EXPECT_EQ(form->EditSensorX.Text(), sFormatZahl(p[0], 0, 3, ','));
  EXPECT_DOUBLE_EQ(form->MyMachine->areMotorParameter[0][cEditSensorSuch], p[0]);
  // With a zero point stored elsewhere the same place gives the same values.
  Jogge(form->ButtonRS, 500);
  form->ButtonSetzNull.Click();
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 10000));
  Jogge(form->ButtonLS, 500);
  dialogs.Answer(TModalResult::mrYes);
  form->Button3.Click();
  EXPECT_NEAR(form->MyMachine->areMotorParameter[0][cEditSensorSuch], p[0], 0.1);
}

TEST_F(Einrichten, StopOnTheSettingsTabEndsTheMeasurementWithoutLift) {
  StarteVerbunden();
  form->ButtonWerkzeug1.Click();
  Lauf(500);
  ASSERT_FALSE(boIdle());
  ASSERT_TRUE(form->ButtonStop2.Enabled());
  form->ButtonStop2.Click();
  EXPECT_EQ(form->MyProgramm->iJetztArt, fraesen);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  int64_t loZ = box->loPosition(2);
  Lauf(2000);
  EXPECT_EQ(box->loPosition(2), loZ);
  EXPECT_TRUE(form->ButtonWerkzeug1.Enabled());
}

// A reference switch that never responds: the search stops after the axis's
// travel plus its margin, names the axis, and the position stays unknown.
struct TFehlenderSchalter {
  const char* sName;
  int iAchse;
  const char* sBuchstabe;
  int iReihe;  // -1: the bench's order, X then Y then Z
};

class ReferenzOhneSchalter : public Referenz, public ::testing::WithParamInterface<TFehlenderSchalter> {};

TEST_P(ReferenzOhneSchalter, SearchStopsAfterTheTravelAndNamesTheAxis) {
  const TFehlenderSchalter f = GetParam();
  box->Werte().aboSchalterDa[f.iAchse] = false;
  if (f.iReihe >= 0) einstellung.iReihe = f.iReihe;
  StarteVerbunden();
  const auto& P = form->MyMachine->areMotorParameter[f.iAchse];
  const double reAchse = P[cEditAchse];
  const double reFrei = P[cEditReferenzFreiStrecke];
  // The box also counts the backlash move in front of the search.
  const double reSpiel = P[cEditUmkehr] * P[cEditSpindelSt] / (P[cEditSrProUm] * P[cEditMicroSr]);
  const double reStart = reBoxMm(f.iAchse);
  dialogs.aMessages.clear();
  form->ButtonReferenz.Click();
  double reWeitester = 0;
  ASSERT_TRUE(boLaufBis([&] {
    reWeitester = std::max(reWeitester, std::abs(reBoxMm(f.iAchse) - reStart));
    return boIdle() && form->MyProgramm->iJetztArt == fraesen;
  }, 600000));
  EXPECT_GT(reWeitester, reAchse);  // it did search the whole way
  EXPECT_LE(reWeitester, reAchse + reFrei + std::max(2.0, 0.05 * reAchse) + reSpiel + 0.05);
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), Message46 + f.sBuchstabe + Message46a);
  EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
  // Nothing moved after the failed search.
  const double reHalt = reBoxMm(f.iAchse);
  Lauf(2000);
  EXPECT_EQ(reBoxMm(f.iAchse), reHalt);
}

INSTANTIATE_TEST_SUITE_P(Achsen, ReferenzOhneSchalter,
                         ::testing::Values(TFehlenderSchalter{"X", 0, "X", -1}, TFehlenderSchalter{"Z", 2, "Z", -1},
                                           // Z goes on alone after X and Y found theirs: its whole way is
                                           // counted from where the first search began.
                                           TFehlenderSchalter{"ZAlleGleichzeitig", 2, "Z", 7}),
                         [](const auto& info) { return std::string(info.param.sName); });
