// The two previews on the window: the position display with the live drawing,
// the full previews, the zoom and the layout after the machine's X/Y travel.
#include "console/form.h"
#include "job/preview.h"
#include "job/program.h"

namespace {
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
  long lSchritte = 0;
  ZeichneVorschau(aBilder, [&](TPunkt& ziel) {
    TBewegart iArt = cfertig;
    programm.NextMove(ziel, iArt);
    // A drill file is holes throughout; a G-code job only in its drilling
    // cycles, whose first feed down is the hole (its moves are rapids).
    const bool boBohrjob = programm.boIstExcellon || programm.boGcodeZyklus();
    TBewegart iBahnArt = iArt;
    if (programm.boIstExcellon) {
      const bool boMetrisch = programm.MMproExcellonUnit == creMilliTausendstel;
      for (const int32_t iBis = std::min(programm.loAktuellerIndex + 1, nZeilen); iGeprueft < iBis; ++iGeprueft)
        Werkzeugbahn.WerkzeugZeile(Memo1.Line(iGeprueft), boMetrisch);
    } else if (programm.boGcodeLoch()) {
      Werkzeugbahn.Werkzeug(programm.iGcodeWerkzeug(), programm.reGcodeDurchmesser());
      iBahnArt = cBohr;
    }
    Werkzeugbahn.Plane(iBahnArt, ziel, boBohrjob);
    if (boAntworten && (++lSchritte & 0x3FFF) == 0 && services_.clock->GetTickCount() - lwGeantwortet >= 20) {
      ZeigeLadefortschritt(50 + 50 * static_cast<int>(static_cast<int64_t>(programm.loAktuellerIndex) * 100 /
                                                   std::max(nZeilen, 1)) / 100);
      services_.system->ProcessEvents();
      lwGeantwortet = services_.clock->GetTickCount();
    }
    return iArt;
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
  LoescheZeichnung(image);
  TCanvas& c = image.Canvas();
  c.Pen.Color = clBlack;
  c.Pen.Width = 1;
  const auto& aPunkte = Werkzeugbahn.Punkte();
  const auto& aArten = Werkzeugbahn.Arten();
  for (size_t i = 0; i < aPunkte.size(); ++i) {
    const TPoint p = VorschauPixel(aPunkte[i].x, aPunkte[i].y, reMassstab, iHoehe);
    if (aArten[i] & TWerkzeugbahn::cVorschauLinie)
      c.LineTo(p.X, p.Y);
    else
      c.MoveTo(p.X, p.Y);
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
