// The job's line and its elapsed and remaining time on the program tab. The
// prediction (job_time.h) is made at Start and again after every tool change,
// whose length no plan knows; between them the remaining time runs down with
// the counted job time.
#include "console/form.h"
#include "machine/messages.h"
#include "platform/edition.h"

double TForm1::reJobGezaehlt() const {
  double re = reGezaehlt_;
  if (luZaehltAb_ != 0) re += static_cast<double>(services_.clock->NowMicros() - luZaehltAb_) / 1e6;
  return re;
}

double TForm1::reJobRest() const {
  const double re = reVorhersage_ - (reJobGezaehlt() - reGezaehltBeiVorhersage_);
  return re > 0 ? re : 0;
}

void TForm1::JobVorhersageNeu(const TErsterSchritt* pErster) {
  std::optional<TErsterSchritt> erster;
  if (pErster) erster = *pErster;
  const TJobVorhersage v = JobVorhersage(*MyProgramm, *MyMachine, *this, services_, erster);
  reVorhersage_ = v.reSekunden;
  iWerkzeugwechsel_ = v.iWerkzeugwechsel;
  iFragenBeiVorhersage_ = MyProgramm->iWerkzeugFragen();
  reGezaehltBeiVorhersage_ = reJobGezaehlt();
}

// Start: a job from its beginning (or a line) counts from 0, a paused one goes on counting.
void TForm1::JobZeitStart(bool boNeu) {
  if (Edition() == TEdition::Frueher) return;
  if (boNeu) reGezaehlt_ = 0;
  luZaehltAb_ = 0;
  boJobZeit_ = true;
  boJobGestoppt_ = false;
  boImWechsel_ = false;
  JobVorhersageNeu(nullptr);
  ZeigeJobZeit();
}

// Before the interpreter is asked: what follows may be a prompt.
void TForm1::JobZeitVorSchritt() {
  if (boJobZeit_) JobZeitHalt();
}

// The step the chain is about to start: a tool change's does not count; the
// first one after a tool change, or after a tool prompt of its own (the first
// tool, the lead-in of a run from a line), is where the rest is known again.
void TForm1::JobZeitNachSchritt(const TPunkt& areZiel, TBewegart iArt) {
  if (!boJobZeit_) return;
  if (MyProgramm->boWerkzeugZeile()) {
    boImWechsel_ = true;
    return;
  }
  if (boImWechsel_ || MyProgramm->iWerkzeugFragen() != iFragenBeiVorhersage_) {
    boImWechsel_ = false;
    const TErsterSchritt erster{areZiel, iArt};
    JobVorhersageNeu(&erster);
  }
  if (luZaehltAb_ == 0) luZaehltAb_ = services_.clock->NowMicros();
}

void TForm1::JobZeitHalt() {
  if (luZaehltAb_ == 0) return;
  reGezaehlt_ = reJobGezaehlt();
  luZaehltAb_ = 0;
}

// A job run to its end keeps its time on show, with nothing left.
void TForm1::JobZeitEnde() {
  if (!boJobZeit_) return;
  JobZeitHalt();
  if (MyProgramm->iJetztArt == fraesen) reVorhersage_ = reGezaehltBeiVorhersage_ = 0, iWerkzeugwechsel_ = 0;
  ZeigeJobZeit();
  boJobZeit_ = false;
}

// A job stopped or given up before its end is back at its beginning: the row
// shows what Start now runs (its first line, 0:00:00, the whole job's time),
// not the stopped run's rest, nor a rest of 0 as if it had been done.
void TForm1::JobZeitGestoppt() {
  if (!boJobGestoppt_ || !boJobZeit_) return;
  boJobGestoppt_ = false;
  JobZeitHalt();
  reGezaehlt_ = 0;
  JobVorhersageNeu(nullptr);
  ZeigeJobZeit();
  boJobZeit_ = false;
}

// "Zeile 12" and "0:01:23 | Rest 0:12:34 +2 WZ-Wechsel" (short: the row is 302 pixels).
void TForm1::ZeigeJobZeit() {
  if (!boJobZeit_) return;
  LabelJobZeile.SetCaption(Message103 + std::to_string(MyProgramm->loAktuellerIndex + 1));
  std::string s = sZeitText(reJobGezaehlt()) + " | " + Message104 + sZeitText(reJobRest());
  if (iWerkzeugwechsel_ > 0) s += " +" + std::to_string(iWerkzeugwechsel_) + Message105;
  LabelJobZeit.SetCaption(s);
  ZeigeGcodeDrehzahl();
}
