// The box's start, pause and emergency inputs in the main loop, and the
// emulation from both tabs.
#include "bench.h"

#include <algorithm>

#include "machine/messages.h"

namespace {
// A closed 10 mm square: 400 HPGL units of 0.025 mm make 10 mm. It starts and ends at 0,0 with the
// pen up, and its seven lines are the count the editor test compares Memo1 with.
const std::vector<std::string> asQuadrat = {"IN;",        "PU0,0;",   "PD400,0;", "PD400,400;",
                                            "PD0,400;",   "PD0,0;",   "PU0,0;"};
}  // namespace

class Eingaenge : public Werkbank {
 protected:
  // Standing still is not enough, because a paused job is idle too; the line index tells them
  // apart, as a pause keeps the interrupted line and an ended job is back at 0. A freshly loaded
  // job can look the same as a finished one, so wait for motion before waiting for this.
  bool boJobFertig() {
    return boIdle() && form->MyProgramm->iJetztArt == fraesen && form->MyProgramm->loAktuellerIndex == 0 &&
           form->ButtonStart.Enabled();
  }
  // Looks only at the speed in use, not at the depth. A test that needs the tool in the material
  // must check Z as well.
  bool boSchneidet() { return !boIdle() && form->MyMachine->byFahrtTempo == cEditVarbeit; }
};

TEST_F(Eingaenge, EmergencyInputPausesTheJobWarningOnceOkResumes) {
  einstellung.aiEingang[4] = cInDrahtOk;  // PIN 15: the emergency circuit
  box->SetzeSignal(cBoxInDrahtOk, true);  // intact
  StarteVerbunden();
  LadeJob(asQuadrat);
  form->ButtonStart.Click();
  // Z below -1 puts the tool in the material, so the circuit opens during a real cut.
  ASSERT_TRUE(boLaufBis([&] { return boSchneidet() && form->MyMachine->rPosition()[2] < -1; }));
  // Messages from the start-up and loading go, so that back() below can only be one shown from
  // here on.
  dialogs.aMessages.clear();
  int iGezeigt = 0;
  // Runs inside the open dialog. The circuit is closed first, because OK starts the job again at
  // once; the 110 ms then let two 55 ms timer events pass, and iGezeigt would exceed 1 if one of
  // them opened the warning a second time.
  dialogs.OnShow = [&](const TRecordedMessage& m) {
    if (m.sText == Message32) ++iGezeigt;
    box->SetzeSignal(cBoxInDrahtOk, true);  // the operator closes the circuit before OK
    Lauf(110);                               // timer events go on while the box is open
  };
  box->SetzeSignal(cBoxInDrahtOk, false);
  // The input is first noted in iMachMessgDraht and the dialog comes later, which leaves time to
  // queue the answer.
  ASSERT_TRUE(boLaufBis([&] { return form->iMachMessgDraht == MessgDraht; }, 2000));
  EXPECT_FALSE(form->ButtonPause.Enabled());
  dialogs.Answer(TModalResult::mrOk);
  ASSERT_TRUE(boLaufBis([&] { return iGezeigt > 0; }, 5000));
  EXPECT_EQ(dialogs.aMessages.back().iButtons, TMsgDlgButtons::mbOKCancel);
  EXPECT_EQ(dialogs.aMessages.back().iType, TMsgDlgType::mtWarning);
  // OK ran the start action: the job goes on and ends.
  EXPECT_FALSE(form->ButtonStart.Enabled());
  ASSERT_TRUE(boLaufBis([&] { return boJobFertig(); }, 400000));
  EXPECT_EQ(iGezeigt, 1);
}

