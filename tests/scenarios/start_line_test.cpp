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

namespace {
// A G-code job whose line 8 depends on what the lines before set: tool 2, the
// spindle and coolant, G91 and the feed F30 (0.5 mm/s; the bench mills at 1).
const std::vector<std::string> asGcodeJob = {
    "G21 G90",                 // 0
    "T2 M6 (cutter D=1.5)",    // 1
    "M3 M8",                   // 2
    "G0 X5 Y5",                // 3
    "G1 Z-1 F30",              // 4
    "G91",                     // 5
    "G1 X10",                  // 6: to X15 Y5
    "(the line to start at)",  // 7
    "G1 Y10",                  // 8: X15 Y5 to X15 Y15, the tool at Z-1
    "G90 G0 Z5",               // 9
    "M5 M9",                   // 10
    "G0 X0 Y0",                // 11
    "M30"};                    // 12
}  // namespace

TEST_F(StartHier, GcodeJobRunsFromTheLineWithWhatTheLinesBeforeSet) {
  StarteVerbunden();
  for (auto& par : form->MyMachine->areMotorParameter) par[cEditUmkehr] = 0;
  LadeJob(asGcodeJob, "job.ngc");
  WaehleZeile(7);  // a comment: the run starts with the next line that moves
  form->UserKeyDown('S', 0);  // the spindle on by hand: it is switched off before the tool prompt
  ASSERT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
  bool boSpindelBeiDerFrage = true;
  dialogs.OnShow = [&](const TRecordedMessage& m) {
    if (m.sText.starts_with(Message15))
      boSpindelBeiDerFrage = form->MyMachine->iEchoAusgabe(cOutSpindel) == cHigh;
  };
  dialogs.aMessages.clear();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  form->ButtonStartHier.Click();
  ASSERT_FALSE(dialogs.aMessages.empty());
  EXPECT_EQ(dialogs.aMessages[0].sText.substr(0, Message101.size() + 2), Message101 + "8:");
  TSpur s;
  double reXMinUnten = 1e9;
  bool boTauchtBohrend = false, boKuehlungBeimSchnitt = false;
  double reVorschubBeimSchnitt = -1;
  EXPECT_EQ(form->iJobWerkzeugwechsel(), 1);  // the lead-in's tool prompt is still to come
  int iWechselBeimSchnitt = -1;
  for (int i = 0; i < 40000 && !boJobFertig(); ++i) {
    Lauf(55);
    Schaue(s);
    const TPunkt p = form->MyMachine->rPosition();
    if (p[2] < -0.1) {
      reXMinUnten = std::min(reXMinUnten, p[0]);
      if (p[1] > 6 && p[1] < 14) {
        iWechselBeimSchnitt = form->iJobWerkzeugwechsel();  // none left once it was asked
        reVorschubBeimSchnitt = form->MyProgramm->reVorschub();
        boKuehlungBeimSchnitt = box->boAusgangAktiv(cBoxOutKuehlung);
      }
    }
    if (p[2] < 9.9 && p[2] > -0.9 && box->boFaehrt() && !s.boSchnitt)
      boTauchtBohrend = form->MyMachine->byFahrtTempo == cEditVarbeit;
  }
  ASSERT_TRUE(boJobFertig());
  // The start question, then tool 2 asked for as the first tool (not measured).
  ASSERT_EQ(dialogs.aMessages.size(), 2u);
  EXPECT_EQ(dialogs.aMessages[1].sText.substr(0, Message15.size() + 8), Message15 + "T02  1.5");
  EXPECT_FALSE(boSpindelBeiDerFrage);
  EXPECT_NEAR(s.reZMaxVorSchnitt, 10.0, 0.05);  // lifted to the safety height first
  EXPECT_NEAR(s.reXErsterSchnitt, 15.0, 0.05);  // plunged at the line's start point
  EXPECT_NEAR(s.reYErsterSchnitt, 5.0, 0.05);
  EXPECT_TRUE(boTauchtBohrend);                 // at the drilling speed
  EXPECT_NEAR(s.reZMin, -1.0, 0.05);            // to the depth the lines before left
  EXPECT_GT(reXMinUnten, 14.95);                // line 6 is not cut again
  EXPECT_FALSE(s.boSchnittOhneSpindel);
  EXPECT_TRUE(boKuehlungBeimSchnitt);
  EXPECT_DOUBLE_EQ(reVorschubBeimSchnitt, 0.5);  // F30 of line 4
  EXPECT_EQ(iWechselBeimSchnitt, 0);
  // G91 of line 5: Y10 went from Y5 to Y15; then Z5, X0 Y0 and the lift at the end.
  EXPECT_NEAR(form->MyMachine->rPosition()[0], 0, 0.05);
  EXPECT_NEAR(form->MyMachine->rPosition()[1], 0, 0.05);
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
}

