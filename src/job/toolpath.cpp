#include "job/toolpath.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace {
constexpr double creMmProZoll = 25.4;

// The grids a piece of the plan may keep its points on, mm a step, coarsest
// first: plotter units, thousandths of an inch, micrometres, tenths of them.
// A plan starts on the first and moves on to a finer one when a piece had
// points off its grid that the finer one holds.
constexpr double acreRaster[] = {0.025, 0.0254, 0.001, 0.0001};
constexpr double acreJeMm[] = {40.0, 1 / 0.0254, 1000.0, 10000.0};
constexpr uint8_t ciRaster = 4;

// The grid point nearest v, or 0 where v is too far out for an int32 step
// count (or NaN). Rounded by adding and taking away 1.5 * 2^52, which gives
// the nearest integer for any |q| below 2^51 without a library call.
inline int32_t iRasterPunkt(float v, uint8_t r) {
  const double q = static_cast<double>(v) * acreJeMm[r];
  if (!(std::fabs(q) < 2e9)) return 0;
  constexpr double creRunden = 6755399441055744.0;
  return static_cast<int32_t>((q + creRunden) - creRunden);
}
inline float reAufRaster(int32_t k, uint8_t r) { return static_cast<float>(static_cast<double>(k) * acreRaster[r]); }
// v is exactly the float its grid point gives back (so it reads back unchanged).
inline bool boAufRaster(float v, uint8_t r, int32_t& k) {
  k = iRasterPunkt(v, r);
  return std::bit_cast<uint32_t>(reAufRaster(k, r)) == std::bit_cast<uint32_t>(v);
}

// A step between grid points as a zigzag varint: 7 bits a byte, the sign in
// the lowest bit, so that a step of -63 .. 63 takes one byte, of 8191 two.
// Steps wrap modulo 2^32 both ways, so any two grid points have one.
inline void SchreibeSchritt(std::vector<uint8_t>& a, int32_t iVon, int32_t iNach) {
  const uint32_t d = static_cast<uint32_t>(iNach) - static_cast<uint32_t>(iVon);
  uint32_t z = (d << 1) ^ (0u - (d >> 31));
  while (z >= 0x80) {
    a.push_back(static_cast<uint8_t>(z | 0x80));
    z >>= 7;
  }
  a.push_back(static_cast<uint8_t>(z));
}
inline int32_t iLiesSchritt(const uint8_t*& q, int32_t iVon) {
  uint32_t z = *q++;
  if (z & 0x80) {  // the short step is the common one
    z &= 0x7F;
    for (int s = 7;; s += 7) {
      const uint8_t b = *q++;
      z |= static_cast<uint32_t>(b & 0x7F) << s;
      if (!(b & 0x80)) break;
    }
  }
  const uint32_t d = (z >> 1) ^ (0u - (z & 1));
  return static_cast<int32_t>(static_cast<uint32_t>(iVon) + d);
}
}  // namespace

// The kinds list keeps a kind in two bits and the two flags in the others.
static_assert(TWerkzeugbahn::cLoch <= 3 && TWerkzeugbahn::cVorschauLinie == 0x80);

void TWerkzeugbahn::NeuePlanung(size_t iErwartetePunkte) {
  aSchritte_.clear();
  aAusnahmen_.clear();
  aAnfaenge_.clear();
  aArten_.clear();
  aLoecher_.clear();
  aStuecke_.clear();
  boPlanFertig_ = false;
  ++iPlanZaehler_;
  iRaster_ = 0;
  boAusnahmeImStueck_ = false;
  // Reserved at the expected size, so that a big job's path is allocated once
  // rather than grown by doubling (which would hold 1.5 times it meanwhile);
  // room never written takes no memory. Steps of up to 8191 grid points take
  // two bytes an axis.
  aSchritte_.reserve(4 * iErwartetePunkte);
  aArten_.reserve(iErwartetePunkte);
  aStuecke_.reserve(iErwartetePunkte / ciStueck + 1);
  aAnfaenge_.reserve(iErwartetePunkte / ciStueck + 1);
  std::fill(std::begin(aDurchmesser_), std::end(aDurchmesser_), 0.0f);
  iWerkzeug_ = -1;
  ++iStand_;
}

