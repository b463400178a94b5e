// Geometry, pens and number formats of the two job previews.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <tuple>

#include "job/preview.h"

TEST(VorschauMass, FrameOf670x690WithTravel200x100GivesTheCentredView) {
  TVorschauMass mass;
  ASSERT_TRUE(boVorschauMass(670, 690, 200, 100, mass));
  EXPECT_EQ(mass.iBreite, 662);
  EXPECT_EQ(mass.iHoehe, 331);
  TPanel aussen, innen;
  aussen.SetBounds(0, 0, 670, 690);
  ZentriereIn(aussen, innen, mass);
  EXPECT_EQ(innen.Left(), 4);
  EXPECT_EQ(innen.Top(), 179);  // (690 - 331) div 2
}

TEST(VorschauMass, LimitedByWidthOrHeight) {
  struct Fall {
    int iW, iH;
    double reX, reY;
    int iBreite, iHoehe;
  };
  const Fall faelle[] = {
      {670, 690, 300, 200, 662, 441},  // 441.33 rounds down
      {670, 200, 200, 200, 192, 192},  // height limits
      {400, 300, 100, 300, 97, 292},   // 292 x 100 / 300 = 97.33
  };
  for (const Fall& f : faelle) {
    TVorschauMass mass;
    ASSERT_TRUE(boVorschauMass(f.iW, f.iH, f.reX, f.reY, mass));
    EXPECT_EQ(mass.iBreite, f.iBreite) << f.iW << "x" << f.iH;
    EXPECT_EQ(mass.iHoehe, f.iHoehe) << f.iW << "x" << f.iH;
  }
}

TEST(VorschauMass, TravelOfZeroOrLessKeepsTheLayout) {
  TVorschauMass mass;
  EXPECT_FALSE(boVorschauMass(670, 690, 0, 100, mass));
  EXPECT_FALSE(boVorschauMass(670, 690, 200, 0, mass));
  EXPECT_FALSE(boVorschauMass(670, 690, -5, 100, mass));
}

TEST(VorschauPixel, MapsMillimetresToColumnAndRow) {
  double reScale = 662.0 / 200.0;  // 3.31 px/mm at "100%"
  EXPECT_EQ(VorschauPixel(100, 50, reScale, 331), (TPoint{331, 160}));  // 331 - 166 - 5
  EXPECT_EQ(VorschauPixel(0, 0, reScale, 331), (TPoint{0, 326}));
  // Far outside: clamped, still a valid pixel address for the clipping canvas.
  TPoint p = VorschauPixel(1e300, -1e300, reScale, 331);
  EXPECT_GT(p.X, 1000000);
  EXPECT_GT(p.Y, 1000000);
}

// Halves go to the even pixel, as the library's Round; NaN and the far away
// are clamped.
TEST(VorschauPixel, RoundsHalvesToEvenAndClampsTheFarAway) {
  const struct {
    double reX;
    int iSpalte;
  } aFaelle[] = {{0.5, 0},      {1.5, 2},       {2.5, 2},           {-0.5, 0},          {-1.5, -2},
                 {2.4999, 2},   {2.5001, 3},    {1e300, 100000000}, {-1e300, -100000000},
                 {std::numeric_limits<double>::quiet_NaN(), 100000000}};
  for (const auto& f : aFaelle) EXPECT_EQ(VorschauPixel(f.reX, 0, 1.0, 100).X, f.iSpalte) << f.reX;
}

TEST(ZoomFaktor, ItemsAndFactors) {
  ASSERT_EQ(asZoomStufen.size(), 7u);
  EXPECT_EQ(asZoomStufen[cZoomStart], "100%");
  EXPECT_DOUBLE_EQ(reZoomFaktor(0), 5.0);
  EXPECT_DOUBLE_EQ(reZoomFaktor(6), 0.1);
  EXPECT_DOUBLE_EQ(reZoomFaktor(-1), 1.0);  // nothing selected
}

TEST(StiftFuerTempo, PenOfEachSpeedIndex) {
  struct Fall {
    uint8_t byTempo;
    TVorschauStift::TArt iArt;
    TColor iFarbe;
    int iBreite;
  };
  const Fall faelle[] = {
      {cEditVmax, TVorschauStift::cLinie, RGBColor(0, 128, 0), 1},
      {cEditManuellSchnell, TVorschauStift::cLinie, RGBColor(0, 0, 255), 1},
      {cEditManuellLangsam, TVorschauStift::cLinie, RGBColor(0, 0, 255), 1},
      {cEditReferenzSuchTempo, TVorschauStift::cLinie, clBlack, 1},
      {cEditReferenzFreiTempo, TVorschauStift::cLinie, clBlack, 1},
      {cEditSensorSuch, TVorschauStift::cLinie, clBlack, 1},
      {cEditVarbeit, TVorschauStift::cLinie, RGBColor(255, 0, 0), 2},
      {cNoEditBohr, TVorschauStift::cNichts, clBlack, 1},
      {0, TVorschauStift::cNurBewegen, clBlack, 1},
      {cEditSensorFrei, TVorschauStift::cNurBewegen, clBlack, 1},
      {cNoEditUnbohr, TVorschauStift::cNurBewegen, clBlack, 1},
  };
  for (const Fall& f : faelle) {
    TVorschauStift s = StiftFuerTempo(f.byTempo);
    EXPECT_EQ(s.iArt, f.iArt) << int(f.byTempo);
    if (s.iArt == TVorschauStift::cLinie) {
      EXPECT_EQ(s.iFarbe, f.iFarbe) << int(f.byTempo);
      EXPECT_EQ(s.iBreite, f.iBreite) << int(f.byTempo);
    }
  }
}

