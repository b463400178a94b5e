// HPGL import: reads HPGL and HPGL/2 as plotting programs write it and writes
// one PU or PD line per point in integer plotter units (40 per mm). Curves,
// rectangles and wedges become chains of straight cuts; polygons are cut
// along their edges.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "job/import.h"
#include "job/import_intern.h"
#include "job/import_kurven.h"

namespace {

// Scaling frame (P1, P2) when a file scales (SC) without setting one (IP), and
// the frame IR's percentages refer to: 10000 x 7500 plotter units, 250 x 187.5
// mm, the canvas such files assume.
constexpr double cP1X = 0, cP1Y = 0, cP2X = 10000, cP2Y = 7500;
constexpr char cLabelEndeStandard = 0x03;  // ETX ends a label unless DT says otherwise
// The line reader's numbers are 32-bit integers.
constexpr double creGroessteZahl = std::numeric_limits<int32_t>::max();
constexpr double creKleinsteZahl = std::numeric_limits<int32_t>::min();

struct TPolygonZug {
  TPunktHpgl p;
  bool boUnten = false;  // drawn to p (true) or moved to p
};

struct TZustand {
  bool boUnten = false;
  bool boRelativ = false;
  TPunktHpgl pos;  // plotter units
  // scaling
  bool boSkaliert = false;
  int iScTyp = 0;
  double sc[4] = {0, 1, 0, 1};
  double links = 50, unten = 50;  // isotropic centring, percent
  double p1x = cP1X, p1y = cP1Y, p2x = cP2X, p2y = cP2Y;
  TSehnenWunsch sehne;  // CT and the last chord argument's kind
  // polygon buffer
  bool boPolygon = false;
  std::vector<TPolygonZug> polygon;
  TPunktHpgl polygonStart;
  char cLabelEnde = cLabelEndeStandard;
};

// Commands that change nothing a milling machine cuts: pens, line types and
// widths, paper, text attributes, replies to the computer, comments.
bool boOhneWirkung(uint16_t n) {
  static constexpr uint16_t a[] = {
      Code("SP"), Code("PW"), Code("PT"), Code("LT"), Code("LA"), Code("WU"), Code("PS"), Code("BP"), Code("PG"),
      Code("NP"), Code("PC"), Code("TR"), Code("CO"), Code("FT"), Code("AC"), Code("UL"), Code("SV"), Code("TD"),
      Code("SD"), Code("AD"), Code("SS"), Code("SA"), Code("CS"), Code("CA"), Code("SI"), Code("SR"), Code("DI"),
      Code("DR"), Code("DV"), Code("LO"), Code("ES"), Code("LM"), Code("MC"), Code("PP"), Code("QL"), Code("RF"),
      Code("CF"), Code("CR"), Code("VS"), Code("FS"), Code("AS"), Code("OP"), Code("OH"), Code("OI"), Code("OS"),
      Code("OW"), Code("OE"), Code("OT"), Code("OD"), Code("OC"), Code("OF"), Code("OG"), Code("OL"), Code("EC"),
      Code("FR"), Code("MG"), Code("AH"), Code("AF"), Code("KY"), Code("NR"), Code("WD"), Code("BL"), Code("IM")};
  for (uint16_t c : a)
    if (c == n) return true;
  return false;
}

class THpglWandler {
 public:
  TImportErgebnis Wandle(std::string_view sText, bool boSchlicht, const TGelesen& fnGelesen);

 private:
  TImportErgebnis erg_;
  TZeilenSchreiber aus_{erg_};
  TZustand z_;
  int iZeile_ = 0;               // 0-based source line of the command at hand
  bool boHoeheBekannt_ = false;  // the interpreter's height is boAusUnten_
  bool boAusUnten_ = false;
  bool boAusOrtBekannt_ = false;  // the tool stands at ausX_, ausY_
  long long ausX_ = 0, ausY_ = 0;
  size_t iPunktZeile_ = SIZE_MAX;  // the line count when that point was written
  TPunktHpgl ausP_;                // the point that was rounded to ausX_, ausY_

