// The G-code reader: recognition, the modes of a line and the steps they give.
// Arcs and drilling cycles are gcode_bahn.cpp.
#include "job/gcode.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "job/gcode_intern.h"
#include "job/gcode_vorlesen.h"
#include "machine/messages.h"
#include "platform/prefault.h"

namespace {

constexpr double creZoll = 25.4;
constexpr double creEps = 1e-6;  // mm: rounding of the travel check
// An integer dwell P of this or more is in milliseconds (the controller dialect
// that counts P in ms writes whole numbers like P500), below it in seconds (the
// hobby dialect: "G4 P2  ( let spindle get to speed )").
constexpr double creDwellMsAb = 100;
// The letters a line may hold besides G and M.
constexpr uint32_t clwGBuchstaben = [] {
  uint32_t lw = 0;
  for (const char c : std::string_view("NTFSXYZIJRPQ")) lw |= 1u << (c - 'A');
  return lw;
}();

bool boLeer(char c) { return c == ' ' || c == '\t' || c == '\r'; }
char Gross(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The first character of a command line, past blanks and comments; 0 when the
// line holds none.
size_t iBefehlsAnfang(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (boLeer(s[i]) || s[i] == '%') {
      ++i;
    } else if (s[i] == '(') {
      const size_t e = s.find(')', i);
      if (e == std::string_view::npos) return std::string_view::npos;
      i = e + 1;
    } else if (s[i] == ';') {
      return std::string_view::npos;
    } else {
      return i;
    }
  }
  return std::string_view::npos;
}

bool boHatM6(std::string_view s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (Gross(s[i]) != 'M') continue;
    size_t j = i + 1;
    while (j < s.size() && s[j] == '0') ++j;
    if (j < s.size() && s[j] == '6' && (j + 1 >= s.size() || s[j + 1] < '0' || s[j + 1] > '9')) return true;
  }
  return false;
}

// "G90.1" from 'G' and 901 (codes are kept in tenths).
std::string sCodeText(char c, int32_t iZehntel) {
  std::string s(1, c);
  s += std::to_string(iZehntel / 10);
  if (iZehntel % 10 != 0) {
    s += '.';
    s += std::to_string(iZehntel % 10);
  }
  return s;
}

std::string sGrundText(const TGFehlerMeldung& f) {
  switch (f.iGrund) {
    case TGGrund::unlesbar: return Message86;
    case TGGrund::zahl: return Message87;
    case TGGrund::wort: return Message88 + f.sWort;
    case TGGrund::benannt: return Message92;
    case TGGrund::radius: return Message89;
    case TGGrund::weg: return sMitWerten(Message251, {f.sWort});
    case TGGrund::wegAbNull: return sMitWerten(Message250, {f.sWort});
    case TGGrund::ebene: return Message91;
    case TGGrund::park: return Message93;
    case TGGrund::koordinaten: return Message94;
    case TGGrund::unbekannt: return Message95;
  }
  return Message86;
}

// "T01", and with a diameter found in the comment "T01  0.8": a number after
// "D=", "DIA" or "Ø", or a number followed by "mm".
std::string sWerkzeugText(int n, const std::string& sKommentar) {
  std::string s = "T";
  if (n < 10) s += '0';
  s += std::to_string(n);
  std::string k;
  for (char c : sKommentar) k += Gross(c);
  auto zahlAb = [&](size_t i) {
    while (i < k.size() && (k[i] == ' ' || k[i] == '=' || k[i] == ':')) ++i;
    size_t j = i;
    while (j < k.size() && ((k[j] >= '0' && k[j] <= '9') || k[j] == '.')) ++j;
    return k.substr(i, j - i);
  };
  std::string sDurchmesser;
  for (const char* sMarke : {"DIAMETER", "DIA", "D=", "\xC3\x98"}) {
    const size_t i = k.find(sMarke);
    if (i != std::string::npos) sDurchmesser = zahlAb(i + std::string_view(sMarke).size());
    if (!sDurchmesser.empty()) break;
  }
  if (sDurchmesser.empty()) {
    const size_t iMm = k.find("MM");
    if (iMm != std::string::npos) {
      size_t i = iMm;
      while (i > 0 && k[i - 1] == ' ') --i;
      size_t j = i;
      while (j > 0 && ((k[j - 1] >= '0' && k[j - 1] <= '9') || k[j - 1] == '.')) --j;
      sDurchmesser = k.substr(j, i - j);
    }
  }
  if (!sDurchmesser.empty() && sDurchmesser != ".") s += "  " + sDurchmesser;
  return s;
}

}  // namespace

