// The line loop of the job programs: the number readers, the reading of a line,
// the rule table of the plotter commands, the targets, the passes and the end.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "job/program.h"
#include "job/reader.h"

namespace {

constexpr double creZahlGrenze = std::numeric_limits<int32_t>::max();
constexpr int ciMaxNachkomma = 17;  // further decimals cannot change a double

int32_t iBegrenzt(double re) {
  if (!(re == re)) return 0;
  if (re >= creZahlGrenze) return std::numeric_limits<int32_t>::max();
  if (re <= -creZahlGrenze - 1) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(re);
}

bool boIstToggle(TBewegart i) { return i == cSpindelToggle || i == cKuehlToggle; }

// The command of a line by its first two characters, as this edition knows it.
TBefehl BefehlAus(std::string_view s, const TEditionOptionen& o) {
  if (s.size() < 2 || s[0] < 'D' || s[0] > 'W') return bKein;
  const char c0 = s[0], c1 = s[1];
  TBefehl i = bKein;
  if (c0 == 'P') {
    i = c1 == 'U' ? bPU : c1 == 'D' ? bPD : c1 == 'A' ? bPA : c1 == 'Z' ? bPZ : bKein;
  } else if (c0 == 'D' && c1 == 'L') {
    i = bDL;
  } else if (c0 == 'R') {
    i = c1 == 'A' ? bRA : c1 == 'B' ? bRB : bKein;
  } else if (c0 == 'W' && c1 == 'A') {
    i = bWA;
  }
  if (!o.boPlotterErweitert && (i == bPZ || i == bDL || i == bRA || i == bRB)) return bKein;
  if (!o.boWA && i == bWA) return bKein;
  return i;
}

// One number of a line at i: millimetres when an "m" stands before it (not in
// the earlier edition: boMm false), else file units; i moves past it.
int32_t iLeseZahl(std::string_view s, size_t& i, bool boMm) {
  if (boMm && i >= 1 && i - 1 < s.size() && s[i - 1] == 'm') {
    size_t j = i;
    const double re = RealAusString(s, i, j);
    i = j;
    return iMmZuUnits(re);
  }
  // The integer, then past every digit and minus that follows it ("12-34" is 12).
  const int32_t iWert = iGanzzahlBis(s, i);
  while (i < s.size() && boZahlZeichen(s[i])) ++i;
  return iWert;
}

void UeberspringeTrenner(std::string_view s, size_t& i) {
  while (i < s.size() && !boZahlZeichen(s[i])) ++i;
}

// PU or PD without numbers with the tool already at that height: nothing to do.
bool boStiftNurHoehe(TBefehl i, bool boZahlen, TIstHoehe iHoehe) {
  return !boZahlen && ((i == bPU && iHoehe == BinOben) || (i == bPD && iHoehe == BinUnten));
}

// The rules of PA, PU and PD: the kind, the height after it, and whether the
// line is finished (a PU or PD with numbers that changes the height is not:
// its move follows).
inline TBewegart StiftRegel(TBefehl i, bool boZahlen, TIstHoehe& iHoehe, bool& boBeendet) {
  switch (i) {
    case bPA:
      boBeendet = true;
      return iHoehe == BinOben ? cSchnell : cFraes;
    case bPU:
      if (iHoehe == BinOben) {
        boBeendet = true;
        return cSchnell;
      }
      iHoehe = BinOben;
      if (!boZahlen) boBeendet = true;
      return cUnbohr;
    default:  // bPD
      if (iHoehe == BinUnten) {
        boBeendet = true;
        return cFraes;
      }
      iHoehe = BinUnten;
      if (!boZahlen) boBeendet = true;
      return cBohr;
  }
}

}  // namespace

int32_t iGanzzahlAus(std::string_view s, size_t iStart) { return iGanzzahlBis(s, iStart); }

