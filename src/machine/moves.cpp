// boMacheFahrt: one step of a job, a jog or an operation becomes one move
// command for the box (or a relay toggle, or a timed wait); SpielEnde issues
// the requested move after its backlash move. The arithmetic is move_plan.cpp.
#include <algorithm>
#include <cmath>

#include "machine/machine.h"
#include "machine/move_plan.h"
#include "platform/edition_options.h"

namespace {

// The codes the callers produce; any other is refused before it indexes the table.
bool boBekannterCode(uint8_t by) {
  switch (by) {
    case cEditVmax: case cEditManuellSchnell: case cEditManuellLangsam: case cEditReferenzSuchTempo:
    case cEditReferenzFreiTempo: case cEditVarbeit: case cEditSensorFrei: case cEditSensorSuch:
    case cNoEditBohr: case cNoEditUnbohr: case cNoEditSpindelToggle: case cNoEditKuehlToggle: case cNoEditWarte:
    case cNoEditSchrittSchnell: case cNoEditSchrittLangsam:
      return true;
    default:
      return false;
  }
}

std::array<bool, cMotorZahl> OhneTakt(const TMachine& m) {
  std::array<bool, cMotorZahl> bo{};
  for (int i = 0; i < cMotorZahl; ++i) bo[i] = m.acBefehle[cOutStepMotor * i] == 0;
  return bo;
}

// Upper-case step letter of each axis (a lower-case letter marks an inverted pin).
std::array<char, cMotorZahl> TaktBuchstaben(const TMachine& m) {
  std::array<char, cMotorZahl> ac{};
  for (int i = 0; i < cMotorZahl; ++i) ac[i] = static_cast<char>(m.acBefehle[cOutStepMotor * i] & ~0x20);
  return ac;
}

// The outputs a move drives before its command, in order: direction of every
// axis, step output of every moving axis, and the ready output when it is low.
struct TAusgabe {
  uint16_t wSignal;
  bool boHigh;
};

int AusgabenVorFahrt(const TMachine& m, const std::array<int32_t, cMotorZahl>& alo, std::array<TAusgabe, 9>& a) {
  int n = 0;
  for (int i = 0; i < cMotorZahl; ++i) {
    a[n++] = {static_cast<uint16_t>(cOutStepMotor * i + 1), alo[i] > 0};
    if (alo[i] != 0) a[n++] = {static_cast<uint16_t>(cOutStepMotor * i), true};
  }
  if (!m.aboLastAusgabe[cOutBereit]) a[n++] = {cOutBereit, true};
  return n;
}

// Input bits that end the move: the tool sensor for a sensor search, the
// reference switches of the moving axes (or the common one) for a reference search.
uint8_t byEndeMaske(const TMachine& m, uint8_t byCode, const TPunkt& d) {
  if (byCode == cEditSensorSuch) return m.abyFilter[cInSensor];
  if (byCode != cEditReferenzSuchTempo) return 0;
  if (m.abyFilter[cInRefXYZ] != 0) return m.abyFilter[cInRefXYZ];
  uint8_t by = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] != 0) by |= m.abyFilter[cInRefX + i];
  }
  return by;
}

// Code 22: the A component is the wait in seconds; Kontakt ends it.
bool boStarteWarten(TMachine& m, double reSekunden) {
  int64_t lo = 0;
  if (!boRunde(1000 * reSekunden, lo)) lo = 0;
  m.boSollWarten = true;
  m.lwWarteBisTick = static_cast<uint32_t>(lo) + m.Services().clock->GetTickCount();
  return true;
}

bool boSchritteUndGrund(TPunkt& d, const TAchsParameter& P, const std::array<bool, cMotorZahl>& boOhneTakt,
                        TFahrtPlan& plan) {
  if (boSchritteVon(d, P, boOhneTakt, plan.aloSchritte)) return true;
  const bool boKeineZahl = std::any_of(d.begin(), d.end(), [](double re) { return std::isnan(re); });
  plan.iAblehnung = boKeineZahl ? cAblehnungZiel : cAblehnungZahl;
  return false;
}

