// Flattening of arcs and Bezier curves for the HPGL import.
#include "job/import_kurven.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Chords for a sweep, from a step angle; at least one, at most ciMaxSehnen.
int iSehnen(double reWinkel, double reSchritt) {
  const double n = std::ceil(std::fabs(reWinkel) / reSchritt);
  if (!(n >= 1)) return 1;  // also NaN
  return n > ciMaxSehnen ? ciMaxSehnen : static_cast<int>(n);
}

// The step angle at which a chord of a circle of radius r deviates by d:
// r (1 - cos(t/2)) = d. Example: r = 400 units (10 mm), d = 0.4 gives t = 5.1
// degrees, 71 chords for the full circle.
double reSchrittFuer(double r, double d) {
  if (!(r > d)) return std::numbers::pi;
  return 2 * std::acos(1 - d / r);
}

}  // namespace

double TAbbildung::reGroesste() const { return std::max(std::fabs(sx), std::fabs(sy)); }

int iGanzOder(double re, int iSonst) {
  if (!(re >= -1e9 && re <= 1e9)) return iSonst;
  return static_cast<int>(re);
}

std::vector<TPunktHpgl> BogenPunkte(const TPunktHpgl& c, double reRadius, double reStart, double reWinkel,
                                    const TSehnenWunsch& w, const TAbbildung& a) {
  const double reSkala = a.reGroesste();
  const double rPlot = std::fabs(reRadius) * reSkala;
  double reFehler = creSehnenFehler;
  double reSchrittWunsch = std::numbers::pi;
  if (std::isfinite(w.re) && w.re > 0) {
    if (w.boAbweichung) {
      reFehler = std::min(reFehler, w.re * reSkala);
    } else {
      // The plotter takes chord angles between 0.5 and 180 degrees.
      reSchrittWunsch = std::clamp(w.re, 0.5, 180.0) * std::numbers::pi / 180;
    }
  }
  const double reSchritt = std::min(reSchrittFuer(rPlot, reFehler), reSchrittWunsch);
  const int n = iSehnen(reWinkel, reSchritt);
  std::vector<TPunktHpgl> a2;
  a2.reserve(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) {
    const double t = reStart + reWinkel * k / n;
    a2.push_back(a.Plot({c.x + reRadius * std::cos(t), c.y + reRadius * std::sin(t)}));
  }
  return a2;
}

std::vector<TPunktHpgl> BezierPunkte(const TPunktHpgl& p0, const TPunktHpgl& p1, const TPunktHpgl& p2,
                                     const TPunktHpgl& p3) {
  // B''(t) = 6 ((1-t)(p0 - 2p1 + p2) + t(p1 - 2p2 + p3)), so |B''| <= 6M; n
  // equal steps in t leave at most |B''|/8/n^2 = 0.75 M/n^2 between curve and
  // chord. Example: M = 400 units gives n = 28 for 0.4 units.
  const double m = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                            std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
  const int n = iSehnen(std::sqrt(0.75 * m / creSehnenFehler), 1);
  std::vector<TPunktHpgl> a;
  a.reserve(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n, u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    a.push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
  }
  a.back() = p3;
  return a;
}
