// The toolpath view on its tab, driven by real Qt events: the wheel zooms about
// the pointer, a drag pans without drawing the path again, the tool marker sits
// at the live position after a jog, holes are circles not joined by lines, and
// a cut is drawn over the plan, a line through a zoomed-in view is drawn though
// its ends lie far outside, and on a big plan the wheel rescales the picture
// it has until the exact one follows.
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>
#include <algorithm>
#include <fstream>

#include "resources/toolpath_view.h"
#include "window_fixture.h"

namespace {

class WindowToolpath : public WindowBench {
 protected:
  ToolpathView* Zeige() {
    Widget<QTabWidget>(form->PageControl1)->setCurrentWidget(window->WidgetOf(form->TabSheetBahn));
    QApplication::processEvents();
    ToolpathView* v = window->Toolpath();
    EXPECT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    return v;
  }
  QImage Bild(ToolpathView* v) {
    QApplication::processEvents();
    return v->grab().toImage();
  }
  void Rad(ToolpathView* v, QPointF p, int iDelta) {
    QWheelEvent e(p, v->mapToGlobal(p), QPoint(), QPoint(0, iDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(v, &e);
  }
  static bool boDunkel(QRgb c) { return qRed(c) < 120 && qGreen(c) < 140; }
};

TEST_F(WindowToolpath, WheelZoomsAboutThePointerAndBack) {
  Open();
  ToolpathView* v = Zeige();
  const QPointF p(v->width() * 0.3, v->height() * 0.6);
  const QPointF mm = v->ZuMm(p);
  const double re = v->Massstab();
  Rad(v, p, 240);  // two notches in
  EXPECT_NEAR(v->Massstab(), re * 1.25 * 1.25, 1e-9);
  EXPECT_NEAR(v->ZuPixel(mm.x(), mm.y()).x(), p.x(), 1e-6);
  EXPECT_NEAR(v->ZuPixel(mm.x(), mm.y()).y(), p.y(), 1e-6);
  Rad(v, p, -240);
  EXPECT_NEAR(v->Massstab(), re, 1e-9);
  // A double click fits the travel again after a zoom elsewhere.
  Rad(v, QPointF(5, 5), 600);
  QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_NEAR(v->Massstab(), re, 1e-9);
}

TEST_F(WindowToolpath, DragPansWithoutDrawingThePathAgain) {
  Open();
  LoadJob("demo_gravur.plt");
  ToolpathView* v = Zeige();
  Bild(v);
  const int iVorher = v->Zeichnungen();
  const QPointF o = v->ZuPixel(0, 0);
  QTest::mousePress(v, Qt::LeftButton, {}, QPoint(100, 100));
  for (int i = 1; i <= 10; ++i) {
    QTest::mouseMove(v, QPoint(100 + 4 * i, 100 - 3 * i));
    Bild(v);
  }
  QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(140, 70));
  EXPECT_EQ(v->ZuPixel(0, 0), o + QPointF(40, -30));
  EXPECT_EQ(v->Zeichnungen(), iVorher);  // the picture was only moved
}

TEST_F(WindowToolpath, MarkerSitsAtTheLivePositionAfterAJog) {
  OpenConnected();
  ToolpathView* v = Zeige();
  const QPointF vorher = v->MarkerPixel();
  Widget<QTabWidget>(form->PageControl1)->setCurrentIndex(0);
  QTest::mousePress(Widget<QPushButton>(form->ButtonRS), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(RunUntil([&] { return form->MyMachine->rPosition()[0] > 5; }, 8000));
  QTest::mouseRelease(Widget<QPushButton>(form->ButtonRS), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(RunUntil([&] { return form->ButtonR.Enabled(); }));
  Run(200);
  v = Zeige();
  const TPunkt pos = form->MyMachine->rPosition();
  const QPointF m = v->ZuPixel(pos[0], pos[1]);
  EXPECT_GT(m.x(), vorher.x() + 2);
  // The marker's orange ring and cross are drawn there, and no longer at the start.
  const QImage b = Bild(v);
  auto Orange = [&](QPointF p) {  // within a pixel of p (the pen is antialiased)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const QRgb c = b.pixel((p + QPointF(dx, dy)).toPoint());
        if (qRed(c) > 200 && qGreen(c) > 90 && qGreen(c) < 160 && qBlue(c) < 80) return true;
      }
    return false;
  };
  EXPECT_TRUE(Orange(m + QPointF(9, 0)));
  EXPECT_TRUE(Orange(m + QPointF(0, -9)));
  EXPECT_FALSE(Orange(vorher + QPointF(0, -9)));
}

// Holes at (20, 20) and (60, 20) from a drill file and from G-code drilling
// cycles (a peck cycle's pecks make one hole); a G-code tool without a
// diameter in its comment gets the view's smallest ring.
TEST_F(WindowToolpath, HolesAreCirclesOfTheirToolNotJoined) {
  struct TFall {
    const char* sDatei;
    const char* sText;
    float reDurchmesser;
  } aFaelle[] = {
      {"loecher.exc", "M48\nMETRIC\nT01C3.0\n%\nT01\nX20.0Y20.0\nX60.0Y20.0\nM30\n", 3.0f},
      {"loecher.nc", "G21 G90\nT2 M6 (drill 3.0mm)\nG0 X0 Y0 Z5\nG81 X20 Y20 Z-1 R2 F100\nX60\nG80\nM30\n", 3.0f},
      {"pecks.nc", "G21 G90\nT1 M6 (D=1.2)\nG0 X0 Y0 Z5\nG83 X20 Y20 Z-3 R1 Q1 F100\nX60\nG80\nM30\n", 1.2f},
      {"ohne.nc", "G21 G90\nG0 X0 Y0 Z5\nG81 X20 Y20 Z-1 R2 F100\nX60\nG80\nM30\n", 0.0f},
  };
  Open();
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sDatei);
    std::ofstream(dir / f.sDatei) << f.sText;
    dialogs.Answer(TModalResult::mrYes);  // a drill file is converted on open
    LoadJob(f.sDatei);
    ASSERT_EQ(form->Werkzeugbahn.Loecher().size(), 2u) << form->MyProgramm->sGcodeFehler();
    EXPECT_FLOAT_EQ(form->Werkzeugbahn.Loecher()[0].reDurchmesser, f.reDurchmesser);
    ToolpathView* v = Zeige();
    const QImage b = Bild(v);
    const double r = std::max(2.0, f.reDurchmesser / 2 * v->Massstab());
    for (double x : {20.0, 60.0}) {
      const QPointF c = v->ZuPixel(x, 20);
      auto Loch = [&](QPointF p) {
        const QRgb k = b.pixel(p.toPoint());
        return qBlue(k) > 110 && qRed(k) < 120;
      };
      bool boRing = false;
      for (int d = -1; d <= 1; ++d) boRing = boRing || Loch(c + QPointF(r + d, 0));
      EXPECT_TRUE(boRing) << x;
    }
    // Half way between the holes no dark cut line joins them.
    const QPointF mitte = v->ZuPixel(40, 20);
    for (int d = -1; d <= 1; ++d) EXPECT_FALSE(boDunkel(b.pixel((mitte + QPointF(0, d)).toPoint()))) << d;
    Widget<QTabWidget>(form->PageControl1)->setCurrentIndex(0);
  }
}

TEST_F(WindowToolpath, WhatIsCutIsDrawnRedOverThePlan) {
  Open();
  std::ofstream(dir / "linie.plt") << "PU400,400;\nPD2400,400;\n";
  LoadJob("linie.plt");
  ToolpathView* v = Zeige();
  const QPointF mitte = v->ZuPixel(35, 10);
  EXPECT_TRUE(boDunkel(Bild(v).pixel(mitte.toPoint())));
  // The tool cuts half of the line at the working speed, as the live drawing sees it.
  form->Werkzeugbahn.Position(10, 10, false);
  form->Werkzeugbahn.Position(40, 10, true);
  Run(100);
  const QImage b = Bild(v);
  const QRgb c = b.pixel(v->ZuPixel(25, 10).toPoint());
  EXPECT_GT(qRed(c), 180);
  EXPECT_LT(qGreen(c), 80);
  EXPECT_TRUE(boDunkel(b.pixel(v->ZuPixel(50, 10).toPoint())));  // the rest is still the plan
}

// Zoomed in on the middle of a long line between two far clusters of points:
// the line is drawn though both its ends and every other point lie outside the
// picture, also where the line is the first of a piece of the plan (the piece
// must count the point the line starts from).
TEST_F(WindowToolpath, AZoomedInViewShowsALineWhoseEndsAreFarOutside) {
  Open();
  auto fnJob = [&](int iA) {
    std::ofstream f(dir / "fern.plt");
    f << "PU400,400;\n";
    for (int i = 0; i < iA; ++i) f << "PD" << 400 + i % 2 << ",400;\n";  // around X 10 Y 10
    for (int i = 0; i < 300; ++i) f << "PD" << 7600 + i % 2 << ",6000;\n";  // around X 190 Y 150
    f.close();
    LoadJob("fern.plt");
    const TWerkzeugbahn& w = form->Werkzeugbahn;
    size_t iB = 0;
    while (iB < w.PunktZahl() && w.Punkt(iB).x < 100) ++iB;
    return iB;  // the far end of the long line
  };
  const size_t iB0 = fnJob(300);
  const size_t iB = fnJob(300 + static_cast<int>((TWerkzeugbahn::ciStueck - iB0 % TWerkzeugbahn::ciStueck) %
                                                 TWerkzeugbahn::ciStueck));
  ASSERT_EQ(iB % TWerkzeugbahn::ciStueck, 0u);
  ToolpathView* v = Zeige();
  for (int i = 0; i < 10; ++i) Rad(v, v->ZuPixel(100, 80), 120);
  const QPointF m = v->ZuPixel(100, 80);
  ASSERT_TRUE(v->rect().contains(m.toPoint()));
  EXPECT_LT(v->ZuPixel(10, 10).x(), -v->width());      // the ends beyond the picture
  EXPECT_GT(v->ZuPixel(190, 150).x(), 2 * v->width());
  const QImage b = Bild(v);
  bool boDunkelDa = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) boDunkelDa = boDunkelDa || boDunkel(b.pixel((m + QPointF(dx, dy)).toPoint()));
  EXPECT_TRUE(boDunkelDa);
}

