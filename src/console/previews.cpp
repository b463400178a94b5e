// The two previews on the window: the position display with the live drawing,
// the full previews, the zoom and the layout after the machine's X/Y travel.
#include <algorithm>
#include <thread>

#include "console/form.h"
#include "job/preview.h"
#include "job/program.h"

namespace {
// A big plan is redrawn in up to ciPlanTeile parts of at least ciPunkteJeTeil
// points, on threads of their own, each on a canvas of its own, joined after:
// 5,000,000 points take about 330 ms on one thread. The preview's lines are
// all black and one pixel wide, so the joined picture is the one a single run
// draws.
constexpr size_t ciPunkteJeTeil = 25000;
constexpr unsigned ciPlanTeile = 4;

// Points a .. e-1 of the plan as the preview draws them, from the pen's place.
void ZeichnePlanStueck(TCanvas& c, const TWerkzeugbahn& bahn, size_t a, size_t e, double reMassstab, int iHoehe) {
  const auto& aArten = bahn.Arten();
  TWerkzeugbahn::TPunktF aStueck[TWerkzeugbahn::ciStueck];
  for (size_t k = a / TWerkzeugbahn::ciStueck; k * TWerkzeugbahn::ciStueck < e; ++k) {
    const size_t i0 = k * TWerkzeugbahn::ciStueck;
    bahn.LiesStueck(k, aStueck);
    for (size_t i = std::max(a, i0); i < std::min(e, i0 + TWerkzeugbahn::ciStueck); ++i) {
      const TPoint p = VorschauPixel(aStueck[i - i0].x, aStueck[i - i0].y, reMassstab, iHoehe);
      if (aArten[i] & TWerkzeugbahn::cVorschauLinie)
        c.LineTo(p.X, p.Y);
      else
        c.MoveTo(p.X, p.Y);
    }
  }
}

// The travel of an axis as the layout reads it from its settings field.
double reWegAusFeld(const TEdit& edit) {
  double re = 0;
  return boLeseZahl(edit.Text(), re) ? re : 0;
}
}  // namespace

void TForm1::Zeichne() {
  TPunkt rJetzt = MyMachine->rPosition();
  const char cSep = services_.system->DecimalSeparator();
  TLabel* aLabel[4] = {&Label2, &Label3, &Label4, &Label5};
  for (int i = 0; i < 4; ++i) aLabel[i]->SetCaption(sFormatZahl(rJetzt[i], 4, 3, cSep));
  TVorschauStift stift = StiftFuerTempo(MyMachine->byTempoZuPosition);
  // Both images get the same step, whichever tab is visible.
  ZeichneSchritt(ImageVorschauS1, stift, VorschauPixel(rJetzt[0], rJetzt[1], reScale, Panel7.Height()));
  ZeichneSchritt(ImageVorschauS3, stift, VorschauPixel(rJetzt[0], rJetzt[1], reScale3, Panel8.Height()));
  Werkzeugbahn.Position(rJetzt[0], rJetzt[1], MyMachine->byTempoZuPosition == cEditVarbeit);
}

void TForm1::LoescheZeichnungS1() {
  LoescheZeichnung(ImageVorschauS1);
  Werkzeugbahn.LeereSchnitt();
}

void TForm1::LoescheZeichnungS3() { LoescheZeichnung(ImageVorschauS3); }

