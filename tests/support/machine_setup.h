// The machine set-up the tests, benchmarks and fuzz targets share: the axis
// values of the test machines and the default wiring of the simulated box.
#pragma once
#include <cstdint>

#include "machine/machine.h"
#include "machine/move_plan.h"

// One axis's values, the same on all four axes; what is not named stays 0.
// 200 steps/rev, 8 microsteps, 2 mm lead = 800 steps/mm. Speeds in mm/s,
// ramp in steps, travel in mm.
struct TTestAchsen {
  double reSrProUm = 200;
  double reMicroSr = 8;
  double reSpindelSt = 2;
  double reRampe = 0;
  double reVmax = 0;
  double reVstart = 0;
  double reManuellSchnell = 0;
  double reManuellLangsam = 0;
  double reReferenzSuchTempo = 0;
  double reReferenzFreiTempo = 0;
  double reUmkehr = 0;
  double reAchse = 0;
  double reVarbeit = 0;
  double reSensorFrei = 0;
  double reSensorSuch = 0;
};

// 800 steps/mm, 10 mm/s at most, start and working speed 1, a 200-step ramp,
// 200 mm travel.
inline constexpr TTestAchsen cAchsen800{
    .reRampe = 200, .reVmax = 10, .reVstart = 1, .reAchse = 200, .reVarbeit = 1};

// The worked example: cAchsen800 with jog 5 and 1, reference search 2 and
// free 8, sensor 2 and 2.
inline constexpr TTestAchsen cBeispielAchsen{.reRampe = 200,
                                             .reVmax = 10,
                                             .reVstart = 1,
                                             .reManuellSchnell = 5,
                                             .reManuellLangsam = 1,
                                             .reReferenzSuchTempo = 2,
                                             .reReferenzFreiTempo = 8,
                                             .reAchse = 200,
                                             .reVarbeit = 1,
                                             .reSensorFrei = 2,
                                             .reSensorSuch = 2};

// Clears every parameter of the four axes and sets these values.
inline void SetzeAchsen(TAchsParameter& P, const TTestAchsen& w) {
  for (auto& a : P) {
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

// The job tests' machine: 200 steps/rev, 1 microstep, 2 mm lead (100 steps/mm),
// safety height 10 mm, depth 1 mm, rePaesse passes.
inline void SetzeJobAchsen(TAchsParameter& P, double rePaesse) {
  SetzeAchsen(P, {.reMicroSr = 1});
  P[0][cEditHoeheTiefe] = 10;
  P[2][cEditHoeheTiefe] = 1;
  P[0][cEditRepeat] = rePaesse;
}

// Which pins of the default wiring are assigned.
struct TStandardPins {
  bool boSpindelUndKuehlung = true;  // outputs PIN 14 and 16
  bool boEingaenge = true;           // inputs PIN 10..13 and 15
};

// The box's default wiring, nothing inverted: outputs PIN 1 ready, PIN 2..9
// step and direction X, Y, Z, A, PIN 14 spindle, PIN 16 coolant; inputs
// PIN 10..13 reference X, Y, Z and the sensor, PIN 15 start.
inline void SetzeStandardPins(TMachine& m, TStandardPins w = {}) {
  // Pin indices, sent as the letters 'A' + index; not the connector's PIN numbers.
  m.SetzeOutput(cOutBereit, 0, false);
  for (int i = 0; i < 8; ++i) m.SetzeOutput(static_cast<uint16_t>(cOutTaktX + i), static_cast<uint16_t>(1 + i), false);
  if (w.boSpindelUndKuehlung) {
    m.SetzeOutput(cOutSpindel, 9, false);
    m.SetzeOutput(cOutKuehlung, 10, false);
  }
  if (!w.boEingaenge) return;
  m.SetzeInput(cInRefX, 0, false);
  m.SetzeInput(cInRefY, 1, false);
  m.SetzeInput(cInRefZ, 2, false);
  m.SetzeInput(cInSensor, 3, false);
  m.SetzeInput(cInStartPause, 4, false);
}
