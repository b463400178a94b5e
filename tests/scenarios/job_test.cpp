// A job on the machine: Start, the chain to its end, Pause and Start again,
// Stop, the relays under software control, and an Excellon job's prompts.
#include "bench.h"

#include <algorithm>

#include "machine/messages.h"

namespace {
// 10 mm square side and back: HPGL units of 0.025 mm.
const std::vector<std::string> asDreiLinien = {"IN;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"};
}  // namespace

class Job : public Werkbank {
 protected:
  // What the operator sees while the job runs, one look per timer event.
  struct TBeobachtung {
    double reZMin = 1e9;
    bool boSchnittOhneSpindel = false;
    bool boSchnittOhneKuehlung = false;
    bool boSpindelWarAn = false;
  };
  void Schaue(TBeobachtung& b) {
    TPunkt p = form->MyMachine->rPosition();
    b.reZMin = std::min(b.reZMin, p[2]);
    bool boSchnitt = p[2] < -0.1 && box->boFaehrt();
    if (boSchnitt && !box->boAusgangAktiv(cBoxOutSpindel)) b.boSchnittOhneSpindel = true;
    if (boSchnitt && !box->boAusgangAktiv(cBoxOutKuehlung)) b.boSchnittOhneKuehlung = true;
    if (box->boAusgangAktiv(cBoxOutSpindel)) b.boSpindelWarAn = true;
  }
  bool boLaufeUndSchaue(TBeobachtung& b, const std::function<bool()>& boEnde, int iMaxEvents = 20000) {
    for (int i = 0; i < iMaxEvents; ++i) {
      if (boEnde()) return true;
      Lauf(55);
      Schaue(b);
    }
    return boEnde();
  }
  bool boJobFertig() {
    return boIdle() && form->MyProgramm->iJetztArt == fraesen && form->MyProgramm->loAktuellerIndex == 0 &&
           form->ButtonStart.Enabled();
  }
};

TEST_F(Job, HpglJobOfThreePassesRunsToItsEndWithSpindleAndCoolant) {
  StarteVerbunden();
  LadeJob(asDreiLinien);
  ASSERT_TRUE(form->ButtonStart.Enabled());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  size_t iMarke = link->sGesendet.size();
  form->ButtonStart.Click();
  EXPECT_TRUE(form->ButtonPause.Enabled());
  EXPECT_TRUE(form->ButtonStop.Enabled());
  EXPECT_FALSE(form->ButtonStart.Enabled());
  EXPECT_FALSE(form->ButtonR.Enabled());
  EXPECT_FALSE(form->Memo1.Enabled());
  TBeobachtung b;
  Lauf(55);
  ASSERT_TRUE(boLaufeUndSchaue(b, [&] { return boJobFertig(); }));
  EXPECT_NEAR(b.reZMin, -6.0, 0.05);  // three passes of 2 mm
  EXPECT_TRUE(b.boSpindelWarAn);
  EXPECT_FALSE(b.boSchnittOhneSpindel);
  EXPECT_FALSE(b.boSchnittOhneKuehlung);
  // A finished job leaves spindle and coolant off and the interpreter at the start.
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(form->ButtonSpindel.ImageIndex(), ciBildSpindelAus);
  EXPECT_EQ(form->ButtonKuehl.ImageIndex(), ciBildKuehlAus);
  EXPECT_EQ(form->MyProgramm->byAktuelleWiederholung, 1);
  EXPECT_FALSE(form->ButtonPause.Enabled());
  EXPECT_FALSE(form->ButtonStop.Enabled());
  EXPECT_TRUE(form->Memo1.Enabled());
  // On the wire: spindle (PIN 14, letter J) and coolant (PIN 16, K) on before
  // the first move, off at the end.
  std::string s = link->sGesendet.substr(iMarke);
  size_t iErsteFahrt = s.find('P');
  EXPECT_LT(s.find('J'), iErsteFahrt);
  EXPECT_LT(s.find('K'), iErsteFahrt);
  EXPECT_GT(s.rfind('j'), s.rfind('P'));
  EXPECT_GT(s.rfind('k'), s.rfind('P'));
  // The live drawing left red working lines in the main view.
  const auto& px = form->ImageVorschauS1.Canvas().Pixels();
  EXPECT_GT(std::count(px.begin(), px.end(), clRed), 10);
}

