// Job control: the chain that feeds the interpreter's steps to the move layer,
// its end procedures, Start, Pause, Stop, the emulate button and the relays.
#include "console/form.h"
#include "platform/edition_options.h"
#include "machine/messages.h"
#include "platform/edition.h"

namespace {
constexpr TTemposet Tempo(int i) { return TTemposet{1} << i; }
constexpr TRichtungSet cXYZ = 0b0111, cXZ = 0b0101;

}  // namespace

// One link of the chain: pulls steps until one is under way or the program ends.
// A step refused because the box is not connected (or not idle) ends the chain
// at once: the interpreter would hand out its relay step again and again (the
// relay never switches then), so the chain could never reach cfertig. The job
// is reset to its start.
void TForm1::NxtStepFraes() {
  boKetteLaeuft_ = true;
  while (true) {
    TPunkt areZiel{};  // not rPosition: that would acknowledge the display's change flag
    TBewegart iArt = cfertig;
    boInNextMove_ = true;
    JobZeitVorSchritt();
    MyProgramm->NextMove(areZiel, iArt);
    boInNextMove_ = false;
    JobZeitNachSchritt(areZiel, iArt);
    ProgressBar1.SetPosition(MyProgramm->byProzentFertig());
    if (iAnfrage_ != cAnfrageKeine && boAnfrageAusgefuehrt()) return;
    if (iArt == cfertig) {
      // A reference run that came to its end has set every axis from its switch;
      // one whose search found no switch leaves the position unknown.
      if (MyProgramm->iJetztArt == Referenz) ReferenzEnde();
      // Also inside a job's tool change: the job ends, as it must not drill on
      // with a tool whose length nobody measured.
      if (MyProgramm->boSensorNichtGefunden) SensorFehlt();
      EndeFraes();
      return;
    }
    const bool boSpindelWarAn = MyMachine->iEchoAusgabe(cOutSpindel) == cHigh;
    if (MyMachine->boMacheFahrt(areZiel, byTempoFuerSchritt(iArt), [this] { NxtStepFraes(); },
                                MyProgramm->reVorschub())) {
      boFortsetzen_ = false;
      return;
    }
    // Refused: FahrtAbgelehnt has ended the chain; the step is not skipped.
    if (MyMachine->iAblehnung != cAblehnungKeine) return;
    if (!MyMachine->boIsConnect || MyMachine->iFahrzustand() != cKeineFahrt) {
      EndeFraes();
      return;
    }
    if (boRelaisAnlauf(iArt, boSpindelWarAn)) return;
  }
}

// Resuming after a pause, the spindle just switched on gets its spin-up time
// before the tool goes back down (a wait step of the chain).
bool TForm1::boRelaisAnlauf(TBewegart iArt, bool boWarAn) {
  if (!boFortsetzen_ || iArt != cSpindelToggle || boWarAn || MyMachine->iEchoAusgabe(cOutSpindel) != cHigh)
    return false;
  return MyMachine->boMacheFahrt({0, 0, 0, creRelaisAnlaufSek}, cNoEditWarte, [this] { NxtStepFraes(); });
}

// Nothing moves while NextMove runs, so the request only decides what follows:
// the step just handed out is not started. False: the chain goes on (the lift
// program after a Stop of a job).
bool TForm1::boAnfrageAusgefuehrt() {
  const TAnfrage i = iAnfrage_;
  iAnfrage_ = cAnfrageKeine;
  switch (i) {
    case cAnfrageNotAus:
      NotAus();
      return true;
    case cAnfrageStop:
      ButtonStopClick(nullptr);
      if (MyProgramm->iJetztArt == InSicherHoehe) {
        boKetteLaeuft_ = true;
        return false;
      }
      ProcEndeFahrtSpindelAus();
      return true;
    case cAnfragePause:
      ButtonPauseClick(nullptr);
      PauseEnde();
      return true;
    case cAnfrageKeine:
      break;
  }
  return false;
}

