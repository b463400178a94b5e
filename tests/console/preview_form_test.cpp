// The two previews on the main window: layout, zoom, full preview, live drawing.
#include <algorithm>
#include <random>

#include "form_fixture.h"
#include "job/preview.h"

namespace {
const std::vector<std::string> asDreiLinien = {"PU0,0;", "PD100,0;", "PD100,100;"};
int iZaehle(const TImage& img, TColor c) {
  const auto& px = img.Canvas().Pixels();
  return static_cast<int>(std::count(px.begin(), px.end(), c));
}
}  // namespace

TEST_F(Fenster, BothViewsGetTheTravelsProportionsCentred) {
  SetzeYWeg("100");  // X travel 200
  EXPECT_EQ(form->Panel8.Width(), 662);
  EXPECT_EQ(form->Panel8.Height(), 331);
  EXPECT_EQ(form->Panel8.Left(), 4);
  EXPECT_EQ(form->Panel8.Top(), 179);
  EXPECT_EQ(form->Panel7.Width(), 662);
  EXPECT_EQ(form->Panel7.Height(), 331);
  EXPECT_EQ(form->ImageVorschauS1.Canvas().Width(), 662);
  EXPECT_EQ(form->ImageVorschauS3.Canvas().Height(), 331);
  EXPECT_DOUBLE_EQ(form->reScale, 3.31);
  EXPECT_DOUBLE_EQ(form->reScale3, 3.31);
  EXPECT_EQ(VorschauPixel(100, 50, form->reScale, form->Panel7.Height()), (TPoint{331, 160}));
}

TEST_F(Fenster, TravelOfZeroKeepsTheLayout) {
  SetzeYWeg("100");
  SetzeYWeg("0");  // refused (below 10) but still re-proportions: 0 keeps it
  EXPECT_EQ(form->Panel8.Height(), 331);
  EXPECT_DOUBLE_EQ(form->reScale3, 3.31);
}

TEST_F(Fenster, FullPreviewDrawsTheCuttingLinesThinAndBlack) {
  SetzeYWeg("100");
  form->Memo2.SetLines(asDreiLinien);
  form->ButtonRepaint3.Click();
  EXPECT_EQ(form->Memo1.Text(), form->Memo2.Text());  // copied into the job
  const TCanvas& c = form->ImageVorschauS3.Canvas();
  // (0, 0) mm is (0, 326); (2.5, 0) mm is (8, 326); (2.5, 2.5) mm is (8, 318).
  for (int x = 0; x < 8; ++x) EXPECT_EQ(c.Pixel(x, 326), clBlack) << x;
  for (int y = 319; y <= 326; ++y) EXPECT_EQ(c.Pixel(8, y), clBlack) << y;
  EXPECT_EQ(iZaehle(form->ImageVorschauS3, clBlack), 16);
  EXPECT_EQ(c.Pixel(4, 325), clWhite);
  EXPECT_EQ(c.Pixel(9, 322), clWhite);
  // The interpreter is ready for a real run from the start.
  EXPECT_EQ(form->MyProgramm->iJetztArt, fraesen);
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 0);
  EXPECT_EQ(form->MyProgramm->byAktuelleWiederholung, 1);
  EXPECT_EQ(form->MyMachine->byTempoZuPosition, 0);
  // The main view draws the same lines at "100%".
  form->Buttonrepaint.Click();
  EXPECT_EQ(form->ImageVorschauS1.Canvas().Pixel(4, 326), clBlack);
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 0);
  EXPECT_FALSE(system.boWaitCursor);
  EXPECT_FALSE(system.aWaitCursorCalls.empty());
}

TEST_F(Fenster, ZoomOf500PercentShowsTheFirstFifthAndClipsTheRest) {
  SetzeYWeg("100");
  form->Memo1.SetLines({"PU0,0;", "PD1600,0;", "PD8000,0;"});  // 40 mm, then 200 mm
  form->RadioGroup2.UserSelect(0);  // "500%"
  EXPECT_DOUBLE_EQ(form->reScale, 3.31 * 5);
  const TCanvas& c = form->ImageVorschauS1.Canvas();
  EXPECT_EQ(c.Pixel(661, 326), clBlack);  // the line runs to the edge and is cut there
  EXPECT_EQ(iZaehle(form->ImageVorschauS1, clBlack), 662);
}