  void Befehl(const TBefehlHpgl& b);
  void Bewegung(uint16_t n, const double* az, size_t k);
  void Stift(const THpglLeser::TStift& st);
  void Skalierung(const TBefehlHpgl& b);
  void Rahmen(const TBefehlHpgl& b, bool boProzent);
  void Polygonmodus(const TBefehlHpgl& b);
  void ZeichnePolygon();
  void Kreis(const TBefehlHpgl& b);
  void Bogen(const TBefehlHpgl& b, bool boRelativ);
  void DreiPunktBogen(const TBefehlHpgl& b, bool boRelativ);
  void Bezier(const TBefehlHpgl& b, bool boRelativ);
  void Rechteck(const TBefehlHpgl& b, bool boRelativ);
  void Keil(const TBefehlHpgl& b);
  TAbbildung Abbildung() const;
  // Abbildung() for the pen commands of SchlichteStifte, which change no
  // scaling: worked out again after any other command (two divisions and a
  // dozen other operations, once for a command of about eight points).
  TAbbildung abbildung_;
  bool boAbbildungAlt_ = true;
  TPunktHpgl Skala() const;
  TSehnenWunsch Sehne(const TBefehlHpgl& b, size_t iIndex) const;

  void Zug(const TPunktHpgl& p, bool boUnten, bool boSofort = true);
  void Kurve(const std::vector<TPunktHpgl>& a, bool boUnten);
  void Schnitt(const TPunktHpgl& von, const TPunktHpgl& nach);
  bool boRund(const TPunktHpgl& p, long long& x, long long& y);
  void GibAus(bool boUnten, const TPunktHpgl& p);
  void GibAus(bool boUnten, long long x, long long y, const TPunktHpgl& p);
  void GibStiftAus(bool boUnten);
};

TPunktHpgl THpglWandler::Skala() const {
  if (!z_.boSkaliert) return {1, 1};
  const double w = z_.p2x - z_.p1x, h = z_.p2y - z_.p1y;
  if (z_.iScTyp == 2) return {z_.sc[1], z_.sc[3]};
  const double dx = z_.sc[1] - z_.sc[0], dy = z_.sc[3] - z_.sc[2];
  TPunktHpgl s{dx != 0 ? w / dx : 1, dy != 0 ? h / dy : 1};
  if (z_.iScTyp == 1) {
    const double m = std::fabs(s.x) < std::fabs(s.y) ? s.x : s.y;
    s = {std::copysign(m, s.x), std::copysign(m, s.y)};
  }
  return s;
}

// User units to plotter units: p = P1 + (u - u0) * s, with the isotropic
// picture centred in the frame.
TAbbildung THpglWandler::Abbildung() const {
  if (!z_.boSkaliert) return {};
  const TPunktHpgl s = Skala();
  double ox = z_.p1x, oy = z_.p1y;
  if (z_.iScTyp == 1) {
    const double w = z_.p2x - z_.p1x, h = z_.p2y - z_.p1y;
    ox += (w - s.x * (z_.sc[1] - z_.sc[0])) * z_.links / 100;
    oy += (h - s.y * (z_.sc[3] - z_.sc[2])) * z_.unten / 100;
  }
  return {ox - z_.sc[0] * s.x, oy - z_.sc[2] * s.y, s.x, s.y};
}

TSehnenWunsch THpglWandler::Sehne(const TBefehlHpgl& b, size_t iIndex) const {
  TSehnenWunsch w = z_.sehne;
  w.re = iIndex < b.areZahlen.size() ? b.areZahlen[iIndex] : 0;
  return w;
}

// ---------------------------------------------------------------- output

bool THpglWandler::boRund(const TPunktHpgl& p, long long& x, long long& y) {
  const double rx = Rund(p.x), ry = Rund(p.y);
  if (!(rx >= creKleinsteZahl && rx <= creGroessteZahl && ry >= creKleinsteZahl && ry <= creGroessteZahl)) {
    erg_.LehneAb(TImportAblehnung::ZahlZuGross, iZeile_);
    return false;
  }
  x = static_cast<long long>(rx), y = static_cast<long long>(ry);
  return true;
}

void THpglWandler::GibStiftAus(bool boUnten) {
  // A bare PU while up (or PD while down) would move to 0,0 in the line reader:
  // only a real change of height is written.
  if (boHoeheBekannt_ && boUnten == boAusUnten_) return;
  aus_.Zeile(boUnten ? "PD;" : "PU;");
  boHoeheBekannt_ = true;
  boAusUnten_ = boUnten;
}

void THpglWandler::GibAus(bool boUnten, const TPunktHpgl& p) {
  long long x = 0, y = 0;
  if (erg_.boAbgelehnt() || !boRund(p, x, y)) return;
  GibAus(boUnten, x, y, p);
}

// The point p, rounded to x, y already.
[[gnu::always_inline]] inline void THpglWandler::GibAus(bool boUnten, long long x, long long y, const TPunktHpgl& p) {
  const size_t nZeilen = aus_.iZeilenZahl();
  if (nZeilen >= cMaxImportZeilen) return erg_.LehneAb(TImportAblehnung::ZuVieleZeilen, iZeile_);
  // The same point again (a polygon's start after the move there) is no step.
  const bool boWieZuletzt = nZeilen == iPunktZeile_ && boUnten == boAusUnten_ && x == ausX_ && y == ausY_;
  if (!boWieZuletzt) {
    // "PD-2147483648,-2147483648;" is 26 bytes, well within a line's room.
    char* e = aus_.Platz();
    *e++ = 'P';
    *e++ = boUnten ? 'D' : 'U';
    e = SchreibeZahl(e, x);
    *e++ = ',';
    e = SchreibeZahl(e, y);
    *e++ = ';';
    aus_.Fertig(e);
    iPunktZeile_ = nZeilen + 1;
  }
  boHoeheBekannt_ = true;
  boAusUnten_ = boUnten;
  boAusOrtBekannt_ = true;
  ausX_ = x, ausY_ = y;
  ausP_ = p;
}

// A cut from von to nach; the tool is brought to von first when it is not
// there already (after a curve that left the pen elsewhere, or a lifted pen).
[[gnu::always_inline]] inline void THpglWandler::Schnitt(const TPunktHpgl& von, const TPunktHpgl& nach) {
  const bool boUnten = boHoeheBekannt_ && boAusUnten_ && boAusOrtBekannt_;
  // Most cuts go on from the point the last line went to: no rounding again.
  if (!(boUnten && von == ausP_)) {
    long long x = 0, y = 0;
    if (!boRund(von, x, y)) return;
    if (!(boUnten && x == ausX_ && y == ausY_)) GibAus(false, von);
  }
  GibAus(true, nach);
}

// The pen goes to p, drawing or not: into the polygon buffer in polygon mode,
// else a cut, or a move; a move the next cut makes anyway is left out
// (boSofort false: the return to a circle's centre).
[[gnu::always_inline]] inline void THpglWandler::Zug(const TPunktHpgl& p, bool boUnten, bool boSofort) {
  if (z_.boPolygon) {
    z_.polygon.push_back({p, boUnten});
  } else if (boUnten) {
    Schnitt(z_.pos, p);
  } else if (boSofort) {
    GibAus(false, p);
  }
  z_.pos = p;
}

// A flattened curve from the current point: each chord drawn with the pen
// down, or one move to its end with the pen up.
void THpglWandler::Kurve(const std::vector<TPunktHpgl>& a, bool boUnten) {
  if (a.empty()) return;
  if (!boUnten) return Zug(a.back(), false);
  for (const TPunktHpgl& p : a) Zug(p, true);
}

// ---------------------------------------------------------------- commands

void THpglWandler::Bewegung(uint16_t n, const double* az, size_t k) {
  if (n == Code("PA")) z_.boRelativ = false;
  if (n == Code("PR")) z_.boRelativ = true;
  bool boUnten = z_.boUnten;
  if (n == Code("PU")) boUnten = false;
  if (n == Code("PD")) boUnten = true;
  z_.boUnten = boUnten;
  if (k < 2) {
    if (z_.boPolygon || (n != Code("PU") && n != Code("PD"))) return;
    // A bare PD puts the pen down where it stands (mostly the last point written).
    long long x = 0, y = 0;
    if (boUnten && !(boAusOrtBekannt_ && z_.pos == ausP_) && boRund(z_.pos, x, y) &&
        !(boAusOrtBekannt_ && x == ausX_ && y == ausY_))
      GibAus(false, z_.pos);
    GibStiftAus(boUnten);
    return;
  }
  const TAbbildung a = Abbildung();
  for (size_t j = 0; j + 1 < k; j += 2) {
    const double ux = az[j], uy = az[j + 1];
    const TPunktHpgl d = a.Strecke(ux, uy);
    Zug(z_.boRelativ ? TPunktHpgl{z_.pos.x + d.x, z_.pos.y + d.y} : a.Plot({ux, uy}), boUnten);
  }
}

// A pen command of SchlichteStifte, absolute. Unscaled, as most files are, a
// point is its own plotter units: 9 digits fit the line form, so nothing is
// rounded or refused for size; scaled, it is mapped and rounded as
// Bewegung does. Once a point is written, each
// further one of the command is a line of its own, written in a run that
// keeps GibAus's state in locals (stores through a char pointer would make
// the compiler reload every field after each byte). Anything else goes
// Bewegung's way.
void THpglWandler::Stift(const THpglLeser::TStift& st) {
  const uint16_t n = st.iCode;
  const int32_t* const az = st.ai;
  const size_t k = st.n;
  if (k < 2 || z_.boPolygon || (z_.boRelativ && n != Code("PA"))) {
    double ad[THpglLeser::ciStiftZahlen];
    for (size_t j = 0; j < k; ++j) ad[j] = az[j];
    return Bewegung(n, ad, k);
  }
  z_.boRelativ = false;
  const bool boUnten = n == Code("PU") ? false : n == Code("PD") ? true : z_.boUnten;
  z_.boUnten = boUnten;
  const bool boSkaliert = z_.boSkaliert;
  if (boAbbildungAlt_) abbildung_ = Abbildung(), boAbbildungAlt_ = false;
  const TAbbildung a = abbildung_;
  const auto Punkt = [&](size_t j) {
    const TPunktHpgl u{static_cast<double>(az[j]), static_cast<double>(az[j + 1])};
    return boSkaliert ? a.Plot(u) : u;
  };
  size_t j = 0;
  if (boUnten && !(boHoeheBekannt_ && boAusUnten_ && boAusOrtBekannt_ && z_.pos == ausP_)) {
    // A cut from a point not written last (after a lifted pen or a curve's end): the tool goes there first.
    const TPunktHpgl p = Punkt(0);
    Schnitt(z_.pos, p);
    z_.pos = p;
    j = 2;
  }
  if (erg_.boAbgelehnt() || j + 1 >= k) return;
  const size_t nVorher = aus_.iZeilenZahl();
  size_t nLauf = 0, nOffen = 0, iPunkt = iPunktZeile_;
  long long x = ausX_, y = ausY_;
  TPunktHpgl pAus = ausP_;
  bool boAus = boAusUnten_;
  char* o = aus_.Zeiger();
  const char* g = aus_.Grenze();
  const char cStift = boUnten ? 'D' : 'U';
  const bool boText = st.boText && !boSkaliert;
  for (; j + 1 < k; j += 2) {
    const TPunktHpgl p = Punkt(j);
    long long xNeu = az[j], yNeu = az[j + 1];
    if (boSkaliert) {
      const double rx = Rund(p.x), ry = Rund(p.y);
      if (!(rx >= creKleinsteZahl && rx <= creGroessteZahl && ry >= creKleinsteZahl && ry <= creGroessteZahl)) {
        erg_.LehneAb(TImportAblehnung::ZahlZuGross, iZeile_);
        break;
      }
      xNeu = static_cast<long long>(rx), yNeu = static_cast<long long>(ry);
    }
    const size_t nZeilen = nVorher + nLauf;
    if (nZeilen >= cMaxImportZeilen) {
      erg_.LehneAb(TImportAblehnung::ZuVieleZeilen, iZeile_);
      break;
    }
    if (!(nZeilen == iPunkt && boUnten == boAus && xNeu == x && yNeu == y)) {  // the same point again is no step
      if (o > g) {
        aus_.Setze(o, nOffen);
        aus_.Leere();
        nOffen = 0;
        o = aus_.Zeiger();
        g = aus_.Grenze();
      }
      *o++ = 'P';
      *o++ = cStift;
      if (boText) {
        std::memcpy(o, st.ap[j], 16);
        o += st.al[j];
        *o++ = ',';
        std::memcpy(o, st.ap[j + 1], 16);
        o += st.al[j + 1];
      } else {
        o = SchreibeZahl(o, xNeu);
        *o++ = ',';
        o = SchreibeZahl(o, yNeu);
      }
      *o++ = ';';
      *o++ = '\n';
      ++nLauf, ++nOffen;
      iPunkt = nVorher + nLauf;
    }
    boAus = boUnten;
    x = xNeu, y = yNeu;
    pAus = p;
  }
  aus_.Setze(o, nOffen);
  boHoeheBekannt_ = boAusOrtBekannt_ = true;
  boAusUnten_ = boAus;
  ausX_ = x, ausY_ = y;
  iPunktZeile_ = iPunkt;
  ausP_ = z_.pos = pAus;
}

void THpglWandler::Skalierung(const TBefehlHpgl& b) {
  const auto& a = b.areZahlen;
  if (a.size() < 4) {
    z_.boSkaliert = false;
    return;
  }
  z_.boSkaliert = true;
  for (int k = 0; k < 4; ++k) z_.sc[k] = a[k];
  z_.iScTyp = a.size() >= 5 ? iGanzOder(a[4], 0) : 0;
  z_.links = a.size() >= 7 ? a[5] : 50;
  z_.unten = a.size() >= 7 ? a[6] : 50;
}

// IP in plotter units, IR in percent of the default frame.
void THpglWandler::Rahmen(const TBefehlHpgl& b, bool boProzent) {
  auto a = b.areZahlen;
  if (a.size() < 2) {
    z_.p1x = cP1X, z_.p1y = cP1Y, z_.p2x = cP2X, z_.p2y = cP2Y;
    return;
  }
  if (boProzent)
    for (size_t k = 0; k < a.size() && k < 4; ++k)
      a[k] = (k % 2 == 0 ? cP1X : cP1Y) + a[k] / 100 * (k % 2 == 0 ? cP2X - cP1X : cP2Y - cP1Y);
  const double w = z_.p2x - z_.p1x, h = z_.p2y - z_.p1y;
  z_.p1x = a[0], z_.p1y = a[1];
  if (a.size() >= 4) {
    z_.p2x = a[2], z_.p2y = a[3];
  } else {
    z_.p2x = a[0] + w, z_.p2y = a[1] + h;
  }
}

// PM0 opens the buffer at the current point; PM1 closes the subpolygon and
// starts the next, PM2 closes it and leaves polygon mode. The closing point
// takes the pen state of that moment: a file that lifted the pen first (an
// open path drawn through polygon mode) gets no closing edge.
void THpglWandler::Polygonmodus(const TBefehlHpgl& b) {
  const int iModus = b.areZahlen.empty() ? 0 : iGanzOder(b.areZahlen[0], -1);
  if (iModus == 0) {
    z_.boPolygon = true;
    z_.polygon.clear();
    z_.polygonStart = z_.pos;
    z_.polygon.push_back({z_.pos, false});
    return;
  }
  if ((iModus != 1 && iModus != 2) || !z_.boPolygon) return;
  TPunktHpgl start = z_.polygonStart;
  for (auto it = z_.polygon.rbegin(); it != z_.polygon.rend(); ++it) {
    if (!it->boUnten) {
      start = it->p;
      break;
    }
  }
  if (!z_.polygon.empty() && !(z_.polygon.back().p == start)) {
    z_.polygon.push_back({start, z_.boUnten});
    z_.pos = start;
  }
  if (iModus == 2) z_.boPolygon = false;
}

// EP: the edges between points defined with the pen down; the buffer stays
// for a later EP, the pen's place and state are as before.
void THpglWandler::ZeichnePolygon() {
  if (z_.polygon.empty()) return;
  TPunktHpgl von = z_.polygon.front().p;
  for (const TPolygonZug& zug : z_.polygon) {
    if (zug.boUnten) Schnitt(von, zug.p);
    von = zug.p;
  }
}

// CI r[,chord]: a circle about the current point, drawn whatever the pen
// state; the pen moves to the circle and back to the centre lifted.
void THpglWandler::Kreis(const TBefehlHpgl& b) {
  if (b.areZahlen.empty()) return;
  const TAbbildung a = Abbildung();
  const TPunktHpgl mitte = z_.pos, c = a.User(mitte);
  const double r = b.areZahlen[0];
  Zug(a.Plot({c.x + r, c.y}), false);
  Kurve(BogenPunkte(c, r, 0, 2 * std::numbers::pi, Sehne(b, 1), a), true);
  Zug(mitte, false, false);
}

// AA x,y,angle[,chord] (centre absolute) and AR dx,dy,angle[,chord] (centre
// relative): an arc from the current point, drawn with the pen as it is; the
// pen is left at the arc's end.
void THpglWandler::Bogen(const TBefehlHpgl& b, bool boRelativ) {
  const auto& z = b.areZahlen;
  if (z.size() < 3) return;
  const TAbbildung a = Abbildung();
  const TPunktHpgl s = a.User(z_.pos);
  const TPunktHpgl c = boRelativ ? TPunktHpgl{s.x + z[0], s.y + z[1]} : TPunktHpgl{z[0], z[1]};
  const double reWinkel = std::clamp(z[2], -360.0, 360.0) * std::numbers::pi / 180;
  const double r = std::hypot(s.x - c.x, s.y - c.y);
  if (!(r > 0)) return;
  Kurve(BogenPunkte(c, r, std::atan2(s.y - c.y, s.x - c.x), reWinkel, Sehne(b, 3), a), z_.boUnten);
}

// AT xi,yi,xe,ye[,chord] and RT (relative to the current point): the arc
// through the intermediate point to the end; a straight line when the three
// lie on one line; a full circle on the diameter to the intermediate point
// when the end is the start.
void THpglWandler::DreiPunktBogen(const TBefehlHpgl& b, bool boRelativ) {
  const auto& z = b.areZahlen;
  if (z.size() < 4) return;
  const TAbbildung a = Abbildung();
  const TPunktHpgl s = a.User(z_.pos);
  const TPunktHpgl m = boRelativ ? TPunktHpgl{s.x + z[0], s.y + z[1]} : TPunktHpgl{z[0], z[1]};
  const TPunktHpgl e = boRelativ ? TPunktHpgl{s.x + z[2], s.y + z[3]} : TPunktHpgl{z[2], z[3]};
  const TSehnenWunsch w = Sehne(b, 4);
  if (e == s) {
    const TPunktHpgl c{(s.x + m.x) / 2, (s.y + m.y) / 2};
    const double r = std::hypot(s.x - c.x, s.y - c.y);
    if (r > 0) Kurve(BogenPunkte(c, r, std::atan2(s.y - c.y, s.x - c.x), 2 * std::numbers::pi, w, a), z_.boUnten);
    return;
  }
  // Centre of the circle through s, m, e.
  const double bx = m.x - s.x, by = m.y - s.y, cx = e.x - s.x, cy = e.y - s.y;
  const double d = 2 * (bx * cy - by * cx);
  const double reLaenge = std::max(std::hypot(bx, by), std::hypot(cx, cy));
  if (!(std::fabs(d) > 1e-12 * reLaenge * reLaenge)) return Kurve({a.Plot(e)}, z_.boUnten);
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const TPunktHpgl c{s.x + (cy * b2 - by * c2) / d, s.y + (bx * c2 - cx * b2) / d};
  const double a0 = std::atan2(s.y - c.y, s.x - c.x), a2 = std::atan2(e.y - c.y, e.x - c.x);
  // Counter-clockwise when the intermediate point lies left of start to end.
  double reWinkel = a2 - a0;
  if (d > 0) {
    while (reWinkel <= 0) reWinkel += 2 * std::numbers::pi;
  } else {
    while (reWinkel >= 0) reWinkel -= 2 * std::numbers::pi;
  }
  std::vector<TPunktHpgl> p = BogenPunkte(c, std::hypot(s.x - c.x, s.y - c.y), a0, reWinkel, w, a);
  if (!p.empty()) p.back() = a.Plot(e);
  Kurve(p, z_.boUnten);
}

// BZ (absolute) and BR (each curve relative to its own start): cubic Bezier
// curves in sets of three points, drawn with the pen as it is.
void THpglWandler::Bezier(const TBefehlHpgl& b, bool boRelativ) {
  const auto& z = b.areZahlen;
  const TAbbildung a = Abbildung();
  for (size_t k = 0; k + 5 < z.size(); k += 6) {
    const TPunktHpgl p0 = z_.pos;
    TPunktHpgl q[3];
    for (int j = 0; j < 3; ++j) {
      const double ux = z[k + 2 * j], uy = z[k + 2 * j + 1];
      const TPunktHpgl d = a.Strecke(ux, uy);
      q[j] = boRelativ ? TPunktHpgl{p0.x + d.x, p0.y + d.y} : a.Plot({ux, uy});
    }
    Kurve(BezierPunkte(p0, q[0], q[1], q[2]), z_.boUnten);
  }
}

// EA/ER (edge) and RA/RR (fill, cut as the outline): the rectangle between the
// current point and the given corner, drawn whatever the pen state; the pen is
// left at the starting corner.
void THpglWandler::Rechteck(const TBefehlHpgl& b, bool boRelativ) {
  const auto& z = b.areZahlen;
  if (z.size() < 2) return;
  const TAbbildung a = Abbildung();
  const TPunktHpgl p0 = z_.pos, d = a.Strecke(z[0], z[1]);
  const TPunktHpgl p2 = boRelativ ? TPunktHpgl{p0.x + d.x, p0.y + d.y} : a.Plot({z[0], z[1]});
  Zug({p2.x, p0.y}, true);
  Zug(p2, true);
  Zug({p0.x, p2.y}, true);
  Zug(p0, true);
}

// EW/WG r,start,sweep[,chord]: a wedge about the current point, its two radii
// and its arc (only the circle when the sweep is a full turn), drawn whatever
// the pen state; the pen is left at the centre.
void THpglWandler::Keil(const TBefehlHpgl& b) {
  const auto& z = b.areZahlen;
  if (z.size() < 3) return;
  const TAbbildung a = Abbildung();
  const TPunktHpgl mitte = z_.pos, c = a.User(mitte);
  double r = z[0], reStart = z[1];
  if (r < 0) r = -r, reStart += 180;
  reStart = std::fmod(reStart, 360.0) * std::numbers::pi / 180;
  const double reWinkel = std::clamp(z[2], -360.0, 360.0) * std::numbers::pi / 180;
  if (!std::isfinite(reStart)) return;
  const bool boVoll = std::fabs(reWinkel) >= 2 * std::numbers::pi;
  Zug(a.Plot({c.x + r * std::cos(reStart), c.y + r * std::sin(reStart)}), !boVoll);
  Kurve(BogenPunkte(c, r, reStart, reWinkel, Sehne(b, 3), a), true);
  Zug(mitte, !boVoll, !boVoll);
}

void THpglWandler::Befehl(const TBefehlHpgl& b) {
  const uint16_t n = b.iCode;
  if (n == Code("PU") || n == Code("PD") || n == Code("PA") || n == Code("PR"))
    return Bewegung(n, b.areZahlen.data(), b.areZahlen.size());
  if (n == Code("SC")) return Skalierung(b);
  if (n == Code("IP")) return Rahmen(b, false);
  if (n == Code("IR")) return Rahmen(b, true);
  if (n == Code("PM")) return Polygonmodus(b);
  if (n == Code("EP")) return ZeichnePolygon();
  if (n == Code("FP")) {
    ++erg_.iFuellungen;
    return;
  }
  if (n == Code("CI")) return Kreis(b);
  if (n == Code("AA") || n == Code("AR")) return Bogen(b, n == Code("AR"));
  if (n == Code("AT") || n == Code("RT")) return DreiPunktBogen(b, n == Code("RT"));
  if (n == Code("BZ") || n == Code("BR")) return Bezier(b, n == Code("BR"));
  const bool boFlaeche = n == Code("RA") || n == Code("RR") || n == Code("WG");
  if (boFlaeche || n == Code("EA") || n == Code("ER") || n == Code("EW")) {
    // Rectangles and wedges have no place in a polygon: the plotter ignores them there.
    if (z_.boPolygon) {
      ++erg_.iVerworfen;
      return;
    }
    if (boFlaeche) ++erg_.iNurUmriss;
    if (n == Code("EW") || n == Code("WG")) return Keil(b);
    return Rechteck(b, n == Code("ER") || n == Code("RR"));
  }
  if (n == Code("CT")) {
    z_.sehne.boAbweichung = !b.areZahlen.empty() && iGanzOder(b.areZahlen[0], 0) == 1;
    return;
  }
  if (n == Code("IN") || n == Code("DF")) {
    if (n == Code("IN")) {
      GibStiftAus(false);
      z_.boUnten = false;
      z_.p1x = cP1X, z_.p1y = cP1Y, z_.p2x = cP2X, z_.p2y = cP2Y;
      z_.polygon.clear();
    }
    z_.boRelativ = false;
    z_.boSkaliert = false;
    z_.boPolygon = false;
    z_.sehne = {};
    z_.cLabelEnde = cLabelEndeStandard;
    return;
  }
  ++erg_.iVerworfen;
  if (n == Code("LB") || n == Code("PB")) {
    ++erg_.iBeschriftungen;
  } else if (!boOhneWirkung(n)) {
    const char s[2] = {static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)};
    erg_.Unbekannt(std::string_view(s, 2));
  }
}

