// Signals and pins: which machine signal sits on which box pin, driving the
// outputs by one command letter each, reading the inputs from the input byte.
#include <algorithm>

#include "machine/machine.h"
#include "machine/move_plan.h"
#include "platform/edition_options.h"

namespace {

constexpr uint16_t cKeinInputSignal = cInZahl;    // "Nicht belegt" in the input lists
constexpr uint16_t cKeinOutputSignal = cOutZahl;  // "Nicht belegt" in the output lists
// The box has output pins 0..11 (letters A..L) and input pins 0..4. Pin numbers
// beyond them count as no pin: a letter M..P gets no "+" from the box and would
// leave a tag that no reply matches, and input pins 5..7 would alias pin 4
// (bit 5) or read the always-set bit 6 as a key held down for good.
constexpr uint16_t cOutputPinMax = 11;
constexpr uint16_t cInputPinMax = 4;
constexpr uint8_t cKleinBit = 0x20;  // upper case drives high, lower case low

// Input pin n is bit n of the input byte; pin 4 sits on bit 5. Other pin
// numbers (KeinPin among them) give no bit.
uint8_t byEingangsMaske(uint16_t wPin) {
  if (wPin > cInputPinMax) return 0;
  if (wPin == 4) return 0x20;
  return static_cast<uint8_t>(1u << wPin);
}

}  // namespace

// The earlier edition knows six input signals; the others are ignored there.
void TMachine::SetzeInput(uint16_t wSignal, uint16_t wPin, bool boInvertiert) {
  if (wSignal >= cKeinInputSignal || wSignal >= EditionOptionen().iEingaenge) return;
  const uint8_t byMaske = byEingangsMaske(wPin);
  byInverter = static_cast<uint8_t>(byInverter & ~abyFilter[wSignal]);
  abyFilter[wSignal] = byMaske;
  if (boInvertiert) byInverter = static_cast<uint8_t>(byInverter | byMaske);
  boInputAnders = true;
}

void TMachine::SetzeOutput(uint16_t wSignal, uint16_t wPin, bool boInvertiert) {
  if (wSignal >= cKeinOutputSignal) return;
  char cBuchstabe = 0;
  if (wPin <= cOutputPinMax) {
    cBuchstabe = static_cast<char>('A' + wPin);
    if (boInvertiert) cBuchstabe = static_cast<char>(cBuchstabe | cKleinBit);
  }
  acBefehle[wSignal] = cBuchstabe;
}

// The letter and its tag "+" go into the queues together or not at all (full
// queues, e.g. while no box is connected). The echo follows only a letter
// that was queued: the window must not show a relay on that the box never
// heard of.
//
// A letter for the same output that still waits behind the last move command
// is overwritten instead: the box needs only the newest level, and the queue
// keeps its room (the connect's "off" and a Start's "on" then leave room for
// the first move). Letters in front of a move stay, since it runs with them.
void TMachine::GebeSignalAus(uint16_t wSignal, bool boHigh) {
  if (wSignal >= cOutZahl || acBefehle[wSignal] == 0) return;
  const char cBuchstabe = boHigh ? acBefehle[wSignal] : static_cast<char>(acBefehle[wSignal] ^ cKleinBit);
  // Only letters follow a move command's end ("P" + fixed fields); the
  // commands without a tag of "+" ("pv", "@s", "sp", the probe) use none of them.
  const size_t iFahrt = sWerdeSenden.rfind('P');
  const size_t iAb = iFahrt == std::string::npos ? 0 : iFahrt + ciFahrBefehlLaenge;
  for (size_t i = std::min(iAb, sWerdeSenden.size()); i < sWerdeSenden.size(); ++i) {
    if ((sWerdeSenden[i] | cKleinBit) == (cBuchstabe | cKleinBit)) {
      sWerdeSenden[i] = cBuchstabe;
      aboLastAusgabe[wSignal] = boHigh;
      return;
    }
  }
  if (boQueueBefehl(std::string(1, cBuchstabe), "+")) aboLastAusgabe[wSignal] = boHigh;
}

TLeitung TMachine::iEchoAusgabe(uint16_t wSignal) const {
  if (wSignal >= cOutZahl || acBefehle[wSignal] == 0) return cNoC;
  return aboLastAusgabe[wSignal] ? cHigh : cLow;
}

// One damaged bit in one poll reply must not start a job or set a position,
// so the inputs read the byte two successive replies agreed on, one poll
// period late. The inputs that stop (the emergency circuit open, pause
// pressed) also act on the latest reply alone, since stopping on noise is
// safe; they read released only when both agree, so that a lone reply cannot
// release them either.
TLeitung TMachine::iInputPegel(int iSignal) const {
  if (iSignal < 0 || iSignal >= cInZahl || abyFilter[iSignal] == 0) return cNoC;
  const auto iPegel = [&](uint8_t by) { return ((by ^ byInverter) & abyFilter[iSignal]) != 0 ? cHigh : cLow; };
  const TLeitung iBestaetigt = iPegel(byInputBestaetigt);
  if (iSignal != cInDrahtOk && iSignal != cInPause) return iBestaetigt;
  const TLeitung iStop = iSignal == cInDrahtOk ? cLow : cHigh;
  return iPegel(byInput) == iStop ? iStop : iBestaetigt;
}

void TMachine::MotorstromWieCheck() { GebeSignalAus(cOutBereit, host_.boDauerstrom()); }
