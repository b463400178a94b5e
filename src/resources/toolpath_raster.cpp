#include "resources/toolpath_raster.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr int ciStrich = 4, ciLuecke = 2;  // pixels of a dash and of its gap

// Liang-Barsky: the part of the line a + t (b - a), 0 <= t <= 1, inside the
// box; false when none is.
bool boSchneide(double& ax, double& ay, double& bx, double& by, double reL, double reO, double reR, double reU) {
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return false;
  const double dx = bx - ax, dy = by - ay;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - reL, reR - ax, ay - reO, reU - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  if (t0 > t1) return false;
  const double x0 = ax + t0 * dx, y0 = ay + t0 * dy;
  bx = ax + t1 * dx;
  by = ay + t1 * dy;
  ax = x0;
  ay = y0;
  return true;
}
}  // namespace

void TBahnRaster::Linie(double ax, double ay, double bx, double by, const TStift& stift, int& iPhase) {
  // Clipped so that every pixel stepped, and with the 2-pixel pen its square
  // reaching up-left, lies inside: the loop then needs no checks.
  const int iRand = stift.iBreite > 1 ? 1 : 0;
  if (iBreite_ <= iRand || iHoehe_ <= iRand) return;
  const double reR = iBreite_ - 1, reU = iHoehe_ - 1;
  const bool boInnen = ax >= iRand && ax <= reR && bx >= iRand && bx <= reR && ay >= iRand && ay <= reU &&
                       by >= iRand && by <= reU;  // false for NaN too
  if (!boInnen) {
    // Both ends beyond the same edge: nothing to see, and no division spent.
    if ((ax < iRand && bx < iRand) || (ax > reR && bx > reR) || (ay < iRand && by < iRand) || (ay > reU && by > reU))
      return;
    if (!boSchneide(ax, ay, bx, by, iRand, iRand, reR, reU)) return;
  }
  // Pixel centres at whole numbers, as the painter's aliased lines have them.
  const int x0 = static_cast<int>(std::floor(ax + 0.5)), y0 = static_cast<int>(std::floor(ay + 0.5));
  const int x1 = static_cast<int>(std::floor(bx + 0.5)), y1 = static_cast<int>(std::floor(by + 0.5));
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  const bool boXHaupt = dx >= dy;
  const int n = boXHaupt ? dx : dy, m = boXHaupt ? dy : dx;
  // The dashes go on as if the whole line was stepped, whatever this band draws
  // of it; its end pixel is the next line's first, so it is counted once.
  const int iPhaseNachher = stift.boGestrichelt ? (iPhase + n) % (ciStrich + ciLuecke) : 0;
  // Steps whose row (or, with the 2-pixel pen, the row above it) lies in the
  // band; a line along the rows is cut to them at once.
  const int iBandOben = iVon_, iBandUnten = iBis_ - 1 + iRand;
  int iErst = 0, iLetzt = n;
  if (!boXHaupt) {
    if (sy > 0) {
      iErst = std::max(0, iBandOben - y0);
      iLetzt = std::min(n, iBandUnten - y0);
    } else {
      iErst = std::max(0, y0 - iBandUnten);
      iLetzt = std::min(n, y0 - iBandOben);
    }
  } else if (std::max(y0, y1) < iBandOben || std::min(y0, y1) > iBandUnten) {
    iLetzt = -1;
  }
  if (iErst > iLetzt) {
    iPhase = iPhaseNachher;
    return;
  }
  // The minor offset of step i is floor((2im + n) / 2n), i*m/n rounded: its
  // quotient q and remainder r are stepped from the first step drawn.
  const int64_t n2 = 2 * int64_t{n}, m2 = 2 * int64_t{m};
  int q = 0;
  int64_t r = n;
  if (iErst > 0) {
    const int64_t iZaehler = iErst * m2 + n;
    q = static_cast<int>(iZaehler / n2);
    r = iZaehler % n2;
  }
  const int x = boXHaupt ? x0 + sx * iErst : x0 + sx * q;
  int y = boXHaupt ? y0 + sy * q : y0 + sy * iErst;
  // The rows the steps reach: when all of them (and the row above with the
  // 2-pixel pen) are in the band, the pixels are stepped without a check.
  const int yEnde = boXHaupt ? y1 : y0 + sy * iLetzt;
  const bool boGanzImBand = std::min(y, yEnde) - iRand >= iVon_ && std::max(y, yEnde) < iBis_;
  const long iHaupt = boXHaupt ? sx : sy * long{iZeile_}, iNeben = boXHaupt ? sy * long{iZeile_} : sx;
  const int iHauptY = boXHaupt ? 0 : sy, iNebenY = boXHaupt ? sy : 0;
  uint32_t* p = pBits_ + static_cast<long>(y) * iZeile_ + x;
  int iStrich = stift.boGestrichelt ? (iPhase + iErst) % (ciStrich + ciLuecke) : 0;
  const uint32_t c = stift.iFarbe;
  for (int i = iErst; i <= iLetzt; ++i) {
    if (!stift.boGestrichelt || iStrich < ciStrich) {
      if (boGanzImBand) {
        p[0] = c;
        if (iRand) {
          p[-1] = c;
          p[-iZeile_] = c;
          p[-iZeile_ - 1] = c;
        }
      } else {
        if (y >= iVon_ && y < iBis_) {
          p[0] = c;
          if (iRand) p[-1] = c;
        }
        if (iRand && y - 1 >= iVon_ && y - 1 < iBis_) {
          p[-iZeile_] = c;
          p[-iZeile_ - 1] = c;
        }
      }
    }
    if (stift.boGestrichelt && ++iStrich == ciStrich + ciLuecke) iStrich = 0;
    r += m2;
    const bool boNeben = r >= n2;
    r -= boNeben ? n2 : 0;
    p += iHaupt + (boNeben ? iNeben : 0);
    y += iHauptY + (boNeben ? iNebenY : 0);
  }
  iPhase = iPhaseNachher;
}
