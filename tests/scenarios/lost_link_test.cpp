// The box unplugged while the machine moves: the position is flagged unknown
// with one warning, a job or a go-to asks before it runs from there, the
// interrupted line is run again in full, a reference run clears the flag, and
// the relays of the new box are known to be off.
#include "bench.h"

#include "machine/messages.h"

namespace {
// 10 mm side, back up: HPGL units of 0.025 mm.
const std::vector<std::string> asLinie = {"IN;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"};
}  // namespace

class LinkWeg : public Werkbank {
 protected:
  // Starts the job and unplugs the box in the middle of the first cut.
  void UnplugMitten() {
    StarteVerbunden();
    LadeJob(asLinie);
    form->ButtonStart.Click();
    ASSERT_TRUE(boLaufBis([&] {
      return form->MyMachine->byFahrtTempo == cEditVarbeit && form->MyMachine->rPosition()[0] > 3 &&
             form->MyMachine->rPosition()[2] < -1;
    }));
    iZeile = form->MyProgramm->loAktuellerIndex;
    dialogs.aMessages.clear();
    inproc->Unplug();
    ASSERT_TRUE(boLaufBis([&] { return !form->MyMachine->boIsConnect; }, 2000));
  }
  void Replug() {
    inproc->Replug();
    ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->boIsConnect; }, 5000));
    Lauf(500);
  }
  // The program ended and started again at the same machine, whose port the
  // ended program no longer holds.
  void NeuerStart() {
    Schliesse();
    inproc = std::make_unique<InProcLink>(*box);
    link = std::make_unique<TMitschnitt>(*inproc);
    dialogs.aMessages.clear();
    StarteVerbunden();
  }
  size_t iWarnungen(const std::string& s) {
    size_t n = 0;
    for (const auto& m : dialogs.aMessages) n += m.sText == s;
    return n;
  }
  int32_t iZeile = -1;
};

TEST_F(LinkWeg, UnplugMidCutWarnsOnceAndFlagsThePosition) {
  UnplugMitten();
  Lauf(2000);
  EXPECT_EQ(iWarnungen(Message38), 1u);
  EXPECT_EQ(dialogs.aMessages.size(), 1u) << dialogs.LastText();
  EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
  // The cut-off move no longer counts as running: nothing waits for it.
  EXPECT_TRUE(boIdle());
  Replug();
  EXPECT_EQ(iWarnungen(Message38), 1u);
  EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
  EXPECT_TRUE(form->ButtonStart.Enabled());
}

// Unplugged while idle, or before the move's command went out, the position is known.
TEST_F(LinkWeg, UnplugAtRestKeepsThePosition) {
  StarteVerbunden();
  inproc->Unplug();
  ASSERT_TRUE(boLaufBis([&] { return !form->MyMachine->boIsConnect; }, 2000));
  Replug();
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

TEST_F(LinkWeg, StartAfterReplugAsksAndNoMovesNothing) {
  UnplugMitten();
  Replug();
  dialogs.aMessages.clear();
  size_t iMarke = link->sGesendet.size();
  dialogs.Answer(TModalResult::mrNo);
  form->ButtonStart.Click();
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, Message45);
  EXPECT_EQ(dialogs.aMessages[0].iButtons, TMsgDlgButtons::mbYesNo);
  Lauf(1000);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_TRUE(boIdle());
  // The go-to buttons ask as well.
  for (TButton* b : {&form->ButtonGotoNull, &form->ButtonGotoPark, &form->ButtonGotoX0}) {
    dialogs.Answer(TModalResult::mrNo);
    b->Click();
    EXPECT_EQ(dialogs.LastText(), Message45) << b->Name;
  }
  Lauf(500);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
}

// Yes: the interrupted line runs again from its start (a plunge, then the
// cut), instead of the job going on with the line after it.
TEST_F(LinkWeg, StartAfterReplugRepeatsTheInterruptedLine) {
  UnplugMitten();
  Replug();
  dialogs.Answer(TModalResult::mrYes);
  form->ButtonStart.Click();
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, iZeile);
  // The first motion (after the relays and the spindle's spin-up) is the cut of
  // the interrupted line again, all 10 mm of it from where the program believes
  // the tool is, not the next line's.
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->iFahre != cKeineFahrt; }, 5000));
  EXPECT_EQ(form->MyMachine->aloFahrtJetzt[0], 10 * creSchritteProMm);
  EXPECT_EQ(form->MyMachine->aloFahrtJetzt[1], 0);
}

TEST_F(LinkWeg, CompletedReferenceRunClearsTheFlag) {
  UnplugMitten();
  Replug();
  dialogs.aMessages.clear();
  ASSERT_TRUE(form->ButtonReferenz.Enabled());
  form->ButtonReferenz.Click();  // homing never asks
  EXPECT_TRUE(dialogs.aMessages.empty());
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->MyProgramm->iJetztArt == fraesen; }, 300000));
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  form->ButtonGotoPark.Click();
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

