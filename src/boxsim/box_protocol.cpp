// The box's side of the wire: command bytes in, replies out, in order.
#include <algorithm>
#include <string>

#include "boxsim/box.h"

TBoxSim::TBoxSim(IClock& clock, const TBoxVerdrahtung& verdrahtung)
    : clock_(clock), verdrahtung_(verdrahtung), luJetzt_(clock.NowMicros()) {
  aiEintragAchse_.fill(-1);
  aiZwang_.fill(-1);
  aboTaste_[cBoxInDrahtOk] = true;  // emergency circuit intact
}

// Takes bytes in pieces of any size: boLiestFahrt_ and leser_ outlast the call, so a move command
// may be split over several writes. Bytes are dropped while the box is unplugged or mute, but kept
// for later during a standstill.
void TBoxSim::Empfange(const char* pBuf, size_t iLen) {
  Nachfuehren();
  if (!boEingesteckt_ || boStumm_) return;
  if (luJetzt_ < luStillBis_) {
    sStauEingang_.append(pBuf, iLen);
    return;
  }
  for (size_t i = 0; i < iLen; ++i) {
    char c = pBuf[i];
    if (boLiestFahrt_) {
      TBoxBefehlsLeser::TStand iStand = leser_.Lies(c);
      if (iStand == TBoxBefehlsLeser::cWeiter) continue;
      boLiestFahrt_ = false;
      if (iStand == TBoxBefehlsLeser::cFertig) {
        StarteFahrt();
        continue;
      }
      // With "P96p" the second p is no binary letter: the move is refused, and the same p then
      // acts as a stop command.
      ++iAbgelehnt_;  // malformed: refuse it, and read this byte afresh
      Antworte(std::string(1, cBoxAntwortAbgelehnt));
    }
    Bearbeite(c);
  }
}

size_t TBoxSim::iSende(char* pBuf, size_t iMax) {
  Nachfuehren();
  if (!boEingesteckt_) return 0;
  size_t iGrenze = boEinzeln_ ? std::min<size_t>(iMax, 1) : iMax;
  size_t n = 0;
  // Stops at the first reply not yet due, even if a later one were, so the bytes leave in the
  // order they were queued.
  while (n < iGrenze && !antworten_.empty() && antworten_.front().luAb <= luJetzt_) {
    pBuf[n++] = antworten_.front().c;
    antworten_.pop_front();
  }
  return n;
}

// Counts the due replies without removing them. The one-byte limit of boEinzeln_ is not applied,
// so the count can exceed what one iSende call delivers.
size_t TBoxSim::iBereit() {
  Nachfuehren();
  size_t n = 0;
  for (const TAntwort& a : antworten_) {
    if (a.luAb > luJetzt_) break;
    ++n;
  }
  return n;
}

uint64_t TBoxSim::luNaechstesEreignis() {
  Nachfuehren();
  // Stays at this value when nothing is pending. A reply that is already overdue counts as due
  // now, not as a time in the past.
  uint64_t lu = UINT64_MAX;
  if (!sStauEingang_.empty()) lu = std::max(luStillBis_, luJetzt_);
  if (iZustand_ == cFaehrt) lu = luFahrtEndeMicros();
  if (iZustand_ == cKommtZurRuhe) lu = luRuheAb_;
  if (!antworten_.empty()) lu = std::min(lu, std::max(antworten_.front().luAb, luJetzt_));
  return lu;
}

void TBoxSim::Bearbeite(char c) {
  switch (c) {
    case 'p': Stop(); return;
    case 'v': Antworte(sHexKlein(werte_.byVersion, 2)); return;
    case '@': Antworte(std::string(1, static_cast<char>(byEingangsByte()))); return;
    case 's': Status(); return;
    case 'P':
      leser_.Beginne();
      boLiestFahrt_ = true;
      return;
    default: break;
  }
  // With 12 output pins the letters end at L and l, so they do not collide with p, s, v or P
  // above. "C" sets pin index 2 high, "c" sets it low.
  if (c >= 'A' && c < 'A' + cBoxAusgangsPins) Ausgang(c - 'A', true);
  else if (c >= 'a' && c < 'a' + cBoxAusgangsPins) Ausgang(c - 'a', false);
  // any other byte: ignored, no reply
}

void TBoxSim::Stop() {
  if (iZustand_ != cFaehrt) {  // idle, or already coming to rest
    Antworte("U");
    return;
  }
  // Stepping stops at once; the interrupts not yet run are reported.
  uint64_t luNichtGelaufen = luG_ - luK_;
  MeldeFahrt(luJetzt_);
  iZustand_ = cKommtZurRuhe;
  luRuheAb_ = luJetzt_ + werte_.luStopRuheMicros;
  Antworte('u', luJetzt_);
  Antworte(sHexKlein(luNichtGelaufen, 6));
  if (luRuheAb_ <= luJetzt_) {
    iZustand_ = cRuht;
    Antworte('p', luJetzt_);
  }
}

void TBoxSim::Status() {
  uint64_t luRest = iZustand_ == cFaehrt ? luG_ - luK_ : 0;
  Antworte('x', luJetzt_);
  // One less than the remainder, in 24 bits: 100 left gives "x000063", 1 left gives "x000000". At
  // rest, 0 - 1 wraps to "xffffff", which tells it apart from a last interrupt.
  Antworte(sHexKlein((luRest - 1) & 0xFFFFFF, 6));
}

void TBoxSim::Ausgang(int iPin, bool boHoch) {
  aboPin_[static_cast<size_t>(iPin)] = boHoch;
  Antworte("+");
}