TEST_F(Eingaenge, EmergencyWarningCancelledLeavesTheJobPaused) {
  einstellung.aiEingang[4] = cInDrahtOk;
  box->SetzeSignal(cBoxInDrahtOk, true);
  StarteVerbunden();
  LadeJob(asQuadrat);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return boSchneidet(); }));
  box->SetzeSignal(cBoxInDrahtOk, false);
  dialogs.Answer(TModalResult::mrCancel);
  ASSERT_TRUE(boLaufBis([&] { return !dialogs.aMessages.empty() && dialogs.LastText() == Message32; }, 5000));
  // With the circuit closed again, only the Cancel can be what keeps the job from going on.
  box->SetzeSignal(cBoxInDrahtOk, true);
  size_t iMeldungen = dialogs.aMessages.size();
  Lauf(3000);
  EXPECT_EQ(dialogs.aMessages.size(), iMeldungen);  // not repeated
  EXPECT_TRUE(boIdle());
  EXPECT_TRUE(form->ButtonStart.Enabled());
  EXPECT_NE(form->MyProgramm->loAktuellerIndex, 0);  // still at the interrupted line
}

TEST_F(Eingaenge, StartKeyStartsOncePerPressAndResumesAPause) {
  StarteVerbunden();  // PIN 15: the start key
  LadeJob(asQuadrat);
  // The key stays down from here through the pause below, so the one press spans both the start
  // and the halt.
  box->SetzeSignal(cBoxInStartPause, true);
  ASSERT_TRUE(boLaufBis([&] { return !boIdle(); }, 2000));
  ASSERT_TRUE(boLaufBis([&] { return boSchneidet(); }));
  // Held while the job runs: nothing more happens; pause from the screen.
  form->ButtonPause.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 5000));
  Lauf(1000);
  EXPECT_TRUE(boIdle());  // the key is still held: no new start
  box->SetzeSignal(cBoxInStartPause, false);
  // About five 55 ms timer events, enough for the release to be noticed; without it the next press
  // would look like the same long hold.
  Lauf(300);
  box->SetzeSignal(cBoxInStartPause, true);
  ASSERT_TRUE(boLaufBis([&] { return !boIdle(); }, 2000));
  box->SetzeSignal(cBoxInStartPause, false);
  ASSERT_TRUE(boLaufBis([&] { return boJobFertig(); }, 400000));
}

TEST_F(Eingaenge, PauseKeyWithoutAJobDoesNothing) {
  einstellung.aiEingang[4] = cInPause;
  StarteVerbunden();
  box->SetzeSignal(cBoxInPause, true);
  Lauf(1000);
  EXPECT_EQ(form->iMachMessgDraht, MessgKeine);
  EXPECT_TRUE(dialogs.aMessages.empty());
  EXPECT_TRUE(form->CheckBoxPegel7.Checked());  // the level is shown
}

class Emulation : public Werkbank {};

TEST_F(Emulation, MainTabRunsTheJobOnScreenAndRestoresTheTimer) {
  StarteVerbunden();
  LadeJob(asQuadrat);
  // Taken after connecting and loading, so any byte added by the end comes from the emulation.
  size_t iGesendet = link->sGesendet.size();
  form->ButtonEmul.Click();
  EXPECT_EQ(form->ButtonEmul.Caption(), "Abbruch");
  // The emulation borrows the main timer, so the normal 55 ms must be back once it ends.
  EXPECT_EQ(form->Timer1.Interval(), 2u);
  EXPECT_FALSE(form->ButtonStart.Enabled());
  EXPECT_FALSE(form->ButtonR.Enabled());
  EXPECT_FALSE(form->Buttonrepaint.Enabled());
  EXPECT_TRUE(form->ButtonEmul.Enabled());  // to cancel
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->iEmul == cNoEmul; }, 5000));
  EXPECT_EQ(form->ButtonEmul.Caption(), "Emulieren");
  EXPECT_EQ(form->Timer1.Interval(), 55u);
  EXPECT_EQ(link->sGesendet.size(), iGesendet);  // the box was left alone
  EXPECT_TRUE(form->ButtonStart.Enabled());
  EXPECT_EQ(form->ProgressBar1.Position(), form->ProgressBar2.Position());
  // Rules out the two bars agreeing merely because both stayed at 0.
  EXPECT_GT(form->ProgressBar1.Position(), 0);
  const auto& px = form->ImageVorschauS1.Canvas().Pixels();
  EXPECT_GT(std::count(px.begin(), px.end(), clRed), 100);
  // The display shows the machine's real position again.
  Lauf(110);
  EXPECT_EQ(form->Label2.Caption(), "0000,000");
}