// A plan too big to draw in a frame: while the wheel turns, the picture it
// has is rescaled (the path is not drawn again), with each line where the
// exact picture puts it; once the wheel rests, the exact picture follows, once.
TEST_F(WindowToolpath, OnABigPlanTheWheelRescalesAndTheExactPictureFollows) {
  Open();
  {
    std::ofstream f(dir / "gross.plt");
    f << "PU400,400;\n";
    for (int i = 0; i < 60000; ++i) f << "PD" << 400 + i % 2 << ",400;\n";  // a heap of points at X 10 Y 10
    f << "PU800,2000;\nPD7600,2000;\n";                                   // Y 50 from X 20 to X 190
    f << "PU4800,800;\nPD4800,5600;\n";                                   // X 120 from Y 20 to Y 140
  }
  LoadJob("gross.plt");
  ASSERT_GE(form->Werkzeugbahn.PunktZahl(), 60000u);
  ToolpathView* v = Zeige();
  Bild(v);
  ASSERT_TRUE(v->boGenau());
  const int iVorher = v->Zeichnungen();
  const QPointF p = v->ZuPixel(120, 50);
  auto fnLinienDa = [&](const QImage& b) {
    for (const QPointF mm : {QPointF(112, 50), QPointF(127, 50), QPointF(120, 43), QPointF(120, 57)}) {
      const QPointF q = v->ZuPixel(mm.x(), mm.y());
      bool boDa = false;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) boDa = boDa || boDunkel(b.pixel((q + QPointF(dx, dy)).toPoint()));
      EXPECT_TRUE(boDa) << "at X " << mm.x() << " Y " << mm.y();
    }
    EXPECT_FALSE(boDunkel(b.pixel(v->ZuPixel(126, 56).toPoint())));  // beside the lines
  };
  for (int i = 0; i < 4; ++i) {
    Rad(v, p, 120);
    fnLinienDa(Bild(v));
  }
  EXPECT_EQ(v->Zeichnungen(), iVorher);
  EXPECT_FALSE(v->boGenau());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Bild(v), v->boGenau(); }, 3000));
  EXPECT_EQ(v->Zeichnungen(), iVorher + 1);
  fnLinienDa(Bild(v));
}

}  // namespace
