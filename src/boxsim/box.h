// The simulated USB box: takes the program's bytes, answers as the box does,
// and runs a simulated machine behind its pins. Its time comes from an IClock
// and is brought up to date on every call; nothing waits, so tests can drive it
// on a VirtualClock and the pty tool on a SteadyClock.
//
// Replies, in the order of the commands:
//   "p"  stop: "U" when no move runs (also while a stopped move comes to rest);
//        "u" + six hex digits (interrupts that will not run) when one runs; the
//        box then stops stepping at once and sends "p" cBoxStopRuheMicros later.
//   "v"  two hex digits of the firmware version.
//   "@"  the input byte 0x40..0x4F / 0x60..0x6F.
//   "s"  "x" + six hex digits: remaining interrupts - 1, mod 2^24 ("xffffff" idle).
//   "A".."L" / "a".."l": drive output pin 0..11 high / low, then "+".
//   "P" + fields: "s" on accept, "p" at the end of the move. A malformed
//        command, a zero divider, an axis letter given twice, or a move while
//        one runs or comes to rest is refused with cBoxAntwortAbgelehnt ("?");
//        the byte that broke a malformed command is read as the next command.
//   Any other byte is ignored without reply.
// Hex digits from the box are lower case.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "boxsim/box_constants.h"
#include "boxsim/box_motion.h"
#include "boxsim/box_wiring.h"
#include "platform/clock.h"

// Values of the simulation that the box and its machine do not get from the
// program; defaults suit the default wiring, tests may change them.
struct TBoxWerte {
  uint8_t byVersion = cBoxStandardVersion;
  uint32_t lwBaudRate = cBoxBaudRate;  // identification reported by the port
  uint64_t luStopRuheMicros = cBoxStopRuheMicros;
  // Reference switch per axis X, Y, Z, A: present, at the large end (active
  // at positions >= the place) or small end (active at <= the place), place in steps.
  std::array<bool, cBoxAchsen> aboSchalterDa{true, true, true, false};
  std::array<bool, cBoxAchsen> aboSchalterGross{true, true, true, true};
  std::array<int64_t, cBoxAchsen> aloSchalterPos{100000, 100000, 40000, 0};
  // Tool-length sensor under the spindle: touched while Z <= this height (steps).
  bool boSensorDa = true;
  int64_t loSensorZ = -40000;
};

// Faults on the box's replies, as a noisy or loose line makes them. Reply
// bytes are counted from 1 in the order the box makes them; a byte can be
// dropped, damaged (its bits xor byBitMaske) or followed by inserted bytes.
// The fractions draw from a generator seeded with lwSaat, so a run repeats.
struct TBoxStoerung {
  uint64_t luVerliereNtes = 0;      // drop this reply byte (0: none)
  double reVerliereAnteil = 0;      // drop each reply byte with this chance
  uint64_t luBeschaedigeNtes = 0;   // damage this reply byte (0: none)
  double reBeschaedigeAnteil = 0;   // damage each reply byte with this chance
  uint8_t byBitMaske = 0x01;        // the bits a damage flips (0: a random bit)
  uint64_t luEinfuegenNach = 0;     // insert sEinfuegen after this reply byte (0: none)
  std::string sEinfuegen;
  double reEinfuegenAnteil = 0;     // after each reply byte, insert one random byte with this chance
  uint64_t luStillstandBei = 0;     // the box hangs before it puts out this reply byte (0: never)
  uint64_t luStillstandMicros = 0;  // for this long
  char cNurBei = 0;                 // the counts above count only reply bytes equal to this (0: all)
  uint32_t lwSaat = 1;
};

class TBoxSim {
 public:
  explicit TBoxSim(IClock& clock, const TBoxVerdrahtung& verdrahtung = TBoxVerdrahtung::Standard());

  // --- the wire ---
  // Bytes from the program (all arrive at the present clock time).
  void Empfange(const char* pBuf, size_t iLen);
  // Copies at most iMax reply bytes that are ready by now; returns the count.
  size_t iSende(char* pBuf, size_t iMax);
  // Reply bytes ready by now.
  size_t iBereit();
  // Clock time (us) of the next thing the box will do on its own (end of a
  // move, rest after a stop, a late reply becoming ready); UINT64_MAX if none.
  uint64_t luNaechstesEreignis();

  // --- robustness hooks ---
  // Unplugging powers the box off: a running move stops where it is (no "p"),
  // unread replies and a half-read command are lost, all outputs go low.
  void Ausstecken();
  void Einstecken();
  bool boEingesteckt() const { return boEingesteckt_; }
  // Counts the unplugs; a port opened before the last one stays dead.
  uint32_t iAusgesteckt() const { return iAusgesteckt_; }
  // A silent box drops what it receives and every reply it would make; a
  // running move still runs to its end (its "p" is lost).
  void SetzeStumm(bool boStumm) { boStumm_ = boStumm; }
  // Every reply becomes readable this long after it was made.
  void SetzeAntwortVerzug(uint64_t luMicros) { luVerzug_ = luMicros; }
  // At most one byte per iSende call.
  void SetzeEinzelbytes(bool boEinzeln) { boEinzeln_ = boEinzeln; }
  // Line faults on the replies from now on (the byte count starts afresh).
  void SetzeStoerung(const TBoxStoerung& st);
  // The box's firmware hangs for this long from now: it neither reads nor
  // answers, bytes sent meanwhile wait in its input and are served when it
  // wakes; the step generator runs on, and its end report comes on waking.
  void Stillstand(uint64_t luMicros);
  // Reply bytes made so far, and how many were dropped, damaged or inserted.
  uint64_t luAntwortBytes() const { return luAntwortBytes_; }
  uint64_t luGestoert() const { return luGestoert_; }