// The planning pass: step counts and entry order, and when an axis reverses
// against its slack, the backlash move in front of the requested one.
// False: a count does not fit the command or the target is no number
// (plan.iAblehnung says which), or no axis has a step.
bool boPlaneSchritte(TMachine& m, const TPunkt& areZiel, uint8_t byGeschwindigkeit, const TErgebnis& prMyErgebnis,
                     double reVorschub, TPunkt& d, TFahrtPlan& plan) {
  m.boSpielFahrt = false;
  const auto boOhneTakt = OhneTakt(m);
  if (!boSchritteUndGrund(d, m.areMotorParameter, boOhneTakt, plan)) return false;
  const bool boJog = byGeschwindigkeit == cEditManuellSchnell || byGeschwindigkeit == cEditManuellLangsam;
  const auto boSpiel = SpielAchsen(m.areMotorParameter, m.boMotorAnAnschlagGross, plan.aloSchritte);
  if (!boJog && (boSpiel[0] || boSpiel[1] || boSpiel[2] || boSpiel[3])) {
    m.boSpielFahrt = true;
    m.areSpielFahrt = areZiel;
    m.bySpielGeschwindigkeit = byGeschwindigkeit;
    m.reSpielVorschub = reVorschub;
    m.prSpielErgebnis = prMyErgebnis;
    d = SpielWeg(m.areMotorParameter, plan.aloSchritte, boSpiel);
    m.prErgebnis = [&m] { m.SpielEnde(); };
    if (!boSchritteUndGrund(d, m.areMotorParameter, boOhneTakt, plan)) return false;
  }
  plan.byFahrtInKoord = FahrtReihenfolge(plan.aloSchritte);
  for (int32_t lo : plan.aloSchritte) {
    if (lo != 0) return true;
  }
  return false;
}

// Outputs, command and tags go into the queues whole or not at all: a command
// cut at the end of the send queue would make the box read the following bytes
// as part of the move.
bool boQueueFahrt(TMachine& m, const TFahrtPlan& plan, uint8_t byCode, const TPunkt& d) {
  std::array<TAusgabe, 9> aAusgabe{};
  const int nAusgabe = AusgabenVorFahrt(m, plan.aloSchritte, aAusgabe);
  size_t nBuchstaben = 0;
  for (int k = 0; k < nAusgabe; ++k) {
    if (m.acBefehle[aAusgabe[k].wSignal] != 0) ++nBuchstaben;
  }
  const std::string sBefehl = sFahrBefehl(plan, TaktBuchstaben(m));
  if (!m.boPasstBefehl(nBuchstaben + sBefehl.size(), nBuchstaben + 1)) return false;

  m.byFahrtTempo = byTempoIndex(byCode);  // a jog step draws with the jog's pen
  const size_t iBytesVorher = m.sWerdeSenden.size();
  const size_t iTagsVorher = m.sSollEmpf.size();
  for (int k = 0; k < nAusgabe; ++k) m.GebeSignalAus(aAusgabe[k].wSignal, aAusgabe[k].boHigh);
  m.boQueueBefehl(sBefehl, "s");
  m.sFahrtBytes = m.sWerdeSenden.substr(iBytesVorher);
  m.sFahrtTags = m.sSollEmpf.substr(iTagsVorher);
  const double reMs = static_cast<double>(plan.loInterrupts) * plan.byHardTeiler * plan.lwBinaerTeiler / (creBoxTakt / 1000);
  m.lwFahrtDauerMs = static_cast<uint32_t>(std::min(reMs, 4.0e9));
  m.aloFahrtJetzt = plan.aloSchritte;
  m.loNextInterrupts = plan.loInterrupts;
  m.byFahrtEndeMask = byEndeMaske(m, byCode, d);
  m.iFahre = cFahrbefehlRaus;
  return true;
}

// A move that cannot be sent: nothing started, the caller's end procedure in
// place (it is not called), no backlash move pending. A refusal is told to the
// host, which stops what asked for the move and says why: a job must not go
// on to its next step as if this one had been made.
bool boVerwirfFahrt(TMachine& m, const TErgebnis& prMyErgebnis, TAblehnung iGrund) {
  m.boSpielFahrt = false;
  m.prErgebnis = prMyErgebnis;
  m.iAblehnung = iGrund;
  if (iGrund != cAblehnungKeine) m.Host().FahrtAbgelehnt(iGrund);
  return false;
}

}  // namespace