TImportErgebnis THpglWandler::Wandle(std::string_view sText, bool boSchlicht, const TGelesen& fnGelesen) {
  // The first line puts the tool at the safety height, so that the line reader's
  // height follows the pen from the start.
  // One and a half times the file: a coordinate list of four-digit numbers
  // ("PD1234,5678,1240,5690") grows to about 1.3 times, and the memo's "\r"
  // go in later, in place. Pages not written cost no memory, while outgrowing
  // the room copies the whole text once more.
  erg_.sText.reserve(sText.size() + sText.size() / 2 + 64);
  GibStiftAus(false);
  THpglLeser leser(sText);
  TBefehlHpgl b;
  // After each command the text before the reader is not read again.
  size_t iGemeldet = 0;
  const auto fnMelde = [&] {
    if (fnGelesen && leser.iStelle() >= iGemeldet + ciGelesenSchritt) fnGelesen(iGemeldet = leser.iStelle());
  };
  const auto fStift = [&](const THpglLeser::TStift& st) {
    iZeile_ = st.iZeile;
    Stift(st);
    fnMelde();
    return !erg_.boAbgelehnt();
  };
  for (;;) {
    fnMelde();
    if (boSchlicht) leser.SchlichteStifte(fStift);
    if (erg_.boAbgelehnt() || !leser.Naechster(b, z_.cLabelEnde)) break;
    iZeile_ = b.iZeile;
    if (b.iCode == Code("DT")) {
      z_.cLabelEnde = b.cTrenner ? b.cTrenner : cLabelEndeStandard;
      continue;
    }
    if (b.boEigeneZeile) {  // the program's own commands, one per line: kept
      aus_.Zeile(b.sZeile);
      continue;
    }
    Befehl(b);
    boAbbildungAlt_ = true;
  }
  GibStiftAus(false);
  aus_.Schluss();
  if (erg_.boAbgelehnt()) erg_.LeereText();
  return std::move(erg_);
}

}  // namespace

TImportErgebnis WandleHpglUm(std::string_view sText, bool boSchlicht) {
  return THpglWandler().Wandle(sText, boSchlicht, {});
}
TImportErgebnis WandleHpglUm(std::string_view sText, const TGelesen& fnGelesen) {
  return THpglWandler().Wandle(sText, true, fnGelesen);
}
