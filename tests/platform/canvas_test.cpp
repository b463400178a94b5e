#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Drawn(const TCanvas& c) {
  Pixels p;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.Pixel(x, y) != clWhite) p.insert({x, y});
  return p;
}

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
  EXPECT_EQ(Drawn(c), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}}));
}

TEST(Canvas, WidePensStampARoundNib) {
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
  c.LineTo(2'000'000'000, 5);
  EXPECT_EQ(Drawn(c).size(), 10u);
  c.SetSize(0, 0);
  c.SetSize(10, 10);
  c.MoveTo(-2'000'000'000, -2'000'000'000);
  c.LineTo(2'000'000'000, 2'000'000'000);  // through the diagonal
  EXPECT_EQ(Drawn(c), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}));
}

TEST(Canvas, FillRectExcludesRightAndBottomAndKeepsThePen) {
  TCanvas c;
  c.SetSize(5, 5);
  c.MoveTo(3, 3);
  c.Brush.Color = clRed;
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
  img.NewBitmap(2, 50);
  EXPECT_EQ(img.Canvas().Pixel(1, 0), clWhite);
  EXPECT_GE(iDrawn, 3);
}

}  // namespace
