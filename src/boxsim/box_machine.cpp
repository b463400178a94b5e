// The machine behind the pins: axis positions driven by the step generator
// and the direction pins, reference switches, tool-length sensor and keys.
#include <algorithm>

#include "boxsim/box.h"

// Works out the machine's state on demand from the clock: no thread moves the axes, and a query or
// change first catches up here. Elapsed time gives the interrupts run, these give the steps of
// each entry, and the direction pins turn steps into positions, from which switches and sensor
// follow. The prediction methods run the same sum backwards, from a place to a step count to a
// clock time. Whatever alters pins, positions or a move must catch up first, or steps already due
// would be counted under the new state.
void TBoxSim::Nachfuehren() {
  luJetzt_ = std::max(luJetzt_, clock_.NowMicros());
  if (!boEingesteckt_) return;
  if (iZustand_ == cFaehrt) {
    // Counted from the start of the move instead of the last call, so rounding never adds up: at
    // 25 ticks per interrupt, 5 us are 60 ticks and 2 interrupts.
    uint64_t luTakte = (luJetzt_ - luStartMicros_) * cBoxTakteProMikrosekunde;
    uint64_t luK = std::min(luG_, luTakte / fahrt_.luTakteProInterrupt());
    ZaehleSchritte(luK);
    if (luK == luG_) {
      // Set before the callback, so that a call back into the box from there finds it at rest and
      // does not report the move twice.
      iZustand_ = cRuht;
      MeldeFahrt(luFahrtEndeMicros());
      // Stamped with the computed end, so a late call does not shift the reply.
      Antworte('p', luFahrtEndeMicros());
    }
  }
  if (iZustand_ == cKommtZurRuhe && luJetzt_ >= luRuheAb_) {
    iZustand_ = cRuht;
    Antworte('p', luRuheAb_);
  }
  WeckeAufWennFaellig();
}

// Applies the steps made up to interrupt k, each in the direction its pin
// shows now (a direction change takes effect from the next step on).
void TBoxSim::ZaehleSchritte(uint64_t luK) {
  luK_ = luK;
  for (int i = 0; i < cBoxAchsen; ++i) {
    int iAchse = aiEintragAchse_[i];
    if (iAchse < 0) continue;
    // A total since the start of the move; only the difference to the steps already applied moves
    // the axis, so repeating a call with the same count changes nothing.
    int64_t loGemacht = loSchritteNach(luG_, fahrt_.alwSchritte[i], luK);
    int64_t loNeu = loGemacht - aloGezaehlt_[i];
    if (loNeu == 0) continue;
    aloPos_[iAchse] += iRichtung(iAchse) * loNeu;
    aloGezaehlt_[i] = loGemacht;
  }
}

// The axis whose step signal is wired to the pin of this letter; -1 for "M"
// or a pin that carries no step signal (its pulses then move nothing).
int TBoxSim::iAchseVonPin(char cKanal) const {
  if (cKanal < 'A' || cKanal >= 'A' + cBoxAusgangsPins) return -1;
  int iSignal = verdrahtung_.abyAusgang[cKanal - 'A'];
  // Step signals are even and the direction signal follows its step signal: signal 4 is the step
  // of axis 2, signal 5 its direction.
  if (iSignal > cBoxOutRichtungA || iSignal % 2 != 0) return -1;
  return iSignal / 2;
}

// +1 when the axis's direction signal is logically high (the program sets it
// high for positive counts), -1 when low; +1 when it has no pin.
int TBoxSim::iRichtung(int iAchse) const {
  int iPin = verdrahtung_.iAusgangsPin(2 * iAchse + 1);
  if (iPin < 0) return 1;
  return aboPin_[iPin] != verdrahtung_.aboAusgangInvers[iPin] ? 1 : -1;
}

bool TBoxSim::boSchalterAktiv(int iAchse) const {
  if (!werte_.aboSchalterDa[iAchse]) return false;
  int64_t loPos = aloPos_[iAchse];
  int64_t loOrt = werte_.aloSchalterPos[iAchse];
  return werte_.aboSchalterGross[iAchse] ? loPos >= loOrt : loPos <= loOrt;
}

// Rounds up to the first whole microsecond at which the catch-up counts interrupt luK: at 25 ticks
// each, the first is due at 3 us, as 2 us are only 24 ticks.
uint64_t TBoxSim::luMicrosNachInterrupts(uint64_t luK) const {
  uint64_t luTakte = luK * fahrt_.luTakteProInterrupt();
  return luStartMicros_ + (luTakte + cBoxTakteProMikrosekunde - 1) / cBoxTakteProMikrosekunde;
}

uint64_t TBoxSim::luFahrtEndeMicros() const { return luMicrosNachInterrupts(luG_); }

void TBoxSim::MeldeFahrt(uint64_t luEnde) const {
  if (fnFahrtGelaufen) fnFahrtGelaufen(luStartMicros_, luEnde);
}

int64_t TBoxSim::loPosition(int iAchse) {
  Nachfuehren();
  return aloPos_[iAchse];
}

void TBoxSim::SetzePosition(int iAchse, int64_t loSchritte) {
  // Steps made so far go to the old position; a running move continues from the new one.
  Nachfuehren();
  aloPos_[iAchse] = loSchritte;
}