// The preview runs the interpreter in the mode Vorschau, which touches neither
// the memo's selection nor the machine, and leaves it reset for a real run.
// The same run keeps the planned path for the toolpath view. boAntworten: the
// window's events are handled every 20 ms meanwhile, the progress bars showing
// how far the run is (a load of a big job). A program that has begun (a paused
// job, an emulation, an operation) keeps its place: the drawing then runs in an
// interpreter of its own.
void TForm1::ZeichneGanzeVorschau(std::initializer_list<TVorschauBild> aBilder, bool boAntworten) {
  services_.system->SetWaitCursor(true);
  // The images tell the window what was drawn once before it handles its
  // events, and at the end, not at every line.
  std::vector<std::unique_ptr<TCanvas::TBatch>> aBatch;
  for (const TVorschauBild& b : aBilder) aBatch.push_back(std::make_unique<TCanvas::TBatch>(b.pImage->Canvas()));
  for (const TVorschauBild& b : aBilder) LoescheZeichnung(*b.pImage);
  const bool boEigenes = boKetteLaeuft_ || !MyProgramm->boUnberuehrt();
  std::unique_ptr<TFraesprogramm> eigenes;
  if (boEigenes) eigenes = std::make_unique<TFraesprogramm>(*this, *MyJobMaschine, services_);
  TFraesprogramm& programm = boEigenes ? *eigenes : *MyProgramm;
  programm.ResetProgramm(Vorschau);
  const int32_t nZeilen = Memo1.LineCount();
  Werkzeugbahn.NeuePlanung(static_cast<size_t>(nZeilen) + 16);
  int32_t iGeprueft = 0;  // lines before this one were looked at for tools
  uint32_t lwGeantwortet = services_.clock->GetTickCount();
  TPunkt areZiel{};
  // The plain pen lines come from the interpreter's own path in runs; their
  // steps are never a drill job's.
  const auto fnSchlicht = [&](const TVorschauSchritt* a, size_t k) {
    for (size_t i = 0; i < k; ++i) Werkzeugbahn.Plane(a[i].iBewegart, a[i].areZiel, false);
  };
  const auto fnEinzeln = [&](const TVorschauSchritt& s) {
    // A drill file is holes throughout; a G-code job only in its drilling
    // cycles, whose first feed down is the hole (its moves are rapids).
    const bool boBohrjob = programm.boIstExcellon || programm.boGcodeZyklus();
    TBewegart iBahnArt = s.iBewegart;
    if (programm.boIstExcellon) {
      const bool boMetrisch = programm.MMproExcellonUnit == creMilliTausendstel;
      for (const int32_t iBis = std::min(programm.loAktuellerIndex + 1, nZeilen); iGeprueft < iBis; ++iGeprueft)
        Werkzeugbahn.WerkzeugZeile(Memo1.Line(iGeprueft), boMetrisch);
    } else if (programm.boGcodeLoch()) {
      Werkzeugbahn.Werkzeug(programm.iGcodeWerkzeug(), programm.reGcodeDurchmesser());
      iBahnArt = cBohr;
    }
    Werkzeugbahn.Plane(iBahnArt, s.areZiel, boBohrjob);
  };
  ZeichneVorschauAusBloecken(aBilder, [&](TVorschauSchritt* a, size_t n) {
    const size_t k = VorschauBlock(programm, areZiel, a, n, fnSchlicht, fnEinzeln);
    if (boAntworten && services_.clock->GetTickCount() - lwGeantwortet >= 20) {
      ZeigeLadefortschritt(50 + 50 * static_cast<int>(static_cast<int64_t>(programm.loAktuellerIndex) * 100 /
                                                   std::max(nZeilen, 1)) / 100);
      for (auto& b : aBatch) b->Flush();
      services_.system->ProcessEvents();
      lwGeantwortet = services_.clock->GetTickCount();
    }
    return k;
  });
  Werkzeugbahn.PlanFertig(Memo1.TextStand());
  if (!boEigenes) {
    MyMachine->byTempoZuPosition = 0;
    MyProgramm->ResetProgramm(fraesen);
  }
  services_.system->SetWaitCursor(false);
}

