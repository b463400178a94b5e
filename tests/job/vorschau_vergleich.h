// The preview's path (VorschauBlock, pulled in blocks of random size as the
// full preview pulls them) against NextMove alone on a second interpreter over
// the same job: both must give the same steps bit for bit and leave the
// interpreter in the same state after every step the path hands out.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "fakes.h"

namespace vorschauvergleich {

inline bool boGleich(const TVorschauSchritt& a, const TVorschauSchritt& b) {
  return a.iBewegart == b.iBewegart && std::memcmp(a.areZiel.data(), b.areZiel.data(), sizeof(TPunkt)) == 0;
}

// How many steps a job gave in all, and how many of them came by the path's
// runs (the callers check that the path carried a good share).
struct TZaehler {
  long lSchlicht = 0, lAlle = 0;
};

// langsam is reset in the preview mode over the job, schnell over the same job
// is reset here once langsam has run; fnStand(prog) reads the state both must
// share. Blocks are 1 to iBlock steps.
template <class FnStand>
void VergleicheMitNextMove(TFraesprogramm& langsam, TFraesprogramm& schnell, FnStand fnStand, size_t iBlock,
                           std::mt19937& zufall, unsigned iFall, TZaehler& zaehler) {
  using TStand = decltype(fnStand(langsam));
  std::vector<TVorschauSchritt> aSoll;
  std::vector<TStand> aStand;
  TPunkt ziel{};
  do {
    TVorschauSchritt s;
    langsam.NextMove(ziel, s.iBewegart);
    s.areZiel = ziel;
    aSoll.push_back(s);
    aStand.push_back(fnStand(langsam));
  } while (aSoll.back().iBewegart != cfertig && aSoll.size() < 100000);
  ASSERT_EQ(aSoll.back().iBewegart, cfertig);

  schnell.ResetProgramm(Vorschau);
  std::vector<TVorschauSchritt> aIst, aBlock(iBlock);
  TPunkt zielSchnell{};
  bool boStandGleich = true;
  size_t iStandFehler = 0;
  // i counts over all steps: those kept before this block and its own.
  const auto fnPruefe = [&](size_t i) {
    if (boStandGleich && (i >= aStand.size() || !(fnStand(schnell) == aStand[i]))) {
      boStandGleich = false;
      iStandFehler = i;
    }
  };
  const auto fnSchlicht = [&](const TVorschauSchritt* p, size_t k) {
    zaehler.lSchlicht += static_cast<long>(k);
    fnPruefe(aIst.size() + static_cast<size_t>(p - aBlock.data()) + k - 1);  // the run's last step
  };
  const auto fnEinzeln = [&](const TVorschauSchritt& s) {
    fnPruefe(aIst.size() + static_cast<size_t>(&s - aBlock.data()));
  };
  while (aIst.empty() || aIst.back().iBewegart != cfertig) {
    const size_t n = 1 + zufall() % aBlock.size();
    const size_t k = VorschauBlock(schnell, zielSchnell, aBlock.data(), n, fnSchlicht, fnEinzeln);
    ASSERT_GT(k, 0u);
    aIst.insert(aIst.end(), aBlock.begin(), aBlock.begin() + static_cast<long>(k));
    ASSERT_LE(aIst.size(), aSoll.size()) << "case " << iFall;
  }
  zaehler.lAlle += static_cast<long>(aIst.size());
  ASSERT_EQ(aIst.size(), aSoll.size()) << "case " << iFall;
  for (size_t i = 0; i < aSoll.size(); ++i)
    ASSERT_TRUE(boGleich(aIst[i], aSoll[i])) << "case " << iFall << ", step " << i << ": "
                                            << sArtName(aIst[i].iBewegart) << " instead of "
                                            << sArtName(aSoll[i].iBewegart);
  EXPECT_TRUE(boStandGleich) << "case " << iFall << ", after step " << iStandFehler;
}

}  // namespace vorschauvergleich
