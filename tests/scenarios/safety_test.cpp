// Every kind of motion against every stop source: the emergency input, Stop
// and the unplugged box. At a seeded random moment of the motion the source
// acts; the box must have stopped stepping by the end of the main-loop pass in
// which the program learns of it, and afterwards no move goes out until the
// operator acts (the lift after Stop of a job excepted: it only rises).
#include "bench.h"

#include <random>

#include "machine/messages.h"

namespace {

const std::vector<std::string> asLinie = {"IN;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"};
const std::vector<std::string> asBohr = {"%", "T01C0.0236", "%", "T01", "X1000Y2000", "X1500Y2000", "M30"};

enum TBewegung { cJobSchnitt, cBohrzyklus, cReferenzLauf, cWerkzeugMessen, cNachNull, cNachPark, cJogMaus, cJogTaste, cHub };
enum TQuelle { cQuelleNotAus, cQuelleStop, cQuelleAbgesteckt };

struct TSicherheitsFall {
  TBewegung iBewegung;
  TQuelle iQuelle;
};

std::string sName(const TSicherheitsFall& f) {
  static const char* asB[] = {"JobSchnitt", "Bohrzyklus", "Referenz", "WerkzeugMessen", "NachNull",
                              "NachPark", "JogMaus", "JogTaste", "HubNachStop"};
  static const char* asQ[] = {"NotAus", "Stop", "Abgesteckt"};
  return std::string(asB[f.iBewegung]) + "_" + asQ[f.iQuelle];
}

}  // namespace

class Sicherheit : public Werkbank, public ::testing::WithParamInterface<TSicherheitsFall> {
 protected:
  void SetUp() override {
    Werkbank::SetUp();
    einstellung.aiEingang[4] = cInDrahtOk;  // PIN 15: the emergency circuit
    box->SetzeSignal(cBoxInDrahtOk, true);
  }
  bool boZ(double reUnter) { return form->MyMachine->rPosition()[2] < reUnter; }

  // Starts the motion and runs until it is well under way.
  void StarteBewegung(TBewegung i) {
    auto bo = [&](const std::function<bool()>& f) {
      ASSERT_TRUE(boLaufBis([&] { return f() && boBoxFaehrt(); }, 60000)) << sName(GetParam());
    };
    switch (i) {
      case cJobSchnitt:
        LadeJob(asLinie);
        form->ButtonStart.Click();
        bo([&] { return form->MyMachine->byFahrtTempo == cEditVarbeit && boZ(-1) && !boIdle(); });
        break;
      case cBohrzyklus:
        LadeJob(asBohr, "bohr.exc");
        dialogs.iDefaultAnswer = TModalResult::mrNo;  // keep the tool: no measuring
        form->ButtonStart.Click();
        bo([&] { return form->MyProgramm->boIstExcellon && form->MyProgramm->byStepInZeile >= 1 && !boIdle(); });
        break;
      case cReferenzLauf:
        form->ButtonReferenz.Click();
        bo([&] { return !boIdle(); });
        break;
      case cWerkzeugMessen:
        ASSERT_TRUE(form->ButtonWerkzeug.Enabled());
        form->ButtonWerkzeug.Click();
        bo([&] { return !boIdle(); });
        break;
      case cNachNull:
        for (int a = 0; a < 3; ++a) form->MyMachine->SetzeKoord(a, 30);
        form->ButtonGotoNull.Click();
        bo([&] { return !boIdle(); });
        break;
      case cNachPark:
        form->MyMachine->areParkPos = {60, 40, 5, 0};
        form->ButtonGotoPark.Click();
        bo([&] { return !boIdle(); });
        break;
      case cJogMaus:
        DrueckeMaus(form->ButtonR);
        bo([&] { return box->boFaehrt(); });
        break;
      case cJogTaste:
        form->UserKeyDown(VK_RIGHT, 0);
        bo([&] { return box->boFaehrt(); });
        break;
      case cHub:
        LadeJob(asLinie);
        form->ButtonStart.Click();
        bo([&] { return form->MyMachine->byFahrtTempo == cEditVarbeit && boZ(-1) && !boIdle(); });
        form->ButtonStop.Click();
        bo([&] { return form->MyProgramm->iJetztArt == InSicherHoehe && box->boFaehrt() && !box->boKommtZurRuhe(); });
        break;
    }
  }

