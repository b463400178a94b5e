// The box protocol while the port is open: read and parse the replies, keep the
// motion state and the position, end timed waits, poll when idle, write the queue.
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/edition_options.h"

namespace {

constexpr char cTagEingang = 0x40;  // input-state poll and its tag
constexpr uint32_t cWarteSpanne = 1000000;  // ms: tick differences below this count as "reached"
constexpr int64_t cFix = 65536;             // the box's 16.16 fixed point

// The idle poll adds two tags. It is queued only while no reply is awaited,
// which keeps 13 - 2 = 11 tags free for what other parts queue: a move with
// its output letters (four directions, up to four steps, ready: nine "+") and
// "s", and a stop ("u"): 10 + 1 = 11 at the most. A slow or silent
// box is therefore never polled faster than it answers, and no command has to
// lose its tag; a command that still does not fit is not queued at all.
constexpr size_t cPollTagsMax = 0;

// The box answers every command at once (a move's end "p" has no tag). When
// tags are waiting and nothing has crossed the link for this long, their
// replies are lost (a box that went silent, bytes dropped): the tags are given
// up, so that polling resumes and later replies meet their own tags.
constexpr uint32_t cAntwortFristMs = 1000;

bool boIstHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int iHexWert(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }
bool boIstEingangsByte(uint8_t b) { return (b >= 0x40 && b <= 0x4F) || (b >= 0x60 && b <= 0x6F); }

// Steps an axis with n steps has made when a move of G interrupts was stopped
// with N interrupts left out. The box steps at once and then every
// (G - 1) / (|n| - 1) interrupts in 16.16 fixed point; e.g. G = 1000, n = 400,
// N = 500: rate = 999 * 65536 / 399 = 164086, steps = (65536 * 500 - 1) / 164086 + 1 = 200.
int32_t loNachgezaehlt(int32_t n, int64_t G, int64_t N) {
  const int64_t loBetrag = std::llabs(static_cast<int64_t>(n));
  if (loBetrag <= 1) return n;
  const int64_t rate = ((G - 1) * cFix) / (loBetrag - 1);
  if (rate <= 0) return n;  // no interrupts left to recount by: keep the planned count
  const int64_t loSchritte = ((cFix * (G - N)) - 1) / rate + 1;
  return static_cast<int32_t>(n < 0 ? -loSchritte : loSchritte);
}

}  // namespace

void TMachine::ProtocolStep() {
  if (!boLeseEmpfang()) {
    LinkVerloren();
    return;
  }
  ParseEmpfang();
  if (iStatus != CommIsOpen && iStatus != CommTooOld) return;
  if (sWerdeSenden.empty()) {
    PruefeWarteEnde();
    VerwerfeVerloreneTags();
    QueueLeerlaufAbfrage();
  }
  if (!boSchreibeWarteschlange()) LinkVerloren();
}

bool TMachine::boLeseEmpfang() {
  size_t iGelesen = 0;
  if (!link_.ReadFile(hComm, acEmpf.data() + lwEmpfangen, EmpfBufferLen - lwEmpfangen, iGelesen)) return false;
  if (iGelesen > EmpfBufferLen - lwEmpfangen) iGelesen = EmpfBufferLen - lwEmpfangen;
  lwEmpfangen += static_cast<uint32_t>(iGelesen);
  if (iGelesen > 0) lwLetzterVerkehr_ = services_.clock->GetTickCount();
  return true;
}

void TMachine::ParseEmpfang() {
  while (lwEmpfangen > 0 && boParseEinmal()) {
  }
}

void TMachine::Verwerfe(uint32_t k) {
  if (k > lwEmpfangen) k = lwEmpfangen;
  std::memmove(acEmpf.data(), acEmpf.data() + k, lwEmpfangen - k);
  lwEmpfangen -= k;
}