// The replugged box has spindle and coolant off: the buttons say so, and Start
// switches both on again before the repeated cut.
TEST_F(LinkWeg, RelaysAreKnownOffAfterTheReplugAndSwitchedOnBeforeTheCut) {
  UnplugMitten();
  Replug();
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_EQ(form->MyMachine->iEchoAusgabe(cOutSpindel), cLow);
  EXPECT_EQ(form->MyMachine->iEchoAusgabe(cOutKuehlung), cLow);
  EXPECT_EQ(form->ButtonSpindel.ImageIndex(), ciBildSpindelAus);
  EXPECT_EQ(form->ButtonKuehl.ImageIndex(), ciBildKuehlAus);
  dialogs.Answer(TModalResult::mrYes);
  const size_t iMarke = link->sGesendet.size();
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return !link->Fahrbefehle(iMarke).empty() && box->boFaehrt(); }, 10000));
  const std::string s = link->sGesendet.substr(iMarke);
  EXPECT_LT(s.find('J'), s.find('P'));
  EXPECT_LT(s.find('K'), s.find('P'));
  EXPECT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_TRUE(box->boAusgangAktiv(cBoxOutKuehlung));
}

// The flag outlives the program: closed with the position unknown, the next
// start warns once and Start asks; a reference run clears it, and the start
// after that believes position.cfg again.
TEST_F(LinkWeg, TheUnknownPositionSurvivesARestartUntilHomed) {
  UnplugMitten();
  Replug();
  NeuerStart();
  EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
  EXPECT_EQ(iWarnungen(Message37), 1u);
  EXPECT_EQ(dialogs.aMessages.size(), 1u) << dialogs.LastText();
  LadeJob(asLinie);
  const size_t iMarke = link->sGesendet.size();
  dialogs.Answer(TModalResult::mrNo);
  form->ButtonStart.Click();
  EXPECT_EQ(dialogs.LastText(), Message45);
  Lauf(1000);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());

  form->ButtonReferenz.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->MyProgramm->iJetztArt == fraesen; }, 300000));
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  NeuerStart();
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

// The box goes mute for good in the middle of a cut (it takes no command and
// answers nothing; its move runs on). The link is declared lost within the
// silence limit, told once in the operator's language, and the position is
// flagged; nothing is sent to move from there on. When the box answers
// again, every control works and homing clears the flag.
class LinkStumm : public LinkWeg, public ::testing::WithParamInterface<int> {};

TEST_P(LinkStumm, BoxMuteForGoodMidCutIsToldOnceAndLeavesTheControlsUsable) {
  {
    const bool boEnglisch = GetParam() == 1;
    einstellung.iSprache = GetParam();
    StarteVerbunden();
    LadeJob(asLinie);
    form->ButtonStart.Click();
    ASSERT_TRUE(boLaufBis([&] {
      return form->MyMachine->byFahrtTempo == cEditVarbeit && form->MyMachine->rPosition()[0] > 3 &&
             form->MyMachine->rPosition()[2] < -1;
    }));
    dialogs.aMessages.clear();
    box->SetzeStumm(true);
    const uint64_t luStumm = clock.NowMicros();
    ASSERT_TRUE(boLaufBis([&] { return !dialogs.aMessages.empty(); }, 15000));
    EXPECT_LT(clock.NowMicros() - luStumm, 10'000'000u) << "declared lost only after the silence limit";
    EXPECT_EQ(dialogs.LastText(),
              boEnglisch ? "The connection to the box was lost during a move. Position lost, home the machine."
                         : "Die Verbindung zur Box ist während einer Fahrt abgerissen. Position verloren, bitte "
                           "Referenzfahrt ausführen.");
    EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
    EXPECT_TRUE(boIdle());
    EXPECT_FALSE(form->boKetteLaeuft());
    // Still mute for a minute: the program keeps trying the port, and neither
    // a second box nor a move command comes of it.
    const size_t iMarke = link->sGesendet.size();
    Lauf(60000);
    EXPECT_EQ(dialogs.aMessages.size(), 1u) << dialogs.LastText();
    EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());

    box->SetzeStumm(false);
    const size_t iEmpfangen = link->sEmpfangen.size();
    ASSERT_TRUE(boLaufBis([&] { return link->sEmpfangen.size() > iEmpfangen + 20 && form->ButtonR.Enabled(); }, 15000));
    Lauf(500);
    EXPECT_FALSE(box->boFaehrt());
    // The relays are what the buttons show.
    EXPECT_EQ(box->boAusgangAktiv(cBoxOutSpindel), form->MyMachine->iEchoAusgabe(cOutSpindel) == cHigh);
    EXPECT_EQ(box->boAusgangAktiv(cBoxOutKuehlung), form->MyMachine->iEchoAusgabe(cOutKuehlung) == cHigh);
    EXPECT_TRUE(form->ButtonStart.Enabled());
    EXPECT_TRUE(form->ButtonReferenz.Enabled());
    EXPECT_TRUE(form->ButtonSpindel.Enabled());
    EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
    // A jog moves and stops.
    const int64_t loVorher = box->loPosition(0);
    DrueckeMaus(form->ButtonR);
    Lauf(500);
    LasseMausLos(form->ButtonR);
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonR.Enabled(); }, 3000));
    EXPECT_GT(box->loPosition(0), loVorher);
    form->ButtonReferenz.Click();
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->MyProgramm->iJetztArt == fraesen; }, 300000));
    EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
    EXPECT_EQ(dialogs.aMessages.size(), 1u) << dialogs.LastText();
  }
}