TEST_F(Emulation, SecondClickCancels) {
  StarteVerbunden();
  LadeJob(asQuadrat);
  form->Edit35.SetText("250");
  form->ButtonEmul.Click();
  // The timer gets one more than the field: 250 gives 251 ms, and the editor tab's empty field
  // below gives 1 ms.
  EXPECT_EQ(form->Timer1.Interval(), 251u);
  Lauf(251);
  form->ButtonEmul.Click();
  // The click only asks for the end; the next timer event, 251 ms on, carries it out and resets
  // the interpreter.
  EXPECT_EQ(form->MyMachine->iEmul, cEmulAbbruch);
  Lauf(251);
  EXPECT_EQ(form->MyMachine->iEmul, cNoEmul);
  EXPECT_EQ(form->ButtonEmul.Caption(), "Emulieren");
  EXPECT_EQ(form->MyProgramm->iJetztArt, fraesen);
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 0);
}

TEST_F(Emulation, EditorTabEmulatesTheJobMemoAndLocksItsButtons) {
  link->boVerbunden = false;  // works without a box
  SchreibeKonfig();
  Starte();
  LadeJob(asQuadrat);
  // Goes into Memo2 only, so Memo1 must still have the square's seven lines when checked below.
  form->Memo2.Add("PD200,200;");  // unsaved edit: not emulated
  form->Edit24.SetText("");
  form->ButtonEmul3.Click();
  EXPECT_EQ(form->MyMachine->iEmul, cMachEmulS3);
  EXPECT_EQ(form->Timer1.Interval(), 1u);
  // While it runs the editor buttons that would reset the interpreter are locked.
  EXPECT_FALSE(form->ButtonEmul3.Enabled());
  EXPECT_FALSE(form->ButtonRepaint3.Enabled());
  EXPECT_FALSE(form->Button7.Enabled());
  EXPECT_FALSE(form->Button13.Enabled());
  EXPECT_TRUE(form->Button8.Enabled());
  EXPECT_TRUE(form->Button12.Enabled());
  EXPECT_EQ(form->Memo1.LineCount(), static_cast<int>(asQuadrat.size()));
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->iEmul == cNoEmul; }, 5000));
  EXPECT_TRUE(form->ButtonEmul3.Enabled());
  EXPECT_EQ(form->Timer1.Interval(), 55u);
  const auto& px = form->ImageVorschauS3.Canvas().Pixels();
  EXPECT_GT(std::count(px.begin(), px.end(), clRed), 100);
}

TEST_F(Eingaenge, PauseKeyDuringAJobPausesAndWarnsWithTheKeyText) {
  einstellung.aiEingang[4] = cInPause;
  StarteVerbunden();
  LadeJob(asQuadrat);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return boSchneidet(); }));
  box->SetzeSignal(cBoxInPause, true);
  ASSERT_TRUE(boLaufBis([&] { return form->iMachMessgDraht == MessgPause; }, 2000));
  // Released before OK is given, so the resumed job does not meet a pause key still held.
  box->SetzeSignal(cBoxInPause, false);
  dialogs.Answer(TModalResult::mrOk);
  ASSERT_TRUE(boLaufBis([&] { return dialogs.LastText() == Message33; }, 5000));
  EXPECT_EQ(form->iMachMessgDraht, MessgKeine);
  EXPECT_FALSE(boIdle());  // OK resumed the job
}

TEST_F(Emulation, CaptionsStayGermanInTheEnglishInterface) {
  einstellung.iSprache = 1;
  StarteVerbunden();
  EXPECT_EQ(form->ButtonEmul.Caption(), "Emulation");
  EXPECT_EQ(form->ButtonStart.Caption(), "Run Program");
  LadeJob(asQuadrat);
  form->ButtonEmul.Click();
  EXPECT_EQ(form->ButtonEmul.Caption(), "Abbruch");
  ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->iEmul == cNoEmul; }, 5000));
  // The run sets its captions itself, so the button does not return to the "Emulation" it showed
  // before the click.
  EXPECT_EQ(form->ButtonEmul.Caption(), "Emulieren");
}