// The plunge of the lead-in has the relay wishes the line runs with:
// after "M5 M9" on a line of its own the spindle stays off (the last move
// before it had it on); from line 9 it is on, as M3 left it; a line that
// switches it on itself ("M3 G1 X10") has it on already for the plunge. The
// software switch is off: when on, it adds the spindle to every step of the job.
TEST_F(StartHier, GcodeRelaysAsTheLinesBeforeLeaveThem) {
  StarteVerbunden();
  form->CheckBoxSpindel.SetChecked(false);
  const std::vector<std::string> asM3ImSchnitt = {"G21 G90", "G0 X5 Y5", "G1 Z-1 F60", "M3 G1 X10",
                                                  "G0 Z5",   "M5",       "M30"};
  struct TFall {
    const std::vector<std::string>* pJob;
    int iZeile;
    bool boSpindel;  // on during the plunge
  };
  for (const TFall f : {TFall{&asGcodeJob, 11, false}, TFall{&asGcodeJob, 9, true}, TFall{&asM3ImSchnitt, 3, true}}) {
    LadeJob(*f.pJob, "job.ngc");
    WaehleZeile(f.iZeile);
    dialogs.iDefaultAnswer = TModalResult::mrYes;
    form->ButtonStartHier.Click();
    bool boGetaucht = false, boSpindelBeimTauchen = false, boSpindelJe = false;
    for (int i = 0; i < 40000 && !boJobFertig(); ++i) {
      Lauf(55);
      boSpindelJe |= box->boAusgangAktiv(cBoxOutSpindel);
      if (!boGetaucht && box->boFaehrt() && form->MyMachine->byFahrtTempo == cEditVarbeit) {
        boGetaucht = true;
        boSpindelBeimTauchen = box->boAusgangAktiv(cBoxOutSpindel);
      }
    }
    ASSERT_TRUE(boJobFertig()) << f.iZeile;
    EXPECT_TRUE(boGetaucht) << f.iZeile;
    EXPECT_EQ(boSpindelBeimTauchen, f.boSpindel) << f.iZeile;
    EXPECT_EQ(boSpindelJe, f.boSpindel) << f.iZeile;
  }
}

// A line of a drilling cycle runs that hole's whole cycle (and the holes
// after it); Cancel at the tool prompt of the lead-in ends the job before
// anything is drilled.
TEST_F(StartHier, GcodeCycleLineDrillsFromItsHoleAndCancelDrillsNothing) {
  StarteVerbunden();
  LadeJob({"G21 G90", "T1 M6", "M3", "G0 X10 Y10 Z5", "G99 G81 X20 Y10 R1 Z-1 F60", "X30", "X40", "G80", "M30"},
          "bohr.ngc");
  for (const bool boAbbruch : {false, true}) {
    WaehleZeile(5);
    dialogs.Answer(TModalResult::mrYes);
    dialogs.Answer(boAbbruch ? TModalResult::mrCancel : TModalResult::mrYes);
    form->ButtonStartHier.Click();
    std::vector<double> areLoecher;
    bool boWarUnten = false;
    for (int i = 0; i < 40000 && !boJobFertig(); ++i) {
      Lauf(55);
      const TPunkt p = form->MyMachine->rPosition();
      const bool boUnten = p[2] < -0.5;
      if (boUnten && !boWarUnten) areLoecher.push_back(p[0]);
      boWarUnten = boUnten;
    }
    ASSERT_TRUE(boJobFertig()) << boAbbruch;
    if (boAbbruch) {
      EXPECT_TRUE(areLoecher.empty());
    } else {
      ASSERT_EQ(areLoecher.size(), 2u);
      EXPECT_NEAR(areLoecher[0], 30, 0.05);
      EXPECT_NEAR(areLoecher[1], 40, 0.05);
    }
  }
}

// A pause during the lead-in's rapid: Start goes on with the lead-in from its
// lift (the tool is not asked for again), so the tool still goes down only
// over the line's start point.
TEST_F(StartHier, GcodePauseInTheLeadInStartsItAgain) {
  StarteVerbunden();
  LadeJob(asGcodeJob, "job.ngc");
  WaehleZeile(8);
  dialogs.aMessages.clear();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  form->ButtonStartHier.Click();
  ASSERT_TRUE(boLaufBis([&] {
    const TPunkt p = form->MyMachine->rPosition();
    return box->boFaehrt() && p[2] > 9.9 && p[0] > 3 && p[0] < 12;  // on the way to X15 Y5
  }));
  form->ButtonPause.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 20000));
  const size_t iFragen = dialogs.aMessages.size();
  form->ButtonStart.Click();
  const TSpur s = Laufe();
  ASSERT_TRUE(boJobFertig());
  EXPECT_EQ(dialogs.aMessages.size(), iFragen);
  EXPECT_NEAR(s.reXErsterSchnitt, 15.0, 0.05);
  EXPECT_NEAR(s.reYErsterSchnitt, 5.0, 0.05);
  EXPECT_NEAR(s.reZMin, -1.0, 0.05);
}