TEST_F(Fenster, ZoomWhileAMoveRunsClearsTheViewAndDrawsOnFromThePosition) {
  SetzeYWeg("100");
  form->Memo1.SetLines(asDreiLinien);
  form->Buttonrepaint.Click();
  ASSERT_GT(iZaehle(form->ImageVorschauS1, clBlack), 0);
  form->Buttonrepaint.SetEnabled(false);  // as while a job runs
  form->RadioGroup2.UserSelect(1);
  EXPECT_EQ(iZaehle(form->ImageVorschauS1, clBlack), 0);
  EXPECT_EQ(form->ImageVorschauS1.Canvas().PenPos(), (TPoint{0, 326}));
}

TEST_F(Fenster, LiveDrawingUsesThePenOfTheMovesSpeed) {
  SetzeYWeg("100");
  form->LoescheZeichnungS1();
  form->MyMachine->byTempoZuPosition = 0;
  form->Zeichne();  // the pen goes to (0, 326) without a line
  form->MyMachine->SetzeKoord(0, 10);  // 33 pixels to the right
  form->MyMachine->byTempoZuPosition = cEditVmax;
  form->Zeichne();
  const TCanvas& c = form->ImageVorschauS1.Canvas();
  EXPECT_EQ(c.Pixel(16, 326), clGreen);
  EXPECT_EQ(c.Pixel(16, 325), clWhite);  // thin
  form->MyMachine->SetzeKoord(1, 10);
  form->MyMachine->byTempoZuPosition = cEditVarbeit;
  form->Zeichne();
  EXPECT_EQ(c.Pixel(33, 310), clRed);
  EXPECT_EQ(c.Pixel(32, 310), clRed);  // two pixels wide
  EXPECT_EQ(form->ImageVorschauS3.Canvas().Pixel(33, 310), clRed);  // both views
  form->MyMachine->SetzeKoord(0, 20);
  form->MyMachine->byTempoZuPosition = cNoEditBohr;
  form->Zeichne();
  EXPECT_EQ(c.PenPos(), (TPoint{33, 293}));  // a drill stroke leaves the pen
  EXPECT_EQ(form->Label2.Caption(), "0020,000");
  EXPECT_EQ(form->Label3.Caption(), "0010,000");
}

TEST_F(Fenster, PositionDisplayUsesTheSystemSeparator) {
  system.cDecimalSeparator = '.';
  form->MyMachine->SetzeKoord(0, -1.5);
  form->Zeichne();
  EXPECT_EQ(form->Label2.Caption(), "-0001.500");
  EXPECT_EQ(form->Label5.Caption(), "0000.000");
}

// A zoom redraws the program tab's preview from the plan of the last full run;
// it must draw what a full run at that zoom draws (a big plan too, redrawn in
// parts on threads), and follow a changed job.
TEST_F(Fenster, ZoomFromThePlanDrawsWhatAFullRunDraws) {
  SetzeYWeg("100");
  std::vector<std::vector<std::string>> aJobs = {
      {"PU0,0;", "PD100,0;", "PD100,100;", "PU4001,2999;", "PD7999,1;", "PD37,5977;"},
      {"PU123,4567;", "PDm10,5;", "PD-400,200;", "PA3000,3000;", "PU;", "PD5,5;"},
      {"%", "M71", "X10000Y5000", "X20000Y15000", "X150000Y80000", "M30"},  // holes joined
      {},  // big enough to be redrawn in parts on threads
  };
  for (int n = 0; n < 60000; ++n)  // rows 100 mm long, 10 mm apart, in steps of a fortieth of a millimetre
    aJobs.back().push_back((n % 4000 ? "PD" : "PU") + std::to_string(400 + n % 4000) + "," +
                           std::to_string(400 + 400 * (n / 4000)) + ";");
  auto Pixel = [&] { return form->ImageVorschauS1.Canvas().Pixels(); };
  for (size_t j = 0; j < aJobs.size(); ++j) {
    form->Memo2.SetLines(aJobs[j]);
    form->ButtonRepaint3.Click();
    for (int iZoom = 0; iZoom < 7; ++iZoom) {
      form->RadioGroup2.UserSelect(iZoom);
      const auto aAusPlan = Pixel();
      const TPoint stift = form->ImageVorschauS1.Canvas().PenPos();
      form->ZeichneGanzeVorschau({TVorschauBild{&form->ImageVorschauS1, form->reScale, form->Panel7.Height()}}, false);
      form->Zeichne();
      EXPECT_EQ(aAusPlan, Pixel()) << "job " << j << " zoom " << iZoom;
      EXPECT_EQ(stift, form->ImageVorschauS1.Canvas().PenPos()) << "job " << j << " zoom " << iZoom;
      EXPECT_GT(iZaehle(form->ImageVorschauS1, clBlack), 0) << "job " << j << " zoom " << iZoom;
    }
  }
  // The job memo changed without a preview ("Datei an Programm senden"): the
  // zoom draws the new job, not the old plan.
  form->Memo1.SetLines({"PU0,0;", "PD0,4000;"});
  form->RadioGroup2.UserSelect(3);
  const auto aNeu = Pixel();
  form->ZeichneGanzeVorschau({TVorschauBild{&form->ImageVorschauS1, form->reScale, form->Panel7.Height()}}, false);
  EXPECT_EQ(aNeu, Pixel());
}

