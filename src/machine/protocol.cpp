// The box protocol while the port is open: read and parse the replies, keep the
// motion state and the position, end timed waits, poll when idle, write the queue.
//
// Staying in step: the wire has no framing, so a lost, damaged or inserted byte
// shifts every later reply against its tag. Whatever breaks the match (a byte
// no case accepts, a poll reply that is not whole, a reply overdue) puts the
// link out of step: the tags of the written commands are given up, every byte
// read is discarded, and a probe "vvv@s" is sent. Its reply, three version
// pairs, an input byte and a status ("0a0a0a@xffffff"), occurs in no other
// reply stream, so when it is seen all older replies are in and the link is in
// step again. Its status then settles the move: under way, ended, or never
// started. Nothing read while out of step (an input byte, a switch bit) is acted on.
#include <algorithm>
#include <array>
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
constexpr int64_t cLeerlauf = 0xFFFFFF;     // status of an idle box: no interrupt left

// The idle poll adds two tags. It is queued only while no reply is awaited,
// which keeps 13 - 2 = 11 tags free for what other parts queue: a move with
// its output letters (four directions, up to four steps, ready: nine "+") and
// "s", and a stop ("u"): 10 + 1 = 11 at the most. A slow or silent
// box is therefore never polled faster than it answers, and no command has to
// lose its tag; a command that still does not fit is not queued at all.
constexpr size_t cPollTagsMax = 0;

// The probe. Its reply is awaited without tags in the queue, so that the
// commands held back meanwhile keep their room.
const std::string cSonde = "vvv@s";
constexpr size_t cSondeAntwortLaenge = 14;  // 3 x 2 hex digits, input byte, "x", 6 hex digits
constexpr size_t cAbfrageLaenge = 8;        // the idle poll's reply: input byte, "x", 6 hex digits

// A reply awaited this long with no byte crossing the link is lost; the box
// answers at once, so this is the longest a healthy box keeps us waiting. A
// box that answers later is measured, and the limit grows to three times its
// reply time, so a late but complete reply costs time only.
constexpr uint32_t cAntwortFristMinMs = 1000;
// Out of step: the probe is sent again after this long without any byte, and
// the link counts as lost after this long without any byte.
constexpr uint32_t cSondeFristMs = 4000;
constexpr uint32_t cStummFristMs = 8000;
// A move never started is sent again at most this often.
constexpr int cFahrtWiederholungenMax = 3;

// A stop goes out as "sp": a status right before the stop, in one write. The
// box handles the two bytes of one write within one interrupt period, so its
// stop report leaves out the interrupts the status said were left, or one
// fewer; any other count is damaged (a wrong digit moves it by 1 to 8 times a
// power of 16), and the steps the move made are not known.
const std::string cStopBefehl = "sp";
const std::string cStopTags = "xu";
constexpr int64_t cloStatusBisStopMax = 1;

bool boIstHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int iHexWert(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }
bool boIstEingangsByte(uint8_t b) { return (b >= 0x40 && b <= 0x4F) || (b >= 0x60 && b <= 0x6F); }

// Six hex digits from p, first digit highest; false when one is no digit.
bool boHex6(const char* p, int64_t& N) {
  N = 0;
  for (int k = 0; k < 6; ++k) {
    if (!boIstHex(p[k])) return false;
    N = N * 16 + iHexWert(p[k]);
  }
  return true;
}

// A whole idle-poll reply: the input byte, "x", six hex digits.
bool boIstAbfrageAntwort(const char* p) {
  int64_t N = 0;
  return boIstEingangsByte(static_cast<uint8_t>(p[0])) && p[1] == 'x' && boHex6(p + 2, N);
}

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

// Bytes for the message: printable ones as they are, others as \xNN.
std::string sZeigbar(const std::string& s) {
  static const char acHex[] = "0123456789abcdef";
  std::string sErg;
  for (char c : s) {
    const auto by = static_cast<uint8_t>(c);
    if (by >= 0x20 && by < 0x7F) {
      sErg += c;
    } else {
      sErg += "\\x";
      sErg += acHex[by >> 4];
      sErg += acHex[by & 15];
    }
  }
  return sErg;
}

}  // namespace

