/*
 * Brings axis parameters and pins into a known state for tests. All axes get the same values, and
 * the pins are assigned through the machine's own setters, none of them inverted.
 */
#include "support/machine_setup.h"

void SetzeAchsen(TAchsParameter& P, const TTestAchsen& w) {
  for (auto& a : P) {
    // Parameters not named below are 0 and keep nothing from an earlier use.
    a.fill(0);
    a[cEditSrProUm] = w.reSrProUm;
    a[cEditMicroSr] = w.reMicroSr;
    a[cEditSpindelSt] = w.reSpindelSt;
    a[cEditRampe] = w.reRampe;
    a[cEditVmax] = w.reVmax;
    a[cEditVstart] = w.reVstart;
    a[cEditManuellSchnell] = w.reManuellSchnell;
    a[cEditManuellLangsam] = w.reManuellLangsam;
    a[cEditReferenzSuchTempo] = w.reReferenzSuchTempo;
    a[cEditReferenzFreiTempo] = w.reReferenzFreiTempo;
    a[cEditUmkehr] = w.reUmkehr;
    a[cEditAchse] = w.reAchse;
    a[cEditVarbeit] = w.reVarbeit;
    a[cEditSensorFrei] = w.reSensorFrei;
    a[cEditSensorSuch] = w.reSensorSuch;
  }
}

void SetzeStandardPins(TMachine& m, TStandardPins w) {
  // The pin numbers count from 0: pin 0 is PIN 1 of the box.
  m.SetzeOutput(cOutBereit, 0, false);
  // Relies on eight consecutive signal numbers from cOutTaktX on: they go to pins 1 to 8, behind
  // cOutBereit on 0.
  for (int i = 0; i < 8; ++i) m.SetzeOutput(static_cast<uint16_t>(cOutTaktX + i), static_cast<uint16_t>(1 + i), false);
  if (w.boSpindelUndKuehlung) {
    m.SetzeOutput(cOutSpindel, 9, false);
    m.SetzeOutput(cOutKuehlung, 10, false);
  }
  if (!w.boEingaenge) return;
  // Inputs have their own numbering, so 0 to 4 do not collide with the outputs.
  m.SetzeInput(cInRefX, 0, false);
  m.SetzeInput(cInRefY, 1, false);
  m.SetzeInput(cInRefZ, 2, false);
  m.SetzeInput(cInSensor, 3, false);
  m.SetzeInput(cInStartPause, 4, false);
}