TEST_F(Job, PauseDuringACuttingMoveThenStartRepeatsTheLine) {
  StarteVerbunden();
  LadeJob(asDreiLinien);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] {
    return form->MyMachine->byFahrtTempo == cEditVarbeit && form->MyMachine->rPosition()[0] > 3 &&
           form->MyMachine->rPosition()[2] < -1;
  }));
  int32_t iZeile = form->MyProgramm->loAktuellerIndex;
  ASSERT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
  form->ButtonPause.Click();
  EXPECT_FALSE(form->ButtonPause.Enabled());
  EXPECT_FALSE(form->ButtonStop.Enabled());
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 5000));
  double reXHalt = form->MyMachine->rPosition()[0];
  EXPECT_LT(reXHalt, 9.9);  // stopped inside the line
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));  // off at the pause
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, iZeile);
  Lauf(1000);
  EXPECT_EQ(form->MyMachine->rPosition()[0], reXHalt);  // at rest
  // Start: relays on before the next motion, the same line again.
  size_t iMarke = link->sGesendet.size();
  form->ButtonStart.Click();
  std::string s = link->sGesendet.substr(iMarke);
  Lauf(200);
  s = link->sGesendet.substr(iMarke);
  EXPECT_LT(s.find('J'), s.find('P'));
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, iZeile);
  // The pause lifted the tool: the repeated line plunges back at the drilling speed.
  ASSERT_TRUE(boLaufBis([&] { return boJobFertig(); }, 300000));
}

TEST_F(Job, StopDuringAJobLiftsSwitchesOffAndResets) {
  StarteVerbunden();
  LadeJob(asDreiLinien);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] {
    return form->MyMachine->byFahrtTempo == cEditVarbeit && form->MyMachine->rPosition()[0] > 3 &&
           form->MyMachine->rPosition()[2] < -1;
  }));
  form->ButtonStop.Click();
  EXPECT_FALSE(form->ButtonStop.Enabled());
  ASSERT_TRUE(boLaufBis([&] { return boJobFertig(); }, 20000));
  // Z is at the safety height (10 mm) above the zero, spindle and coolant off.
  EXPECT_NEAR(form->MyMachine->rPosition()[2], 10.0, 0.05);
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 0);
  EXPECT_EQ(form->MyProgramm->byAktuelleWiederholung, 1);
}

// The lift after Stop can itself be stopped: Stop is enabled while Z rises,
// and a second Stop halts Z below the safety height with the job reset.
TEST_F(Job, SecondStopBreaksTheLiftAfterStop) {
  StarteVerbunden();
  LadeJob(asDreiLinien);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] {
    return form->MyMachine->byFahrtTempo == cEditVarbeit && form->MyMachine->rPosition()[2] < -1;
  }));
  form->ButtonStop.Click();
  ASSERT_TRUE(boLaufBis([&] { return form->MyProgramm->iJetztArt == InSicherHoehe && reBoxMm(2) > 0; }, 5000));
  ASSERT_TRUE(form->ButtonStop.Enabled());
  ASSERT_TRUE(form->ButtonStop2.Enabled());
  form->ButtonStop.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  const int64_t loZ = box->loPosition(2);
  Lauf(2000);
  EXPECT_EQ(box->loPosition(2), loZ);
  EXPECT_LT(reBoxMm(2), 9.0);  // short of the 10 mm safety height
  EXPECT_TRUE(boJobFertig());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
}

TEST_F(Job, OneLineJobCannotBeStarted) {
  StarteVerbunden();
  LadeJob({"PD400,0;"});
  EXPECT_EQ(form->Memo1.LineCount(), 1);
  EXPECT_FALSE(form->ButtonStart.Enabled());
  EXPECT_FALSE(form->ButtonEmul.Enabled());
}