void TMachine::ProtocolStep() {
  if (!boLeseEmpfang()) {
    LinkVerloren();
    return;
  }
  ParseEmpfang();
  if (iStatus != CommIsOpen && iStatus != CommTooOld) return;
  if (!boPruefeFristen()) {
    LinkVerloren();
    return;
  }
  if (sWerdeSenden.empty()) PruefeWarteEnde();
  if (sWerdeSenden.empty() && !boAbgleich_) QueueLeerlaufAbfrage();
  if (!(boAbgleich_ ? boSchreibeSonde() : boSchreibeWarteschlange())) {
    LinkVerloren();
    return;
  }
  ZeigeUnerwartet();
}

bool TMachine::boLeseEmpfang() {
  size_t iGelesen = 0;
  if (!link_.ReadFile(hComm, acEmpf.data() + lwEmpfangen, EmpfBufferLen - lwEmpfangen, iGelesen)) return false;
  if (iGelesen > EmpfBufferLen - lwEmpfangen) iGelesen = EmpfBufferLen - lwEmpfangen;
  lwEmpfangen += static_cast<uint32_t>(iGelesen);
  if (iGelesen > 0) lwLetzterVerkehr_ = lwLetzterEmpfang_ = services_.clock->GetTickCount();
  return true;
}

void TMachine::ParseEmpfang() {
  while (lwEmpfangen > 0 && iStatus == CommIsOpen) {
    if (boAbgleich_) {
      SucheSonde();
    } else if (!boParseEinmal()) {
      break;
    }
  }
}

void TMachine::Verwerfe(uint32_t k) {
  if (k > lwEmpfangen) k = lwEmpfangen;
  std::memmove(acEmpf.data(), acEmpf.data() + k, lwEmpfangen - k);
  lwEmpfangen -= k;
}

void TMachine::Pop() {
  sSollEmpf.erase(0, 1);
  iTagsUngeschrieben_ = std::min(iTagsUngeschrieben_, sSollEmpf.size());
}

size_t TMachine::iTagsGeschrieben() const {
  return sSollEmpf.size() - std::min(iTagsUngeschrieben_, sSollEmpf.size());
}

