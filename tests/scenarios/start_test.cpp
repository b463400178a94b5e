// Program start, the link to the box and the main loop's schedule.
#include "bench.h"

#include <fstream>

#include "machine/messages.h"

// The link is down before the form is created, so no connection can succeed. Both status labels
// hold Message24 until timer events have run.
TEST_F(Werkbank, StartWithoutBoxShowsTheLinkStatusAndDisablesMotion) {
  link->boVerbunden = false;
  SchreibeKonfig();
  Starte();
  EXPECT_EQ(form->LabelInfoUsb.Caption(), Message24);  // "Nicht initialisiert"
  EXPECT_EQ(form->LabelInfoUsb2.Caption(), Message24);
  // The connection attempt happens in the timer events run here. Only after them can the labels
  // differ from Message24, and both must then show the same text.
  Lauf(2000);
  EXPECT_FALSE(form->MyMachine->boIsConnect);
  EXPECT_NE(form->LabelInfoUsb2.Caption(), Message24);
  EXPECT_EQ(form->LabelInfoUsb.Caption(), form->LabelInfoUsb2.Caption());
  EXPECT_FALSE(form->GroupBoxeingaenge.Visible());
  for (TButton* b : {&form->ButtonR, &form->ButtonHRS, &form->ButtonO, &form->ButtonStart, &form->ButtonReferenz,
                     &form->ButtonWerkzeug, &form->ButtonGotoNull, &form->ButtonGotoPark, &form->ButtonSpindel,
                     &form->ButtonKuehl, &form->ButtonPause, &form->ButtonStop})
    EXPECT_FALSE(b->Enabled()) << b->Name;
  // Storing the zero point needs no box; the editor and preview stay usable.
  EXPECT_TRUE(form->ButtonSetzNull.Enabled());
  EXPECT_TRUE(form->ButtonSetzPark.Enabled());
  EXPECT_TRUE(form->Buttonrepaint.Enabled());
  EXPECT_TRUE(link->sGesendet.empty());
}

TEST_F(Werkbank, ConnectShowsTheInputGroupAndEnablesTheMotionControls) {
  StarteVerbunden();
  EXPECT_TRUE(form->GroupBoxeingaenge.Visible());
  // The expected number is read from the simulated box, so the test does not depend on a
  // particular version.
  EXPECT_EQ(form->LabelInfoUsb2.Caption(), Message28 + std::to_string(box->Werte().byVersion));
  for (TButton* b : {&form->ButtonR, &form->ButtonL, &form->ButtonHRS, &form->ButtonO, &form->ButtonU,
                     &form->ButtonReferenz, &form->ButtonGotoNull, &form->ButtonGotoPark, &form->ButtonSpindel,
                     &form->ButtonKuehl, &form->ButtonWerkzeug, &form->ButtonR2, &form->ButtonSpindel2})
    EXPECT_TRUE(b->Enabled()) << b->Name;
  // One line "Keine Datei geladen": nothing to start or emulate.
  EXPECT_FALSE(form->ButtonStart.Enabled());
  EXPECT_FALSE(form->ButtonEmul.Enabled());
  EXPECT_FALSE(form->ButtonPause.Enabled());
  EXPECT_FALSE(form->ButtonStop.Enabled());
  EXPECT_EQ(link->sGesendet.substr(0, 2), "pv");
}

TEST_F(Werkbank, UnpluggedBoxHidesTheInputGroupAgain) {
  StarteVerbunden();
  inproc->Unplug();
  // The loss is noticed only while time runs, so the test waits for boIsConnect to drop, then
  // gives the form a little longer to update its controls.
  ASSERT_TRUE(boLaufBis([&] { return !form->MyMachine->boIsConnect; }, 5000));
  Lauf(200);
  EXPECT_FALSE(form->GroupBoxeingaenge.Visible());
  EXPECT_FALSE(form->ButtonR.Enabled());
}