double GcodeDrehzahl(const TGcodeJob& job, size_t iSchritt) {
  const auto& a = job.aDrehzahl;
  if (a.empty()) return 0;
  const auto it = std::upper_bound(a.begin(), a.end(), iSchritt,
                                   [](size_t i, const TGDrehzahl& d) { return i < d.iSchritt; });
  return it == a.begin() ? a.front().reS : std::prev(it)->reS;
}

std::string sGcodeZahl(double re) {
  char ac[32];
  const auto r = std::to_chars(ac, ac + sizeof ac, re);
  return std::string(ac, r.ptr);
}

bool boIstGcode(const TZeilenQuelle& Zeile, int32_t iZeilen) {
  for (int32_t n = 0; n < iZeilen; ++n) {
    const std::string_view s = Zeile(n);
    const size_t i = iBefehlsAnfang(s);
    if (i == std::string_view::npos) continue;
    const char c = Gross(s[i]);
    const bool boZahl = i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9';
    if (c == '#' && boZahl) return true;
    if (!boZahl) return false;
    if (c == 'N' || c == 'G') return true;
    if (c == 'M') {
      // M0 to M9 (also written M03); M30, M48, M71, M72 begin or end drill files.
      size_t j = i + 1;
      while (j < s.size() && s[j] == '0') ++j;
      return j == s.size() || s[j] < '0' || s[j] > '9' || j + 1 == s.size() || s[j + 1] < '0' || s[j + 1] > '9';
    }
    if (c == 'T') return boHatM6(s);
    return false;
  }
  return false;
}

TGLeser::TGLeser(const TGcodeGrenzen& grenzen, TGcodeJob& job, bool boSchlicht)
    : g_(grenzen),
      job_(job),
      boSchlicht_(boSchlicht),
      aParameter_(ciGParameterZahl, std::numeric_limits<double>::quiet_NaN()) {
  z_Pos_ = g_.reSicherHoehe;
  byBekannt_ = cbyGZ;
  areMin_ = {0, 0, std::fmin(0, z_Pos_)};
  areMax_ = {0, 0, std::fmax(0, z_Pos_)};
  for (int n = 0; n < static_cast<int>(job_.asWerkzeug.size()); ++n) job_.asWerkzeug[n] = sWerkzeugText(n, "");
}

[[gnu::always_inline]] inline bool TGLeser::boImWeg(int a, double v) {
  if (!(g_.areWeg[a] > 0)) return true;
  // Homed: the travel's place from the stored zero is known.
  if (g_.byWegAb & (1 << a)) return v >= g_.areWegAb[a] - creEps && v <= g_.areWegAb[a] + g_.areWeg[a] + creEps;
  // Plain comparisons: every value here is finite, and fmin is a library call.
  if (v < areMin_[a]) areMin_[a] = v;
  if (v > areMax_[a]) areMax_[a] = v;
  // The zero lies within the travel, so a job that spans more than the travel
  // (the zero included) cannot fit wherever the zero is.
  return areMax_[a] - areMin_[a] <= g_.areWeg[a] + creEps;
}

// In place in the reader's short path for moves (a call there cost about
// a tenth of a plain line), as a call elsewhere.
[[gnu::always_inline]] inline bool TGLeser::boSchrittHier(TGArt iArt, double x, double y, double z, uint8_t byAchsen,
                                                         float reWert, bool boZyklus, TGFehlerMeldung& f) {
  const double av[3] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    if ((byAchsen & (1 << a)) && !boImWeg(a, av[a])) {
      f = {(g_.byWegAb & (1 << a)) ? TGGrund::wegAbNull : TGGrund::weg, std::string(1, "XYZ"[a])};
      return false;
    }
  }
  if (job_.aSchritte.size() >= ciGcodeMaxSchritte) {
    f = {TGGrund::zahl, ""};
    return false;
  }
  // Filled in place: a step built on the stack and copied was read back
  // in 16 bytes over its smaller stores, which stalled every step.
  TGSchritt& s = job_.aSchritte.emplace_back();
  s.x = x;
  s.y = y;
  s.z = z;
  s.reWert = reWert;
  s.iZeile = iZeile_;
  s.iArt = iArt;
  s.byAchsen = byAchsen;
  s.byRelais = byRelais_;
  s.boZyklus = boZyklus;
  return true;
}