  bool boBoxFaehrt() { return box->boFaehrt() && !box->boKommtZurRuhe(); }
};

TEST_P(Sicherheit, StopsAtOnceAndNothingMovesUntilTheOperatorActs) {
  const TSicherheitsFall f = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(f.iBewegung * 7 + f.iQuelle));
  StarteVerbunden();
  StarteBewegung(f.iBewegung);
  if (HasFatalFailure()) return;
  // A random moment of the motion, seeded per case.
  const int iWarte = static_cast<int>(rng() % 6);
  for (int k = 0; k < iWarte; ++k) Lauf(55);
  ASSERT_TRUE(boLaufBis([&] { return boBoxFaehrt(); }, 2000)) << "the motion ended before the stop";
  dialogs.iDefaultAnswer = TModalResult::mrOk;

  switch (f.iQuelle) {
    case cQuelleNotAus:
      box->SetzeSignal(cBoxInDrahtOk, false);
      // The input is read with the reply to the next poll; in that same pass
      // the stop goes out.
      ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->iInputPegel(cInDrahtOk) == cLow; }, 500));
      break;
    case cQuelleStop:
      ASSERT_TRUE(form->ButtonStop.Enabled());
      form->ButtonStop.Click();
      Lauf(55);
      break;
    case cQuelleAbgesteckt:
      inproc->Unplug();
      Lauf(55);
      break;
  }
  EXPECT_FALSE(boBoxFaehrt());
  const TPunkt areHalt{reBoxMm(0), reBoxMm(1), reBoxMm(2), 0};
  const size_t iMarke = link->sGesendet.size();

  // The operator has not acted yet: the circuit closes again, the box comes back.
  Lauf(1000);
  if (f.iQuelle == cQuelleNotAus) box->SetzeSignal(cBoxInDrahtOk, true);
  if (f.iQuelle == cQuelleAbgesteckt) {
    inproc->Replug();
    ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->boIsConnect; }, 5000));
  }
  Lauf(3000);
  const bool boHubErlaubt = f.iQuelle == cQuelleStop && (f.iBewegung == cJobSchnitt || f.iBewegung == cBohrzyklus);
  if (!boHubErlaubt) {
    EXPECT_TRUE(link->Fahrbefehle(iMarke).empty()) << link->Fahrbefehle(iMarke).size();
  }
  EXPECT_NEAR(reBoxMm(0), areHalt[0], 1e-9);
  EXPECT_NEAR(reBoxMm(1), areHalt[1], 1e-9);
  if (boHubErlaubt) {
    EXPECT_GE(reBoxMm(2), areHalt[2]);
  } else {
    EXPECT_NEAR(reBoxMm(2), areHalt[2], 1e-9);
  }
  EXPECT_TRUE(boIdle());
  if (f.iQuelle == cQuelleNotAus) {
    EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
    EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  }
}

namespace {
std::vector<TSicherheitsFall> AlleFaelle() {
  std::vector<TSicherheitsFall> a;
  for (TBewegung b : {cJobSchnitt, cBohrzyklus, cReferenzLauf, cWerkzeugMessen, cNachNull, cNachPark, cJogMaus,
                      cJogTaste, cHub}) {
    a.push_back({b, cQuelleNotAus});
    a.push_back({b, cQuelleAbgesteckt});
    a.push_back({b, cQuelleStop});
  }
  return a;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Bewegungen, Sicherheit, ::testing::ValuesIn(AlleFaelle()),
                         [](const auto& info) { return sName(info.param); });

// The emergency input around a job: no restart from OK while the circuit is
// open, none from a second Start, and none lost behind the tool-change prompt.
class NotAusJob : public Werkbank {
 protected:
  void SetUp() override {
    Werkbank::SetUp();
    einstellung.aiEingang[4] = cInDrahtOk;
    box->SetzeSignal(cBoxInDrahtOk, true);
  }
  bool boSchneidet() { return !boIdle() && form->MyMachine->byFahrtTempo == cEditVarbeit; }
  size_t iAnzahl(const std::string& s) {
    size_t n = 0;
    for (const auto& m : dialogs.aMessages) n += m.sText == s;
    return n;
  }
};

TEST_F(NotAusJob, OkWithTheCircuitStillOpenStartsNothing) {
  StarteVerbunden();
  LadeJob(asLinie);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return boSchneidet() && form->MyMachine->rPosition()[2] < -1; }));
  const int32_t iZeile = form->MyProgramm->loAktuellerIndex;
  dialogs.aMessages.clear();
  dialogs.iDefaultAnswer = TModalResult::mrOk;  // OK on every box, circuit open
  box->SetzeSignal(cBoxInDrahtOk, false);
  ASSERT_TRUE(boLaufBis([&] { return iAnzahl(Message32) == 1; }, 5000));
  const size_t iMarke = link->sGesendet.size();
  Lauf(3000);
  EXPECT_EQ(iAnzahl(Message32), 1u);  // warned once
  EXPECT_EQ(iAnzahl(Message47), 1u);  // OK told that the circuit is open
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  // Start and the jogs refuse while it is open.
  form->ButtonStart.Click();
  DrueckeMaus(form->ButtonR);
  Lauf(500);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_EQ(iAnzahl(Message47), 3u);
  // Closed again, nothing moves by itself; Start resumes the interrupted line.
  box->SetzeSignal(cBoxInDrahtOk, true);
  Lauf(2000);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, iZeile);
  form->ButtonStart.Click();
  Lauf(3000);  // the spindle's spin-up first
  EXPECT_FALSE(link->Fahrbefehle(iMarke).empty());
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, iZeile);
}

