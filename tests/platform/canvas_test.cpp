/*
 * Draws lines and rectangles on small canvases and compares the set of pixels that are no longer
 * white with the set expected. Some line tests go through Line, which draws one segment on a fresh
 * canvas; the others set up a canvas of their own and read it back with Drawn. Regel works out the
 * same set by formula, without a canvas, so the stepped drawing is checked against an independent
 * result. Using sets leaves the drawing order out of the comparison.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// A pixel painted white looks like one never touched, which the fill test uses to check that a
// white fill erases.
Pixels Drawn(const TCanvas& c) {
  Pixels p;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.Pixel(x, y) != clWhite) p.insert({x, y});
  return p;
}

// The pen must stand on the end point afterwards although that pixel is not painted, since the
// next LineTo starts there.
Pixels Line(int x0, int y0, int x1, int y1, int w = 1) {
  TCanvas c;
  c.SetSize(20, 20);
  c.Pen.Width = w;
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
  EXPECT_EQ(c.PenPos(), (TPoint{x1, y1}));
  return Drawn(c);
}

TEST(Canvas, ThinLinesFollowTheRasterRuleEndPointExcluded) {
  struct Case {
    int x0, y0, x1, y1;
    Pixels p;
  };
  // In the first case 4 major and 2 minor steps give offsets 0, 0.5, 1 and 1.5, rounded to 0, 1, 1
  // and 2; x = 4 is the end and stays white.
  const std::vector<Case> aCases = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},  // halves round away from the start
      {2, 2, 2, 5, {{2, 2}, {2, 3}, {2, 4}}},
      {5, 5, 2, 5, {{5, 5}, {4, 5}, {3, 5}}},
      {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
      {3, 3, 3, 3, {}},
  };
  for (const Case& c : aCases) EXPECT_EQ(Line(c.x0, c.y0, c.x1, c.y1), c.p) << c.x0 << "," << c.y0 << "->" << c.x1 << "," << c.y1;
}

TEST(Canvas, PolylineJoinsWithoutGapsOrDoubles) {
  TCanvas c;
  c.SetSize(10, 10);
  c.MoveTo(1, 1);
  c.LineTo(5, 1);
  c.LineTo(5, 4);
  // The corner 5,1 is left out as the end of the first segment and painted as the start of the
  // second. Nothing goes on from 5,4, so it stays white.
  EXPECT_EQ(Drawn(c), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}}));
}

TEST(Canvas, WidePensStampARoundNib) {
  // A line of one pixel shows a single stamp of the nib. An even width has no middle pixel and
  // reaches further to the left and top: width 2 at 5 covers 4 and 5.
  EXPECT_EQ(Line(5, 5, 6, 5, 2), (Pixels{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
  EXPECT_EQ(Line(5, 5, 6, 5, 3).size(), 9u);
  Pixels p4 = Line(5, 5, 6, 5, 4);
  EXPECT_EQ(p4.size(), 12u);  // 4x4 without its corners
  EXPECT_FALSE(p4.count({3, 3}));
  EXPECT_TRUE(p4.count({4, 3}));
}

TEST(Canvas, ClipsAndSurvivesFarEndPoints) {
  TCanvas c;
  c.SetSize(10, 10);
  c.MoveTo(-1'000'000'000, 5);
  // The distance is 3,000,000,000, more than a 32-bit int holds, so the stepping needs wider
  // arithmetic.
  c.LineTo(2'000'000'000, 5);
  EXPECT_EQ(Drawn(c).size(), 10u);
  // Shrinking to nothing drops the old row, which would otherwise show up in the next comparison.
  c.SetSize(0, 0);
  c.SetSize(10, 10);
  c.MoveTo(-2'000'000'000, -2'000'000'000);
  c.LineTo(2'000'000'000, 2'000'000'000);  // through the diagonal
  EXPECT_EQ(Drawn(c), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}));
}

// The raster rule in its closed form, point by point: pixel i of a line with n
// major and m minor steps sits round-half-up(i * m / n) off the major axis.
Pixels Regel(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int iW, int iH) {
  Pixels p;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool boX = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = boX ? std::llabs(dx) : std::llabs(dy), m = boX ? std::llabs(dy) : std::llabs(dx);
  for (int64_t i = 0; i < n; ++i) {
    // Adding n before dividing by 2n rounds halves up: i = 1, m = 2, n = 4 gives (4 + 4) / 8 = 1.
    // The sign is applied afterwards, so halves move away from the start in both directions. With
    // n = 0 the loop never runs and nothing is divided by zero.
    const int64_t off = static_cast<int64_t>((static_cast<__int128>(2) * i * m + n) / (2 * n));
    const int64_t a = (boX ? x0 : y0) + ((boX ? dx : dy) < 0 ? -i : i);
    const int64_t b = (boX ? y0 : x0) + ((boX ? dy : dx) < 0 ? -off : off);
    const int64_t x = boX ? a : b, y = boX ? b : a;
    if (x >= 0 && y >= 0 && x < iW && y < iH) p.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  return p;
}

// Lines of every slope, near and clipped from far away, drawn with the canvas's
// stepping agree with the closed form of the rule.
TEST(Canvas, SteppedLinesMatchTheRuleEverywhere) {
  // A fixed start value makes each run draw the same lines, so a failure can be repeated.
  uint32_t z = 12345;
  auto Zufall = [&](int iBereich) {
    z = z * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after few steps, so they are shifted out. The result
    // lies between -iBereich and iBereich.
    return static_cast<int>((z >> 8) % (2 * iBereich + 1)) - iBereich;
  };
  for (int k = 0; k < 2000; ++k) {
    const int iBereich = k % 4 == 3 ? 300 : 40;
    const int x0 = Zufall(iBereich), y0 = Zufall(iBereich), x1 = Zufall(iBereich), y1 = Zufall(iBereich);
    TCanvas c;
    c.SetSize(32, 24);
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
    ASSERT_EQ(Drawn(c), Regel(x0, y0, x1, y1, 32, 24)) << x0 << "," << y0 << "->" << x1 << "," << y1;
  }
}

TEST(Canvas, FillRectExcludesRightAndBottomAndKeepsThePen) {
  TCanvas c;
  c.SetSize(5, 5);
  c.MoveTo(3, 3);
  c.Brush.Color = clRed;
  // Covers x 1 and 2 in row 1 only.
  c.FillRect(Rect(1, 1, 3, 2));
  EXPECT_EQ(c.Pixel(1, 1), clRed);
  EXPECT_EQ(c.Pixel(2, 1), clRed);
  EXPECT_EQ(c.Pixel(3, 1), clWhite);
  EXPECT_EQ(c.Pixel(1, 2), clWhite);
  EXPECT_EQ(c.PenPos(), (TPoint{3, 3}));
  c.Brush.Color = clWhite;
  c.FillRect(Rect(-5, -5, 50, 50));
  EXPECT_TRUE(Drawn(c).empty());
}

TEST(Canvas, ColoursAndResize) {
  TImage img;
  int iDrawn = 0;
  img.OnModelChanged = [&](TChange ch) { iDrawn += ch == TChange::Canvas; };
  img.NewBitmap(100, 100);
  img.Canvas().Pen.Color = RGBColor(0, 128, 0);
  img.Canvas().MoveTo(0, 0);
  img.Canvas().LineTo(3, 0);
  EXPECT_EQ(img.Canvas().Pixel(1, 0), clGreen);
  EXPECT_EQ(GetGValue(img.Canvas().Pixel(1, 0)), 128);
  img.SetBitmapSize(2, 50);  // keeps the overlap
  EXPECT_EQ(img.Canvas().Pixel(1, 0), clGreen);
  EXPECT_EQ(img.Canvas().Pixel(2, 0), clWhite);
  // Same size as before, yet the picture is cleared, unlike with SetBitmapSize.
  img.NewBitmap(2, 50);
  EXPECT_EQ(img.Canvas().Pixel(1, 0), clWhite);
  EXPECT_GE(iDrawn, 3);
}

}  // namespace