// The program tab's preview at a new zoom, or drawn again, from the plan of the
// last full run while the job memo is unchanged: the interpreter does not run
// again (a 5,000,000-line job in a fraction of a second), and a paused job's
// interpreter keeps its place. The points are kept as float; the pixels are
// those of the full run except where a point lies within 1e-7 of a pixel's
// rounding edge.
bool TForm1::boZeichneAusPlan(TImage& image, double reMassstab, int iHoehe) {
  if (!Werkzeugbahn.boPlanFuer(Memo1.TextStand())) return false;
  TCanvas& c = image.Canvas();
  TCanvas::TBatch batch(c);  // the window is told once, when the picture is complete
  LoescheZeichnung(image);
  c.Pen.Color = clBlack;
  c.Pen.Width = 1;
  const size_t n = Werkzeugbahn.PunktZahl();
  const unsigned iTeile = std::clamp(
      std::min(std::thread::hardware_concurrency(), static_cast<unsigned>(std::min<size_t>(n / ciPunkteJeTeil, 64))),
      1u, ciPlanTeile);
  // Part t draws points n*t/iTeile on, from the pixel of the point before
  // them; the first on the image itself.
  std::vector<TCanvas> aTeil(iTeile - 1);
  std::vector<std::thread> aThreads;
  for (unsigned t = 1; t < iTeile; ++t) {
    aThreads.emplace_back([&, t] {
      const size_t a = n * t / iTeile;
      TCanvas& tc = aTeil[t - 1];
      tc.SetSize(c.Width(), c.Height());
      tc.Pen = c.Pen;
      const TWerkzeugbahn::TPunktF vor = Werkzeugbahn.Punkt(a - 1);
      const TPoint p = VorschauPixel(vor.x, vor.y, reMassstab, iHoehe);
      tc.MoveTo(p.X, p.Y);
      ZeichnePlanStueck(tc, Werkzeugbahn, a, n * (t + 1) / iTeile, reMassstab, iHoehe);
    });
  }
  ZeichnePlanStueck(c, Werkzeugbahn, 0, n / iTeile, reMassstab, iHoehe);
  for (std::thread& th : aThreads) th.join();
  for (const TCanvas& tc : aTeil) {
    c.OverlayColor(tc, c.Pen.Color);
    c.SetPenPos(tc.PenPos());  // the last part's end is where the whole run ends
  }
  return true;
}

void TForm1::ButtonrepaintClick(TObject*) {
  if (!boZeichneAusPlan(ImageVorschauS1, reScale, Panel7.Height()))
    ZeichneGanzeVorschau({TVorschauBild{&ImageVorschauS1, reScale, Panel7.Height()}}, false);
  Zeichne();
}

void TForm1::ButtonRepaint3Click(TObject*) {
  Memo1.ShareText(Memo2);
  ZeichneGanzeVorschau({TVorschauBild{&ImageVorschauS3, reScale3, Panel8.Height()}}, false);
}

// Both previews of a loaded job from one run of the interpreter: the editor's
// first, then the program tab's with the position step, as the two repaint
// buttons one after the other would draw them.
void TForm1::ZeichneBeideVorschauen() {
  Memo1.ShareText(Memo2);
  ZeichneGanzeVorschau({TVorschauBild{&ImageVorschauS3, reScale3, Panel8.Height()},
                        TVorschauBild{&ImageVorschauS1, reScale, Panel7.Height()}},
                       true);
  Zeichne();
}

// A travel of 0 (not accepted yet) keeps the previous scale.
void TForm1::RadioGroup2Click(TObject*) {
  double reXWeg = MyMachine->areMotorParameter[0][cEditAchse];
  if (reXWeg > 0) reScale = Panel7.Width() / reXWeg * reZoomFaktor(RadioGroup2.ItemIndex());
  if (Buttonrepaint.Enabled()) {
    ButtonrepaintClick(&Buttonrepaint);
  } else {
    Zeichne();
    LoescheZeichnungS1();
  }
}

// Both views get the proportions of the X/Y travel. The travels are read from
// their fields as decimal numbers; a travel that is not positive keeps the
// present sizes, and an X travel of 0 in the machine object keeps reScale3.
void TForm1::VorschauNeuProportionieren() {
  TVorschauMass mass;
  if (boVorschauMass(Panel5.Width(), Panel5.Height(), reWegAusFeld(Edit13), reWegAusFeld(Edit33), mass)) {
    ZentriereIn(Panel5, Panel8, mass);
    ImageVorschauS3.SetBitmapSize(mass.iBreite, mass.iHoehe);
    ZentriereIn(Panel6, Panel7, mass);
    ImageVorschauS1.SetBitmapSize(mass.iBreite, mass.iHoehe);
  }
  RadioGroup2Click(&RadioGroup2);
  double reXWeg = MyMachine->areMotorParameter[0][cEditAchse];
  if (reXWeg > 0) reScale3 = Panel8.Width() / reXWeg;
  if (boEditorFrei()) ButtonRepaint3Click(&ButtonRepaint3);  // it would reset a running program
}