void TBoxSim::SetzeSignal(int iSignal, bool boAktiv) {
  if (iSignal < 0 || iSignal >= cBoxEingangsSignale) return;
  Nachfuehren();
  if (iSignal <= cBoxInSensor) aiZwang_[iSignal] = boAktiv ? 1 : 0;
  else aboTaste_[iSignal] = boAktiv;
}

void TBoxSim::LoeseSignal(int iSignal) {
  if (iSignal < 0 || iSignal >= cBoxEingangsSignale) return;
  Nachfuehren();
  aiZwang_[iSignal] = -1;
  // Keys fall back to released, the wire circuit to intact.
  if (iSignal > cBoxInSensor) aboTaste_[iSignal] = iSignal == cBoxInDrahtOk;
}

bool TBoxSim::boSignalAktiv(int iSignal) {
  if (iSignal < 0 || iSignal >= cBoxEingangsSignale) return false;
  Nachfuehren();
  if (aiZwang_[iSignal] >= 0) return aiZwang_[iSignal] == 1;
  switch (iSignal) {
    case cBoxInRefX:
    case cBoxInRefY:
    // The signal number serves as the axis number here.
    case cBoxInRefZ: return boSchalterAktiv(iSignal);
    case cBoxInRefXYZ: return boSchalterAktiv(0) || boSchalterAktiv(1) || boSchalterAktiv(2);
    case cBoxInSensor: return werte_.boSensorDa && aloPos_[2] <= werte_.loSensorZ;
    default: return aboTaste_[iSignal];
  }
}

uint8_t TBoxSim::byEingangsByte() {
  uint8_t by = cBoxEingangBasis;
  for (int iPin = 0; iPin < cBoxEingangsPins; ++iPin) {
    int iSignal = verdrahtung_.abyEingang[iPin];
    if (iSignal >= cBoxEingangsSignale) continue;  // open input reads low
    bool boHoch = boSignalAktiv(iSignal) != verdrahtung_.aboEingangInvers[iPin];
    // Pins 0 and 4 high give 0x61.
    if (boHoch) by |= static_cast<uint8_t>(iPin < 4 ? 1 << iPin : 0x20);
  }
  return by;
}

bool TBoxSim::boAusgangAktiv(int iSignal) const {
  int iPin = verdrahtung_.iAusgangsPin(iSignal);
  return iPin >= 0 && aboPin_[iPin] != verdrahtung_.aboAusgangInvers[iPin];
}

bool TBoxSim::boFaehrt() {
  Nachfuehren();
  return iZustand_ != cRuht;
}

bool TBoxSim::boKommtZurRuhe() {
  Nachfuehren();
  return iZustand_ == cKommtZurRuhe;
}

uint64_t TBoxSim::luInterruptsGelaufen() {
  Nachfuehren();
  return luK_;
}

bool TBoxSim::boZeitFuerSchritte(int iAchse, int64_t loSchritte, uint64_t& luMicros) {
  Nachfuehren();
  if (iZustand_ != cFaehrt) return false;
  for (int i = 0; i < cBoxAchsen; ++i) {
    if (aiEintragAchse_[i] != iAchse) continue;
    uint32_t lwN = fahrt_.alwSchritte[i];
    // Counted from the start of the move, so the time returned may already be past.
    if (loSchritte < 1 || loSchritte > lwN) return false;
    luMicros = luMicrosNachInterrupts(luInterruptsFuerSchritte(luG_, lwN, static_cast<uint32_t>(loSchritte)));
    return true;
  }
  return false;
}

bool TBoxSim::boZeitFuerPosition(int iAchse, int64_t loPos, uint64_t& luMicros) {
  Nachfuehren();
  if (iZustand_ != cFaehrt) return false;
  for (int i = 0; i < cBoxAchsen; ++i) {
    if (aiEintragAchse_[i] != iAchse) continue;
    // With 30 steps applied at position 130, place 150 needs step 50 going up; going down the sum
    // is 10, so it is refused. Assumes the direction pin stays as it is.
    int64_t loNoetig = aloGezaehlt_[i] + (loPos - aloPos_[iAchse]) * iRichtung(iAchse);
    if (loNoetig <= aloGezaehlt_[i]) return false;  // behind the axis, or already there
    return boZeitFuerSchritte(iAchse, loNoetig, luMicros);
  }
  return false;
}

// Goes by position alone; a signal forced through SetzeSignal has no effect here.
bool TBoxSim::boZeitFuerSchalter(int iAchse, uint64_t& luMicros) {
  if (iAchse < 0 || iAchse >= cBoxAchsen || !werte_.aboSchalterDa[iAchse]) return false;
  Nachfuehren();
  if (boSchalterAktiv(iAchse)) {
    luMicros = luJetzt_;
    return true;
  }
  return boZeitFuerPosition(iAchse, werte_.aloSchalterPos[iAchse], luMicros);
}

bool TBoxSim::boZeitFuerSensor(uint64_t& luMicros) {
  if (!werte_.boSensorDa) return false;
  Nachfuehren();
  if (aloPos_[2] <= werte_.loSensorZ) {
    luMicros = luJetzt_;
    return true;
  }
  return boZeitFuerPosition(2, werte_.loSensorZ, luMicros);
}
