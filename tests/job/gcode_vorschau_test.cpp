// The preview's path through a G-code job (the moving steps outside drilling
// cycles, copied out in runs) against NextMove alone: over random jobs mixing
// moves, arcs, dwells, cycles, stops, tool changes, parks and relays, both give
// the same steps bit for bit and leave the interpreter in the same state after
// every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fakes.h"
#include "vorschau_vergleich.h"

namespace {

struct TGStand {
  int32_t iIndex;
  uint8_t byProzent;
  bool boZyklus, boLoch, boSpindel, boKuehl;
  double reVorschub;
  bool operator==(const TGStand&) const = default;
};

TGStand StandVon(TFraesprogramm& p) {
  return {p.loAktuellerIndex, p.byProzentFertig(), p.boGcodeZyklus(), p.boGcodeLoch(),
          p.boSpindelSollAn,  p.boKuehlSollAn,    p.reVorschub()};
}

std::string sGJob(std::mt19937& z) {
  const char* const asArt[] = {
      "G1 X%d.%d Y%d.%d Z-0.%d F%d00", "X%d.%d Y-%d.%d", "G0 Z5", "G1 X%d Y%d (comment) Z-%d",
      "; only a comment", "G2 I%d.%d J0\nG1 X%d", "M3 S%d000", "M5", "M8 G0 Z3", "M9", "G4 P%d00",
      "T%d M6\nG0 X1 Y1", "G81 R2 Z-1 X%d Y%d\nX%d Y%d\nG80", "M0", "G28\nG0 X2 Y2 Z5", "G1 Y%d.%d F%d0",
  };
  std::string s = "G0 X0 Y0 Z5\n";
  const int iZeilen = 1 + static_cast<int>(z() % 200);
  for (int n = 0; n < iZeilen; ++n) {
    char ac[96];
    const int d[6] = {static_cast<int>(z() % 90) + 1, static_cast<int>(z() % 10), static_cast<int>(z() % 90) + 1,
                      static_cast<int>(z() % 10),     static_cast<int>(z() % 9) + 1, static_cast<int>(z() % 9) + 1};
    std::snprintf(ac, sizeof ac, asArt[z() % std::size(asArt)], d[0], d[1], d[2], d[3], d[4], d[5]);
    s += ac;
    s += '\n';
  }
  if (z() % 2) s += "M30\n";
  return s;
}

TEST(GcodeVorschau, RunsGiveTheStepsAndStateOfNextMove) {
  vorschauvergleich::TZaehler zaehler;
  for (unsigned iFall = 0; iFall < 30; ++iFall) {
    std::mt19937 zufall(iFall);
    const std::string sJob = sGJob(zufall);
    TJobAufbau langsam(sJob), schnell(sJob);
    for (TJobAufbau* p : {&langsam, &schnell}) {
      p->maschine.pos = {3, 4, 5.5, 0};  // the axes the file has not given yet come from here
      p->maschine.park = {1, 2, 30, 0};
      p->host.boSpindelCheck = iFall % 3 == 0;
    }
    langsam.prog.ResetProgramm(Vorschau);
    ASSERT_EQ(langsam.prog.sGcodeFehler(), "") << "case " << iFall;
    vorschauvergleich::VergleicheMitNextMove(langsam.prog, schnell.prog, StandVon, 48, zufall, iFall, zaehler);
  }
  // The path must have carried a good share of the steps (a step after a stop,
  // a tool change or a park comes by NextMove, with the step it skips).
  EXPECT_GT(zaehler.lSchlicht * 3, zaehler.lAlle);
}

}  // namespace