INSTANTIATE_TEST_SUITE_P(Sprachen, LinkStumm, ::testing::Values(0, 1),
                         [](const auto& i) { return std::string(i.param == 1 ? "English" : "German"); });

// A write that fails mid-cut loses the link, but the box keeps its power and
// still runs spindle and coolant: the reconnect switches them off, so the
// buttons showing them off are true.
TEST_F(LinkWeg, ReconnectToABoxThatKeptItsPowerSwitchesTheRelaysOff) {
  StarteVerbunden();
  LadeJob(asLinie);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return box->boAusgangAktiv(cBoxOutSpindel) && form->MyMachine->iFahre == cVolleFahrt; }));
  inproc->FailNextWrite();
  ASSERT_TRUE(boLaufBis([&] { return !form->MyMachine->boIsConnect; }, 2000));
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->boIsConnect; }, 5000));
  Lauf(500);
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(form->MyMachine->iEchoAusgabe(cOutSpindel), cLow);
  EXPECT_EQ(form->ButtonSpindel.ImageIndex(), ciBildSpindelAus);
  EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
}

// The program ended without switching off (killed, or the computer went down)
// while the box kept its power and ran the spindle and coolant: the next
// program's first connection switches them off, so its buttons showing them
// off are true.
TEST_F(LinkWeg, ARestartAgainstABoxThatKeptRunningSwitchesTheRelaysOff) {
  StarteVerbunden();
  const char acAn[] = {form->MyMachine->acBefehle[cOutSpindel], form->MyMachine->acBefehle[cOutKuehlung]};
  Schliesse();
  box->Empfange(acAn, sizeof acAn);  // the ended program's last letters
  ASSERT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
  ASSERT_TRUE(box->boAusgangAktiv(cBoxOutKuehlung));
  inproc = std::make_unique<InProcLink>(*box);
  link = std::make_unique<TMitschnitt>(*inproc);
  StarteVerbunden();
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(form->ButtonSpindel.ImageIndex(), ciBildSpindelAus);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

// A Start that finds the reply tags taken by commands whose replies are still
// out (right after the connect its "pv" and relay letters hold five, here a
// slow box's replies to the relay buttons' letters eight) waits until they come instead of refusing the
// job; a Stop in that wait sends none of the job's moves (only the lift that
// Stop makes of any job).
class StartOhneRaum : public LinkWeg, public ::testing::WithParamInterface<bool> {};

TEST_P(StartOhneRaum, TheFirstMoveWaitsForTheRepliesDue) {
  const bool boStop = GetParam();
  StarteVerbunden();
  LadeJob({"IN;", "PU200,0;", "PD400,0;"});  // X5 mm, then a cut to X10 mm
  box->SetzeAntwortVerzug(40000);  // 40 ms a reply
  for (int i = 0; i < 4; ++i) {
    form->ButtonSpindel.Click();
    form->ButtonKuehl.Click();
  }
  ASSERT_EQ(form->MyMachine->sSollEmpf, "++++++++");
  const int64_t loX = box->loPosition(0);
  form->ButtonStart.Click();
  if (boStop) form->ButtonStop.Click();
  ASSERT_TRUE(boLaufBis([&] { return form->ButtonladeProgramm.Enabled() && boIdle(); }, 600000)) << dialogs.LastText();
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  if (boStop) {
    EXPECT_EQ(box->loPosition(0), loX);
  } else {
    EXPECT_GE(box->loPosition(0) - loX, 250);  // the job's moves reached the box
  }
  for (int a = 0; a < 3; ++a) EXPECT_EQ(box->loPosition(a), form->MyMachine->aloMotorPos[a]) << a;
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
}

INSTANTIATE_TEST_SUITE_P(Fall, StartOhneRaum, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "StopInTheWait" : "RunsToItsEnd"); });