// Left to us: a chain started while the box is not connected ends at the first
// step refused for want of a connection, with the job reset to its start.
TEST_F(Job, ChainStartedWithoutConnectionEnds) {
  StarteVerbunden();
  LadeJob(asDreiLinien);
  inproc->Unplug();
  ASSERT_TRUE(boLaufBis([&] { return !form->MyMachine->boIsConnect; }, 5000));
  dialogs.aMessages.clear();
  form->ButtonStartClick(&form->ButtonStart);  // as if clicked before the refresh
  EXPECT_TRUE(dialogs.aMessages.empty());       // the parameter test passed
  EXPECT_EQ(form->MyProgramm->iJetztArt, fraesen);
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 0);
  EXPECT_TRUE(boIdle());
}

namespace {
const std::vector<std::string> asBohrJob = {"%",  "T01C0.0236", "T02C0.0354", "%",         "T01",
                                            "X1000Y2000", "X1500Y2000", "T02", "X3000Y500", "M30"};
}  // namespace

class Excellon : public Job, public ::testing::WithParamInterface<TModalResult> {
 protected:
  // The X/Y place of every plunge of the drill: Z going below the work
  // surface at the working speed (the sensor search has a speed of its own).
  std::vector<std::pair<double, double>> BohreJob() {
    std::vector<std::pair<double, double>> a;
    bool boWarUnten = false;
    form->ButtonStart.Click();
    for (int i = 0; i < 40000 && !boJobFertig(); ++i) {
      Lauf(55);
      TPunkt p = form->MyMachine->rPosition();
      bool boUnten = p[2] < -0.5 && form->MyMachine->byFahrtTempo == cEditVarbeit;
      if (boUnten && !boWarUnten) a.emplace_back(p[0], p[1]);
      boWarUnten = boUnten;
    }
    return a;
  }
};

TEST_P(Excellon, ToolChangePromptsAnsweredYesNoOrCancel) {
  const TModalResult iAntwort = GetParam();
  StarteVerbunden();
  LadeJob(asBohrJob, "bohr.exc");
  dialogs.aMessages.clear();
  dialogs.Answer(iAntwort);
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  auto aLoecher = BohreJob();
  ASSERT_TRUE(boJobFertig());
  ASSERT_FALSE(dialogs.aMessages.empty());
  const TRecordedMessage& m = dialogs.aMessages[0];
  EXPECT_EQ(m.iButtons, TMsgDlgButtons::mbYesNoCancel);
  EXPECT_EQ(m.sText.substr(0, Message15.size() + 11), Message15 + "T01  0.0236");
  EXPECT_NE(m.sText.find("\r\n\r\n" + Message16 + Message16a), std::string::npos);
  const std::vector<std::pair<double, double>> aSoll = {{25.4, 50.8}, {38.1, 50.8}, {76.2, 12.7}};
  if (iAntwort == TModalResult::mrCancel) {
    EXPECT_TRUE(aLoecher.empty());
    EXPECT_EQ(dialogs.aMessages.size(), 1u);
  } else {
    ASSERT_EQ(aLoecher.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(aLoecher[i].first, aSoll[i].first, 0.03) << i;
      EXPECT_NEAR(aLoecher[i].second, aSoll[i].second, 0.03) << i;
    }
    if (iAntwort == TModalResult::mrYes) {
      ASSERT_EQ(dialogs.aMessages.size(), 2u);  // T02 asks for the next drill
      EXPECT_EQ(dialogs.aMessages[1].sText.substr(0, Message14.size() + 11), Message14 + "T02  0.0354");
    } else {
      EXPECT_EQ(dialogs.aMessages.size(), 1u);  // No: T02 is skipped entirely
    }
  }
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
}

INSTANTIATE_TEST_SUITE_P(Antworten, Excellon,
                         ::testing::Values(TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrCancel),
                         [](const auto& info) {
                           return info.param == TModalResult::mrYes  ? std::string("Ja")
                                  : info.param == TModalResult::mrNo ? std::string("Nein")
                                                                     : std::string("Abbrechen");
                         });