double RealAusString(std::string_view s, size_t iStart, size_t& iEnd) {
  iEnd = iStart + 1;
  bool boHatteKomma = false;
  bool boHatteZiffer = iStart < s.size() && boZiffer(s[iStart]);
  while (iEnd < s.size()) {
    const char c = s[iEnd];
    if (c != ',' && !boZiffer(c)) break;
    if (c == ',') {
      if (boHatteKomma) break;
      boHatteKomma = true;
    } else {
      boHatteZiffer = true;
    }
    ++iEnd;
  }
  if (!boHatteZiffer) return 0;
  // The text iStart .. iEnd-1: a sign or a digit or a comma first, then digits
  // with at most one comma.
  size_t i = iStart;
  bool boMinus = false;
  if (s[i] == '-' || s[i] == '+') {
    boMinus = s[i] == '-';
    ++i;
  } else if (s[i] != ',' && !boZiffer(s[i])) {
    return 0;
  }
  double reGanz = 0, reBruch = 0, reTeiler = 1;
  bool boNachKomma = false;
  int iNachkomma = 0;
  for (; i < iEnd; ++i) {
    if (s[i] == ',') {
      boNachKomma = true;
    } else if (!boNachKomma) {
      if (reGanz <= creZahlGrenze) reGanz = reGanz * 10 + (s[i] - '0');
    } else if (iNachkomma < ciMaxNachkomma) {
      reBruch = reBruch * 10 + (s[i] - '0');
      reTeiler *= 10;
      ++iNachkomma;
    }
  }
  double re = reGanz + reBruch / reTeiler;
  if (re > creZahlGrenze) re = creZahlGrenze;
  return boMinus ? -re : re;
}

// Round as the library rounds: to nearest, an exact half to even, so 0,0125 mm
// (0.5 units) gives 0 and 0,0375 mm (1.5 units) gives 2.
int32_t iMmZuUnits(double reMm) { return iBegrenzt(std::nearbyint(reMm * HpglUnitProMm)); }

TZeile TFraesprogramm::LeseZeile(std::string_view s) {
  TZeile z;
  z.s = s;
  z.iBefehl = BefehlAus(s, *pOptionen_);
  iZeilenLaenge_ = static_cast<int32_t>(s.size());
  const bool boMm = pOptionen_->boMmZahlen;
  size_t i = 1;
  UeberspringeTrenner(s, i);
  size_t j = 0;
  if (z.iBefehl == bPZ) z.reZ = RealAusString(s, i, j);
  if (z.iBefehl == bDL) z.reA = RealAusString(s, i, j);
  // A wait keeps the tool where it is, so that its target draws nothing.
  z.boXyBleibt = z.iBefehl == bDL || z.iBefehl == bWA;
  z.byZahlZahlen = i < s.size() ? 1 : 0;
  iX = iLeseZahl(s, i, boMm);
  UeberspringeTrenner(s, i);
  if (i < s.size()) z.byZahlZahlen = 2;
  iY = iLeseZahl(s, i, boMm);
  return z;
}

void TFraesprogramm::NaechsteZeile() {
  if (iJetztArt == Vorschau) loAktuellesByte += iZeilenLaenge_;
  ++loAktuellerIndex;
  byStepInZeile = 0;
  boZeileBeendet = false;
  if (loAktuellerIndex >= oMyMemo.LineCount()) {
    loAktuellerIndex = 0;
    loAktuellesByte = 0;
    if (byAktuelleWiederholung < std::numeric_limits<uint8_t>::max()) ++byAktuelleWiederholung;
  } else if (iJetztArt != Vorschau) {
    // The memo knows where each line starts, whatever its line breaks are.
    loAktuellesByte = oMyMemo.LineStart(loAktuellerIndex);
  }
}

void TFraesprogramm::MarkiereZeile(const TZeile& z) {
  if (z.iBefehl != bKein || (!z.s.empty() && (z.s[0] == 'T' || z.s[0] == 'X')))
    oMyMemo.Select(loAktuellesByte, static_cast<int32_t>(z.s.size()));
}

bool TFraesprogramm::boBefehlsZeile(const TZeile& z) const {
  switch (z.iBefehl) {
    case bPU: case bPD: case bPZ: case bPA: case bWA: case bDL:
      return true;
    default:
      return boIstExcellon && !z.s.empty() && z.s[0] == 'X';
  }
}

// PU or PD without numbers with the tool already at that height.
bool TFraesprogramm::boNurHoehe(const TZeile& z) const {
  return !boIstExcellon && boStiftNurHoehe(z.iBefehl, z.byZahlZahlen != 0, iIstHoehe);
}