// One parser pass over acEmpf[0]; the cases in their fixed order.
bool TMachine::boParseEinmal() {
  const char b = acEmpf[0];
  const char cKopf = sSollEmpf.empty() ? '\0' : sSollEmpf[0];
  const bool boHatKopf = !sSollEmpf.empty();
  auto Pop = [this] { sSollEmpf.erase(0, 1); };

  // 1. a seven-byte reply not yet complete
  if ((b == 'u' || b == 'x') && lwEmpfangen < 7) return false;

  // 2. end of the running move
  if (b == 'p' && iFahre == cVolleFahrt) {
    Verwerfe(1);
    FahrtEnde();
    return true;
  }

  // 3. input state
  if (boHatKopf && cKopf == cTagEingang && boIstEingangsByte(static_cast<uint8_t>(b))) {
    const uint8_t by = static_cast<uint8_t>(b);
    if (by != byInput) boInputAnders = true;
    if (iFahre != cKeineFahrt && boInputAnders && ((by ^ byInverter) & byFahrtEndeMask) != 0) {
      TErgebnis pr = prErgebnis;
      boBrecheFahrtAb(pr);
    }
    const bool boNotAusVorher = iInputPegel(cInDrahtOk) == cLow;
    byInput = by;
    Verwerfe(1);
    Pop();
    // The stop the host queues now goes out with this step's write.
    if (!boNotAusVorher && iInputPegel(cInDrahtOk) == cLow) host_.NotAus();
    return true;
  }

  // 4. acknowledgements
  if (boHatKopf && ((cKopf == '+' && b == '+') || (cKopf == 's' && b == 's') || (cKopf == 'u' && b == 'U'))) {
    if (b == 's') {
      iFahre = cVolleFahrt;
      boStopGemeldet_ = false;
      loGesamtInterrupts = loRestInterrupts = loNextInterrupts;
      if (byFahrtEndeMask != 0) boInputAnders = true;
    }
    Verwerfe(1);
    Pop();
    // "U" says no move runs. The box reports a move's end "p" before it answers
    // a later stop, so an accepted move that was neither stopped ("u") nor
    // reported ended has lost its "p" on the way: it ended, and without this
    // the machine would stay "moving" and its end procedure never run.
    if (b == 'U' && iFahre == cVolleFahrt && !boStopGemeldet_) FahrtEnde();
    return true;
  }

  // 5. version, two hex digits
  if (boHatKopf && cKopf == 'v' && boIstHex(b)) {
    if (lwEmpfangen == 1) return false;
    if (boIstHex(acEmpf[1])) {
      byPicVersion = static_cast<uint8_t>(iHexWert(b) * 16 + iHexWert(acEmpf[1]));
      Verwerfe(2);
      Pop();
      // Only the four-axis edition needs the extended firmware.
      if (byPicVersion < EditionOptionen().byMinFirmware) iStatus = CommTooOld;
      iAltStatus = NotPlug;
      return true;
    }
  }

  // 6. status or stop report with its 24-bit count
  if ((b == 'u' || b == 'x') && boHatKopf && b == cKopf) {
    bool boHex = true;
    int64_t N = 0;
    for (int k = 1; k <= 6; ++k) {
      boHex = boHex && boIstHex(acEmpf[k]);
      if (boHex) N = N * 16 + iHexWert(acEmpf[k]);
    }
    if (boHex) {
      if (b == 'x') {
        loRestInterrupts = static_cast<int32_t>((N + 1) % (int64_t{1} << 24));
        byTempoZuPosition = byFahrtTempo;
      } else {
        const int64_t G = loGesamtInterrupts;
        for (int i = 0; i < cMotorZahl; ++i) aloFahrtJetzt[i] = loNachgezaehlt(aloFahrtJetzt[i], G, N);
        loGesamtInterrupts = static_cast<int32_t>(G - N);
        loRestInterrupts = static_cast<int32_t>(static_cast<int64_t>(loRestInterrupts) - N);
        iFahre = cVolleFahrt;
        boStopGemeldet_ = true;
      }
      boPosAnders = true;
      Verwerfe(7);
      Pop();
      return true;
    }
  }

  // 7. unexpected: one message per byte, the parse goes on after it is closed
  Verwerfe(1);
  services_.dialogs->MessageDlg(Message31 + std::string(1, b), TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK);
  return true;
}

void TMachine::FahrtEnde() {
  iFahre = cKeineFahrt;
  boStopGemeldet_ = false;
  boFahrtRaus_ = false;
  for (int i = 0; i < cMotorZahl; ++i) {
    if (boSpielFahrt) {
      if (aloFahrtJetzt[i] > 0) boMotorAnAnschlagGross[i] = true;
      else if (aloFahrtJetzt[i] < 0) boMotorAnAnschlagGross[i] = false;
    }
    aloMotorPos[i] += aloFahrtJetzt[i];
    aloFahrtJetzt[i] = 0;
  }
  boPosAnders = true;
  TErgebnis pr = prErgebnis;  // the end procedure may install the next one
  pr();
}

void TMachine::PruefeWarteEnde() {
  if (!boSollWarten) return;
  if (services_.clock->GetTickCount() - lwWarteBisTick < cWarteSpanne) {
    boSollWarten = false;
    TErgebnis pr = prErgebnis;
    pr();
  }
}

void TMachine::VerwerfeVerloreneTags() {
  if (sSollEmpf.empty() || lwEmpfangen > 0) return;
  if (services_.clock->GetTickCount() - lwLetzterVerkehr_ >= cAntwortFristMs) sSollEmpf.clear();
}

void TMachine::QueueLeerlaufAbfrage() {
  if (sSollEmpf.size() > cPollTagsMax) return;
  boQueueBefehl(std::string{cTagEingang, 's'}, std::string{cTagEingang, 'x'});
}

bool TMachine::boSchreibeWarteschlange() {
  if (sWerdeSenden.empty()) return true;
  if (iFahre == cFahrbefehlRaus) boFahrtRaus_ = true;  // even a failed write may have sent part of it
  size_t iGeschrieben = 0;
  if (!link_.WriteFile(hComm, sWerdeSenden.data(), sWerdeSenden.size(), iGeschrieben)) return false;
  if (iGeschrieben < sWerdeSenden.size()) return false;
  sWerdeSenden.clear();
  lwLetzterVerkehr_ = services_.clock->GetTickCount();
  return true;
}

bool TMachine::boBrecheFahrtAb(TErgebnis prMyErgebnis) {
  if (!boIsConnect) return false;
  if (iFahre == cKeineFahrt) {
    if (!boSollWarten) return false;
    lwWarteBisTick = services_.clock->GetTickCount();
    prErgebnis = std::move(prMyErgebnis);
    return true;
  }
  // No room for the stop and its tag: nothing is sent and the end procedure is
  // left as it was, so that the caller learns the stop did not go out.
  if (!boQueueBefehl("p", "u")) return false;
  prErgebnis = std::move(prMyErgebnis);
  return true;
}