bool TGLeser::boSchritt(TGArt iArt, double x, double y, double z, uint8_t byAchsen, float reWert, bool boZyklus,
                        TGFehlerMeldung& f) {
  return boSchrittHier(iArt, x, y, z, byAchsen, reWert, boZyklus, f);
}

bool boSchlichtAus(const TGZeile& z, TGSchlicht& r) {
  constexpr auto bit = [](char c) { return uint32_t{1} << (c - 'A'); };
  r.boDa = false;
  // G and M words are not among the letters given (lwDa).
  if (z.iMZahl != 0 || (z.lwDa & ~(bit('N') | bit('X') | bit('Y') | bit('Z') | bit('F'))) != 0) return false;
  // G0 or G1 only, as "G1", "G01" or "G1.0" (in tenths); the last one wins, as in boCodes.
  int iG = -1;
  for (int k = 0; k < z.iGZahl; ++k) {
    if (z.aiG[k] != 0 && z.aiG[k] != 10) return false;
    iG = z.aiG[k] / 10;
  }
  r.boF = z.boHat('F');
  if (r.boF && std::signbit(z.re('F'))) return false;  // boCodes judges a feed with a minus
  r.iG = static_cast<int8_t>(iG);
  r.byGegeben = static_cast<uint8_t>((z.boHat('X') ? cbyGX : 0) | (z.boHat('Y') ? cbyGY : 0) |
                                     (z.boHat('Z') ? cbyGZ : 0));
  r.x = z.re('X');
  r.y = z.re('Y');
  r.z = z.re('Z');
  r.f = z.re('F');
  r.boDa = true;
  return true;
}

// The line that makes up a finishing pass, "N20 G1 X12.5 Y-3.25 Z-0.4 F600",
// read without the word table of boCodes (about half of a line's time there)
// straight to its step; the feed, the travel check and the step are those of
// boCodes and boBewegung. -1: the modes in force are the full reader's,
// nothing changed yet, boCodes takes it; else as boZeile.
[[gnu::always_inline]] inline int TGLeser::iSchlichteBewegung(const TGSchlicht& r, TGFehlerMeldung& f) {
  const int iBewegung = r.iG >= 0 ? r.iG : iBewegung_;
  const uint8_t byGegeben = r.byGegeben;
  // Relative moves need the axes known; a cycle or an arc in force is the full reader's.
  if (iBewegung != 0 && iBewegung != 1) return -1;
  if (boRelativ_ && byGegeben != 0) return -1;
  // From here on as boCodes and boBewegung take the line.
  if (r.boF) Vorschub(r.f);
  iBewegung_ = iBewegung;
  if (byGegeben == 0) return 1;
  const double x = (byGegeben & cbyGX) ? r.x * reEinheit_ : x_;
  const double y = (byGegeben & cbyGY) ? r.y * reEinheit_ : y_;
  const double z = (byGegeben & cbyGZ) ? r.z * reEinheit_ : z_Pos_;
  const uint8_t byNeu = byBekannt_ | byGegeben;
  const TGArt iArt = iBewegung == 0 ? TGArt::Eil : TGArt::Schnitt;
  if (!boSchrittHier(iArt, x, y, z, byNeu, iBewegung == 0 ? 0 : static_cast<float>(reVorschub_), false, f)) return 0;
  x_ = x;
  y_ = y;
  z_Pos_ = z;
  byBekannt_ = byNeu;
  return 1;
}

int32_t TGLeser::iVorgelesene(const TGSchlicht* a, int32_t n, int32_t nEnde, TGFehlerMeldung& f, bool& boAbgelehnt) {
  for (const TGSchlicht* r = a; n < nEnde && r->boDa; ++n, ++r) {
    iZeile_ = n;
    const int i = iSchlichteBewegung(*r, f);
    if (i < 0) break;
    if (i == 0) {
      boAbgelehnt = true;
      break;
    }
  }
  return n;
}

