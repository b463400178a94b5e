// Which controls EnableDisableOutput enables, by pin assignment and state.
#include "bench.h"

// Starts the window with a given pin assignment, or changes its state while it runs, and reads
// which controls are enabled. The pin cases are data: each edits the bench's settings, which must
// happen before StarteVerbunden, and lists buttons on both sides of the expected split. Buttons
// are held as member pointers because the table is built before a test has a window. The tests on
// Werkbank cover one more pin and two changes at run time: a selection and a move under way.
struct TFreigabeFall {
  const char* sName;
  std::function<void(TBankEinstellung&)> Aendere;
  std::vector<TButton TForm1::*> aAus;  // disabled by the change
  std::vector<TButton TForm1::*> aAn;   // still enabled
};

class Freigabe : public Werkbank, public ::testing::WithParamInterface<TFreigabeFall> {};

TEST_P(Freigabe, ControlsFollowThePinAssignment) {
  GetParam().Aendere(einstellung);
  StarteVerbunden();
  // EXPECT rather than ASSERT, so one run names each button that is wrong.
  for (auto p : GetParam().aAus) EXPECT_FALSE((form.get()->*p).Enabled()) << (form.get()->*p).Name;
  for (auto p : GetParam().aAn) EXPECT_TRUE((form.get()->*p).Enabled()) << (form.get()->*p).Name;
}

// Each case also lists buttons that must stay enabled, so locking everything would fail. For
// example, with aiAusgang[1] at 11 the X jogs go, and so do homing and measuring, while ButtonH
// and ButtonGotoZ0 stay.
INSTANTIATE_TEST_SUITE_P(
    Pins, Freigabe,
    ::testing::Values(
        TFreigabeFall{"OhneSpindel", [](TBankEinstellung& e) { e.aiAusgang[9] = 11; },
                      {&TForm1::ButtonSpindel, &TForm1::ButtonSpindel2},
                      {&TForm1::ButtonKuehl, &TForm1::ButtonKuehl2, &TForm1::ButtonR}},
        TFreigabeFall{"OhneKuehlung", [](TBankEinstellung& e) { e.aiAusgang[10] = 11; },
                      {&TForm1::ButtonKuehl, &TForm1::ButtonKuehl2},
                      {&TForm1::ButtonSpindel}},
        TFreigabeFall{"OhneTaktX", [](TBankEinstellung& e) { e.aiAusgang[1] = 11; },
                      {&TForm1::ButtonR, &TForm1::ButtonL, &TForm1::ButtonRS, &TForm1::ButtonLS, &TForm1::ButtonR2,
                       &TForm1::ButtonL2, &TForm1::ButtonHR, &TForm1::ButtonVLS, &TForm1::ButtonGotoX0,
                       &TForm1::ButtonGotoNull, &TForm1::ButtonGotoPark, &TForm1::ButtonReferenz,
                       &TForm1::ButtonWerkzeug},
                      {&TForm1::ButtonH, &TForm1::ButtonV2, &TForm1::ButtonO, &TForm1::ButtonGotoY0,
                       &TForm1::ButtonGotoZ0, &TForm1::ButtonSpindel}},
        TFreigabeFall{"OhneRichtungZ", [](TBankEinstellung& e) { e.aiAusgang[6] = 11; },
                      {&TForm1::ButtonO, &TForm1::ButtonUS, &TForm1::ButtonO2, &TForm1::ButtonGotoZ0,
                       &TForm1::ButtonReferenz},
                      {&TForm1::ButtonR, &TForm1::ButtonHRS}},
        TFreigabeFall{"OhneSensor", [](TBankEinstellung& e) { e.aiEingang[3] = 9; },
                      {&TForm1::ButtonWerkzeug, &TForm1::ButtonWerkzeug1},
                      {&TForm1::ButtonReferenz}},
        TFreigabeFall{"OhneReihe", [](TBankEinstellung& e) { e.iReihe = 0; },
                      {&TForm1::ButtonReferenz},
                      {&TForm1::ButtonWerkzeug}}),
    [](const auto& info) { return std::string(info.param.sName); });