  // --- setup ---
  TBoxWerte& Werte() { return werte_; }
  TBoxVerdrahtung& Verdrahtung() { return verdrahtung_; }

  // --- the simulated machine ---
  int64_t loPosition(int iAchse);
  void SetzePosition(int iAchse, int64_t loSchritte);
  // Keys and the emergency circuit (cBoxInDrahtOk .. cBoxInWarte): their state,
  // true = pressed / circuit intact. For the switch and sensor signals
  // (cBoxInRefX .. cBoxInSensor) this forces the signal until LoeseSignal.
  void SetzeSignal(int iSignal, bool boAktiv);
  void LoeseSignal(int iSignal);
  // Logical level of an input signal as the machine produces it.
  bool boSignalAktiv(int iSignal);
  // The input byte as "@" would answer it now.
  uint8_t byEingangsByte();
  // Physical level of output pin 0..11, and the logical level of an output
  // signal through the wiring (false when it has no pin).
  bool boPinHoch(int iPin) const { return iPin >= 0 && iPin < cBoxAusgangsPins && aboPin_[iPin]; }
  bool boAusgangAktiv(int iSignal) const;

  // --- the running move, for inspection ---
  bool boFaehrt();        // a move runs or comes to rest after a stop
  bool boKommtZurRuhe();  // stopped, "p" still to come
  const TBoxFahrbefehl& LetzteFahrt() const { return fahrt_; }
  uint64_t luInterruptsGelaufen();
  uint64_t luFahrtStartMicros() const { return luStartMicros_; }
  // Clock time (us) at which the running move ends by itself.
  uint64_t luFahrtEndeMicros() const;
  // Clock time (us) at which the running move has made loSchritte steps on an
  // axis, or brings the axis to position loPos (the first step that reaches
  // it). False when it will not, or no move runs.
  bool boZeitFuerSchritte(int iAchse, int64_t loSchritte, uint64_t& luMicros);
  bool boZeitFuerPosition(int iAchse, int64_t loPos, uint64_t& luMicros);
  // Clock time at which the running move makes the axis's reference switch
  // (or, for Z, the sensor) respond.
  bool boZeitFuerSchalter(int iAchse, uint64_t& luMicros);
  bool boZeitFuerSensor(uint64_t& luMicros);

  // --- counters ---
  uint32_t iAngenommen() const { return iAngenommen_; }
  // Told of every move that ends or is stopped: its start and end (clock
  // times, us), for throughput figures. Called from inside the box's calls.
  std::function<void(uint64_t luStart, uint64_t luEnde)> fnFahrtGelaufen;
  uint32_t iAbgelehnt() const { return iAbgelehnt_; }

 private:
  enum TZustand { cRuht, cFaehrt, cKommtZurRuhe };
  struct TAntwort {
    char c;
    uint64_t luAb;  // readable from this clock time (us)
  };

  // box_protocol.cpp
  void Bearbeite(char c);
  void Stop();
  void Status();
  void Ausgang(int iPin, bool boHoch);
  void StarteFahrt();
  void Antworte(char c, uint64_t luZeit);
  void Antworte(const std::string& s);
  void Stelle(char c, uint64_t luAb);  // one reply byte onto the line, through the faults
  bool boZufall(double reAnteil);
  void WeckeAufWennFaellig();

  // box_machine.cpp
  void Nachfuehren();
  void ZaehleSchritte(uint64_t luK);
  int iAchseVonPin(char cKanal) const;
  int iRichtung(int iAchse) const;
  bool boSchalterAktiv(int iAchse) const;
  uint64_t luMicrosNachInterrupts(uint64_t luK) const;
  void MeldeFahrt(uint64_t luEnde) const;

  IClock& clock_;
  TBoxVerdrahtung verdrahtung_;
  TBoxWerte werte_;
  uint64_t luJetzt_ = 0;

  bool boEingesteckt_ = true;
  uint32_t iAusgesteckt_ = 0;
  bool boStumm_ = false;
  bool boEinzeln_ = false;
  uint64_t luVerzug_ = 0;
  std::deque<TAntwort> antworten_;
  TBoxStoerung stoerung_;
  std::mt19937 zufall_{1};
  uint64_t luAntwortBytes_ = 0;
  uint64_t luZielBytes_ = 0;  // reply bytes equal to stoerung_.cNurBei
  uint64_t luGestoert_ = 0;
  uint64_t luStillBis_ = 0;    // clock time (us) the hang ends
  std::string sStauEingang_;   // bytes received during the hang

  bool boLiestFahrt_ = false;
  TBoxBefehlsLeser leser_;

  TZustand iZustand_ = cRuht;
  TBoxFahrbefehl fahrt_;
  uint64_t luG_ = 0;
  uint64_t luStartMicros_ = 0;
  uint64_t luK_ = 0;  // interrupts run so far
  uint64_t luRuheAb_ = 0;
  std::array<int, cBoxAchsen> aiEintragAchse_{};  // axis of each entry, -1 none
  std::array<int64_t, cBoxAchsen> aloGezaehlt_{};  // steps of each entry already applied

  std::array<bool, cBoxAusgangsPins> aboPin_{};
  std::array<int64_t, cBoxAchsen> aloPos_{};
  std::array<bool, cBoxEingangsSignale> aboTaste_{};
  std::array<int8_t, cBoxEingangsSignale> aiZwang_{};  // -1 free, 0 / 1 forced

  uint32_t iAngenommen_ = 0;
  uint32_t iAbgelehnt_ = 0;
};
