// Timing and encoding of one move for the box: from the displacement of each
// axis and the speed code to the step counts, the entry order, the three
// dividers, the ramp field, the start-speed skip value and the command text.
// Pure arithmetic on the parameter table, so that it is tested and measured
// without a machine object; boMacheFahrt (moves.cpp) does the bookkeeping.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "machine/types.h"

using TAchsParameter = std::array<std::array<double, cEditGrenzen>, cMotorZahl>;

// The box's clock and the ranges of the command's fields.
constexpr double creBoxTakt = 12000000.0;        // clock ticks per second
constexpr uint32_t clwMinZeitProPuls = 520;      // fastest leading-axis pulse: 12 MHz / 520 = 23076 steps/s
constexpr uint32_t clwBinaerTeilerMax = 2048;    // "A".."L"
constexpr uint32_t clwTicksProSoftSchritt = 130; // a soft-divider unit needs at least 130 ticks per interrupt
constexpr uint32_t clwSoftTeilerMax = 255;       // two hex digits
// Slowest leading-axis pulse that still gives a two-digit soft divider:
// 2048 x 130 x 256 ticks = 5.68 s per step.
constexpr double creMaxZeitProPuls = 2048.0 * 130.0 * 256.0;
constexpr int64_t cloMaxSchritte = 0xFFFFFF;     // six hex digits per axis entry
constexpr double creEndlosInterrupts = 16000000.0;
constexpr uint8_t cbyExponentMax = 23;
constexpr size_t ciFahrBefehlLaenge = 39;        // "P" + 11 header characters + 4 x 7

struct TFahrtPlan {
  std::array<int32_t, cMotorZahl> aloSchritte{};     // signed steps per axis
  std::array<uint8_t, cMotorZahl> byFahrtInKoord{};  // entry order, leading axis first
  double reZeit = 0;           // move time, s
  double reAcceltimeMax = 0;   // acceleration time, s
  uint32_t lwZeitProPuls = 0;  // ticks between two leading-axis steps
  uint32_t lwBinaerTeiler = 1;
  char cBinaerTeiler = 'A';
  uint32_t lwSoftTeiler = 0;
  uint8_t byHardTeiler = 0;
  int32_t loInterrupts = 0;    // loNextInterrupts
  uint64_t lwInterruptsFuerRampe = 0;
  uint8_t byExponent = 0;
  uint8_t byMantisse = 0;
  uint8_t byUeberspringe = 0;
  TAblehnung iAblehnung = cAblehnungKeine;  // why boPlaneZeiten refused the move
};

// Nearest integer, ties to even; false for NaN, infinity or beyond 64 bits.
bool boRunde(double re, int64_t& lo);

// Steps of displacement d on each axis (d x steps/rev x microsteps / lead,
// rounded). Axes with boOhneTakt set have no step output and stand still: their
// d becomes 0. False when a count does not fit the six digits of an entry.
bool boSchritteVon(TPunkt& d, const TAchsParameter& P, const std::array<bool, cMotorZahl>& boOhneTakt,
                   std::array<int32_t, cMotorZahl>& aloSchritte);

// Entry order: the axis with the most steps first (lower index on a tie), the
// others as the swaps leave them (X 100, Y 200, Z 300 give Z, X, Y, A).
std::array<uint8_t, cMotorZahl> FahrtReihenfolge(const std::array<int32_t, cMotorZahl>& aloSchritte);

// Steps 10 to 16 of a move: time, acceleration, dividers, endless stretch,
// interrupts, ramp and skip value. byCode is the code after 18/19 became 13/4;
// d and plan.aloSchritte are scaled for an endless move. False when the move
// has no usable time or the box could not run it (plan.iAblehnung says which). reVorschub (mm/s, 0: none)
// caps the working speeds of code 13: a G-code feed below the milling speed.
bool boPlaneZeiten(TPunkt& d, uint8_t byCode, bool boSpielFahrt, const TAchsParameter& P, TFahrtPlan& plan,
                   double reVorschub = 0);

// Relative displacement of each axis, mm, from the position areIst: X, Y, Z
// absolute for codes 4, 13 and 16, Z absolute for the drilling codes 18 and
// 19, everything else (and A always) relative.
TPunkt RelativZiel(const TPunkt& areIst, const TPunkt& areZiel, uint8_t byCode);
// The codes whose displacement depends on the present position.
inline bool boZielAbsolut(uint8_t by) {
  return by == cEditVmax || by == cEditVarbeit || by == cEditSensorFrei || by == cNoEditBohr || by == cNoEditUnbohr;
}

// Axes whose slack lies on the other side of the coming move.
std::array<bool, cMotorZahl> SpielAchsen(const TAchsParameter& P, const std::array<bool, cMotorZahl>& boAnschlagGross,
                                         const std::array<int32_t, cMotorZahl>& aloSchritte);
// The backlash in mm, in the direction of the coming move; it converts back to
// exactly cEditUmkehr steps (150 steps at 800 steps/mm: 0.1875 mm).
TPunkt SpielWeg(const TAchsParameter& P, const std::array<int32_t, cMotorZahl>& aloSchritte,
                const std::array<bool, cMotorZahl>& boSpiel);

// The code a move is timed by: drilling strokes as working (down) and rapid
// (up) moves.
inline uint8_t byZeitCode(uint8_t by) {
  if (by == cNoEditBohr) return cEditVarbeit;
  if (by == cNoEditUnbohr) return cEditVmax;
  return by;
}

// How long the box runs a planned move, s: (N - 1) x soft divider + 1
// interrupts of hard x power-of-two divider ticks of its 12 MHz clock. The
// worked move: 39996 x 150 x 2 / 12 MHz = 0.9999 s.
inline double reBoxZeit(const TFahrtPlan& plan) {
  return static_cast<double>(plan.loInterrupts) * plan.byHardTeiler * plan.lwBinaerTeiler / creBoxTakt;
}

// The command text "P..." with acTakt[i] the upper-case step letter of axis i.
std::string sFahrBefehl(const TFahrtPlan& plan, const std::array<char, cMotorZahl>& acTakt);

// The speed parameter a code is timed by: a jog step runs at the jog speeds.
inline uint8_t byTempoIndex(uint8_t byCode) {
  if (byCode == cNoEditSchrittSchnell) return cEditManuellSchnell;
  if (byCode == cNoEditSchrittLangsam) return cEditManuellLangsam;
  return byCode;
}

// Speed codes that end in an endless move (jog, sensor search). A reference
// search is not stretched: it runs the length it is given (the axis's travel
// and a margin), so a switch that never answers cannot drive it past the axis.
inline bool boEndlosCode(uint8_t byCode) {
  return byCode == cEditManuellSchnell || byCode == cEditManuellLangsam || byCode == cEditSensorSuch;
}