TEST_F(Werkbank, ReadyOutputUnassignedDisablesPermanentCurrent) {
  einstellung.aiAusgang[0] = 11;
  StarteVerbunden();
  EXPECT_FALSE(form->CheckBoxDauerstrom.Enabled());
  // Passes only if CheckBoxSpindel is enabled: the missing ready output must not lock its
  // neighbour.
  EXPECT_FALSE(form->CheckBoxSpindel.Enabled() == false);
}

TEST_F(Werkbank, ZSwitchAtTheBottomDisablesToolMeasuring) {
  StarteVerbunden();
  // Ties the later lock to the selection: measuring was available until then.
  ASSERT_TRUE(form->ButtonWerkzeug.Enabled());
  form->ComboBox20.UserSelect(1);  // "Unten"
  EXPECT_FALSE(form->ButtonWerkzeug.Enabled());
  EXPECT_FALSE(form->ButtonWerkzeug1.Enabled());
}

TEST_F(Werkbank, DuringAMoveSettingsAndFilesAreLockedParkStaysFree) {
  StarteVerbunden();
  // The button stays pressed until LasseMausLos below, so the checks in between run during the
  // move.
  DrueckeMaus(form->ButtonRS);
  for (TControl* c : std::initializer_list<TControl*>{
           &form->GroupBoxLpt, &form->GroupBoxMaschine, &form->GroupBoxWeitere, &form->EditSensorX,
           &form->EditSensorSuchTempo, &form->Memo1, &form->ButtonladeProgramm, &form->ButtonSaveProgramm,
           &form->Buttonrepaint, &form->ButtonSetzNull, &form->ButtonEmul, &form->ButtonPause, &form->ButtonGotoPark,
           &form->Button13, &form->ButtonRepaint3, &form->ButtonEmul3, &form->ButtonOeffnen, &form->ButtonSp,
           &form->ButtonUnter, &form->Button45, &form->Button46})
    EXPECT_FALSE(c->Enabled()) << c->Name;
  // A load reaching the handler anyway (the start key pressed while its dialog
  // was open) changes nothing under the move.
  const auto aiVorher = form->aiAusgangsSelect;
  // A file and a Yes are prepared, so a handler that did ask would get its answers and go on to
  // load.
  dialogs.ChooseOpen((dir / "config.cfg").string());
  dialogs.Answer(TModalResult::mrYes);
  // Called directly, since a click on the disabled buttons would not show what the handlers
  // themselves refuse.
  for (auto fn : {&TForm1::ButtonOeffnenClick, &TForm1::Button46Click, &TForm1::ButtonUnterClick,
                  &TForm1::ButtonSpClick})
    (form.get()->*fn)(nullptr);
  EXPECT_EQ(form->aiAusgangsSelect, aiVorher);
  // No file dialog was even opened, so the handlers gave up before asking.
  EXPECT_TRUE(dialogs.aOpenRequests.empty());
  // Shows that the move was still under way when the handlers ran.
  EXPECT_FALSE(boIdle());
  // Setting the park position stays possible during the move, while ButtonGotoPark above, which
  // would start another, is locked.
  for (TControl* c : std::initializer_list<TControl*>{&form->ButtonSetzPark, &form->ButtonStop, &form->ButtonStop2,
                                                      &form->RadioGroup2, &form->Button8})
    EXPECT_TRUE(c->Enabled()) << c->Name;
  LasseMausLos(form->ButtonRS);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  // Two timer ticks of 55 ms after the box is idle, for the window to enable its controls again.
  Lauf(110);
  EXPECT_TRUE(form->GroupBoxMaschine.Enabled());
  EXPECT_TRUE(form->Memo1.Enabled());
  EXPECT_TRUE(form->ButtonOeffnen.Enabled());
}