void TBoxSim::StarteFahrt() {
  const TBoxFahrbefehl& b = leser_.Befehl();
  bool boDoppelt = false;
  for (int i = 0; i < cBoxAchsen; ++i)
    for (int j = i + 1; j < cBoxAchsen; ++j)
      boDoppelt = boDoppelt || (b.acKanal[i] != cBoxKeinKanal && b.acKanal[i] == b.acKanal[j]);
  // A refusal leaves a running move untouched, since nothing has been written to fahrt_ or the
  // counters yet. Entries without a channel may repeat; a real step output may not serve two
  // entries.
  if (iZustand_ != cRuht || b.byHardTeiler == 0 || b.lwSoftTeiler == 0 || boDoppelt) {
    ++iAbgelehnt_;
    Antworte(std::string(1, cBoxAntwortAbgelehnt));
    return;
  }
  // A copy is needed because the next "P" reuses leser_ while this move is still running.
  fahrt_ = b;
  luG_ = b.luInterrupts();
  luStartMicros_ = luJetzt_;
  luK_ = 0;
  for (int i = 0; i < cBoxAchsen; ++i) {
    aiEintragAchse_[i] = iAchseVonPin(b.acKanal[i]);
    aloGezaehlt_[i] = 0;
  }
  iZustand_ = cFaehrt;
  ++iAngenommen_;
  Antworte("s");
  ZaehleSchritte(0);  // every moving axis makes its first step at once
}

void TBoxSim::Antworte(char c, uint64_t luZeit) {
  if (boStumm_ || !boEingesteckt_) return;
  // During a standstill the reply is held until its end, and the delay is added on top. Suppressed
  // replies never reach Stelle and so do not count towards its byte numbers.
  Stelle(c, std::max(luZeit, luStillBis_) + luVerzug_);
}

bool TBoxSim::boZufall(double reAnteil) {
  // A share of 0 returns before drawing, so a fault that is switched off does not shift the random
  // sequence of the others.
  return reAnteil > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(zufall_) < reAnteil;
}

void TBoxSim::Stelle(char c, uint64_t luAb) {
  const TBoxStoerung& st = stoerung_;
  ++luAntwortBytes_;
  // Number of this byte, from 1: among all replies, or only among those equal to cNurBei, with 0
  // for the rest. For 'p', the bytes of "u000064p" get 0 up to the last, which gets 1. The lu != 0
  // tests keep a setting of 0 from matching those other bytes.
  const uint64_t lu = st.cNurBei == 0 ? luAntwortBytes_ : (c == st.cNurBei ? ++luZielBytes_ : 0);
  // Comes before the loss test, so a byte that gets lost can still start a standstill. The byte
  // itself is held back too.
  if (lu != 0 && lu == st.luStillstandBei) {
    luStillBis_ = std::max(luStillBis_, luJetzt_ + st.luStillstandMicros);
    luAb = std::max(luAb, luStillBis_ + luVerzug_);
  }
  if ((lu != 0 && lu == st.luVerliereNtes) || boZufall(st.reVerliereAnteil)) {
    ++luGestoert_;
    return;
  }
  if ((lu != 0 && lu == st.luBeschaedigeNtes) || boZufall(st.reBeschaedigeAnteil)) {
    // A mask of 0 flips one randomly chosen bit; mask 1 turns 'p' (0x70) into 'q' (0x71).
    const uint8_t byMaske =
        st.byBitMaske != 0 ? st.byBitMaske : static_cast<uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(zufall_));
    c = static_cast<char>(static_cast<uint8_t>(c) ^ byMaske);
    ++luGestoert_;
  }
  antworten_.push_back({c, luAb});
  if (lu != 0 && lu == st.luEinfuegenNach) {
    // Inserted bytes share the due time of the byte before them, so they follow it directly.
    for (char e : st.sEinfuegen) antworten_.push_back({e, luAb});
    ++luGestoert_;
  }
  if (boZufall(st.reEinfuegenAnteil)) {
    antworten_.push_back({static_cast<char>(std::uniform_int_distribution<int>(0, 255)(zufall_)), luAb});
    ++luGestoert_;
  }
}

void TBoxSim::SetzeStoerung(const TBoxStoerung& st) {
  stoerung_ = st;
  zufall_.seed(st.lwSaat);
  // Byte numbers count from this call on, and together with the reseeding this makes a run with
  // the same input repeatable.
  luAntwortBytes_ = luZielBytes_ = 0;
}

void TBoxSim::Stillstand(uint64_t luMicros) {
  Nachfuehren();
  // Can lengthen a standstill already under way but not shorten it.
  luStillBis_ = std::max(luStillBis_, luJetzt_ + luMicros);
}

// On waking, the bytes that waited in the input are served as if they had
// just arrived.
void TBoxSim::WeckeAufWennFaellig() {
  if (sStauEingang_.empty() || luJetzt_ < luStillBis_) return;
  // The buffer is moved out and emptied first, because Empfange reads through a pointer and may
  // itself append to sStauEingang_.
  const std::string s = std::move(sStauEingang_);
  sStauEingang_.clear();
  Empfange(s.data(), s.size());
}

void TBoxSim::Antworte(const std::string& s) {
  for (char c : s) Antworte(c, luJetzt_);
}

void TBoxSim::Ausstecken() {
  Nachfuehren();
  // Must come before the state changes, as the test depends on it.
  if (iZustand_ == cFaehrt) MeldeFahrt(luJetzt_);
  iZustand_ = cRuht;  // the move ends where it stands, without "p"
  antworten_.clear();
  boLiestFahrt_ = false;
  aboPin_.fill(false);
  boEingesteckt_ = false;
  // Lets a link notice that the plug was pulled even after Einstecken, which leaves this count
  // alone.
  ++iAusgesteckt_;
}

void TBoxSim::Einstecken() {
  Nachfuehren();
  boEingesteckt_ = true;
}