bool TGLeser::boZeile(std::string_view s, int32_t iZeile, TGFehlerMeldung& f, bool& boEnde) {
  iZeile_ = iZeile;
  if (LeseGZeile(s, aParameter_, z_) && boSchlicht_) {
    TGSchlicht r{};
    if (boSchlichtAus(z_, r)) {
      if (const int i = iSchlichteBewegung(r, f); i >= 0) return i == 1;
    }
  }
  switch (z_.iFehler) {
    case TGFehler::keiner: break;
    case TGFehler::unlesbar: f = {TGGrund::unlesbar, ""}; return false;
    case TGFehler::zahl: f = {TGGrund::zahl, ""}; return false;
    case TGFehler::wort: f = {TGGrund::wort, z_.sWort}; return false;
    case TGFehler::benannt: f = {TGGrund::benannt, z_.sWort}; return false;
  }
  if (!z_.sKommentar.empty()) sLetzterKommentar_ = z_.sKommentar;
  if (z_.boNurKommentar()) return true;
  if (!boCodes(f, boEnde)) return false;
  // Only the letters of the dialect; every other one stops the load.
  const uint32_t lwFremd = z_.lwDa & ~clwGBuchstaben;
  if (lwFremd != 0) {
    f = {TGGrund::wort, std::string(1, static_cast<char>('A' + std::countr_zero(lwFremd)))};
    return false;
  }
  return true;
}

// A new spindle speed holds from the next step on; the first one asked for is
// noted, since the box cannot set it.
bool TGLeser::boDrehzahl(double re, TGFehlerMeldung& f) {
  if (re < 0) {
    f = {TGGrund::zahl, ""};
    return false;
  }
  auto& a = job_.aDrehzahl;
  if (!a.empty() && a.back().reS == re) return true;
  if (!a.empty() && a.back().iSchritt == job_.aSchritte.size()) {
    a.back().reS = re;  // two speeds before one move: the last holds
  } else {
    a.push_back({job_.aSchritte.size(), re});
  }
  if (re > 0 && !boDrehzahlGemeldet_) {
    boDrehzahlGemeldet_ = true;
    job_.sHinweis += Message85 + std::to_string(iZeile_ + 1) + ": " + Message160 + sGcodeZahl(re) + Message161 + "\r\n";
  }
  return true;
}

// Seconds of a dwell word: S always, P by the rule above.
double TGLeser::reSekunden(char c) const {
  const double re = z_.re(c);
  if (c == 'P' && !z_.boMitPunkt(c) && re >= creDwellMsAb) return re / 1000;
  return re;
}

void TGLeser::Werkzeugwechsel() {
  if (iWerkzeug_ >= 0) job_.asWerkzeug[iWerkzeug_] = sWerkzeugText(iWerkzeug_, sLetzterKommentar_);
}

// F in file units per minute; one above the milling speed is noted once.
void TGLeser::Vorschub(double reF) {
  reVorschub_ = reF * reEinheit_ / 60;
  if (g_.reFraesMax > 0 && reVorschub_ > g_.reFraesMax && !boVorschubGemeldet_) {
    boVorschubGemeldet_ = true;
    job_.sHinweis += Message85 + std::to_string(iZeile_ + 1) + ": " + Message96 + "\r\n";
  }
}