// The start key and a second Start while the job runs, also from inside the
// tool-change prompt, leave the job where it is.
TEST_F(NotAusJob, StartWhileRunningIsIgnored) {
  einstellung.aiEingang[4] = cInStartPause;
  StarteVerbunden();
  LadeJob({"%", "T01C0.0236", "T02C0.0354", "%", "T01", "X1000Y2000", "T02", "X3000Y500", "M30"}, "bohr.exc");
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  int iPrompts = 0;
  dialogs.OnShow = [&](const TRecordedMessage& m) {
    if (m.sText.rfind(Message14, 0) != 0) return;
    ++iPrompts;
    box->SetzeSignal(cBoxInStartPause, true);  // the start key under the prompt
    Lauf(300);
    form->ButtonStartClick(&form->ButtonStart);
    box->SetzeSignal(cBoxInStartPause, false);
    Lauf(300);
  };
  form->ButtonStart.Click();
  std::vector<double> aXUnten;
  bool boWarUnten = false;
  for (int i = 0; i < 40000 && !(boIdle() && form->MyProgramm->loAktuellerIndex == 0 && i > 10); ++i) {
    Lauf(55);
    // Below the work surface at the drilling speed (the sensor search has a speed of its own).
    const bool boUnten = form->MyMachine->rPosition()[2] < -0.5 && form->MyMachine->byFahrtTempo == cEditVarbeit;
    if (boUnten && !boWarUnten) aXUnten.push_back(form->MyMachine->rPosition()[0]);
    boWarUnten = boUnten;
    if (i == 20) form->ButtonStartClick(&form->ButtonStart);  // a second Start while it drills
  }
  EXPECT_EQ(iPrompts, 1);
  ASSERT_EQ(aXUnten.size(), 2u) << "each hole drilled once";
  EXPECT_NEAR(aXUnten[0], 25.4, 0.05);
  EXPECT_NEAR(aXUnten[1], 76.2, 0.05);
}

// The emergency input raised while the tool-change prompt is open: the link is
// served under the box, and after it nothing moves; the job waits paused.
TEST_F(NotAusJob, EmergencyBehindTheToolChangePromptIsNotLost) {
  StarteVerbunden();
  LadeJob({"%", "T01C0.0236", "T02C0.0354", "%", "T01", "X1000Y2000", "T02", "X3000Y500", "M30"}, "bohr.exc");
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  bool boGelesen = false;
  dialogs.OnShow = [&](const TRecordedMessage& m) {
    if (m.sText.rfind(Message14, 0) != 0) return;
    box->SetzeSignal(cBoxInDrahtOk, false);
    Lauf(400);
    boGelesen = form->MyMachine->iInputPegel(cInDrahtOk) == cLow;
  };
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->iInputPegel(cInDrahtOk) == cLow; }, 120000));
  EXPECT_TRUE(boGelesen) << "the input was read while the prompt was open";
  const size_t iMarke = link->sGesendet.size();
  Lauf(3000);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_TRUE(boIdle());
  EXPECT_FALSE(form->boKetteLaeuft());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_FALSE(form->ButtonStop.Enabled());
  EXPECT_EQ(iAnzahl(Message32), 1u);  // reported once the box has closed
}
