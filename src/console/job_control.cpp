// Job control: the chain that feeds the interpreter's steps to the move layer,
// its end procedures, Start, Pause, Stop, the emulate button and the relays.
#include "console/form.h"
#include "platform/edition_options.h"
#include "machine/messages.h"
#include "platform/edition.h"

namespace {
constexpr TTemposet Tempo(int i) { return TTemposet{1} << i; }
constexpr TRichtungSet cXYZ = 0b0111, cXZ = 0b0101;

// Speed code of each step kind; cfertig has none.
uint8_t byTempoFuerSchritt(TBewegart iArt) {
  switch (iArt) {
    case cSchnell: return cEditVmax;
    case cBohr: return cNoEditBohr;
    case cUnbohr: return cNoEditUnbohr;
    case cFraes: return cEditVarbeit;
    case cSensorSuch: return cEditSensorSuch;
    case cSensorFrei: return cEditSensorFrei;
    case cReferenzSuch: return cEditReferenzSuchTempo;
    case cReferenzFrei: return cEditReferenzFreiTempo;
    case cZuStart: return cEditVarbeit;
    case cSpindelToggle: return cNoEditSpindelToggle;
    case cKuehlToggle: return cNoEditKuehlToggle;
    case cWarte: return cNoEditWarte;
    case cfertig: break;
  }
  return 0;
}
}  // namespace

// One link of the chain: pulls steps until one is under way or the program ends.
// A step refused because the box is not connected (or not idle) ends the chain
// at once: the interpreter would hand out its relay step again and again (the
// relay never switches then), so the chain could never reach cfertig. The job
// is reset to its start.
void TForm1::NxtStepFraes() {
  while (true) {
    TPunkt areZiel{};  // not rPosition: that would acknowledge the display's change flag
    TBewegart iArt = cfertig;
    MyProgramm->NextMove(areZiel, iArt);
    ProgressBar1.SetPosition(MyProgramm->byProzentFertig());
    if (iArt == cfertig) {
      // A reference run that came to its end has set every axis from its switch.
      if (MyProgramm->iJetztArt == Referenz) MyMachine->boPositionUnbekannt = false;
      EndeFraes();
      return;
    }
    if (MyMachine->boMacheFahrt(areZiel, byTempoFuerSchritt(iArt), [this] { NxtStepFraes(); })) return;
    if (!MyMachine->boIsConnect || MyMachine->iFahrzustand() != cKeineFahrt) {
      EndeFraes();
      return;
    }
  }
}

void TForm1::EndeFraes() {
  MyProgramm->ResetProgramm(fraesen);
  EnableDisableOutput(nullptr);
}

void TForm1::ProcEndeFahrt() {
  EnableDisableOutput(nullptr);
  MyMachine->MotorstromWieCheck();
}

void TForm1::ProcEndeFahrtSpindelAus() {
  ProcEndeFahrt();
  if (CheckBoxSpindel.Checked() && MyMachine->iEchoAusgabe(cOutSpindel) == cHigh) ButtonSpindelToggle();
  if (CheckBoxKuehlung.Checked() && MyMachine->iEchoAusgabe(cOutKuehlung) == cHigh) ButtonKuehlToggle();
}

// Start does not reset the interpreter: after a pause it repeats the
// interrupted line, after the end of a job it stands at the beginning.
void TForm1::ButtonStartClick(TObject* Sender) {
  if (!boFahrtErlaubt()) return;
  if (!MyMachine->boTesteParameter(Tempo(cEditVmax), cXYZ)) return;
  if (!MyMachine->boTesteParameter(Tempo(cEditVarbeit), cXZ)) return;
  LoescheZeichnungS1();
  if (EditionOptionen().boInitRelais) MyProgramm->InitRelais();
  NxtStepFraes();
  EnableDisableOutput(Sender);
}

bool TForm1::boFahrtErlaubt() {
  if (!MyMachine->boPositionUnbekannt) return true;
  return services_.dialogs->MessageDlg(Message45, TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) ==
         TModalResult::mrYes;
}

