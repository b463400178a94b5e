// Arcs and drilling cycles of the G-code reader, as straight steps.
#include <cmath>
#include <numbers>

#include "job/gcode_intern.h"

namespace {

constexpr double creVoll = 2 * std::numbers::pi;
constexpr double creGleich = 1e-9;       // mm: an arc ending where it starts is a full circle
constexpr double creSpanAbstand = 0.25;  // mm: a peck goes back down to this far above its last depth

// Pieces for an arc of radius r (mm) swept by reWinkel (rad), so that no chord
// lies more than creBogenToleranz from the arc: a chord of angle t lies
// r (1 - cos(t / 2)) from it. r 10 mm: t at most 0.0633 rad, 100 pieces for a circle.
long iStuecke(double r, double reWinkel) {
  if (!(r > creBogenToleranz)) return 1;
  const double reMax = 2 * std::acos(1 - creBogenToleranz / r);
  return std::max(1L, static_cast<long>(std::ceil(std::fabs(reWinkel) / reMax)));
}

}  // namespace

bool TGLeser::boBogen(bool boGegenUhr, double x1, double y1, double z1, TGFehlerMeldung& f) {
  if ((byBekannt_ & (cbyGX | cbyGY)) != (cbyGX | cbyGY) || !(byBekannt_ & cbyGZ)) {
    f = {TGGrund::unbekannt, ""};
    return false;
  }
  const double x0 = x_, y0 = y_, z0 = z_Pos_;
  double cx, cy;
  if (z_.boHat('R')) {
    // The centre on the side of the chord that gives the arc's direction; a
    // negative R takes the arc of more than half a circle.
    const double r = z_.re('R') * reEinheit_;
    const double dx = x1 - x0, dy = y1 - y0;
    const double d = std::hypot(dx, dy);
    if (d < creGleich || std::fabs(r) < creGleich) {
      f = {TGGrund::radius, ""};
      return false;
    }
    double h2 = r * r - d * d / 4;
    if (h2 < 0) {
      if (std::fabs(r) < d / 2 - creRadiusToleranz) {
        f = {TGGrund::radius, ""};
        return false;
      }
      h2 = 0;
    }
    const double h = std::sqrt(h2) * ((boGegenUhr ? 1 : -1) * (r > 0 ? 1 : -1));
    cx = (x0 + x1) / 2 - h * dy / d;
    cy = (y0 + y1) / 2 + h * dx / d;
  } else if (z_.boHat('I') || z_.boHat('J')) {
    const double i = z_.boHat('I') ? z_.re('I') * reEinheit_ : (boBogenRelativ_ ? 0 : x0);
    const double j = z_.boHat('J') ? z_.re('J') * reEinheit_ : (boBogenRelativ_ ? 0 : y0);
    cx = boBogenRelativ_ ? x0 + i : i;
    cy = boBogenRelativ_ ? y0 + j : j;
  } else {
    f = {TGGrund::unlesbar, ""};
    return false;
  }
  const double r0 = std::hypot(x0 - cx, y0 - cy), r1 = std::hypot(x1 - cx, y1 - cy);
  if (std::fabs(r0 - r1) > creRadiusToleranz || r0 < creGleich) {
    f = {TGGrund::radius, ""};
    return false;
  }
  const double a0 = std::atan2(y0 - cy, x0 - cx);
  double reWinkel = std::atan2(y1 - cy, x1 - cx) - a0;
  if (boGegenUhr && reWinkel <= creGleich) reWinkel += creVoll;
  if (!boGegenUhr && reWinkel >= -creGleich) reWinkel -= creVoll;
  const long n = iStuecke(std::fmax(r0, r1), reWinkel);
  if (n > static_cast<long>(ciGcodeMaxSchritte)) {
    f = {TGGrund::zahl, ""};
    return false;
  }
  const auto reF = static_cast<float>(reVorschub_);
  for (long k = 1; k < n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double a = a0 + reWinkel * t;
    const double r = r0 + (r1 - r0) * t;
    if (!boSchritt(TGArt::Schnitt, cx + r * std::cos(a), cy + r * std::sin(a), z0 + (z1 - z0) * t, cbyGXYZ, reF,
                   false, f))
      return false;
  }
  // The last piece ends exactly where the file says.
  if (!boSchritt(TGArt::Schnitt, x1, y1, z1, cbyGXYZ, reF, false, f)) return false;
  x_ = x1;
  y_ = y1;
  z_Pos_ = z1;
  return true;
}

