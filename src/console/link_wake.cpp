#include "console/link_wake.h"

#include <algorithm>
#include <cstring>

#include "machine/machine.h"

namespace {

constexpr uint64_t cTakteProMicro = 12;         // the box's 12 MHz clock
constexpr uint32_t cWarteSpanne = 1000000;      // ms: as the protocol step reads a tick difference
constexpr char cStop = 'p';
constexpr char cFahrt = 'P';
constexpr char cAbfrage = 0x40;

int iHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TLinkZeuge::SetCommTimeouts(THandle h, const TCommTimeouts& t) {
  rTimeouts_ = t;
  return link_.SetCommTimeouts(h, t);
}

// A read that is not to wait runs with a read time-out of 0 and the link's
// own time-outs back in place at once.
bool TLinkZeuge::ReadFile(THandle h, char* p, size_t iMax, size_t& iGot) {
  if (!fnOhneWarten || !fnOhneWarten()) {
    if (!link_.ReadFile(h, p, iMax, iGot)) return false;
    return boLiesWeiterBisEnde(h, p, iMax, iGot);
  }
  TCommTimeouts rSofort = rTimeouts_;
  rSofort.ReadTotalTimeoutMultiplier = 0;
  rSofort.ReadTotalTimeoutConstant = 0;
  if (!link_.SetCommTimeouts(h, rSofort)) return link_.ReadFile(h, p, iMax, iGot);
  const bool boOk = link_.ReadFile(h, p, iMax, iGot);
  link_.SetCommTimeouts(h, rTimeouts_);
  return boOk;
}

// Reads on after bytes without a "p", each read waiting at most the time
// left, until the "p", a full buffer, a read that brings nothing (its wait
// ran out), or the time is up. "p" is no byte of any other reply.
bool TLinkZeuge::boLiesWeiterBisEnde(THandle h, char* p, size_t iMax, size_t& iGot) {
  const uint64_t luBis = fnEndeAbwarten && iGot > 0 ? fnEndeAbwarten() : 0;
  if (luBis == 0) return true;
  bool boOk = true;
  for (size_t iNeu = iGot; iNeu > 0 && iGot < iMax && std::memchr(p, cStop, iGot) == nullptr;) {
    const uint64_t luJetzt = clock_.NowMicros();
    if (luJetzt >= luBis) break;
    TCommTimeouts rRest = rTimeouts_;
    rRest.ReadTotalTimeoutMultiplier = 0;
    rRest.ReadTotalTimeoutConstant = static_cast<uint32_t>((luBis - luJetzt + 999) / 1000);
    if (!link_.SetCommTimeouts(h, rRest)) break;
    iNeu = 0;
    boOk = link_.ReadFile(h, p + iGot, iMax - iGot, iNeu);
    iGot += iNeu;
    if (!boOk) break;
  }
  link_.SetCommTimeouts(h, rTimeouts_);
  return boOk || iGot > 0;
}

// The queue is written whole, so a move command arrives here in one piece:
// "P", the hard divider in two hex digits, the binary divider "A".."L"
// (2^0 .. 2^11). "P96B...": 0x96 x 2 = 300 ticks = 25 us per interrupt.
bool TLinkZeuge::WriteFile(THandle h, const char* p, size_t iLen, size_t& iWritten) {
  if (!link_.WriteFile(h, p, iLen, iWritten)) return false;
  const uint64_t luJetzt = clock_.NowMicros();
  luSchrift_ = luJetzt;
  for (size_t k = 0; k < iWritten; ++k) {
    if (p[k] == cAbfrage) ++luAbfragen_;
    if (p[k] == cStop) luStop_ = luJetzt;
    if (p[k] == cFahrt && k + 3 < iWritten) {
      const int iHoch = iHex(p[k + 1]), iTief = iHex(p[k + 2]);
      const char cBinaer = p[k + 3];
      if (iHoch >= 0 && iTief >= 0 && cBinaer >= 'A' && cBinaer <= 'L') {
        luTakte_ = static_cast<uint64_t>(iHoch * 16 + iTief) << (cBinaer - 'A');
        luFahrt_ = luJetzt;
        ++luFahrten_;
      }
    }
  }
  if (fnNachSchritt) fnNachSchritt();
  return true;
}

// The box starts a move when the command arrives, a little after it was
// written; it lasts G interrupts. The worked move of G = 39996 interrupts of
// 300 ticks ends 39996 x 25 us = 999.9 ms after its command.
uint64_t TLinkWake::luFahrtEnde() const {
  if (m_.iFahre == cKeineFahrt || m_.byFahrtEndeMask != 0) return cNie;
  if (z_.luFahrten() == 0 || z_.luTakteProInterrupt() == 0) return cNie;
  if (z_.luStopGesendet() >= z_.luFahrtGesendet()) return cNie;  // the box decides when it rests
  if (m_.loNextInterrupts <= 0) return cNie;
  const uint64_t luTakte = static_cast<uint64_t>(m_.loNextInterrupts) * z_.luTakteProInterrupt();
  return z_.luFahrtGesendet() + (luTakte + cTakteProMicro - 1) / cTakteProMicro;
}

// The early call comes cEndeFruehMicros before the predicted end (a timer
// a little later); from then until cEndeAbwartenMicros after it.
uint64_t TLinkWake::luEndeAbwarten() const {
  if (!boLeseWartet_ || boLesenOhneWarten() || m_.iEmul != cNoEmul) return 0;
  const uint64_t luEnde = luFahrtEnde();
  if (luEnde == cNie) return 0;
  const uint64_t luJetzt = clock_.NowMicros();
  if (luJetzt + 2 * cEndeFruehMicros < luEnde || luJetzt >= luEnde + cEndeAbwartenMicros) return 0;
  return luEnde + cEndeAbwartenMicros;
}

bool TLinkWake::boLesenOhneWarten() const { return m_.iStatus == CommIsOpen && !m_.sWerdeSenden.empty(); }

uint64_t TLinkWake::luFaellig(bool boBytesDa) const {
  if (m_.iEmul != cNoEmul || m_.iStatus != CommIsOpen || !m_.boIsConnect) return cNie;
  const uint64_t luJetzt = clock_.NowMicros();
  // Queued between two steps (an operator's command): out with it.
  if (!m_.sWerdeSenden.empty()) return luJetzt;
  // A search's end waits for a poll reply: polled as during the search.
  if (m_.boEndeWartetAufAbfrage()) return z_.luSchrift() + cSuchAbstandMicros;
  if (m_.boSollWarten) {
    // The wait ends in the first step at or after lwWarteBisTick: a wait of
    // 500 ms queued at tick 1000 is woken at tick 1500.
    const uint32_t lwTick = clock_.GetTickCount();
    if (lwTick - m_.lwWarteBisTick < cWarteSpanne) return luJetzt;
    const uint64_t luRest = m_.lwWarteBisTick - lwTick;
    return (luJetzt / 1000 + luRest) * 1000;
  }
  if (m_.iFahre == cKeineFahrt) return cNie;  // idle: one poll per timer event is enough
  if (m_.byFahrtEndeMask != 0) return z_.luSchrift() + cSuchAbstandMicros;
  const uint64_t luEnde = luFahrtEnde();
  const bool boNachEnde = luEnde != cNie && luJetzt >= luEnde && luJetzt - luEnde < cEndeFensterMicros;
  const uint64_t luBytes =
      boBytesDa ? z_.luSchrift() + (boNachEnde ? cBytesNachEndeMicros : cBytesAbstandMicros) : cNie;
  if (luEnde == cNie) return luBytes;  // after a stop: its "u" and the "p"
  const uint64_t luFrueh = boLeseWartet_ ? cEndeFruehMicros : 0;
  const uint64_t luWecken = luEnde > luFrueh ? luEnde - luFrueh : 0;
  // Before the end the replies to the timer's polls change nothing; after the
  // end's own call, bytes are the late "p".
  if (z_.luSchrift() < luWecken) return luWecken;
  return luBytes;
}