// The box went away under a running step. A job stays on the interrupted line,
// so that Start runs all of it again; an operation or the lift after Stop is
// given up, as Stop would.
void TForm1::FahrtVerloren() {
  if (MyProgramm->iJetztArt == fraesen)
    MyProgramm->MoveBack();
  else
    MyProgramm->ResetProgramm(fraesen);
  EnableDisableOutput(nullptr);
}

void TForm1::ButtonPauseClick(TObject*) {
  MyMachine->boBrecheFahrtAb([this] { ProcEndeFahrtSpindelAus(); });
  MyProgramm->MoveBack();
  ButtonStop.SetEnabled(false);
  ButtonStop2.SetEnabled(false);
  ButtonPause.SetEnabled(false);
}

// Stop during a jog stops the jog only. A job whose move is under way lifts to
// the safety height once the box has stopped, and Stop stays usable during that
// lift (a second Stop breaks it, as it breaks an operation). A job at rest
// (paused) goes back to its start without moving; an operation just stops (its
// end procedure switches the relays off).
void TForm1::ButtonStopClick(TObject* Sender) {
  if (boJogGehalten() || boJogFaehrt()) {
    JogAnhalten();
    return;
  }
  const bool boJobFaehrt = MyProgramm->iJetztArt == fraesen && MyMachine->iFahrzustand() != cKeineFahrt;
  ButtonPauseClick(Sender);
  if (boJobFaehrt) {
    MyProgramm->ResetProgramm(InSicherHoehe);
    MyMachine->prErgebnis = [this] {
      NxtStepFraes();
      EnableDisableOutput(nullptr);
    };
  } else {
    MyProgramm->ResetProgramm(fraesen);
  }
}

// "0" followed by the first three characters of the wait field, plus 1 ms: an
// empty field gives 1 ms, "250" gives 251 ms.
uint32_t TForm1::lwEmulIntervall(const TEdit& edit) const {
  std::string s = "0" + edit.Text().substr(0, 3);
  uint32_t lw = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    lw = lw * 10 + static_cast<uint32_t>(c - '0');
  }
  return lw + 1;
}

void TForm1::ButtonEmulClick(TObject* Sender) {
  if (MyMachine->iEmul != cMachEmul) {
    LoescheZeichnungS1();
    MyProgramm->ResetProgramm(emulieren);
    Timer1.SetInterval(lwEmulIntervall(Edit35));
    MyMachine->iEmul = cMachEmul;
    ButtonEmul.SetCaption("Abbruch");
  } else {
    MyMachine->iEmul = cEmulAbbruch;
  }
  EnableDisableOutput(Sender);
}

void TForm1::SetEmulButtonCaption() { ButtonEmul.SetCaption("Emulieren"); }

void TForm1::SetProgress(uint8_t byProzent) {
  ProgressBar1.SetPosition(byProzent);
  ProgressBar2.SetPosition(byProzent);
}

void TForm1::ButtonSpindelToggle() {
  bool boWarAn = MyMachine->iEchoAusgabe(cOutSpindel) == cHigh;
  ButtonSpindel.SetImageIndex(boWarAn ? ciBildSpindelAus : ciBildSpindelAn);
  ButtonSpindel2.SetImageIndex(boWarAn ? ciBildSpindelAus : ciBildSpindelAn);
  MyMachine->GebeSignalAus(cOutSpindel, !boWarAn);
}

void TForm1::ButtonKuehlToggle() {
  bool boWarAn = MyMachine->iEchoAusgabe(cOutKuehlung) == cHigh;
  ButtonKuehl.SetImageIndex(boWarAn ? ciBildKuehlAus : ciBildKuehlAn);
  ButtonKuehl2.SetImageIndex(boWarAn ? ciBildKuehlAus : ciBildKuehlAn);
  MyMachine->GebeSignalAus(cOutKuehlung, !boWarAn);
}

void TForm1::ButtonSpindelClick(TObject*) {
  ButtonSpindelToggle();
  MyMachine->Kontakt();
}

void TForm1::ButtonKuehlClick(TObject*) {
  ButtonKuehlToggle();
  MyMachine->Kontakt();
}