// One parser pass over acEmpf[0]; the cases in their fixed order. Only the
// tags of commands already written can be matched.
bool TMachine::boParseEinmal() {
  const char b = acEmpf[0];
  const bool boHatKopf = iTagsGeschrieben() > 0;
  const char cKopf = boHatKopf ? sSollEmpf[0] : '\0';

  // 1. a seven-byte reply not yet complete
  if ((b == 'u' || b == 'x') && lwEmpfangen < 7) return false;

  // 2. end of the move under way (also of one whose "s" was lost)
  if (b == 'p' && boEndeGlaubhaft()) {
    Verwerfe(1);
    FahrtEnde();
    return true;
  }

  // 3. input state, with the status behind it as one reply
  if (boHatKopf && cKopf == cTagEingang && boIstEingangsByte(static_cast<uint8_t>(b))) return boParseAbfrage();

  // 4. acknowledgements
  if (boHatKopf && ((cKopf == '+' && b == '+') || (cKopf == 's' && b == 's') || (cKopf == 'u' && b == 'U'))) {
    if (b == 's') {
      iFahre = cVolleFahrt;
      lwFahrtAngenommen_ = services_.clock->GetTickCount();
      loGesamtInterrupts = loRestInterrupts = loNextInterrupts;
      if (byFahrtEndeMask != 0) boInputAnders = true;
    }
    // "U": no move ran when the stop came. The move either ended (its "p"
    // comes or came first) or had not begun and runs in full; "p" or an idle
    // status ends it, a running status gets another stop.
    if (b == 'U' && iFahre != cKeineFahrt && boStopGesendet_ && !boStopGemeldet_) {
      boStopOhneFahrt_ = true;
      // Its status showed the box running on: the "U" is a damaged "u".
      if (boStopPaar_ && loStopPaarRest_ > cloStatusBisStopMax) boStopZweifel_ = true;
    }
    Verwerfe(1);
    Pop();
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
  int64_t N = 0;
  if ((b == 'u' || b == 'x') && boHatKopf && b == cKopf && boHex6(acEmpf.data() + 1, N)) {
    Verwerfe(7);
    Pop();
    boPosAnders = true;
    if (b == 'x') {
      loRestInterrupts = static_cast<int32_t>((N + 1) % (int64_t{1} << 24));
      byTempoZuPosition = byFahrtTempo;
      // The status written with the stop: what its report is checked against.
      const bool boStopPaar = boStopGesendet_ && !boStopGemeldet_ && iTagsGeschrieben() > 0 && sSollEmpf[0] == 'u';
      if (boStopPaar) MerkeStopPaar(N);
      StatusAbgleich(N);
    } else {
      if (!boStopZahlGlaubhaft(N)) boStopZweifel_ = true;
      const int64_t G = loGesamtInterrupts;
      for (int i = 0; i < cMotorZahl; ++i) aloFahrtJetzt[i] = loNachgezaehlt(aloFahrtJetzt[i], G, N);
      loGesamtInterrupts = static_cast<int32_t>(G - N);
      loRestInterrupts = static_cast<int32_t>(static_cast<int64_t>(loRestInterrupts) - N);
      iFahre = cVolleFahrt;
      boStopGemeldet_ = true;
      lwStopGemeldet_ = services_.clock->GetTickCount();
    }
    return true;
  }

  // 7. unexpected: the bytes of this read go into one message, the link is out of step
  sUnerwartet_.append(acEmpf.data(), lwEmpfangen);
  Verwerfe(lwEmpfangen);
  VerliereTritt();
  return true;
}

// The idle poll's reply, input byte and status, taken only when whole: a
// hex digit a..f is also a valid input byte, so a shifted status must never be
// read as inputs. The box may report a move's end between the two ("@p x...").
bool TMachine::boParseAbfrage() {
  const bool boMitStatus = iTagsGeschrieben() >= 2 && sSollEmpf[1] == 'x';
  const bool boEndeDazwischen = lwEmpfangen >= 2 && acEmpf[1] == 'p';
  if (boMitStatus && !boEndeDazwischen) {
    if (lwEmpfangen < cAbfrageLaenge) {
      if (lwEmpfangen >= 2 && acEmpf[1] != 'x') {
        sUnerwartet_.append(acEmpf.data(), lwEmpfangen);
        Verwerfe(lwEmpfangen);
        VerliereTritt();
        return true;
      }
      return false;  // the rest comes with the next read
    }
    if (!boIstAbfrageAntwort(acEmpf.data())) {
      sUnerwartet_.append(acEmpf.data(), lwEmpfangen);
      Verwerfe(lwEmpfangen);
      VerliereTritt();
      return true;
    }
  }
  const uint8_t by = static_cast<uint8_t>(acEmpf[0]);
  if (by != byInput) boInputAnders = true;
  if (iFahre != cKeineFahrt && boInputAnders && ((by ^ byInverter) & byFahrtEndeMask) != 0) {
    TErgebnis pr = prErgebnis;
    boBrecheFahrtAb(pr);
  }
  const bool boNotAusVorher = iInputPegel(cInDrahtOk) == cLow;
  byInput = by;
  BestaetigeEingang(by);
  Verwerfe(1);
  Pop();
  // The stop the host queues now goes out with this step's write.
  if (!boNotAusVorher && iInputPegel(cInDrahtOk) == cLow) host_.NotAus();
  if (boPollOffen_ && iTagsGeschrieben() > 0 && sSollEmpf[0] == 'x') {
    // reply time of the poll, for the reply time-out
    const uint32_t lwDauer = services_.clock->GetTickCount() - lwPollGeschrieben_;
    lwLatenzMs_ = std::max(lwDauer, lwLatenzMs_ - lwLatenzMs_ / 8);
    boPollOffen_ = false;
  }
  return true;
}

// The wire has no checksum: a damaged bit in one reply's input byte reads as
// a key or switch. Two successive whole poll replies that agree confirm the
// byte; a reply read before the link got in step again confirms nothing.
// E.g. "@" "A" "@" "@" (a lone damaged bit) leaves "@" confirmed throughout,
// "@" "A" "A" confirms "A" with the second "A".
void TMachine::BestaetigeEingang(uint8_t by) {
  if (boInputLetzteGueltig_ && by == byInputLetzte_) byInputBestaetigt = by;
  byInputLetzte_ = by;
  boInputLetzteGueltig_ = true;
  ++lwAbfragen_;
}

// Out of step: bytes go through a window of the probe reply's length; all
// of them are discarded, and the link is in step again when the window holds
// the probe's reply.
void TMachine::SucheSonde() {
  // "p" occurs in no other reply: an end report among the discarded bytes is
  // noted, and the probe's idle status then counts the move as ended.
  if (acEmpf[0] == 'p' && boEndeGlaubhaft() && !boStopGesendet_) boEndeImAbgleich_ = true;
  sSuchFenster_ += acEmpf[0];
  Verwerfe(1);
  if (sSuchFenster_.size() > cSondeAntwortLaenge) sSuchFenster_.erase(0, 1);
  if (sSuchFenster_.size() < cSondeAntwortLaenge || !boSondeOffen_) return;
  const char* p = sSuchFenster_.data();
  for (int k = 0; k < 6; ++k) {
    if (!boIstHex(p[k]) || p[k] != p[k % 2]) return;
  }
  if (!boIstAbfrageAntwort(p + 6)) return;
  const uint8_t byVersion = static_cast<uint8_t>(iHexWert(p[0]) * 16 + iHexWert(p[1]));
  if (byPicVersion != 0 && byVersion != byPicVersion) return;
  Synchron();
}

void TMachine::Synchron() {
  const char* p = sSuchFenster_.data();
  int64_t N = 0;
  boHex6(p + 8, N);
  const uint8_t byVersion = static_cast<uint8_t>(iHexWert(p[0]) * 16 + iHexWert(p[1]));
  sSuchFenster_.clear();
  boSondeOffen_ = false;
  boAbgleich_ = false;
  const uint32_t lwDauer = services_.clock->GetTickCount() - lwSondeGeschrieben_;
  lwLatenzMs_ = std::max(lwLatenzMs_, lwDauer);
  // A version reply lost at the start is read from the probe.
  if (byPicVersion == 0 && EditionOptionen().boVersionFragen) {
    byPicVersion = byVersion;
    if (byPicVersion < EditionOptionen().byMinFirmware) iStatus = CommTooOld;
    iAltStatus = NotPlug;
  }
  // The probe's input byte is not taken: the next poll reads the inputs afresh.
  loRestInterrupts = static_cast<int32_t>((N + 1) % (int64_t{1} << 24));
  boPosAnders = true;
  // A stop written right behind the probe is checked against its status.
  if (boStopGesendet_ && !boStopGemeldet_ && boStopMitSonde_) MerkeStopPaar(N);
  GebeAusgaengeNeu();
  StatusAbgleich(N);
}

// A letter whose "+" was given up may never have reached the box (a box that
// went mute drops what it is sent): spindle, coolant and the ready output are
// driven again to what their buttons show. Direction letters go before every
// move anyway.
void TMachine::GebeAusgaengeNeu() {
  if (!boBuchstabeAufgegeben_) return;
  boBuchstabeAufgegeben_ = false;
  for (uint16_t w : {static_cast<uint16_t>(cOutBereit), static_cast<uint16_t>(cOutSpindel),
                     static_cast<uint16_t>(cOutKuehlung)}) {
    GebeSignalAus(w, aboLastAusgabe[w]);
  }
}

// The tags of the written commands are given up: their replies are lost or
// will come shifted. Commands not yet written keep theirs and go out in step.
void TMachine::VerliereTritt() {
  const std::string sVerloren = sSollEmpf.substr(0, iTagsGeschrieben());
  sSollEmpf.erase(0, sVerloren.size());
  if (sVerloren.find('+') != std::string::npos) boBuchstabeAufgegeben_ = true;
  if (boStopGesendet_ && !boStopGemeldet_ && !boStopOhneFahrt_ && sVerloren.find('u') != std::string::npos) {
    boStopAntwortVerloren_ = true;
  }
  boAbgleich_ = true;
  boSondeFaellig_ = true;
  boPollOffen_ = false;
  boInputLetzteGueltig_ = false;
  sSuchFenster_.clear();
}

// Writes the probe when it is due and a stop asked for meanwhile; the other
// commands wait until the link is in step.
bool TMachine::boSchreibeSonde() {
  const size_t iStop = sWerdeSenden.find(cStopBefehl);
  const bool boStop = boStopGefragt_ && iStop != std::string::npos;
  if (!boSondeFaellig_ && !boStop) return true;
  // With the probe the stop needs no status of its own: the probe ends with one.
  std::string s = boSondeFaellig_ ? cSonde + "p" : cStopBefehl;
  if (!boStop) s.pop_back();
  size_t iGeschrieben = 0;
  if (!link_.WriteFile(hComm, s.data(), s.size(), iGeschrieben) || iGeschrieben < s.size()) return false;
  const uint32_t lwJetzt = services_.clock->GetTickCount();
  lwLetzterVerkehr_ = lwJetzt;
  if (boSondeFaellig_) {
    // An earlier probe and what followed it are answered or lost by now.
    const std::string sAlt = sSollEmpf.substr(0, iTagsGeschrieben());
    if (boStopGesendet_ && !boStopGemeldet_ && sAlt.find('u') != std::string::npos) boStopAntwortVerloren_ = true;
    if (sAlt.find('+') != std::string::npos) boBuchstabeAufgegeben_ = true;
    sSollEmpf.erase(0, sAlt.size());
    boSondeOffen_ = true;
    boSondeFaellig_ = false;
    lwSondeGeschrieben_ = lwJetzt;
    // Its reply comes after this write: bytes read before it (the rest of an
    // earlier probe's reply that lost a byte) must not complete its pattern.
    sSuchFenster_.clear();
  }
  if (boStop) {
    // The stop's tags sit among the unwritten ones; its replies come behind the probe's.
    sWerdeSenden.erase(iStop, cStopBefehl.size());
    const size_t iGeschrieben = iTagsGeschrieben();
    const size_t iTag = sSollEmpf.find(cStopTags, iGeschrieben);
    if (iTag != std::string::npos) {
      sSollEmpf.erase(iTag, cStopTags.size());
      iTagsUngeschrieben_ -= std::min(iTagsUngeschrieben_, cStopTags.size());
    }
    boStopMitSonde_ = s.size() > cStopBefehl.size();
    sSollEmpf.insert(iGeschrieben, boStopMitSonde_ ? "u" : cStopTags);
    boStopGefragt_ = false;
    if (!boStopGesendet_) lwErsterStop_ = lwJetzt;
    boStopGesendet_ = true;
    lwStopGeschrieben_ = lwJetzt;
  }
  return true;
}

uint32_t TMachine::lwAntwortFrist() const { return std::max(cAntwortFristMinMs, 3 * lwLatenzMs_); }

bool TMachine::boPruefeFristen() {
  const uint32_t lwJetzt = services_.clock->GetTickCount();
  if (!boAbgleich_) {
    if (iTagsGeschrieben() > 0 && lwJetzt - lwLetzterVerkehr_ >= lwAntwortFrist()) VerliereTritt();
    return true;
  }
  if (lwJetzt - lwLetzterEmpfang_ >= std::max(cStummFristMs, 2 * lwAntwortFrist())) return false;
  if (!boSondeFaellig_ && lwJetzt - lwSondeGeschrieben_ >= std::max(cSondeFristMs, lwAntwortFrist()) &&
      lwJetzt - lwLetzterEmpfang_ >= std::max(cSondeFristMs, lwAntwortFrist())) {
    boSondeFaellig_ = true;
  }
  return true;
}

// Calls pr and takes the time it ran (a modal box, an end procedure showing
// one) out of the link's clocks: the operator's time is not link silence.
// Protocol steps run inside the box (KontaktImDialog) move the clocks
// themselves; only a clock they left alone is moved on.
void TMachine::Ausgeklammert(const TErgebnis& pr) {
  const uint32_t lwVorher = services_.clock->GetTickCount();
  const std::array<uint32_t, 4> alwAlt{lwLetzterVerkehr_, lwLetzterEmpfang_, lwSondeGeschrieben_, lwPollGeschrieben_};
  pr();
  const uint32_t lwDauer = services_.clock->GetTickCount() - lwVorher;
  uint32_t* aplw[4] = {&lwLetzterVerkehr_, &lwLetzterEmpfang_, &lwSondeGeschrieben_, &lwPollGeschrieben_};
  for (size_t i = 0; i < alwAlt.size(); ++i) {
    if (*aplw[i] == alwAlt[i]) *aplw[i] += lwDauer;
  }
}

// One box for the unexpected bytes of one step, shown after the probe is on
// its way; Kontakt does not run again while it is open.
void TMachine::ZeigeUnerwartet() {
  // While one is open (a step run inside it), the bytes wait for the next step.
  if (sUnerwartet_.empty() || boMeldungOffen_) return;
  boMeldungOffen_ = true;
  const std::string sText = Message31 + sZeigbar(sUnerwartet_);
  sUnerwartet_.clear();
  Ausgeklammert([this, &sText] {
    services_.dialogs->MessageDlg(sText, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK);
  });
  boMeldungOffen_ = false;
}

// --- the move under way ---

bool TMachine::boQuittungErwartet() const {
  return sSollEmpf.substr(0, iTagsGeschrieben()).find('s') != std::string::npos;
}

// True when the move, started no earlier than it was written, can have run
// to its end by tick lwBis. The box's clock is exact; 1 ms and 1/500 of the
// running time allow for the tick count's rounding and the clocks' drift.
bool TMachine::boFahrtKonnteEnden(uint32_t lwBis) const {
  const int64_t loSeit = static_cast<int32_t>(lwBis - lwFahrtGeschrieben_);
  return loSeit + 1 + lwFahrtDauerMs / 500 >= static_cast<int64_t>(lwFahrtDauerMs);
}

// True when the move, started no later than it was seen accepted, has surely
// run to its end by tick lwBis: the other side of boFahrtKonnteEnden's margin.
bool TMachine::boFahrtSicherZuEnde(uint32_t lwBis) const {
  const int64_t loSeit = static_cast<int32_t>(lwBis - lwFahrtAngenommen_);
  return loSeit >= static_cast<int64_t>(lwFahrtDauerMs) + 1 + lwFahrtDauerMs / 500;
}

// An end report is believed for an accepted move (or one whose "s" was lost)
// once it was stopped or could have ended by itself; earlier it is a damaged byte.
bool TMachine::boEndeGlaubhaft() const {
  const bool boAngenommen = iFahre == cVolleFahrt || (iFahre == cFahrbefehlRaus && boFahrtRaus_ && !boQuittungErwartet());
  if (!boAngenommen) return false;
  // After "U" the stop cut nothing: the move runs to its own end.
  // Before the stop's report only the move's own end, or one behind a report that was lost.
  return boStopGemeldet_ || (boStopGesendet_ && boStopAntwortVerloren_) ||
         boFahrtKonnteEnden(services_.clock->GetTickCount());
}

// A fresh status (asked after every earlier reply) settles the move: under
// way when it counts, else ended, or never started. It was answered no later
// than now, which is what an idle box is judged by: a box that hung answers
// late, and its move may have run to its end meanwhile.
void TMachine::StatusAbgleich(int64_t N) {
  const bool boLeer = N == cLeerlauf;
  const uint32_t lwGefragt = services_.clock->GetTickCount();
  if (iFahre == cFahrbefehlRaus) {
    if (!boFahrtRaus_ || boQuittungErwartet()) return;  // its "s" is still to come
    if (!boLeer) {  // the "s" was lost; the box runs it
      iFahre = cVolleFahrt;
      lwFahrtAngenommen_ = services_.clock->GetTickCount();
      loGesamtInterrupts = loNextInterrupts;
      if (byFahrtEndeMask != 0) boInputAnders = true;
      return;
    }
    if (!boFahrtKonnteEnden(lwGefragt)) {
      // Idle too early: never started, unless a stop may have cut it.
      if (boStopGesendet_ && !boStopOhneFahrt_)
        FahrtUnbekannt();
      else
        NieGestartet();
    } else if (boEndeImAbgleich_ && !boStopGesendet_) {
      FahrtEnde();  // its "p" came while the link was out of step
    } else {
      FahrtUnbekannt();  // ran (in full or up to a stop) with its replies lost, or never ran
    }
    return;
  }
  if (iFahre != cVolleFahrt) return;
  if (!boLeer) {
    // The stop missed the move (answered "U" before it began) or was lost: stop again.
    if ((boStopOhneFahrt_ || boStopAntwortVerloren_) && boStopGesendet_) {
      // A lost report of the earlier stop stays noted: should this stop find
      // the box at rest, that one may have cut the move.
      boStopOhneFahrt_ = false;
      TErgebnis pr = prErgebnis;
      boBrecheFahrtAb(pr);
    }
    return;
  }
  // Idle, and the end report has not come: it was lost.
  if (boStopGemeldet_) {
    // stopped: "p" follows once the box has come to rest
    if (services_.clock->GetTickCount() - lwStopGemeldet_ < lwAntwortFrist()) return;
  } else if (boStopAntwortVerloren_) {
    // The steps made are unknown unless the move had ended before the stop reached the box.
    if (!boFahrtSicherZuEnde(lwErsterStop_)) {
      FahrtUnbekannt();
      return;
    }
  } else if (!boEndeImAbgleich_ && !boFahrtKonnteEnden(lwGefragt)) {
    // Idle before it could have ended, with no stop report: the box lost it,
    // or a damaged stop report read as "U".
    FahrtUnbekannt();
    return;
  }
  FahrtEnde();
}

void TMachine::StopZuruecksetzen() {
  boStopGefragt_ = boStopGesendet_ = boStopGemeldet_ = boStopOhneFahrt_ = boStopAntwortVerloren_ = false;
  boEndeImAbgleich_ = false;
  boStopPaar_ = boStopZweifel_ = boStopMitSonde_ = false;
  boFahrtRaus_ = false;
  iFahrtWiederholt_ = 0;
}

void TMachine::MerkeStopPaar(int64_t N) {
  boStopPaar_ = true;
  loStopPaarRest_ = N == cLeerlauf ? 0 : N + 1;
}

// The stop report N (interrupts that will not run) fits what is known: no
// more than the move has, and what its status said was left or one fewer.
// E.g. status "x0003e7" (1000 left): N 999 or 1000; "u0003a8" (a damaged
// digit, 936) is refused.
bool TMachine::boStopZahlGlaubhaft(int64_t N) const {
  if (!boStopPaar_ || N > loGesamtInterrupts || N > loStopPaarRest_) return false;
  return loStopPaarRest_ - N <= cloStatusBisStopMax;
}

// The box never ran the move: a stop asked for ends it uncounted; else it is
// sent again, and after a few refusals the operator is told.
void TMachine::NieGestartet() {
  if (!boStopGesendet_ && iFahrtWiederholt_ < cFahrtWiederholungenMax && !sFahrtBytes.empty() &&
      boQueueBefehl(sFahrtBytes, sFahrtTags)) {
    ++iFahrtWiederholt_;
    boFahrtRaus_ = false;
    return;
  }
  const bool boStop = boStopGesendet_;
  iFahre = cKeineFahrt;
  aloFahrtJetzt.fill(0);
  StopZuruecksetzen();
  boPosAnders = true;
  if (boStop) {
    TErgebnis pr = prErgebnis;
    Ausgeklammert(pr);
  } else {
    Ausgeklammert([this] {
      services_.dialogs->MessageDlg(Message55, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    });
    host_.FahrtVerloren();
  }
}

// What the box did with the move cannot be known: nothing is counted, the
// position is flagged, and the move's end procedure does not run (a job must
// not go on, nor a lift start, from a position nobody knows). The host ends
// what waited for it as after a stop, so that every control is usable again.
void TMachine::FahrtUnbekannt() {
  iFahre = cKeineFahrt;
  aloFahrtJetzt.fill(0);
  StopZuruecksetzen();
  prErgebnis = LeerProc;
  boPosAnders = true;
  Ausgeklammert([this] {
    host_.FahrtUnbekannt();
    PositionVerloren(Message37);
  });
}

void TMachine::FahrtEnde() {
  // A stop report outside its window, or a stop whose report was lost and
  // that may have cut the move: the steps made cannot be known.
  if (boStopZweifel_ ||
      (boStopAntwortVerloren_ && !boStopGemeldet_ && !boFahrtSicherZuEnde(lwErsterStop_))) {
    FahrtUnbekannt();
    return;
  }
  iFahre = cKeineFahrt;
  StopZuruecksetzen();
  for (int i = 0; i < cMotorZahl; ++i) {
    if (boSpielFahrt) {
      if (aloFahrtJetzt[i] > 0) boMotorAnAnschlagGross[i] = true;
      else if (aloFahrtJetzt[i] < 0) boMotorAnAnschlagGross[i] = false;
    }
    aloMotorPos[i] += aloFahrtJetzt[i];
    aloFahrtJetzt[i] = 0;
  }
  boPosAnders = true;
  if (byFahrtEndeMask != 0) {
    // A search may have stopped on one damaged reply: its end procedure reads
    // the switch or sensor only once a poll read after the end confirmed or
    // refuted it, about one poll period later.
    boSollWarten = boEndeBestaetigen_ = true;
    lwWarteBisTick = services_.clock->GetTickCount();
    lwAbfragenBeiEnde_ = lwAbfragen_;
    return;
  }
  TErgebnis pr = prErgebnis;  // the end procedure may install the next one
  Ausgeklammert(pr);
}

void TMachine::PruefeWarteEnde() {
  if (!boSollWarten) return;
  if (boEndeBestaetigen_ && lwAbfragen_ == lwAbfragenBeiEnde_) return;
  if (services_.clock->GetTickCount() - lwWarteBisTick < cWarteSpanne) {
    boSollWarten = boEndeBestaetigen_ = false;
    TErgebnis pr = prErgebnis;
    Ausgeklammert(pr);
  }
}

void TMachine::QueueLeerlaufAbfrage() {
  if (sSollEmpf.size() > cPollTagsMax) return;
  if (boQueueBefehl(std::string{cTagEingang, 's'}, std::string{cTagEingang, 'x'})) boPollOffen_ = true;
}

bool TMachine::boSchreibeWarteschlange() {
  if (sWerdeSenden.empty()) return true;
  // 'P' starts a move and 'p' stops one; no other command contains them. Even
  // a failed write may have sent part of the move.
  if (iFahre == cFahrbefehlRaus && !boFahrtRaus_ && sWerdeSenden.find('P') != std::string::npos) {
    boFahrtRaus_ = true;
    lwFahrtGeschrieben_ = services_.clock->GetTickCount();
  }
  size_t iGeschrieben = 0;
  if (!link_.WriteFile(hComm, sWerdeSenden.data(), sWerdeSenden.size(), iGeschrieben)) return false;
  if (iGeschrieben < sWerdeSenden.size()) return false;
  const uint32_t lwJetzt = services_.clock->GetTickCount();
  if (boStopGefragt_) {  // not the "p" of a connect queued before the move
    boStopGefragt_ = false;
    if (!boStopGesendet_) lwErsterStop_ = lwJetzt;
    boStopGesendet_ = true;
    lwStopGeschrieben_ = lwJetzt;
  }
  if (boPollOffen_ && sWerdeSenden.find(cTagEingang) != std::string::npos) lwPollGeschrieben_ = lwJetzt;
  // The reply time-out runs from the oldest reply awaited.
  if (iTagsGeschrieben() == 0) lwLetzterVerkehr_ = lwJetzt;
  sWerdeSenden.clear();
  iTagsUngeschrieben_ = 0;
  return true;
}

// Out of step, a move not yet written is taken back from the queue: a stop
// written now would reach the box before it.
bool TMachine::boNimmFahrtZurueck(const TErgebnis& prMyErgebnis) {
  if (!boAbgleich_ || iFahre != cFahrbefehlRaus || boFahrtRaus_ || sFahrtBytes.empty()) return false;
  const size_t iBytes = sWerdeSenden.rfind(sFahrtBytes);
  const size_t iTags = sSollEmpf.rfind(sFahrtTags);
  if (iBytes == std::string::npos || iTags == std::string::npos || iTags < iTagsGeschrieben()) return false;
  sWerdeSenden.erase(iBytes, sFahrtBytes.size());
  sSollEmpf.erase(iTags, sFahrtTags.size());
  iTagsUngeschrieben_ -= std::min(iTagsUngeschrieben_, sFahrtTags.size());
  iFahre = cKeineFahrt;
  aloFahrtJetzt.fill(0);
  StopZuruecksetzen();
  // Ends at the next protocol step, as a cut wait does.
  boSollWarten = true;
  lwWarteBisTick = services_.clock->GetTickCount();
  prErgebnis = prMyErgebnis;
  return true;
}

bool TMachine::boBrecheFahrtAb(TErgebnis prMyErgebnis) {
  if (!boIsConnect) return false;
  if (iFahre == cKeineFahrt) {
    if (!boSollWarten) return false;
    boEndeBestaetigen_ = false;  // a stop ends a search's wait for its confirming poll at once
    lwWarteBisTick = services_.clock->GetTickCount();
    prErgebnis = std::move(prMyErgebnis);
    return true;
  }
  if (boNimmFahrtZurueck(prMyErgebnis)) return true;
  // A stop always finds room: it goes behind whatever is queued (a move still
  // unwritten reaches the box first, so the stop meets it), beyond the queues'
  // lengths by its own two bytes and tags. While one is queued or its report
  // awaited, another adds nothing: the box stops on the first.
  const bool boStopUnterwegs = boStopGefragt_ || (boStopGesendet_ && sSollEmpf.find('u') != std::string::npos);
  if (!boStopUnterwegs) {
    sWerdeSenden += cStopBefehl;
    sSollEmpf += cStopTags;
    iTagsUngeschrieben_ += cStopTags.size();
    boStopGefragt_ = true;
  }
  prErgebnis = std::move(prMyErgebnis);
  return true;
}