// The plain pen lines of a job take the interpreter's own path in the full
// preview; the same job with every ";" dropped (read by the line reader, to
// the same steps) must give both views the same pixels and pen and the plan
// the same points. The job is a walk of short moves with jumps across the
// views' edges, over many blocks, with other lines among the plain ones.
TEST_F(Fenster, PlainLinesDrawWhatTheLineReaderDraws) {
  SetzeYWeg("100");
  std::mt19937 zufall(7);
  std::vector<std::string> asSchlicht, asGelesen;
  int x = 2000, y = 1000;
  for (int n = 0; n < 30000; ++n) {
    std::string s;
    if (n % 997 == 5) {
      s = "PZ-1;";
    } else if (n % 1201 == 7) {
      s = "PDm10,5;";
    } else if (n % 50 == 0) {
      x = static_cast<int>(zufall() % 10000) - 1000;
      y = static_cast<int>(zufall() % 5000) - 500;
      s = "PU" + std::to_string(x) + "," + std::to_string(y) + ";";
    } else {
      x += static_cast<int>(zufall() % 81) - 40;
      y += static_cast<int>(zufall() % 81) - 40;
      s = (n % 50 == 1 ? "PA" : "PD") + std::to_string(x) + "," + std::to_string(y) + ";";
    }
    asSchlicht.push_back(s);
    asGelesen.push_back(s.substr(0, s.size() - 1));
  }
  struct TBild {
    std::vector<TColor> aS1, aS3;
    TPoint p1, p3;
    std::vector<TWerkzeugbahn::TPunktF> aPunkte;
    std::vector<uint8_t> aArten;
  };
  auto Vorschau = [&](const std::vector<std::string>& asZeilen) {
    form->Memo2.SetLines(asZeilen);
    form->ZeichneBeideVorschauen();
    TBild b{form->ImageVorschauS1.Canvas().Pixels(), form->ImageVorschauS3.Canvas().Pixels(),
            form->ImageVorschauS1.Canvas().PenPos(), form->ImageVorschauS3.Canvas().PenPos(),
            form->Werkzeugbahn.Punkte(), form->Werkzeugbahn.Arten().ToVector()};
    return b;
  };
  const TBild a = Vorschau(asSchlicht), b = Vorschau(asGelesen);
  EXPECT_GT(iZaehle(form->ImageVorschauS1, clBlack), 1000);
  EXPECT_TRUE(a.aS1 == b.aS1);
  EXPECT_TRUE(a.aS3 == b.aS3);
  EXPECT_EQ(a.p1, b.p1);
  EXPECT_EQ(a.p3, b.p3);
  ASSERT_EQ(a.aPunkte.size(), b.aPunkte.size());
  for (size_t i = 0; i < a.aPunkte.size(); ++i)
    ASSERT_TRUE(a.aPunkte[i].x == b.aPunkte[i].x && a.aPunkte[i].y == b.aPunkte[i].y) << "point " << i;
  EXPECT_TRUE(a.aArten == b.aArten);
}