bool TMachine::boMacheFahrt(const TPunkt& areZielIn, uint8_t byGeschwindigkeit, TErgebnis prMyErgebnis,
                            double reVorschub) {
  const TPunkt areZiel = areZielIn;  // the caller's point may be one of our own fields
  // A running wait counts as a step under way: a move started now would have
  // its end procedure called when the wait ends.
  iAblehnung = cAblehnungKeine;
  if (!boIsConnect || iFahrzustand() != cKeineFahrt) return false;
  prErgebnis = prMyErgebnis;
  if (!boBekannterCode(byGeschwindigkeit)) return false;
  // The earlier edition has no timed waits: code 22 is unknown there.
  if (byGeschwindigkeit == cNoEditWarte && !EditionOptionen().boWarten) return false;
  if (byGeschwindigkeit == cNoEditSpindelToggle) {
    host_.ButtonSpindelToggle();
    return false;
  }
  if (byGeschwindigkeit == cNoEditKuehlToggle) {
    host_.ButtonKuehlToggle();
    return false;
  }
  if (byGeschwindigkeit == cNoEditWarte) return boStarteWarten(*this, areZiel[3]);

  // Only where it counts: reading the position acknowledges the display's change flag.
  TPunkt d = RelativZiel(boZielAbsolut(byGeschwindigkeit) ? rPosition() : TPunkt{}, areZiel, byGeschwindigkeit);
  TFahrtPlan plan;
  if (!boPlaneSchritte(*this, areZiel, byGeschwindigkeit, prMyErgebnis, reVorschub, d, plan)) {
    return boVerwirfFahrt(*this, prMyErgebnis, plan.iAblehnung);
  }
  const uint8_t byCode = byZeitCode(byGeschwindigkeit);
  if (!boPlaneZeiten(d, byCode, boSpielFahrt, areMotorParameter, plan, reVorschub))
    return boVerwirfFahrt(*this, prMyErgebnis, plan.iAblehnung);
  if (boQueueFahrt(*this, plan, byCode, d)) return true;
  if (boRaumKommt()) return boWarteAufRaum(areZiel, byGeschwindigkeit, std::move(prMyErgebnis), reVorschub);
  return boVerwirfFahrt(*this, prMyErgebnis, cAblehnungPuffer);
}

// Room comes when replies to written commands are due: a Start pressed while
// the connect's replies are still out (its "pv" and relay letters hold 5 of the
// 13 tags) finds it a few milliseconds later.
bool TMachine::boRaumKommt() const { return sSollEmpf.size() > iTagsUngeschrieben_; }

// The move waits for that room instead of being refused: a wait of 1 ms whose
// end tries the same move again, once the replies of that protocol step are
// read. A Stop ends the wait as it ends any, so the move is then never sent;
// a box gone silent ends it through the link's silence limit.
bool TMachine::boWarteAufRaum(const TPunkt& areZiel, uint8_t byGeschwindigkeit, TErgebnis prMyErgebnis,
                              double reVorschub) {
  boSpielFahrt = false;  // planned again with the move
  prErgebnis = [this, areZiel, byGeschwindigkeit, pr = std::move(prMyErgebnis), reVorschub] {
    if (!boMacheFahrt(areZiel, byGeschwindigkeit, pr, reVorschub) && iAblehnung == cAblehnungKeine) pr();
  };
  boSollWarten = true;
  lwWarteBisTick = services_.clock->GetTickCount() + 1;
  return true;
}

void TMachine::SpielEnde() {
  // Copies: boMacheFahrt writes these fields again when it plans.
  const TPunkt areZiel = areSpielFahrt;
  const uint8_t byCode = bySpielGeschwindigkeit;
  const double reVorschub = reSpielVorschub;
  const TErgebnis pr = prSpielErgebnis;
  // A requested move that cannot be sent ends the step as a false result ends
  // it for a caller that chains steps: its end procedure runs, the chain goes
  // on. A refused one does not: the host has stopped the chain.
  if (!boMacheFahrt(areZiel, byCode, pr, reVorschub) && iAblehnung == cAblehnungKeine) pr();
}