void TWerkzeugbahn::Plane(TBewegart iArt, const TPunkt& ziel, bool boBohrjob) {
  TArt iNeu;
  switch (iArt) {
    case cSchnell:
    case cZuStart:
      iNeu = cEilgang;
      break;
    case cFraes:
      iNeu = boBohrjob ? cEilgang : cSchnitt;
      break;
    case cBohr:
      // The plunge after the move to a hole; a second plunge at the same point
      // (another pass) adds no second circle.
      if (boBohrjob && !aArten_.empty() && Art(aArten_.back()) == cEilgang) {
        aArten_.SetzeLetzte(static_cast<uint8_t>(cLoch | (aArten_.back() & ~cArtMaske)));
        const float d = iWerkzeug_ >= 0 ? aDurchmesser_[iWerkzeug_] : 0.0f;
        aLoecher_.push_back(TLoch{static_cast<uint32_t>(aArten_.size() - 1), d, letzterPlan_});
        ++iStand_;
      }
      return;
    default:
      return;
  }
  const TPunktF p{static_cast<float>(ziel[0]), static_cast<float>(ziel[1])};
  auto fnDazu = [](TKasten& k, TPunktF q) {
    k.lu = {std::min(k.lu.x, q.x), std::min(k.lu.y, q.y)};
    k.ro = {std::max(k.ro.x, q.x), std::max(k.ro.y, q.y)};
  };
  if (aArten_.empty()) {
    lu_ = ro_ = p;
  } else {
    TKasten k{lu_, ro_};
    fnDazu(k, p);
    lu_ = k.lu;
    ro_ = k.ro;
  }
  if (aArten_.size() % ciStueck == 0) {
    aStuecke_.push_back(TKasten{p, p});
    if (!aArten_.empty()) fnDazu(aStuecke_.back(), letzterPlan_);
    NeuesStueck(p);
  } else {
    fnDazu(aStuecke_.back(), p);
  }
  uint8_t byArt = static_cast<uint8_t>(iNeu | (iArt == cFraes ? cVorschauLinie : 0));
  int32_t kx, ky;
  if (boAufRaster(p.x, iRaster_, kx) && boAufRaster(p.y, iRaster_, ky)) {
    SchreibeSchritt(aSchritte_, kx_, kx);
    SchreibeSchritt(aSchritte_, ky_, ky);
  } else {
    byArt |= cAusnahme;
    aAusnahmen_.push_back(p);
    // The finer grids that would have held it, for the next piece.
    uint8_t iPassend = 0;
    for (uint8_t r = iRaster_ + 1; r < ciRaster; ++r) {
      int32_t k;
      if (boAufRaster(p.x, r, k) && boAufRaster(p.y, r, k)) iPassend |= static_cast<uint8_t>(1u << r);
    }
    iPassendeRaster_ &= iPassend;
    boAusnahmeImStueck_ = true;
    kx = iRasterPunkt(p.x, iRaster_);
    ky = iRasterPunkt(p.y, iRaster_);
  }
  kx_ = kx;
  ky_ = ky;
  aArten_.push_back(byArt);
  letzterPlan_ = p;
  ++iStand_;
}

void TWerkzeugbahn::NeuesStueck(TPunktF p) {
  // A piece with points off its grid that a finer grid holds all of: the
  // plan goes on on that grid (never back, so it cannot swing to and fro).
  if (boAusnahmeImStueck_ && iPassendeRaster_ != 0) iRaster_ = static_cast<uint8_t>(std::countr_zero(iPassendeRaster_));
  boAusnahmeImStueck_ = false;
  iPassendeRaster_ = 0xFF;
  const TPunktF vor = aArten_.empty() ? p : letzterPlan_;
  // The first step starts from the grid point nearest the point before, which
  // keeps it short; the reader starts there too.
  kx_ = iRasterPunkt(vor.x, iRaster_);
  ky_ = iRasterPunkt(vor.y, iRaster_);
  aAnfaenge_.push_back(TAnfang{vor, kx_, ky_, static_cast<uint32_t>(aSchritte_.size()),
                               static_cast<uint32_t>(aAusnahmen_.size()), iRaster_});
}