// The words of a line in the order a controller carries them out: feed, tool,
// tool change, spindle, coolant, dwell, plane, units, distance modes, retract
// mode, G28, the motion, and last the stops.
bool TGLeser::boCodes(TGFehlerMeldung& f, bool& boEnde) {
  // The unit first: it applies to the feed of the same line.
  for (int k = 0; k < z_.iGZahl; ++k) {
    if (z_.aiG[k] == 200) reEinheit_ = creZoll;
    if (z_.aiG[k] == 210) reEinheit_ = 1;
  }
  if (z_.boHat('F')) {
    if (z_.re('F') < 0) {
      f = {TGGrund::zahl, ""};
      return false;
    }
    Vorschub(z_.re('F'));
  }
  if (z_.boHat('T')) {
    const double re = z_.re('T');
    if (re != std::floor(re) || re < 0 || re >= static_cast<double>(job_.asWerkzeug.size())) {
      f = {TGGrund::zahl, ""};
      return false;
    }
    iWerkzeug_ = static_cast<int>(re);
  }
  bool boHalt = false, boPark = false, boDwell = false;
  const uint8_t byRelaisVorher = byRelais_;
  for (int k = 0; k < z_.iMZahl; ++k) {
    switch (z_.aiM[k]) {
      case 0: case 10: boHalt = true; break;
      case 20: case 300: boEnde = true; break;
      case 30: case 40: byRelais_ |= cbyGSpindel; break;
      case 50: byRelais_ &= static_cast<uint8_t>(~cbyGSpindel); break;
      case 60:
        if (iWerkzeug_ < 0) {
          f = {TGGrund::unbekannt, ""};
          return false;
        }
        Werkzeugwechsel();
        if (!boSchritt(TGArt::Werkzeug, x_, y_, z_Pos_, 0, static_cast<float>(iWerkzeug_), false, f)) return false;
        // Park and measuring leave the tool elsewhere; from the safety height on,
        // only what the file gives is known.
        byBekannt_ = cbyGZ;
        z_Pos_ = g_.reSicherHoehe;
        if (!boSchritt(TGArt::Eil, x_, y_, z_Pos_, cbyGZ, 0, false, f)) return false;
        break;
      case 70: case 80: byRelais_ |= cbyGKuehl; break;
      case 90: byRelais_ &= static_cast<uint8_t>(~cbyGKuehl); break;
      default:
        f = {TGGrund::wort, sCodeText('M', z_.aiM[k])};
        if (z_.aiM[k] == 980 || z_.aiM[k] == 990) f = {TGGrund::benannt, ""};
        return false;
    }
  }
  if (byRelais_ != byRelaisVorher) job_.aRelaisWechsel.push_back({iZeile_, byRelais_});
  int iNeueBewegung = -2;
  for (int k = 0; k < z_.iGZahl; ++k) {
    const int32_t g = z_.aiG[k];
    switch (g) {
      case 0: case 10: case 20: case 30: case 810: case 820: case 830:
        iNeueBewegung = g / 10;
        break;
      case 800: iNeueBewegung = -1; break;
      case 40: boDwell = true; break;
      case 170: break;
      case 180: case 190: f = {TGGrund::ebene, ""}; return false;
      case 200: case 210: break;
      case 900: boRelativ_ = false; break;
      case 910: boRelativ_ = true; break;
      case 901: boBogenRelativ_ = false; break;
      case 911: boBogenRelativ_ = true; break;
      case 940: break;
      // Cutter and length compensation off, exact stop and path blending: each
      // move here ends at its point, so these change nothing.
      case 400: case 490: case 610: case 611: case 640: break;
      case 980: boRueckInitial_ = true; break;
      case 990: boRueckInitial_ = false; break;
      case 280: boPark = true; break;
      case 540:
        if (!boG54Gemeldet_) {
          boG54Gemeldet_ = true;
          job_.sHinweis += Message85 + std::to_string(iZeile_ + 1) + ": " + Message99 + "\r\n";
        }
        break;
      case 530: case 550: case 560: case 570: case 580: case 590: case 591: case 592: case 593:
        f = {TGGrund::koordinaten, ""};
        return false;
      default:
        f = {TGGrund::wort, sCodeText('G', g)};
        return false;
    }
  }
  // S is the spindle speed, except on a dwell that takes its time from it ("G4 S2").
  if (z_.boHat('S') && !(boDwell && !z_.boHat('P')) && !boDrehzahl(z_.re('S'), f)) return false;
  if (boDwell) {
    if (!g_.boWarten) {
      f = {TGGrund::wort, "G4"};
      return false;
    }
    const char c = z_.boHat('P') ? 'P' : 'S';
    const double re = z_.boHat(c) ? reSekunden(c) : 0;
    if (!boSchritt(TGArt::Warte, x_, y_, z_Pos_, 0, static_cast<float>(re), false, f)) return false;
  }
  if (boPark) {
    if (!g_.boParkGesetzt) {
      f = {TGGrund::park, ""};
      return false;
    }
    // Axis words name a point passed on the way, as controllers take them.
    double x, y, z;
    uint8_t by = 0;
    if (!boZiel(x, y, z, by, f)) return false;
    if (by != 0 && !boSchritt(TGArt::Eil, x, y, z, byBekannt_, 0, false, f)) return false;
    if (!boSchritt(TGArt::Park, x, y, z, 0, 0, false, f)) return false;
    byBekannt_ = 0;
  } else {
    if (iNeueBewegung != -2) {
      if (iNeueBewegung >= 81 && iBewegung_ < 81) boZyklusRZ_ = false;
      iBewegung_ = iNeueBewegung;
    }
    if (!boBewegung(f)) return false;
  }
  if (boHalt && !boSchritt(TGArt::Halt, x_, y_, z_Pos_, 0, 0, false, f)) return false;
  if (boEnde && !boSchritt(TGArt::Ende, x_, y_, z_Pos_, 0, 0, false, f)) return false;
  return true;
}

// One axis word to its new coordinate; false when it is relative to an axis
// whose place is not known.
bool TGLeser::boAchse(char c, int a, double& v, TGFehlerMeldung& f) {
  const double reWert = z_.re(c) * reEinheit_;
  if (!boRelativ_) {
    v = reWert;
    return true;
  }
  if (!(byBekannt_ & (1 << a))) {
    f = {TGGrund::unbekannt, ""};
    return false;
  }
  v += reWert;
  return true;
}