// G81 drill, G82 drill and dwell, G83 peck drill, at (x1, y1): up to R if
// below it, rapid over the hole, rapid down to R, feed to the bottom (in pecks
// of Q, each followed by a rapid back to R), back to R (G99) or to where the
// cycle started (G98). R and the bottom are absolute, or in G91 R relative to
// the start and the bottom relative to R.
bool TGLeser::boZyklus(double x1, double y1, TGFehlerMeldung& f) {
  if (byBekannt_ != cbyGXYZ) {
    f = {TGGrund::unbekannt, ""};
    return false;
  }
  if (!boZyklusRZ_) reZyklusStart_ = z_Pos_;
  if (z_.boHat('R')) reZyklusR_ = z_.re('R') * reEinheit_ + (boRelativ_ ? z_Pos_ : 0);
  if (z_.boHat('Z')) reZyklusZ_ = z_.re('Z') * reEinheit_ + (boRelativ_ ? reZyklusR_ : 0);
  if (z_.boHat('Q')) reZyklusQ_ = z_.re('Q') * reEinheit_;
  if (z_.boHat('P')) reZyklusP_ = reSekunden('P');
  if (!boZyklusRZ_ && !(z_.boHat('R') && z_.boHat('Z'))) {
    f = {TGGrund::unlesbar, ""};
    return false;
  }
  boZyklusRZ_ = true;
  const double r = reZyklusR_, zb = reZyklusZ_;
  if (zb > r || (iBewegung_ == 83 && !(reZyklusQ_ > 0))) {
    f = {TGGrund::unlesbar, ""};
    return false;
  }
  if (iBewegung_ == 82 && !g_.boWarten && reZyklusP_ > 0) {
    f = {TGGrund::wort, "G82 P"};
    return false;
  }
  const auto reF = static_cast<float>(reVorschub_);
  auto eil = [&](double x, double y, double z) { return boSchritt(TGArt::Eil, x, y, z, cbyGXYZ, 0, true, f); };
  auto bohr = [&](double z) { return boSchritt(TGArt::Schnitt, x1, y1, z, cbyGXYZ, reF, true, f); };
  double z = z_Pos_;
  if (z < r) {
    if (!eil(x_, y_, r)) return false;
    z = r;
  }
  if (!eil(x1, y1, z)) return false;
  if (z != r && !eil(x1, y1, r)) return false;
  if (iBewegung_ == 83) {
    double reTiefe = r;
    while (reTiefe > zb) {
      const double reNeu = std::fmax(reTiefe - reZyklusQ_, zb);
      if (reTiefe < r && !eil(x1, y1, std::fmin(reTiefe + creSpanAbstand, r))) return false;
      if (!bohr(reNeu)) return false;
      if (reNeu > zb && !eil(x1, y1, r)) return false;
      reTiefe = reNeu;
    }
  } else {
    if (!bohr(zb)) return false;
    if (iBewegung_ == 82 && reZyklusP_ > 0 &&
        !boSchritt(TGArt::Warte, x1, y1, zb, 0, static_cast<float>(reZyklusP_), true, f))
      return false;
  }
  const double reRueck = boRueckInitial_ ? std::fmax(reZyklusStart_, r) : r;
  if (!eil(x1, y1, reRueck)) return false;
  x_ = x1;
  y_ = y1;
  z_Pos_ = reRueck;
  return true;
}
