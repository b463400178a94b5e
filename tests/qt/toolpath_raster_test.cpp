// The toolpath view's line stepper: a picture drawn in bands is the picture
// drawn whole (so the threads' bands join without a seam), lines are clipped to
// the picture without writing outside it, both ends are drawn, dashes go on
// along a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "resources/toolpath_raster.h"

namespace {

constexpr int ciB = 97, ciH = 61, ciRand = 8;  // the picture sits inside a guard margin
constexpr uint32_t ciLeer = 0xff101010, ciWache = 0xffabcdef;

struct Bild {
  std::vector<uint32_t> a = std::vector<uint32_t>(static_cast<size_t>(ciB + 2 * ciRand) * (ciH + 2 * ciRand), ciWache);
  Bild() {
    for (int y = 0; y < ciH; ++y)
      for (int x = 0; x < ciB; ++x) Px(x, y) = ciLeer;
  }
  uint32_t& Px(int x, int y) { return a[static_cast<size_t>(y + ciRand) * (ciB + 2 * ciRand) + x + ciRand]; }
  TBahnRaster Raster(int iVon = 0, int iBis = -1) { return TBahnRaster(&Px(0, 0), ciB + 2 * ciRand, ciB, ciH, iVon, iBis); }
  bool boWacheHeil() const {
    for (int y = -ciRand; y < ciH + ciRand; ++y)
      for (int x = -ciRand; x < ciB + ciRand; ++x) {
        const bool boInnen = x >= 0 && y >= 0 && x < ciB && y < ciH;
        if (!boInnen && a[static_cast<size_t>(y + ciRand) * (ciB + 2 * ciRand) + x + ciRand] != ciWache) return false;
      }
    return true;
  }
};

struct Linie {
  double ax, ay, bx, by;
};

// Lines inside, crossing the edges, far outside, of one pixel, and the
// three pens, drawn as one run.
std::vector<Linie> Zufallslinien(unsigned iSaat) {
  std::mt19937 g(iSaat);
  std::uniform_real_distribution<double> x(-150, 250), y(-90, 150), nah(-3, 3);
  std::vector<Linie> a;
  for (int i = 0; i < 400; ++i) {
    Linie l{x(g), y(g), 0, 0};
    const bool boKurz = i % 3 == 0;
    l.bx = boKurz ? l.ax + nah(g) : x(g);
    l.by = boKurz ? l.ay + nah(g) : y(g);
    a.push_back(l);
  }
  return a;
}

void Zeichne(TBahnRaster r, const std::vector<Linie>& a, const TBahnRaster::TStift& s) {
  int iPhase = 0;
  for (const Linie& l : a) r.Linie(l.ax, l.ay, l.bx, l.by, s, iPhase);
}

TEST(BahnRaster, BandsGiveThePictureDrawnWholeAndNothingOutside) {
  const TBahnRaster::TStift aStifte[] = {{0xff000000, 1, false}, {0xff0000ff, 1, true}, {0xffff0000, 2, false}};
  for (unsigned iSaat = 1; iSaat <= 3; ++iSaat) {
    const std::vector<Linie> a = Zufallslinien(iSaat);
    for (const TBahnRaster::TStift& s : aStifte) {
      Bild ganz;
      Zeichne(ganz.Raster(), a, s);
      for (int iBaender : {2, 3, 7}) {
        Bild b;
        for (int k = 0; k < iBaender; ++k) Zeichne(b.Raster(ciH * k / iBaender, ciH * (k + 1) / iBaender), a, s);
        EXPECT_EQ(b.a, ganz.a) << "seed " << iSaat << ", width " << s.iBreite << ", dashed " << s.boGestrichelt
                               << ", bands " << iBaender;
      }
      EXPECT_TRUE(ganz.boWacheHeil()) << "seed " << iSaat << ", width " << s.iBreite;
    }
  }
}

TEST(BahnRaster, BothEndsAreDrawnAndDashesGoOnAlongARun) {
  Bild b;
  int iPhase = 0;
  const TBahnRaster::TStift solid{0xff000000, 1, false};
  b.Raster().Linie(2, 3, 9.4, 3.2, solid, iPhase);
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(b.Px(x, 3), 0xff000000u) << x;
  EXPECT_EQ(b.Px(10, 3), ciLeer);
  // Dashed: 4 on, 2 off over two lines of a run that share the pixel x = 13;
  // the second line goes on with the pattern where the first left it.
  const TBahnRaster::TStift strich{0xff0000ff, 1, true};
  iPhase = 0;
  b.Raster().Linie(10, 20, 13, 20, strich, iPhase);
  b.Raster().Linie(13, 20, 23, 20, strich, iPhase);
  const char* sMuster = "xxxx..xxxx..xx";
  for (int i = 0; i < 14; ++i) EXPECT_EQ(b.Px(10 + i, 20) == 0xff0000ffu, sMuster[i] == 'x') << i;
  // A non-finite point draws nothing.
  Bild c;
  iPhase = 0;
  c.Raster().Linie(5, 5, std::numeric_limits<double>::quiet_NaN(), 9, solid, iPhase);
  c.Raster().Linie(5, 5, std::numeric_limits<double>::infinity(), 9, solid, iPhase);
  EXPECT_EQ(c.a, Bild().a);
}

}  // namespace