// Relay synchronisation: spindle before coolant, both before the line's motion.
bool TFraesprogramm::boRelaisAbgleich(TBewegart& iBewegart) const {
  if (iJetztArt != fraesen) return false;
  const TLeitung iSpindel = maschine_.iEchoAusgabe(cOutSpindel);
  if (iSpindel != cNoC && (iSpindel == cHigh) != boSpindelSollAn) {
    iBewegart = cSpindelToggle;
    return true;
  }
  const TLeitung iKuehl = maschine_.iEchoAusgabe(cOutKuehlung);
  if (iKuehl != cNoC && (iKuehl == cHigh) != boKuehlSollAn) {
    iBewegart = cKuehlToggle;
    return true;
  }
  return false;
}

// Rules 2 to 9 of the plotter commands: the kind, the height after it, and
// whether the line is finished.
TBewegart TFraesprogramm::PlotterRegel(const TZeile& z) {
  switch (z.iBefehl) {
    case bDL:
      boZeileBeendet = true;
      return cWarte;
    case bWA:
      if (boWarteFertig()) boZeileBeendet = true;
      return cWarte;
    case bPA:
    case bPU:
    case bPD:
      return StiftRegel(z.iBefehl, z.byZahlZahlen != 0, iIstHoehe, boZeileBeendet);
    default:  // bPZ
      iIstHoehe = BinVariabel;
      boZeileBeendet = true;
      return cBohr;
  }
}

double TFraesprogramm::reZFuerHoehe(double reZ) {
  switch (iIstHoehe) {
    case BinOben:
      return maschine_.reParameter(0, cEditHoeheTiefe);
    case BinUnten:
      return -byAktuelleWiederholung * maschine_.reParameter(2, cEditHoeheTiefe);
    default:
      return maschine_.rPosition()[2] + reZ;
  }
}

void TFraesprogramm::SetzeZiel(const TZeile& z, TBewegart iArt, TPunkt& areZiel) {
  if (iArt == cBohr || iArt == cUnbohr || boIstToggle(iArt)) {
    areZiel[0] = 0;
    areZiel[1] = 0;
  } else if (z.boXyBleibt) {
    const TPunkt pos = maschine_.rPosition();
    areZiel[0] = pos[0];
    areZiel[1] = pos[1];
  } else {
    areZiel[0] = iX * MMproHgglUnit;
    areZiel[1] = iY * MMproHgglUnit;
  }
  areZiel[2] = reZFuerHoehe(z.reZ);
  areZiel[3] = iArt == cWarte ? z.reA : 0;
}

// Emulation and preview: the steps up to the first X/Y move go to the start.
void TFraesprogramm::ZuStartRegel(TBewegart& iBewegart) {
  if ((iJetztArt != emulieren && iJetztArt != Vorschau) || !boErstLinie) return;
  const TBewegart iVorher = iBewegart;
  iBewegart = cZuStart;
  if (iVorher != cBohr && iVorher != cUnbohr && !boIstToggle(iVorher)) boErstLinie = false;
}

void TFraesprogramm::JobEnde(TPunkt& areZiel, TBewegart& iBewegart) {
  if (iJetztArt == fraesen && boRelaisAus(areZiel, iBewegart)) return;
  iBewegart = cfertig;
}

void TFraesprogramm::JobSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  for (;;) {
    if (boZeileBeendet) NaechsteZeile();
    if (byAktuelleWiederholung > iWiederholungen()) {
      JobEnde(areZiel, iBewegart);
      return;
    }
    const TZeile z = LeseZeile(oMyMemo.Line(loAktuellerIndex));
    if (iJetztArt != Vorschau) MarkiereZeile(z);
    RelaisWunsch(z);
    if (boBefehlsZeile(z)) {
      if (boNurHoehe(z)) {
        // A bare PU or PD where the tool already is: nothing to do, and never a
        // move to X 0, Y 0 (CAD files end blocks with such lines).
        boZeileBeendet = true;
        continue;
      }
      if (boRelaisAbgleich(iBewegart)) {
        SetzeZiel(z, iBewegart, areZiel);
      } else if (boIstExcellon) {
        Bohrzyklus(areZiel, iBewegart);
        ZuStartRegel(iBewegart);
      } else {
        iBewegart = PlotterRegel(z);
        SetzeZiel(z, iBewegart, areZiel);
        ZuStartRegel(iBewegart);
      }
      return;
    }
    bool boNochmal = false;
    if (boKommentarRegeln(z, areZiel, iBewegart, boNochmal)) return;
    if (!boNochmal) boZeileBeendet = true;
  }
}