TEST(ZeichneSchritt, LineMoveOrNothing) {
  TImage img;
  img.NewBitmap(20, 20);
  img.Canvas().MoveTo(2, 10);
  ZeichneSchritt(img, StiftFuerTempo(cEditVarbeit), TPoint{8, 10});
  EXPECT_EQ(img.Canvas().Pixel(5, 10), clRed);
  EXPECT_EQ(img.Canvas().Pixel(5, 9), clRed);  // two pixels wide
  ZeichneSchritt(img, StiftFuerTempo(cNoEditBohr), TPoint{15, 15});
  EXPECT_EQ(img.Canvas().PenPos(), (TPoint{8, 10}));  // the pen stays
  ZeichneSchritt(img, StiftFuerTempo(0), TPoint{15, 15});
  EXPECT_EQ(img.Canvas().PenPos(), (TPoint{15, 15}));
  EXPECT_EQ(img.Canvas().Pixel(12, 12), clWhite);  // moved without a line
}

TEST(LoescheZeichnung, FillsWhiteAndKeepsThePen) {
  TImage img;
  img.NewBitmap(10, 10);
  img.Canvas().SetPixel(3, 3, clRed);
  img.Canvas().MoveTo(7, 2);
  LoescheZeichnung(img);
  EXPECT_EQ(img.Canvas().Pixel(3, 3), clWhite);
  EXPECT_EQ(img.Canvas().PenPos(), (TPoint{7, 2}));
}

TEST(ZeichneVorschau, CuttingMovesAreThinBlackLinesRapidsMoveOnly) {
  TImage img;
  img.NewBitmap(40, 40);
  img.Canvas().Pen.Color = clRed;
  img.Canvas().Pen.Width = 2;
  const std::vector<std::pair<TBewegart, TPunkt>> schritte = {
      {cZuStart, {1, 1, 0, 0}}, {cBohr, {0, 0, -2, 0}}, {cFraes, {10, 1, -2, 0}},
      {cUnbohr, {0, 0, 5, 0}},  {cSchnell, {1, 5, 5, 0}}, {cFraes, {1, 10, 0, 0}},
  };
  size_t i = 0;
  ZeichneVorschau(img, 1.0, 40, [&](TPunkt& ziel) {
    if (i == schritte.size()) return cfertig;
    ziel = schritte[i].second;
    return schritte[i++].first;
  });
  const TCanvas& c = img.Canvas();
  EXPECT_EQ(c.Pixel(5, 34), clBlack);   // row 40 - 1 - 5
  EXPECT_EQ(c.Pixel(5, 33), clWhite);   // width 1
  EXPECT_EQ(c.Pixel(10, 32), clWhite);  // the rapid draws nothing
  EXPECT_EQ(c.Pixel(1, 28), clBlack);   // rows 30 .. 26 from the rapid's end
  EXPECT_EQ(c.Pixel(0, 0), clWhite);    // the plunge targets X 0 Y 0 and leave no mark
  EXPECT_EQ(c.Pixel(0, 35), clWhite);
}