bool TGLeser::boZiel(double& x, double& y, double& z, uint8_t& byAchsen, TGFehlerMeldung& f) {
  x = x_;
  y = y_;
  z = z_Pos_;
  byAchsen = 0;
  const char ac[3] = {'X', 'Y', 'Z'};
  double* ap[3] = {&x, &y, &z};
  for (int a = 0; a < 3; ++a) {
    if (!z_.boHat(ac[a])) continue;
    if (!boAchse(ac[a], a, *ap[a], f)) return false;
    byAchsen |= static_cast<uint8_t>(1 << a);
  }
  return true;
}

bool TGLeser::boBewegung(TGFehlerMeldung& f) {
  double x, y, z;
  uint8_t byGegeben = 0;
  if (!boZiel(x, y, z, byGegeben, f)) return false;
  const bool boBogen = iBewegung_ == 2 || iBewegung_ == 3;
  if (iBewegung_ >= 81) {
    if (byGegeben == 0 && !z_.boHat('R')) return true;
    return boZyklus(x, y, f);
  }
  if (byGegeben == 0 || iBewegung_ < 0) return true;
  if (boBogen) return TGLeser::boBogen(iBewegung_ == 3, x, y, z, f);
  const uint8_t byNeu = byBekannt_ | byGegeben;
  const TGArt iArt = iBewegung_ == 0 ? TGArt::Eil : TGArt::Schnitt;
  if (!boSchritt(iArt, x, y, z, byNeu, iBewegung_ == 0 ? 0 : static_cast<float>(reVorschub_), false, f))
    return false;
  x_ = x;
  y_ = y;
  z_Pos_ = z;
  byBekannt_ = byNeu;
  return true;
}

TGcodeJob LeseGcode(const TZeilenQuelle& Zeile, int32_t iZeilen, const TGcodeGrenzen& grenzen,
                    std::string_view sText) {
  return LeseGcode(Zeile, iZeilen, grenzen, sText, TGLeseArt{});
}

TGcodeJob LeseGcode(const TZeilenQuelle& Zeile, int32_t iZeilen, const TGcodeGrenzen& grenzen,
                    std::string_view sText, const TGLeseArt& art) {
  TGcodeJob job;
  TGLeser leser(grenzen, job, art.boSchlicht);
  TGFehlerMeldung f{TGGrund::unlesbar, ""};
  // About one step a line; arcs add more, comments fewer.
  job.aSchritte.reserve(std::min(static_cast<size_t>(std::max(iZeilen, 0)) + 2, ciGcodeMaxSchritte));
  // The step list's pages are faulted in ahead while the lines are read (4 KB
  // pages, 1,000,000 lines: 40 MB, about 30 ms of faults): by the threads
  // that read ahead, each its block's part, else on a thread of its own.
  const size_t luSchritte = job.aSchritte.capacity() * sizeof(TGSchritt);
  TGVorleser vorleser(Zeile, iZeilen, sText, art, job.aSchritte.data(), sizeof(TGSchritt), luSchritte);
  const TVorbelegung vorbelegung(vorleser.boLiestVor() ? nullptr : job.aSchritte.data(), luSchritte);
  // Every job starts by lifting the tool to the safety height where it stands.
  job.aSchritte.push_back(TGSchritt{0, 0, grenzen.reSicherHoehe, 0, 0, TGArt::Eil, cbyGZ, 0, false});
  for (int32_t n = 0; n < iZeilen; ++n) {
    // The lines read ahead from n on, as far as they go; then line n itself.
    bool boEnde = false, boAbgelehnt = false;
    int32_t nEnde = 0;
    if (const TGSchlicht* a = vorleser.pAb(n, nEnde)) {
      n = leser.iVorgelesene(a, n, nEnde, f, boAbgelehnt);
      if (n == nEnde && !boAbgelehnt) {
        --n;  // the block is done; the loop goes on with the next one
        continue;
      }
    }
    if (boAbgelehnt || !leser.boZeile(Zeile(n), n, f, boEnde)) {
      job.sFehler = Message85 + std::to_string(n + 1) + ": " + sGrundText(f);
      job.iFehlerZeile = n;
      job.aSchritte.clear();
      job.aRelaisWechsel.clear();
      job.aDrehzahl.clear();
      return job;
    }
    if (boEnde) break;
  }
  return job;
}
