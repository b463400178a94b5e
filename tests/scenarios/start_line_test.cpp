// "Start here": a job run from a chosen memo line, with its lead-in: the
// question, relays as the lines before leave them, lift, rapid to the line's
// start, plunge at the drilling speed, then the job as usual; in a drill job
// the drill chosen before is asked for.
#include <algorithm>

#include "bench.h"
#include "machine/messages.h"

namespace {
// A 10 mm square, HPGL units of 0.025 mm.
const std::vector<std::string> asQuadrat = {"IN;",        "PU0,0;",     "PD400,0;", "PD400,400;",
                                            "PD0,400;",   "PD0,0;",     "PU0,0;"};
constexpr int ciZeileOben = 3;  // "PD400,400;": its start point is (10, 0), cut at pass 1's depth
}  // namespace

class StartHier : public Werkbank {
 protected:
  // What the tool does from the click on, one look per timer event.
  struct TSpur {
    double reZMaxVorSchnitt = -1e9;
    bool boSchnitt = false;
    double reXErsterSchnitt = 0, reYErsterSchnitt = 0;
    bool boUntereKanteGeschnitten = false;  // line 2, y = 0, was cut again
    bool boSchnittOhneSpindel = false;
    double reZMin = 1e9;
  };
  void Schaue(TSpur& s) {
    const TPunkt p = form->MyMachine->rPosition();
    const bool boUnten = p[2] < -0.1;
    if (!s.boSchnitt && !boUnten) s.reZMaxVorSchnitt = std::max(s.reZMaxVorSchnitt, p[2]);
    if (boUnten && !s.boSchnitt) {
      s.boSchnitt = true;
      s.reXErsterSchnitt = p[0];
      s.reYErsterSchnitt = p[1];
    }
    if (boUnten && form->MyProgramm->byAktuelleWiederholung == 1 && p[1] < 0.05 && p[0] > 0.5 && p[0] < 9.5)
      s.boUntereKanteGeschnitten = true;
    if (boUnten && box->boFaehrt() && !box->boAusgangAktiv(cBoxOutSpindel)) s.boSchnittOhneSpindel = true;
    s.reZMin = std::min(s.reZMin, p[2]);
  }
  bool boJobFertig() {
    return boIdle() && form->MyProgramm->iJetztArt == fraesen && form->MyProgramm->loAktuellerIndex == 0 &&
           form->ButtonStart.Enabled();
  }
  void WaehleZeile(int n) { form->Memo1.UserSelect(form->Memo1.LineStart(n), 0); }
  TSpur Laufe() {
    TSpur s;
    for (int i = 0; i < 40000 && !boJobFertig(); ++i) {
      Lauf(55);
      Schaue(s);
    }
    return s;
  }
};

TEST_F(StartHier, HpglJobRunsFromTheLineWithItsLeadIn) {
  StarteVerbunden();
  LadeJob(asQuadrat);
  ASSERT_TRUE(form->ButtonStartHier.Enabled());
  WaehleZeile(ciZeileOben);
  dialogs.aMessages.clear();
  dialogs.Answer(TModalResult::mrYes);
  form->ButtonStartHier.Click();
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].iButtons, TMsgDlgButtons::mbYesNo);
  EXPECT_EQ(dialogs.aMessages[0].sText.substr(0, Message101.size() + 13), Message101 + "4: PD400,400;");
  EXPECT_TRUE(form->ButtonPause.Enabled());  // as after Start
  EXPECT_FALSE(form->ButtonStart.Enabled());
  const TSpur s = Laufe();
  ASSERT_TRUE(boJobFertig());
  EXPECT_NEAR(s.reZMaxVorSchnitt, 10.0, 0.05);  // lifted to the safety height first
  EXPECT_NEAR(s.reXErsterSchnitt, 10.0, 0.05);  // plunged at the line's start point
  EXPECT_NEAR(s.reYErsterSchnitt, 0.0, 0.05);
  EXPECT_FALSE(s.boUntereKanteGeschnitten);     // the lines before are not cut in that pass
  EXPECT_FALSE(s.boSchnittOhneSpindel);
  EXPECT_NEAR(s.reZMin, -6.0, 0.05);            // the later passes run whole
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
}

TEST_F(StartHier, NoToTheQuestionMovesNothing) {
  StarteVerbunden();
  LadeJob(asQuadrat);
  WaehleZeile(ciZeileOben);
  const size_t iVorher = link->Fahrbefehle().size();
  dialogs.Answer(TModalResult::mrNo);
  form->ButtonStartHier.Click();
  Lauf(1000);
  EXPECT_EQ(link->Fahrbefehle().size(), iVorher);
  EXPECT_TRUE(boIdle());
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 0);
  EXPECT_TRUE(form->ButtonStart.Enabled());
}