namespace {

// A plain pen line of the text at p: "PU", "PD" or "PA", nothing or "x,y"
// (integers of one to seven digits, each perhaps after a minus), ";", then the
// memo's break "\r\n" or the end of the text. Seven digits never saturate, so
// the numbers are those the line reader finds. Any other line is not plain,
// also one with a bare "\n" (then the host's line and this reading could
// differ by the break).
struct TSchlichteZeile {
  TBefehl iBefehl;
  bool boZahlen;
  int32_t x, y;
  size_t iLaenge;  // without the break
};

// The digits at p, eight bytes at a time where eight can be read (the first
// in the lowest byte, on a little-endian host): the run of digits is found
// from masks of the bytes and converted without a branch per digit (the digit
// loop mispredicted at every number's end). "1234,56;" gives 1234 and leaves
// p at the comma.
inline bool boSchlichteZiffern(const char*& p, const char* pEnde, int32_t& iWert) {
  if (std::endian::native == std::endian::little && pEnde - p >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    constexpr uint64_t c01 = 0x0101010101010101u;
    // Each byte less '0': a digit is 0 to 9, any other byte has its top bit
    // set, or gets it from adding 0x76. Borrows and carries between bytes
    // start only at a byte that is no digit, so the first such byte is found
    // right, and the digits before it stay as they are.
    uint64_t x = v - 0x30 * c01;
    const uint64_t uAnders = (x | (x + 0x76 * c01)) & (0x80 * c01);
    if (uAnders == 0) return false;  // more than seven digits: not plain
    const int iZiffern = std::countr_zero(uAnders) / 8;
    if (iZiffern == 0) return false;
    // The digits to the top bytes (those after them are shifted out), then
    // combined pairwise in three multiplications: 10 a + b in each byte pair,
    // 100 a + b in each pair of those, 10000 a + b.
    x <<= 8 * (8 - iZiffern);
    x = (x * (10 * 256 + 1)) >> 8;
    x = ((x & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
    x = ((x & 0x0000FFFF0000FFFFu) * (10000 * (uint64_t{1} << 32) + 1)) >> 32;
    iWert = static_cast<int32_t>(x);
    p += iZiffern;
    return true;
  }
  const char* const pAnfang = p;
  int32_t v = 0;
  while (p < pEnde && boZiffer(*p) && p - pAnfang < 7) v = v * 10 + (*p++ - '0');
  if (p == pAnfang || (p < pEnde && boZiffer(*p))) return false;
  iWert = v;
  return true;
}

inline bool boSchlichteZahl(const char*& p, const char* pEnde, int32_t& iWert) {
  const bool boMinus = p < pEnde && *p == '-';
  if (boMinus) ++p;
  if (!boSchlichteZiffern(p, pEnde, iWert)) return false;
  if (boMinus) iWert = -iWert;
  return true;
}

inline bool boSchlichteZeile(std::string_view sText, size_t iAb, TSchlichteZeile& z) {
  if (iAb + 3 > sText.size()) return false;
  const char* const pZeile = sText.data() + iAb;
  const char* const pEnde = sText.data() + sText.size();
  if (pZeile[0] != 'P') return false;
  switch (pZeile[1]) {
    case 'U': z.iBefehl = bPU; break;
    case 'D': z.iBefehl = bPD; break;
    case 'A': z.iBefehl = bPA; break;
    default: return false;
  }
  const char* p = pZeile + 2;
  z.boZahlen = *p != ';';
  z.x = z.y = 0;
  if (z.boZahlen) {
    if (!boSchlichteZahl(p, pEnde, z.x) || p == pEnde || *p++ != ',') return false;
    if (!boSchlichteZahl(p, pEnde, z.y) || p == pEnde || *p != ';') return false;
  }
  ++p;  // the ";"
  z.iLaenge = static_cast<size_t>(p - pZeile);
  return p == pEnde || (pEnde - p >= 2 && p[0] == '\r' && p[1] == '\n');
}

}  // namespace

// The steps of JobSchritt for those lines, with what it asks of the host and
// the machine taken once: the text, the line count, the heights and the pass
// count do not change while the preview runs. Outside the lines it knows
// (another command, the first line's move to the start, a height not known,
// the end of a pass) it stops and leaves the step to NextMove.
size_t TFraesprogramm::VorschauSchritte(TVorschauSchritt* a, size_t n) {
  if (boIstGcode_) return GcodeVorschauSchritte(a, n);
  if (iJetztArt != Vorschau || boIstExcellon || byEinstieg_ != 0 || boErstLinie) return 0;
  if (iIstHoehe != BinOben && iIstHoehe != BinUnten) return 0;
  if (byAktuelleWiederholung > iWiederholungen()) return 0;
  const std::string_view sText = oMyMemo.Text();
  if (sText.empty()) return 0;
  const int32_t nZeilen = oMyMemo.LineCount();
  if (boZeileBeendet && loAktuellerIndex + 1 >= nZeilen) return 0;
  size_t iAb = static_cast<size_t>(oMyMemo.LineStart(boZeileBeendet ? loAktuellerIndex + 1 : loAktuellerIndex));
  const double reOben = maschine_.reParameter(0, cEditHoeheTiefe);
  const double reUnten = -byAktuelleWiederholung * maschine_.reParameter(2, cEditHoeheTiefe);
  // The state the loop changes, in locals (the steps written through a could
  // alias the fields), written back at the end.
  int32_t iIndex = loAktuellerIndex, iByte = loAktuellesByte, iLaenge = iZeilenLaenge_, x = iX, y = iY;
  bool boBeendet = boZeileBeendet;
  TIstHoehe iHoehe = iIstHoehe;
  const int32_t iIndexVorher = iIndex;
  size_t k = 0;
  TSchlichteZeile s;
  while (k < n && boSchlichteZeile(sText, iAb, s)) {
    const bool boNurHoehe = boStiftNurHoehe(s.iBefehl, s.boZahlen, iHoehe);
    // A line without a step after the last step is left to the next call, so
    // that the state after each step is that of NextMove.
    if (k > 0 && boNurHoehe) break;
    if (boBeendet) {  // NaechsteZeile within a pass, in the preview
      iByte += iLaenge;
      ++iIndex;
      boBeendet = false;
    }
    iLaenge = static_cast<int32_t>(s.iLaenge);
    x = s.x;
    y = s.y;
    if (boNurHoehe) {
      boBeendet = true;
    } else {
      // A PU or PD with numbers that changes the height gives two steps: the
      // height, then the move.
      while (k < n && !boBeendet) {
        TVorschauSchritt& t = a[k++];
        t.iBewegart = StiftRegel(s.iBefehl, s.boZahlen, iHoehe, boBeendet);
        const bool boAufDerStelle = t.iBewegart == cBohr || t.iBewegart == cUnbohr;
        t.areZiel[0] = boAufDerStelle ? 0 : x * MMproHgglUnit;
        t.areZiel[1] = boAufDerStelle ? 0 : y * MMproHgglUnit;
        t.areZiel[2] = iHoehe == BinOben ? reOben : reUnten;
        t.areZiel[3] = 0;
      }
      if (!boBeendet) break;
    }
    if (iIndex + 1 >= nZeilen) break;
    iAb += s.iLaenge + 2;
  }
  if (iIndex != iIndexVorher) byStepInZeile = 0;
  if (k > 0) {  // as NextMove leaves them
    boUnberuehrt_ = false;
    reVorschub_ = 0;
  }
  loAktuellerIndex = iIndex;
  loAktuellesByte = iByte;
  iZeilenLaenge_ = iLaenge;
  iX = x;
  iY = y;
  boZeileBeendet = boBeendet;
  iIstHoehe = iHoehe;
  return k;
}
