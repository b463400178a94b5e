// The main loop: one call per event of Timer1. Reacts to the start, pause and
// emergency inputs of the box, then calls Kontakt within the time budget and
// refreshes what the machine object reports as changed.
#include "console/form.h"
#include "platform/edition_options.h"
#include "job/preview.h"
#include "machine/messages.h"
#include "platform/edition.h"

void TForm1::SetTimer() { Timer1.SetInterval(ciTimerIntervall); }

void TForm1::Timer1Timer(TObject*) {
  uint32_t lwTickStart = services_.clock->GetTickCount();
  // A modal box opened inside Kontakt (the tool-change prompt of the chain, a
  // warning of the link) is open: the link and the pause and emergency inputs
  // are served under it; nothing is started from here.
  if (!MyMachine->boKontaktfrei) {
    boPauseEingaenge();
    MyMachine->KontaktImDialog();
    return;
  }
  if (boNotAusStopOffen_) {
    boNotAusStopOffen_ = MyMachine->iFahrzustand() != cKeineFahrt && !MyMachine->boBrecheFahrtAb([this] { ProcEndeFahrt(); });
  }
  // During a load only the link is served: nothing may start a job meanwhile.
  if (boKeineEingabe) {
    KontaktSchleife(lwTickStart);
    return;
  }
  if (boZeigeAblehnung()) return;
  if (!EditionOptionen().boTasten) {
    if (boVerzoegerteWarnung() || boPauseEingaenge()) return;
  } else {
    if (boStartTaste() || boVerzoegerteWarnung() || boPauseEingaenge()) return;
  }
  KontaktSchleife(lwTickStart);
  ZeigeJobZeit();
}

// The start key starts once per press: it must go back to another level first.
bool TForm1::boStartTaste() {
  bool boGedrueckt = MyMachine->iInputPegel(cInStartPause) == cHigh;
  if (boGedrueckt == boWasStartPause) return false;
  boWasStartPause = boGedrueckt;
  if (!boGedrueckt || !ButtonStart.Enabled()) return false;
  ButtonStartClick(&ButtonStart);
  return true;
}

// The warning of an input that paused the job, shown once the job waits for
// Start. The state is reset before the box opens: the timer events that the
// box's own message loop delivers then run the normal loop. OK resumes only
// with the emergency circuit closed again; an emergency outside a job is told
// once everything is at rest, and OK resumes nothing.
bool TForm1::boVerzoegerteWarnung() {
  if (iMachMessgDraht == MessgNotAus) {
    if (boKetteLaeuft_ || MyMachine->iFahrzustand() != cKeineFahrt) return false;
    iMachMessgDraht = MessgKeine;
    boMachMessgDraht = false;
    services_.dialogs->MessageDlg(Message32, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    return true;
  }
  if (!ButtonStart.Enabled() || boKetteLaeuft_) return false;
  const std::string* pText = nullptr;
  if (!EditionOptionen().boDreiWarnZustaende) {
    if (!boMachMessgDraht) return false;
    boMachMessgDraht = false;
    pText = &Message32;
  } else if (iMachMessgDraht == MessgDraht) {
    pText = &Message32;
  } else if (iMachMessgDraht == MessgPause) {
    pText = &Message33;
  } else {
    return false;
  }
  iMachMessgDraht = MessgKeine;
  if (services_.dialogs->MessageDlg(*pText, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOKCancel) ==
      TModalResult::mrOk)
    ButtonStartClick(&ButtonStart);
  return true;
}

// An unassigned input reads cNoC and triggers neither test. The emergency input
// stops as NotAus does (no lift); the box's input byte normally reaches NotAus
// first, as soon as it is read.
bool TForm1::boPauseEingaenge() {
  if (!ButtonPause.Enabled()) return false;
  if (MyMachine->iInputPegel(cInDrahtOk) == cLow) {
    NotAus();
    return true;
  }
  if (!EditionOptionen().boTasten || MyMachine->iInputPegel(cInPause) != cHigh) return false;
  iMachMessgDraht = MessgPause;
  ButtonPauseClick(&ButtonPause);
  return true;
}

// lwTimerSoll is a schedule in ms modulo 65536 that advances by one interval per
// Kontakt call; the loop goes round while the schedule lags the clock, but never
// once the clock's millisecond has changed. With a 2 ms interval and a clock
// that moves in 16 ms steps, an event finds the schedule 16 ms behind and makes
// it up with about eight calls before the schedule is ahead again.
void TForm1::KontaktSchleife(uint32_t lwTickStart) {
  const int iSignale = EditionOptionen().iEingaenge;
  while (true) {
    MyMachine->Kontakt();
    if (MyMachine->boConnectNeu()) {
      if (MyMachine->boConnect())
        DislogFeldAufConnect();
      else
        DislogFeldAufNoConnect();
      // The relay buttons show what the (new) box does.
      const bool boSpindel = MyMachine->iEchoAusgabe(cOutSpindel) == cHigh;
      const bool boKuehl = MyMachine->iEchoAusgabe(cOutKuehlung) == cHigh;
      ButtonSpindel.SetImageIndex(boSpindel ? ciBildSpindelAn : ciBildSpindelAus);
      ButtonSpindel2.SetImageIndex(boSpindel ? ciBildSpindelAn : ciBildSpindelAus);
      ButtonKuehl.SetImageIndex(boKuehl ? ciBildKuehlAn : ciBildKuehlAus);
      ButtonKuehl2.SetImageIndex(boKuehl ? ciBildKuehlAn : ciBildKuehlAus);
      EnableDisableOutput(nullptr);
    }
    if (MyMachine->boStatusNeu()) SchreibeUsbStatus();
    // The flag stays set once an input has changed (the move layer needs it),
    // so the levels are refreshed on every pass from then on.
    if (MyMachine->boInputNeu()) {
      for (int i = 0; i < iSignale; ++i) aPegelEingang[i]->SetChecked(MyMachine->iInputPegel(i) == cHigh);
    }
    if (MyMachine->boPosNeu()) Zeichne();
    lwTimerSoll = (lwTimerSoll + Timer1.Interval()) % 65536u;
    uint32_t lwJetzt = services_.clock->GetTickCount();
    uint32_t lwTickEnd = (lwJetzt | 65536u) - lwTimerSoll;
    if (lwJetzt != lwTickStart || (lwTickEnd % 65536u) > 32768u) break;
  }
}

void TForm1::DislogFeldAufConnect() { GroupBoxeingaenge.SetVisible(true); }

void TForm1::DislogFeldAufNoConnect() { GroupBoxeingaenge.SetVisible(false); }

// The sensor group shows the present X and Y read back from the position display.
void TForm1::PageControl1Change(TObject*) {
  const char cSep = services_.system->DecimalSeparator();
  double re = 0;
  if (boLeseZahl(Label2.Caption(), re)) Label65.SetCaption(sFormatZahl(re, 0, 2, cSep));
  if (boLeseZahl(Label3.Caption(), re)) Label66.SetCaption(sFormatZahl(re, 0, 2, cSep));
}

void TForm1::SchreibeUsbStatus() {
  LabelInfoUsb.SetCaption(MyMachine->sStatus());
  LabelInfoUsb2.SetCaption(MyMachine->sStatus());
}