// The relay wishes of RA/RB lines before the start line hold: "RA0" before
// it keeps the spindle off although the software switches it.
TEST_F(StartHier, RelaysAsTheLinesBeforeLeaveThem) {
  StarteVerbunden();
  LadeJob({"IN;", "RB0;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"});
  WaehleZeile(4);
  dialogs.Answer(TModalResult::mrYes);
  form->ButtonStartHier.Click();
  bool boKuehlungAn = false, boSpindelAn = false;
  for (int i = 0; i < 40000 && !boJobFertig(); ++i) {
    Lauf(55);
    if (form->MyProgramm->byAktuelleWiederholung == 1 && form->MyMachine->rPosition()[2] < -0.1) {
      boKuehlungAn = boKuehlungAn || box->boAusgangAktiv(cBoxOutKuehlung);
      boSpindelAn = boSpindelAn || box->boAusgangAktiv(cBoxOutSpindel);
    }
  }
  ASSERT_TRUE(boJobFertig());
  EXPECT_TRUE(boSpindelAn);
  EXPECT_FALSE(boKuehlungAn);
}

namespace {
const std::vector<std::string> asBohrJob = {"%",  "T01C0.0236", "T02C0.0354", "%",         "T01",
                                            "X1000Y2000", "X1500Y2000", "T02", "X3000Y500", "M30"};
}  // namespace

// From the hole after "T02": that drill is asked for as the first one, and
// only that hole is drilled.
TEST_F(StartHier, DrillJobAsksForTheDrillTheLinesBeforeChose) {
  StarteVerbunden();
  LadeJob(asBohrJob, "bohr.exc");
  WaehleZeile(8);
  dialogs.aMessages.clear();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  form->ButtonStartHier.Click();
  std::vector<std::pair<double, double>> aLoecher;
  bool boWarUnten = false;
  for (int i = 0; i < 40000 && !boJobFertig(); ++i) {
    Lauf(55);
    const TPunkt p = form->MyMachine->rPosition();
    const bool boUnten = p[2] < -0.5 && form->MyMachine->byFahrtTempo == cEditVarbeit;
    if (boUnten && !boWarUnten) aLoecher.emplace_back(p[0], p[1]);
    boWarUnten = boUnten;
  }
  ASSERT_TRUE(boJobFertig());
  ASSERT_EQ(dialogs.aMessages.size(), 2u);  // the start question, then the drill
  EXPECT_EQ(dialogs.aMessages[1].sText.substr(0, Message15.size() + 11), Message15 + "T02  0.0354");
  ASSERT_EQ(aLoecher.size(), 1u);
  EXPECT_NEAR(aLoecher[0].first, 76.2, 0.03);
  EXPECT_NEAR(aLoecher[0].second, 12.7, 0.03);
}

// Cancel at the drill's prompt ends the job before anything is drilled.
TEST_F(StartHier, CancelAtTheDrillPromptEndsTheJob) {
  StarteVerbunden();
  LadeJob(asBohrJob, "bohr.exc");
  WaehleZeile(8);
  dialogs.Answer(TModalResult::mrYes);
  dialogs.Answer(TModalResult::mrCancel);
  form->ButtonStartHier.Click();
  bool boGebohrt = false;
  for (int i = 0; i < 4000 && !boJobFertig(); ++i) {
    Lauf(55);
    boGebohrt = boGebohrt || form->MyMachine->rPosition()[2] < -0.5;
  }
  ASSERT_TRUE(boJobFertig());
  EXPECT_FALSE(boGebohrt);
}

// Start, "start here" and the setup buttons put their first move on the wire
// within the click, not at the next timer event.
TEST_F(StartHier, FirstMoveLeavesWithTheClick) {
  StarteVerbunden();
  LadeJob(asQuadrat);
  struct TFall {
    const char* sName;
    std::function<void()> fnKlick;
  };
  const TFall aFaelle[] = {
      {"Start", [&] { form->ButtonStart.Click(); }},
      {"Hier starten",
       [&] {
         WaehleZeile(ciZeileOben);
         dialogs.Answer(TModalResult::mrYes);
         form->ButtonStartHier.Click();
       }},
      {"Referenzfahrt", [&] { form->ButtonReferenz.Click(); }},
      {"Parkposition anfahren", [&] { form->ButtonGotoPark.Click(); }},
      {"Nullpunkt speichern", [&] { form->ButtonSetzNull.Click(); }},
  };
  for (const TFall& f : aFaelle) {
    form->MyMachine->SetzeKoord(2, -3);  // every one of them moves from here
    const size_t iVorher = link->Fahrbefehle().size();
    f.fnKlick();
    EXPECT_GT(link->Fahrbefehle().size(), iVorher) << f.sName;
    form->ButtonStop.Click();
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonR.Enabled(); }, 60000)) << f.sName;
    Lauf(500);
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonR.Enabled(); }, 60000)) << f.sName;
  }
}
