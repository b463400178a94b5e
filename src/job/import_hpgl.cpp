// HPGL import: reads HPGL and HPGL/2 as plotting programs write it and writes
// one PU or PD line per point in integer plotter units (40 per mm).
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "job/import.h"
#include "job/import_intern.h"

namespace {

// Scaling frame (P1, P2) when a file scales (SC) without setting one (IP):
// 10000 x 7500 plotter units, 250 x 187.5 mm, the canvas such files assume.
constexpr double cP1X = 0, cP1Y = 0, cP2X = 10000, cP2Y = 7500;
constexpr char cEsc = 0x1B;
constexpr char cLabelEndeStandard = 0x03;  // ETX ends a label unless DT says otherwise

struct TPunktHpgl {
  double x = 0, y = 0;
};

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
  // polygon buffer
  bool boPolygon = false;
  std::vector<TPolygonZug> polygon;
  TPunktHpgl polygonStart;
  char cLabelEnde = cLabelEndeStandard;
};

class THpglWandler {
 public:
  TImportErgebnis Wandle(std::string_view sText);

 private:
  TImportErgebnis erg_;
  TZustand z_;
  bool boHoeheBekannt_ = false;  // the interpreter's height matches z_.boUnten

  void Befehl(const TBefehlHpgl& b);
  void Bewegung(const TBefehlHpgl& b);
  void Skalierung(const TBefehlHpgl& b);
  void Rahmen(const TBefehlHpgl& b);
  void Polygonmodus(const TBefehlHpgl& b);
  void ZeichnePolygon();
  TPunktHpgl NachPlotter(double x, double y) const;
  TPunktHpgl Skala() const;
  void GibAus(bool boUnten, const TPunktHpgl& p);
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

// User units to plotter units.
TPunktHpgl THpglWandler::NachPlotter(double x, double y) const {
  if (!z_.boSkaliert) return {x, y};
  const TPunktHpgl s = Skala();
  const double x0 = z_.iScTyp == 2 ? z_.sc[0] : z_.sc[0];
  const double y0 = z_.iScTyp == 2 ? z_.sc[2] : z_.sc[2];
  double ox = z_.p1x, oy = z_.p1y;
  if (z_.iScTyp == 1) {  // centre the isotropic picture in the frame
    const double w = z_.p2x - z_.p1x, h = z_.p2y - z_.p1y;
    ox += (w - s.x * (z_.sc[1] - z_.sc[0])) * z_.links / 100;
    oy += (h - s.y * (z_.sc[3] - z_.sc[2])) * z_.unten / 100;
  }
  return {ox + (x - x0) * s.x, oy + (y - y0) * s.y};
}

void THpglWandler::GibStiftAus(bool boUnten) {
  // A bare PU while up (or PD while down) would move to 0,0 in the line reader:
  // only a real change of height is written.
  if (boHoeheBekannt_ && boUnten == z_.boUnten) return;
  erg_.Zeile(boUnten ? "PD;" : "PU;");
  boHoeheBekannt_ = true;
  z_.boUnten = boUnten;
}

void THpglWandler::GibAus(bool boUnten, const TPunktHpgl& p) {
  char buf[64] = {'P', boUnten ? 'D' : 'U'};
  char* e = std::to_chars(buf + 2, buf + 30, std::llround(p.x)).ptr;
  *e++ = ',';
  e = std::to_chars(e, buf + 60, std::llround(p.y)).ptr;
  *e++ = ';';
  std::string z(buf, e);
  // The same point again (a polygon's start after the move there) is no step.
  if (erg_.LetzteZeile() != z) erg_.Zeile(z);
  boHoeheBekannt_ = true;
}

void THpglWandler::Bewegung(const TBefehlHpgl& b) {
  const uint16_t n = b.iCode;
  if (n == Code("PA")) z_.boRelativ = false;
  if (n == Code("PR")) z_.boRelativ = true;
  bool boUnten = z_.boUnten;
  if (n == Code("PU")) boUnten = false;
  if (n == Code("PD")) boUnten = true;
  if (b.areZahlen.size() < 2) {
    if (z_.boPolygon) z_.boUnten = boUnten;
    else if (n == Code("PU") || n == Code("PD")) GibStiftAus(boUnten);
    return;
  }
  const TPunktHpgl s = Skala();
  for (size_t k = 0; k + 1 < b.areZahlen.size(); k += 2) {
    const double ux = b.areZahlen[k], uy = b.areZahlen[k + 1];
    const TPunktHpgl ziel = z_.boRelativ ? TPunktHpgl{z_.pos.x + ux * s.x, z_.pos.y + uy * s.y} : NachPlotter(ux, uy);
    if (z_.boPolygon) {
      z_.polygon.push_back({ziel, boUnten});
    } else {
      GibAus(boUnten, ziel);
    }
    z_.pos = ziel;
  }
  z_.boUnten = boUnten;
}

void THpglWandler::Skalierung(const TBefehlHpgl& b) {
  const auto& a = b.areZahlen;
  if (a.size() < 4) {
    z_.boSkaliert = false;
    return;
  }
  z_.boSkaliert = true;
  for (int k = 0; k < 4; ++k) z_.sc[k] = a[k];
  z_.iScTyp = a.size() >= 5 ? static_cast<int>(a[4]) : 0;
  z_.links = a.size() >= 7 ? a[5] : 50;
  z_.unten = a.size() >= 7 ? a[6] : 50;
}

void THpglWandler::Rahmen(const TBefehlHpgl& b) {
  const auto& a = b.areZahlen;
  if (a.size() < 2) {
    z_.p1x = cP1X, z_.p1y = cP1Y, z_.p2x = cP2X, z_.p2y = cP2Y;
    return;
  }
  const double w = z_.p2x - z_.p1x, h = z_.p2y - z_.p1y;
  z_.p1x = a[0], z_.p1y = a[1];
  if (a.size() >= 4) {
    z_.p2x = a[2], z_.p2y = a[3];
  } else {
    z_.p2x = a[0] + w, z_.p2y = a[1] + h;
  }
}

void THpglWandler::Polygonmodus(const TBefehlHpgl& b) {
  const int iModus = b.areZahlen.empty() ? 0 : static_cast<int>(b.areZahlen[0]);
  if (iModus == 0) {
    z_.boPolygon = true;
    z_.polygon.clear();
    z_.polygonStart = z_.pos;
    z_.polygon.push_back({z_.pos, false});
  } else {
    // Each subpolygon is closed; mode 2 also leaves polygon mode.
    TPunktHpgl start = z_.polygonStart;
    for (auto it = z_.polygon.rbegin(); it != z_.polygon.rend(); ++it) {
      if (!it->boUnten) { start = it->p; break; }
    }
    if (!z_.polygon.empty() && z_.polygon.back().boUnten &&
        (z_.polygon.back().p.x != start.x || z_.polygon.back().p.y != start.y))
      z_.polygon.push_back({start, true});
    if (iModus == 2) z_.boPolygon = false;
  }
}

void THpglWandler::ZeichnePolygon() {
  const bool boWarUnten = z_.boUnten;
  for (const TPolygonZug& zug : z_.polygon) GibAus(zug.boUnten, zug.p);
  if (!z_.polygon.empty()) z_.pos = z_.polygon.back().p;
  z_.boUnten = !z_.polygon.empty() ? z_.polygon.back().boUnten : boWarUnten;
  if (z_.boUnten != boWarUnten) GibStiftAus(boWarUnten);
}

void THpglWandler::Befehl(const TBefehlHpgl& b) {
  const uint16_t n = b.iCode;
  if (n == Code("PU") || n == Code("PD") || n == Code("PA") || n == Code("PR")) return Bewegung(b);
  if (n == Code("SC")) return Skalierung(b);
  if (n == Code("IP")) return Rahmen(b);
  if (n == Code("PM")) return Polygonmodus(b);
  if (n == Code("EP")) return ZeichnePolygon();
  if (n == Code("IN")) {
    GibStiftAus(false);
    z_.boRelativ = false;
    z_.boSkaliert = false;
    z_.p1x = cP1X, z_.p1y = cP1Y, z_.p2x = cP2X, z_.p2y = cP2Y;
    return;
  }
  if (n == Code("DF")) {
    z_.boRelativ = false;
    z_.boSkaliert = false;
    return;
  }
  ++erg_.iVerworfen;
}

TImportErgebnis THpglWandler::Wandle(std::string_view sText) {
  // The first line puts the tool at the safety height, so that the line reader's
  // height follows the pen from the start.
  erg_.sText.reserve(sText.size() + sText.size() / 4);
  GibStiftAus(false);
  THpglLeser leser(sText);
  TBefehlHpgl b;
  while (leser.Naechster(b, z_.cLabelEnde)) {
    if (b.iCode == Code("DT")) {
      z_.cLabelEnde = b.cTrenner ? b.cTrenner : cLabelEndeStandard;
      continue;
    }
    if (b.boEigeneZeile) {  // the program's own commands, one per line: kept
      erg_.Zeile(b.sZeile);
      continue;
    }
    Befehl(b);
  }
  GibStiftAus(false);
  return std::move(erg_);
}

}  // namespace

TImportErgebnis WandleHpglUm(std::string_view sText) { return THpglWandler().Wandle(sText); }