void TForm1::ReferenzEnde() {
  const int iAchse = MyProgramm->iReferenzNichtGefunden;
  if (iAchse < 0) {
    MyMachine->boPositionUnbekannt = false;
    MyMachine->Referenziert();
    return;
  }
  const std::string sText = Message46 + std::string(1, "XYZ"[iAchse]) + Message46a;
  if (MyMachine->boPositionUnbekannt)
    services_.dialogs->MessageDlg(sText, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  else
    MyMachine->PositionVerloren(sText);
}

// The tool went down its whole way past the sensor; it may have met the
// table, so the Z steps cannot be trusted.
void TForm1::SensorFehlt() {
  if (MyMachine->boPositionUnbekannt)
    services_.dialogs->MessageDlg(Message220, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  else
    MyMachine->PositionVerloren(Message220);
}

void TForm1::EndeFraes() {
  boKetteLaeuft_ = false;
  if (MyProgramm->boAbgebrochen()) boJobGestoppt_ = true;  // given up at a prompt
  if (!boJobGestoppt_) JobZeitEnde();
  MyProgramm->ResetProgramm(fraesen);
  JobZeitGestoppt();
  EnableDisableOutput(nullptr);
}

void TForm1::ProcEndeFahrt() {
  EnableDisableOutput(nullptr);
  MyMachine->MotorstromWieCheck();
}

void TForm1::ProcEndeFahrtSpindelAus() {
  boPauseHebt_ = false;
  JobZeitHalt();  // paused: the job's clock waits for Start
  JobZeitGestoppt();
  ProcEndeFahrt();
  if (CheckBoxSpindel.Checked() && MyMachine->iEchoAusgabe(cOutSpindel) == cHigh) ButtonSpindelToggle();
  if (CheckBoxKuehlung.Checked() && MyMachine->iEchoAusgabe(cOutKuehlung) == cHigh) ButtonKuehlToggle();
}

// A paused job lifts the tool out of the material to the safety height before
// the relays go off (never down to it from above); then ProcEndeFahrtSpindelAus.
void TForm1::PauseEnde() {
  const double reSicher = MyMachine->areMotorParameter[0][cEditHoeheTiefe];
  const bool boAnzeigeNeu = MyMachine->boPosAnders;  // rPosition would acknowledge the display's flag
  TPunkt areZiel = MyMachine->rPosition();
  MyMachine->boPosAnders = boAnzeigeNeu;
  if (MyProgramm->iJetztArt == fraesen && areZiel[2] < reSicher) {
    areZiel[2] = reSicher;
    areZiel[3] = 0;  // A is relative for this code: it stays
    if (MyMachine->boMacheFahrt(areZiel, cEditVmax, [this] { ProcEndeFahrtSpindelAus(); })) {
      boPauseHebt_ = true;
      EnableDisableOutput(nullptr);
      return;
    }
  }
  ProcEndeFahrtSpindelAus();
}

// Start does not reset the interpreter: after a pause it repeats the
// interrupted line, after the end of a job it stands at the beginning. It acts
// only when nothing runs: a second Start (the box's key, OK on a deferred
// warning, both reachable from inside a modal box) would restart the chain.
void TForm1::ButtonStartClick(TObject* Sender) { StarteJob(Sender, -1); }

// From a line (loAbZeile >= 0) the job starts afresh with its lead-in there.
void TForm1::StarteJob(TObject* Sender, int32_t loAbZeile) {
  if (boKetteLaeuft_ || MyMachine->iFahrzustand() != cKeineFahrt) return;
  // A G-code job is checked against the zero and the homing as they are now
  // (both may have changed since it was loaded); a paused one goes on as it is.
  if (MyProgramm->boIstGcodeJob() && (MyProgramm->boUnberuehrt() || loAbZeile >= 0))
    MyProgramm->ResetProgramm(fraesen);
  if (!boGcodeLesbar() || !boNotAusFrei() || !boFahrtErlaubt()) return;
  if (!MyMachine->boTesteParameter(Tempo(cEditVmax), cXYZ)) return;
  if (!MyMachine->boTesteParameter(Tempo(cEditVarbeit), cXZ)) return;
  LoescheZeichnungS1();
  if (loAbZeile >= 0) MyProgramm->ResetProgramm(fraesen);
  // A job that has handed out steps since its reset was paused, also on its
  // first line: it counts on, and its spindle gets the spin-up time before the plunge.
  const bool boNeu = MyProgramm->boUnberuehrt();
  if (EditionOptionen().boInitRelais) MyProgramm->InitRelais();
  boFortsetzen_ = MyProgramm->iJetztArt == fraesen && !boNeu;
  if (loAbZeile >= 0) MyProgramm->StarteAbZeile(loAbZeile);
  JobZeitStart(boNeu);
  NxtStepFraes();
  EnableDisableOutput(Sender);
  MyMachine->Kontakt();  // the first step goes out now, not at the next timer event
}

bool TForm1::boFahrtErlaubt() {
  if (!MyMachine->boPositionUnbekannt) return true;
  return services_.dialogs->MessageDlg(Message45, TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) ==
         TModalResult::mrYes;
}

bool TForm1::boNotAusFrei() {
  if (MyMachine->iInputPegel(cInDrahtOk) != cLow) return true;
  services_.dialogs->MessageDlg(Message47, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  return false;
}

// The box went away under a running step. A job stays on the interrupted line,
// so that Start runs all of it again; an operation or the lift after Stop is
// given up, as Stop would.
void TForm1::FahrtVerloren() {
  boKetteLaeuft_ = false;
  boPauseHebt_ = false;
  if (MyProgramm->iJetztArt == fraesen)
    MyProgramm->MoveBack();
  else
    MyProgramm->ResetProgramm(fraesen);
  EnableDisableOutput(nullptr);
}

// The box's replies to a move were lost, so where it stopped is unknown.
// Nothing moves from there (a lift or the next step would start from a wrong
// position): a running job stays on its line as after Pause (a paused one
// already does), an operation or the lift after Stop is given up, and the
// relays are handled as after Stop. A jog leaves them as a stopped jog does.
void TForm1::FahrtUnbekannt() {
  const bool boJog = !boKetteLaeuft_ && !boPauseHebt_ && boJogTempo(MyMachine->byFahrtTempo);
  if (boKetteLaeuft_ && MyProgramm->iJetztArt == fraesen)
    MyProgramm->MoveBack();
  else if (MyProgramm->iJetztArt != fraesen)
    MyProgramm->ResetProgramm(fraesen);
  boKetteLaeuft_ = false;
  if (boJog)
    ProcEndeFahrt();
  else
    ProcEndeFahrtSpindelAus();
}

// The emergency input opened: every kind of motion stops at once, without a
// lift, and spindle and coolant go off whether or not the software switches
// them. A running job is paused on its line (its warning comes when it can be
// resumed); an operation or the lift after Stop is given up; anything else is
// told once the machine is at rest.
void TForm1::NotAus() {
  if (boInNextMove_) {
    Anfrage(cAnfrageNotAus);
    return;
  }
  const bool boJob = boKetteLaeuft_ && MyProgramm->iJetztArt == fraesen;
  if (boJob) {
    MyProgramm->MoveBack();
    iMachMessgDraht = MessgDraht;
    boMachMessgDraht = true;
  } else {
    if (MyProgramm->iJetztArt != fraesen) MyProgramm->ResetProgramm(fraesen);
    iMachMessgDraht = MessgNotAus;
  }
  boKetteLaeuft_ = false;
  boPauseHebt_ = false;
  RelaisAus();
  if (MyMachine->iFahrzustand() == cKeineFahrt)
    ProcEndeFahrt();
  else
    boNotAusStopOffen_ = !MyMachine->boBrecheFahrtAb([this] { ProcEndeFahrt(); });
  ButtonStop.SetEnabled(false);
  ButtonStop2.SetEnabled(false);
  ButtonPause.SetEnabled(false);
}

namespace {
const std::string& sAblehnungsGrund(TAblehnung i) {
  switch (i) {
    case cAblehnungZahl: return Message152;
    case cAblehnungTeiler: return Message153;
    case cAblehnungTempo: return Message154;
    case cAblehnungZiel: return Message155;
    default: return Message156;
  }
}
}  // namespace

// A move the box cannot run was asked for. A job or an operation stops as Stop
// leaves it at rest: nothing more moves, the relays go off, the job goes back
// to its start (the message names the line, for "start here"). The message
// waits for the next timer event, so that no box opens inside the move layer
// and nothing started from inside one meets the chain half ended.
void TForm1::FahrtAbgelehnt(TAblehnung iGrund) {
  const std::string& sGrund = sAblehnungsGrund(iGrund);
  std::string sText = sMitWerten(Message151, {sGrund});
  if (boKetteLaeuft_) {
    if (MyProgramm->iJetztArt == fraesen)
      sText = sMitWerten(Message150, {std::to_string(MyProgramm->loAktuellerIndex + 1), sGrund});
    boKetteLaeuft_ = false;
    boJobGestoppt_ = boJobZeit_;
    ProcEndeFahrtSpindelAus();
    EndeFraes();
  }
  if (sAblehnung_.empty()) sAblehnung_ = sText;
}

bool TForm1::boZeigeAblehnung() {
  if (sAblehnung_.empty()) return false;
  const std::string sText = sAblehnung_;
  sAblehnung_.clear();
  services_.dialogs->MessageDlg(sText, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  return true;
}

void TForm1::RelaisAus() {
  if (MyMachine->iEchoAusgabe(cOutSpindel) == cHigh) ButtonSpindelToggle();
  if (MyMachine->iEchoAusgabe(cOutKuehlung) == cHigh) ButtonKuehlToggle();
}

void TForm1::ButtonPauseClick(TObject*) {
  if (boInNextMove_) {
    Anfrage(cAnfragePause);
    return;
  }
  boKetteLaeuft_ = false;
  // Pause during the lift of a pause ends it where it is.
  if (boPauseHebt_)
    MyMachine->boBrecheFahrtAb([this] { ProcEndeFahrtSpindelAus(); });
  else
    MyMachine->boBrecheFahrtAb([this] { PauseEnde(); });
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
  if (boInNextMove_) {
    Anfrage(cAnfrageStop);
    return;
  }
  if (boJogGehalten() || boJogFaehrt()) {
    JogAnhalten();
    return;
  }
  // Stop during the lift of a pause ends the lift and the job, as for a paused job at rest.
  const bool boJobFaehrt =
      MyProgramm->iJetztArt == fraesen && MyMachine->iFahrzustand() != cKeineFahrt && !boPauseHebt_;
  ButtonPauseClick(Sender);
  boJobGestoppt_ = boJobZeit_;
  if (boJobFaehrt) {
    MyProgramm->ResetProgramm(InSicherHoehe);
    MyMachine->prErgebnis = [this] {
      NxtStepFraes();
      EnableDisableOutput(nullptr);
    };
  } else {
    MyProgramm->ResetProgramm(fraesen);
    JobZeitGestoppt();
    MyMachine->prErgebnis = [this] { ProcEndeFahrtSpindelAus(); };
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
    if (!boGcodeLesbar()) return;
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
  if (MyMachine->iEchoAusgabe(cOutSpindel) != cHigh && !boNotAusFrei()) return;
  ButtonSpindelToggle();
  MyMachine->Kontakt();
}

void TForm1::ButtonKuehlClick(TObject*) {
  if (MyMachine->iEchoAusgabe(cOutKuehlung) != cHigh && !boNotAusFrei()) return;
  ButtonKuehlToggle();
  MyMachine->Kontakt();
}