// The lines of a full preview are drawn on a thread of their own into copies
// of the images: the window may paint the images (or draw the position into
// them) while the steps are read, so they change only when the run ends, and
// then hold what drawing each step in place would have drawn, across many
// blocks of points, with lines beyond the bitmap, the pen left where it was
// before the run, and an image laid out anew meanwhile. Two views that would
// get the same picture (the previews of a load) are drawn once.
TEST(ZeichneVorschau, BothImagesDrawnElsewhereAsInPlaceAndTakenAtTheEnd) {
  struct TAnsicht {
    int w, h;
    TPoint stift;
    double reScale;
    int iHoehe;
  };
  struct Fall {
    const char* sWas;
    TAnsicht a, b;
    int iNeu;  // the image laid out anew (430 x 200) during the run: 0 a, 1 b, -1 none
  };
  const TAnsicht ccGross{1000, 700, {7, 9}, 2.0, 700}, ccKlein{400, 280, {-30, 200}, 0.75, 280};
  const Fall aFaelle[] = {
      {"two views of their own", ccGross, ccKlein, 1},
      {"the same view twice", ccKlein, ccKlein, -1},
      {"the same view twice, the first laid out anew", ccKlein, ccKlein, 0},
      {"the same view twice, the second laid out anew", ccKlein, ccKlein, 1},
      {"the same scale, the pen elsewhere", ccKlein, {400, 280, {5, 5}, 0.75, 280}, -1},
  };
  constexpr long ciSchritte = 100000;  // a dozen blocks
  constexpr long ciNeuAngelegt = 60000;
  const TBewegart aArten[] = {cFraes, cFraes, cFraes, cSchnell, cZuStart, cBohr, cUnbohr};
  std::mt19937 zufall(3);
  std::vector<std::pair<TBewegart, TPunkt>> aSchritte;
  // A cut from where the pen stands, then a walk of short moves, with a jump
  // now and then (some beyond the bitmap), so that a line left out shows.
  double x = 250, y = 170;
  aSchritte.push_back({cFraes, TPunkt{x, y, 0, 0}});
  for (long l = 1; l < ciSchritte; ++l) {
    if (zufall() % 64 == 0) {
      x = static_cast<double>(zufall() % 5600) / 10 - 30;
      y = static_cast<double>(zufall() % 4000) / 10 - 30;
    } else {
      x += static_cast<double>(static_cast<int>(zufall() % 21) - 10) / 10;
      y += static_cast<double>(static_cast<int>(zufall() % 21) - 10) / 10;
    }
    aSchritte.push_back({aArten[zufall() % std::size(aArten)], TPunkt{x, y, 0, 0}});
  }
  for (const Fall& f : aFaelle) {
    TImage a, b;
    TImage* const aBild[] = {&a, &b};
    const TAnsicht* const aAnsicht[] = {&f.a, &f.b};
    TCanvas aSoll[2];
    std::vector<TColor> aLeer[2];
    for (int k = 0; k < 2; ++k) {
      aBild[k]->NewBitmap(aAnsicht[k]->w, aAnsicht[k]->h);
      aBild[k]->Canvas().MoveTo(aAnsicht[k]->stift.X, aAnsicht[k]->stift.Y);
      aSoll[k] = aBild[k]->Canvas();
      aSoll[k].OnDrawn = nullptr;
      aLeer[k] = aBild[k]->Canvas().Pixels();
    }
    for (const auto& [iArt, p] : aSchritte) {
      if (iArt != cFraes && iArt != cSchnell && iArt != cZuStart) continue;
      for (int k = 0; k < 2; ++k) {
        const TPoint q = VorschauPixel(p[0], p[1], aAnsicht[k]->reScale, aAnsicht[k]->iHoehe);
        if (iArt == cFraes)
          aSoll[k].LineTo(q.X, q.Y);
        else
          aSoll[k].MoveTo(q.X, q.Y);
      }
    }
    if (f.iNeu >= 0) aSoll[f.iNeu].SetSize(430, 200);
    long l = 0;
    bool boUnberuehrt = true;
    ZeichneVorschau({TVorschauBild{&a, f.a.reScale, f.a.iHoehe}, TVorschauBild{&b, f.b.reScale, f.b.iHoehe}},
                    [&](TPunkt& ziel) {
                      if (l == ciNeuAngelegt) {
                        boUnberuehrt = a.Canvas().Pixels() == aLeer[0] && b.Canvas().Pixels() == aLeer[1];
                        if (f.iNeu >= 0) aBild[f.iNeu]->SetBitmapSize(430, 200);
                      }
                      if (l == ciSchritte) return cfertig;
                      ziel = aSchritte[l].second;
                      return aSchritte[l++].first;
                    });
    EXPECT_TRUE(boUnberuehrt) << f.sWas << ": an image was drawn on while the steps were read";
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(aBild[k]->Canvas().Width(), aSoll[k].Width()) << f.sWas << ", image " << k;
      EXPECT_TRUE(aBild[k]->Canvas().Pixels() == aSoll[k].Pixels()) << f.sWas << ", image " << k;
      EXPECT_EQ(aBild[k]->Canvas().PenPos(), aSoll[k].PenPos()) << f.sWas << ", image " << k;
    }
  }
}

TEST(FormatZahl, PatternsOfTheDisplays) {
  struct Fall {
    double re;
    int iMin, iNach;
    char cSep;
    const char* sSoll;
  };
  const Fall faelle[] = {
      {12.5, 4, 3, '.', "0012.500"},  {12.5, 4, 3, ',', "0012,500"}, {-3.25, 4, 3, '.', "-0003.250"},
      {0, 4, 3, '.', "0000.000"},     {12.5, 0, 2, ',', "12,50"},     {0.5, 0, 2, '.', ".50"},
      {-0.5, 0, 2, '.', "-.50"},      {-0.0001, 0, 2, '.', ".00"},    {2.0005, 0, 3, '.', "2.001"},
      {12345.6789, 4, 3, '.', "12345.679"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(sFormatZahl(f.re, f.iMin, f.iNach, f.cSep), f.sSoll) << f.re;
}

TEST(LeseZahl, BothSeparatorsAndRefusals) {
  double re = 0;
  EXPECT_TRUE(boLeseZahl("0012.500", re));
  EXPECT_DOUBLE_EQ(re, 12.5);
  EXPECT_TRUE(boLeseZahl("-0003,250", re));
  EXPECT_DOUBLE_EQ(re, -3.25);
  EXPECT_FALSE(boLeseZahl("", re));
  EXPECT_FALSE(boLeseZahl(",", re));
  EXPECT_FALSE(boLeseZahl("12a", re));
}
