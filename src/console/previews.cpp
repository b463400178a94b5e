// The two previews on the window: the position display with the live drawing,
// the full previews, the zoom and the layout after the machine's X/Y travel.
#include "console/form.h"
#include "job/preview.h"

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
}

void TForm1::LoescheZeichnungS1() { LoescheZeichnung(ImageVorschauS1); }

void TForm1::LoescheZeichnungS3() { LoescheZeichnung(ImageVorschauS3); }

// The preview runs the interpreter in the mode Vorschau, which touches neither
// the memo's selection nor the machine, and leaves it reset for a real run.
void TForm1::ZeichneGanzeVorschau(TImage& image, double reMassstab, int iHoehe) {
  services_.system->SetWaitCursor(true);
  LoescheZeichnung(image);
  MyProgramm->ResetProgramm(Vorschau);
  ZeichneVorschau(image, reMassstab, iHoehe, [this](TPunkt& ziel) {
    TBewegart iArt = cfertig;
    MyProgramm->NextMove(ziel, iArt);
    return iArt;
  });
  MyMachine->byTempoZuPosition = 0;
  MyProgramm->ResetProgramm(fraesen);
  services_.system->SetWaitCursor(false);
}

void TForm1::ButtonrepaintClick(TObject*) {
  ZeichneGanzeVorschau(ImageVorschauS1, reScale, Panel7.Height());
  Zeichne();
}

void TForm1::ButtonRepaint3Click(TObject*) {
  Memo1.SetText(Memo2.Text());
  ZeichneGanzeVorschau(ImageVorschauS3, reScale3, Panel8.Height());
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