size_t TWerkzeugbahn::LiesStueck(size_t k, TPunktF* aAus) const {
  const TAnfang& a = aAnfaenge_[k];
  const size_t i0 = k * ciStueck, n = std::min(ciStueck, aArten_.size() - i0);
  const uint8_t* q = aSchritte_.data() + a.iSchritt;
  const TPunktF* pAusnahme = aAusnahmen_.data() + a.iAusnahme;
  const uint8_t r = a.iRaster;
  int32_t kx = a.kx, ky = a.ky;
  for (size_t j = 0; j < n; ++j) {
    if (aArten_[i0 + j] & cAusnahme) {
      aAus[j] = *pAusnahme++;
      kx = iRasterPunkt(aAus[j].x, r);
      ky = iRasterPunkt(aAus[j].y, r);
    } else {
      kx = iLiesSchritt(q, kx);
      ky = iLiesSchritt(q, ky);
      aAus[j] = TPunktF{reAufRaster(kx, r), reAufRaster(ky, r)};
    }
  }
  return n;
}

std::vector<TWerkzeugbahn::TPunktF> TWerkzeugbahn::Punkte() const {
  std::vector<TPunktF> a(aArten_.size() + ciStueck);
  for (size_t k = 0; k < aAnfaenge_.size(); ++k) LiesStueck(k, a.data() + k * ciStueck);
  a.resize(aArten_.size());
  return a;
}

TWerkzeugbahn::TPunktF TWerkzeugbahn::Punkt(size_t i) const {
  TPunktF a[ciStueck];
  LiesStueck(i / ciStueck, a);
  return a[i % ciStueck];
}

void TWerkzeugbahn::WerkzeugZeile(std::string_view s, bool boMetrisch) {
  if (s.size() < 2 || s[0] != 'T' || s[1] < '0' || s[1] > '9') return;
  int iNr = 0;
  auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), iNr);
  if (ec != std::errc() || iNr < 0 || iNr >= 100) return;
  if (p == s.data() + s.size()) {
    iWerkzeug_ = iNr;
    return;
  }
  if (*p != 'C') return;
  double re = 0;
  auto [q, ec2] = std::from_chars(p + 1, s.data() + s.size(), re);
  if (ec2 != std::errc() || !(re > 0) || re > 1000) return;
  aDurchmesser_[iNr] = static_cast<float>(boMetrisch ? re : re * creMmProZoll);
}

void TWerkzeugbahn::Werkzeug(int iNr, float reDurchmesser) {
  if (iNr < 0 || iNr >= 100) return;
  iWerkzeug_ = iNr;
  aDurchmesser_[iNr] = reDurchmesser;
}

bool TWerkzeugbahn::boAusdehnung(TPunktF& lu, TPunktF& ro) const {
  if (aArten_.empty()) return false;
  lu = lu_;
  ro = ro_;
  return true;
}

void TWerkzeugbahn::LeereSchnitt() {
  aSchnitt_.clear();
  aSchnittNeu_.clear();
  boImSchnitt_ = false;
  ++iStand_;
}

void TWerkzeugbahn::Position(double reX, double reY, bool boSchnitt) {
  const TPunktF p{static_cast<float>(reX), static_cast<float>(reY)};
  if (boSchnitt) {
    // A cut starts where the tool was before this move.
    if (!boImSchnitt_) {
      aSchnitt_.push_back(boLetzteBekannt_ ? letzte_ : p);
      aSchnittNeu_.push_back(true);
    }
    aSchnitt_.push_back(p);
    aSchnittNeu_.push_back(false);
  }
  boImSchnitt_ = boSchnitt;
  letzte_ = p;
  boLetzteBekannt_ = true;
  ++iStand_;
}
