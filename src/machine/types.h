// Shared types and constants of the machine model, used by every layer above.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

// X, Y, Z, A in millimetres (A of a wait step: seconds).
using TPunkt = std::array<double, 4>;

enum Tstatus : uint8_t { NoInit = 0, NeverUsbComm = 1, NotPlug = 2, CommClosed = 3, CommIsOpen = 4, CommTooOld = 5 };
enum TLeitung : uint8_t { cHigh = 0, cLow = 1, cNoC = 2 };
enum TFahrzustand : uint8_t { cFahrbefehlRaus = 0, cVolleFahrt = 1, cKeineFahrt = 2, cWarten = 3 };
enum TEmul : uint8_t { cMachEmul = 0, cMachEmulS3 = 1, cEmulAbbruch = 2, cNoEmul = 3 };
enum TSetzeSensor : uint8_t { SetzeUngeeicht = 0, SetzeAufKoord = 1, SetzeButtonGeeicht = 2 };

// Kind of an interpreter step.
enum TBewegart : uint8_t {
  cfertig = 0, cSchnell, cBohr, cUnbohr, cFraes, cSensorSuch, cSensorFrei,
  cReferenzSuch, cReferenzFrei, cZuStart, cSpindelToggle, cKuehlToggle, cWarte
};

// Why the move layer refused a move it was asked for: the box could not run
// it or the command cannot carry it. cAblehnungKeine also for a false that is
// no refusal (a relay toggle, a move of no steps, no box, a step under way).
enum TAblehnung : uint8_t {
  cAblehnungKeine = 0,
  cAblehnungZahl,     // a step count beyond the six hex digits of an entry
  cAblehnungTeiler,   // slower than the soft divider's two hex digits allow
  cAblehnungTempo,    // a speed of 0 (or none usable): no time to run it in
  cAblehnungZiel,     // a target that is no number
  cAblehnungPuffer    // no room in the send queue for the command and its outputs
};

// End procedure of a move or a timed wait.
using TErgebnis = std::function<void()>;
inline void LeerProc() {}

constexpr int cMotorZahl = 4;
constexpr int cAchsen = 4;
constexpr int cAusgabeAchsen = 4;
constexpr int EmpfBufferLen = 10;
constexpr uint16_t KeinPin = 18;
constexpr char cBefehlKeinKanal = 'M';
constexpr double creOffsZUngueltig = 200000.0;
constexpr int cOutStepMotor = 2;

// Output signals.
enum : uint8_t {
  cOutTaktX = 0, cOutRichtungX, cOutTaktY, cOutRichtungY, cOutTaktZ, cOutRichtungZ,
  cOutTaktA, cOutRichtungA, cOutBereit, cOutSpindel, cOutKuehlung
};
constexpr int cOutZahl = 11;
// Input signals.
enum : uint8_t {
  cInRefX = 0, cInRefY, cInRefZ, cInRefXYZ, cInSensor, cInDrahtOk, cInStartPause, cInPause, cInWarte
};
constexpr int cInZahl = 9;

// Parameter indices (18 per axis); also speed codes.
enum : uint8_t {
  cEditSrProUm = 0, cEditMicroSr, cEditSpindelSt, cEditRampe, cEditVmax, cEditVstart,
  cEditManuellSchnell, cEditManuellLangsam, cEditReferenzSuchTempo, cEditReferenzFreiTempo,
  cEditReferenzFreiStrecke, cEditUmkehr, cEditAchse, cEditVarbeit, cEditHoeheTiefe, cEditRepeat,
  cEditSensorFrei, cEditSensorSuch
};
constexpr int cEditGrenzen = 18;
// Step codes beyond the parameters.
enum : uint8_t { cNoEditBohr = 18, cNoEditUnbohr = 19, cNoEditSpindelToggle = 20, cNoEditKuehlToggle = 21, cNoEditWarte = 22 };
// A step of the step jog: a finite, relative move at the fast or slow jog
// speed, with backlash compensation as for a job move.
enum : uint8_t { cNoEditSchrittSchnell = 23, cNoEditSchrittLangsam = 24 };

// Step-rate limits of the parameter test.
constexpr double cMaxStepProSec = 23076;
constexpr double cMinStepProSec = 0.25;
constexpr double cMaxStepProAchse = 2000000;

// Bit sets of the parameter test: bit n = speed index n, bit i = axis i.
using TTemposet = uint32_t;
using TRichtungSet = uint8_t;
