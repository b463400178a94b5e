#include "job/toolpath.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr double creMmProZoll = 25.4;
}  // namespace

void TWerkzeugbahn::NeuePlanung(size_t iErwartetePunkte) {
  aPunkte_.clear();
  aArten_.clear();
  aLoecher_.clear();
  aStuecke_.clear();
  boPlanFertig_ = false;
  ++iPlanZaehler_;
  // Reserved at the expected size, so that a big job's path is allocated once
  // rather than grown by doubling (which would hold 1.5 times it meanwhile).
  aPunkte_.reserve(iErwartetePunkte);
  aArten_.reserve(iErwartetePunkte);
  aStuecke_.reserve(iErwartetePunkte / ciStueck + 1);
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
      if (boBohrjob && !aPunkte_.empty() && Art(aArten_.back()) == cEilgang) {
        aArten_.back() = static_cast<uint8_t>(cLoch | (aArten_.back() & cVorschauLinie));
        const float d = iWerkzeug_ >= 0 ? aDurchmesser_[iWerkzeug_] : 0.0f;
        aLoecher_.push_back(TLoch{static_cast<uint32_t>(aPunkte_.size() - 1), d});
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
  if (aPunkte_.empty()) {
    lu_ = ro_ = p;
  } else {
    TKasten k{lu_, ro_};
    fnDazu(k, p);
    lu_ = k.lu;
    ro_ = k.ro;
  }
  if (aPunkte_.size() % ciStueck == 0) {
    aStuecke_.push_back(TKasten{p, p});
    if (!aPunkte_.empty()) fnDazu(aStuecke_.back(), aPunkte_.back());
  } else {
    fnDazu(aStuecke_.back(), p);
  }
  aPunkte_.push_back(p);
  aArten_.push_back(static_cast<uint8_t>(iNeu | (iArt == cFraes ? cVorschauLinie : 0)));
  ++iStand_;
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
  if (aPunkte_.empty()) return false;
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