TEST_F(Werkbank, TabChangeShowsTheSensorGroupsPositionWithTwoDecimals) {
  StarteVerbunden();
  form->MyMachine->SetzeKoord(0, 12.5);
  form->MyMachine->SetzeKoord(1, 0.5);
  form->Zeichne();
  EXPECT_EQ(form->Label2.Caption(), "0012,500");
  // Changing the page fills these labels by itself, as no redraw is requested in between. This
  // format has no padding, so 0.5 appears as ",50", while Label2 pads 12.5 to "0012,500".
  form->PageControl1.UserSelectPage(1);
  EXPECT_EQ(form->Label65.Caption(), "12,50");
  EXPECT_EQ(form->Label66.Caption(), ",50");
}

TEST_F(Werkbank, ClosingSavesThePositionAndTheNextStartShowsIt) {
  StarteVerbunden();
  // X and Z get known values that can be compared literally after the restart. Y is jogged, so its
  // end value is taken from the label instead.
  form->MyMachine->SetzeKoord(0, 12.5);
  form->MyMachine->SetzeKoord(2, -3.5);
  // A jog on Y, then the window is closed by the operator.
  DrueckeMaus(form->ButtonHS);
  Lauf(1000);
  LasseMausLos(form->ButtonHS);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  // The label must have caught up with the stopped axis before it is read, or the text compared
  // after the restart would be an older position.
  Lauf(110);
  std::string sY = form->Label3.Caption();
  EXPECT_NE(sY, "0000,000");
  Schliesse();
  EXPECT_TRUE(std::filesystem::exists(dir / "position.cfg"));
  EXPECT_TRUE(std::filesystem::exists(dir / "config.cfg"));
  link->boVerbunden = false;  // shown at once, without a box
  Starte();
  EXPECT_EQ(form->Label2.Caption(), "0012,500");
  EXPECT_EQ(form->Label4.Caption(), "-0003,500");
  EXPECT_EQ(form->Label3.Caption(), sY);
  EXPECT_EQ(form->EditFlugHoehe.Text(), "10");
  EXPECT_TRUE(form->CheckBoxSpindel.Checked());
}

TEST_F(Werkbank, SplashWindowShowsTheVersionFactsAndHidesAfterFiveSeconds) {
  SchreibeKonfig();
  Starte();
  EXPECT_TRUE(form->Splash.Fenster.Visible());
  EXPECT_EQ(form->Splash.Label1.Caption(), "CNC Software zum  steuern");
  EXPECT_EQ(form->Splash.aFakten[0].second, "v 1.4 - 09.04.2015");
  EXPECT_EQ(form->Splash.aFakten[2].second, "X Y Z A");
  // The timer is fired by hand, so the test covers the hiding but not the length of the wait.
  form->Splash.Timer1.Fire();
  EXPECT_FALSE(form->Splash.Fenster.Visible());
}

// During an emulation with a 1 ms wait the timer runs every 2 ms; a clock that
// moves in 16 ms steps makes each event run about eight Kontakt calls.
TEST_F(Werkbank, TimerScheduleMakesUpLateEventsWithExtraCalls) {
  link->boVerbunden = false;
  SchreibeKonfig();
  Starte();
  std::vector<std::string> asJob = {"IN;"};
  // With 401 lines the job outlasts the test: five events of about eight lines use only some 40.
  for (int i = 0; i < 400; ++i) asJob.push_back("PD" + std::to_string(i * 4) + ",0;");
  form->Memo1.SetLines(asJob);
  form->ButtonEmul.Click();
  ASSERT_EQ(form->Timer1.Interval(), 2u);
  // The schedule starts from the current tick, so time spent before the loop does not count as
  // lateness in the first event.
  form->lwTimerSoll = clock.GetTickCount();
  std::vector<int> aiAufrufe;
  int iVorher = 0;
  for (int i = 0; i < 5; ++i) {
    clock.AdvanceMillis(16);
    form->Timer1.Fire();
    int iJetzt = form->MyProgramm->loAktuellerIndex;
    // Each call advances the job by one line, so the index difference counts the calls: 16 ms / 2
    // ms = 8.
    aiAufrufe.push_back(iJetzt - iVorher);
    iVorher = iJetzt;
  }
  for (int n : aiAufrufe) {
    // One call either way is allowed around the expected eight.
    EXPECT_GE(n, 7);
    EXPECT_LE(n, 9);
  }
}
