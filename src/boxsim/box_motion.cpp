/*
 * Parses a move command one byte at a time and works out step timing. Lies tests each byte against
 * the layouts still open and collects it in sText_; once a layout is full, Zerlege turns the text
 * into a TBoxFahrbefehl. Beginne must run before the first Lies of a command. The free functions
 * convert interrupts to steps and back using the same truncated rate.
 */
#include "boxsim/box_motion.h"

#include <algorithm>

namespace {

// Field layout after the "P": hard divider 2 hex, binary letter, ramp 3 hex,
// skip 2 hex, soft divider k hex, four entries of letter + 6 hex.
constexpr size_t cPosBinaer = 2;
constexpr size_t cPosRampe = 3;
constexpr size_t cPosUeberspringe = 6;
constexpr size_t cPosSoft = 8;
constexpr size_t cEintragLaenge = 7;
constexpr size_t cEintraege = cBoxAchsen * cEintragLaenge;

bool boHexGross(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool boKanal(char c) { return (c >= 'A' && c <= 'L') || c == cBoxKeinKanal; }

// Expects characters boPasst has let through: anything above '9' is taken as an upper-case letter.
uint32_t lwHex(const std::string& s, size_t iPos, size_t iLen) {
  uint32_t lw = 0;
  for (size_t i = iPos; i < iPos + iLen; ++i) {
    char c = s[i];
    lw = lw * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return lw;
}

size_t iLaenge(int iStellen) { return cPosSoft + static_cast<size_t>(iStellen) + cEintraege; }

}  // namespace

uint64_t TBoxFahrbefehl::luInterrupts() const {
  uint32_t lwN = alwSchritte[0];
  // Without this, lwN - 1 would wrap around for a first entry of 0 steps.
  if (lwN == 0) return 1;
  return uint64_t{lwN - 1} * lwSoftTeiler + 1;
}

void TBoxBefehlsLeser::Beginne() {
  sText_.clear();
  aboMoeglich_.fill(false);
  for (int k = cBoxSoftTeilerMinStellen; k <= cBoxSoftTeilerMaxStellen; ++k) aboMoeglich_[k] = true;
}

bool TBoxBefehlsLeser::boPasst(int iStellen, size_t iPos, char c) const {
  if (iPos == cPosBinaer) return c >= 'A' && c <= 'L';
  size_t iEintraegeAb = cPosSoft + static_cast<size_t>(iStellen);
  if (iPos < iEintraegeAb) return boHexGross(c);
  size_t iImEintrag = (iPos - iEintraegeAb) % cEintragLaenge;
  if (iPos - iEintraegeAb >= cEintraege) return false;
  return iImEintrag == 0 ? boKanal(c) : boHexGross(c);
}

TBoxBefehlsLeser::TStand TBoxBefehlsLeser::Lies(char c) {
  size_t iPos = sText_.size();
  bool boEine = false;
  // In "05B001F40" the B fits both as channel after two digits and as a third digit; the next 0 is
  // no channel letter, so the three-digit layout drops out there.
  for (int k = cBoxSoftTeilerMinStellen; k <= cBoxSoftTeilerMaxStellen; ++k) {
    aboMoeglich_[k] = aboMoeglich_[k] && boPasst(k, iPos, c);
    boEine = boEine || aboMoeglich_[k];
  }
  // The byte is not stored, and every layout stays closed until Beginne opens them again.
  if (!boEine) return cFalsch;
  sText_.push_back(c);
  for (int k = cBoxSoftTeilerMinStellen; k <= cBoxSoftTeilerMaxStellen; ++k) {
    if (aboMoeglich_[k] && sText_.size() == iLaenge(k)) {
      Zerlege(k);
      return cFertig;
    }
  }
  return cWeiter;
}

void TBoxBefehlsLeser::Zerlege(int iStellen) {
  TBoxFahrbefehl b;
  b.byHardTeiler = static_cast<uint8_t>(lwHex(sText_, 0, 2));
  b.cBinaerTeiler = sText_[cPosBinaer];
  b.wRampe = static_cast<uint16_t>(lwHex(sText_, cPosRampe, 3));
  b.byUeberspringe = static_cast<uint8_t>(lwHex(sText_, cPosUeberspringe, 2));
  b.lwSoftTeiler = lwHex(sText_, cPosSoft, static_cast<size_t>(iStellen));
  size_t iPos = cPosSoft + static_cast<size_t>(iStellen);
  for (int i = 0; i < cBoxAchsen; ++i, iPos += cEintragLaenge) {
    b.acKanal[i] = sText_[iPos];
    b.alwSchritte[i] = lwHex(sText_, iPos + 1, cEintragLaenge - 1);
  }
  rBefehl_ = b;
}

int64_t loSchritteNach(uint64_t luG, uint32_t lwN, uint64_t luK) {
  // Also keeps n = 1 from dividing by zero below.
  if (lwN <= 1) return lwN;
  // G = 11, n = 3 gives rate 327680, or five interrupts per step: k = 5 yields 327679 div 327680 +
  // 1 = 1 step, k = 6 yields 2, k = 11 yields 3.
  int64_t loRate = static_cast<int64_t>((luG - 1) * 65536) / static_cast<int64_t>(lwN - 1);
  if (loRate <= 0) return lwN;  // the whole count in one interrupt
  // k = 0 gives (-1) div rate + 1 = 1: the first step comes at once.
  int64_t loSchritte = (static_cast<int64_t>(luK) * 65536 - 1) / loRate + 1;
  return std::min<int64_t>(loSchritte, lwN);
}

uint64_t luInterruptsFuerSchritte(uint64_t luG, uint32_t lwN, uint32_t lwS) {
  if (lwS <= 1 || lwN <= 1) return 0;
  int64_t loRate = static_cast<int64_t>((luG - 1) * 65536) / static_cast<int64_t>(lwN - 1);
  if (loRate <= 0) return 0;
  // Smallest k with (65536 k - 1) div rate >= s - 1, i.e. 65536 k >= (s - 1) rate + 1.
  uint64_t luZaehler = uint64_t{lwS - 1} * static_cast<uint64_t>(loRate) + 1;
  // Rounds up: G = 11, n = 3, s = 2 gives (327681 + 65535) / 65536 = 6, the first k at which
  // loSchritteNach returns 2.
  return (luZaehler + 65535) / 65536;
}

std::string sHexKlein(uint64_t luWert, int iStellen) {
  static constexpr char acZiffer[] = "0123456789abcdef";
  std::string s(static_cast<size_t>(iStellen), '0');
  // Fills from the right, so small values get leading zeros and higher digits are cut off: 300 in
  // two digits is "2c".
  for (int i = iStellen - 1; i >= 0; --i, luWert >>= 4) s[static_cast<size_t>(i)] = acZiffer[luWert & 0xF];
  return s;
}
