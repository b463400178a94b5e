// Manual jog: a held jog button runs one endless move of the move layer, its
// release sends the stop at once. The button's Tag carries the direction and
// speed bits; cMaskeGedrueckt marks a button whose jog was started.
//
// A jog must never outlive the operator's hold: besides the release on the
// button, a release anywhere else, the focus leaving the button, the pointer
// leaving the window and the window losing the focus (a modal box, another
// program) end it, since the release would not reach the button then.
#include "console/form.h"

namespace {
constexpr double creJogWeg = 250;  // mm; only the direction and the 1:1 diagonal count
constexpr TTemposet Tempo(int i) { return TTemposet{1} << i; }
}  // namespace

std::vector<TButton*> TForm1::JogButtons() {
  return {&ButtonR,  &ButtonL,  &ButtonH,   &ButtonV,   &ButtonHR,  &ButtonHL,  &ButtonVR, &ButtonVL, &ButtonO,
          &ButtonU,  &ButtonRS, &ButtonLS,  &ButtonHS,  &ButtonVS,  &ButtonHRS, &ButtonHLS, &ButtonVRS, &ButtonVLS,
          &ButtonOS, &ButtonUS, &ButtonH2,  &ButtonL2,  &ButtonR2,  &ButtonV2,  &ButtonO2,  &ButtonU2};
}

void TForm1::Button2StateMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) { ActionFuerPress(Sender); }

// Any mouse button released, on the button or outside it: the button holds the
// mouse from the press on, so the release comes here wherever the pointer is.
void TForm1::Button2StateMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) { ActionFuerUnPress(Sender); }

// The jog also ends when the pointer leaves the button with the button held.
void TForm1::Button2StateMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  auto* b = dynamic_cast<TButton*>(Sender);
  if (!b) return;
  if (X >= 0 && X <= b->Width() && Y >= 0 && Y <= b->Height() && (Shift & ssLeft))
    ActionFuerPress(Sender);
  else
    ActionFuerUnPress(Sender);
}

void TForm1::Button2StateKeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key == VK_SPACE) ActionFuerPress(Sender);
}

void TForm1::Button2StateKeyUp(TObject* Sender, Word&, TShiftState) { ActionFuerUnPress(Sender); }

// The focus moved away from a button held by the space bar: its key release
// would go to the new control.
void TForm1::Button2StateExit(TObject* Sender) { ActionFuerUnPress(Sender); }

bool TForm1::boJogGehalten() {
  for (TButton* b : JogButtons())
    if (b->Tag() & cMaskeGedrueckt) return true;
  return false;
}

void TForm1::JogsLoslassen() {
  for (TButton* b : JogButtons()) ActionFuerUnPress(b);
  pButtonOfShort = nullptr;
}

// The pointer left the window: the mouse jogs end, a jog key held on the
// keyboard goes on (its release still reaches the window).
void TForm1::MausJogsLoslassen() {
  for (TButton* b : JogButtons())
    if (b != pButtonOfShort) ActionFuerUnPress(b);
}

// Stop or Esc during a jog: the jog stops and nothing else (no lift, the
// interpreter and the relays stay as they are). The held buttons stay marked
// until their release, so that a mouse move over the still-held button does
// not start the jog again.
void TForm1::JogAnhalten() {
  if (!MyMachine->boBrecheFahrtAb([this] { ProcEndeFahrt(); }) && MyMachine->iFahrzustand() == cKeineFahrt)
    ProcEndeFahrt();
  ButtonStop.SetEnabled(false);
  ButtonStop2.SetEnabled(false);
  ButtonPause.SetEnabled(false);
  MyMachine->Kontakt();
}

void TForm1::ActionFuerPress(TObject* Sender) {
  auto* b = dynamic_cast<TButton*>(Sender);
  if (!b || (b->Tag() & cMaskeGedrueckt)) return;
  wTag = static_cast<uint16_t>(b->Tag());
  if (boFahrtmanuell()) b->SetTag(b->Tag() | cMaskeGedrueckt);
  EnableDisableOutput(Sender);
}

bool TForm1::boFahrtmanuell() {
  TPunkt areZiel{0, 0, 0, 0};
  TRichtungSet seAchsen = 0;
  if (wTag & cMaskeRechts) areZiel[0] = creJogWeg, seAchsen |= 1;
  if (wTag & cMaskeLinks) areZiel[0] = -creJogWeg, seAchsen |= 1;
  if (wTag & cMaskeVor) areZiel[1] = -creJogWeg, seAchsen |= 2;
  if (wTag & cMaskeHinter) areZiel[1] = creJogWeg, seAchsen |= 2;
  if (wTag & cMaskeHoch) areZiel[2] = creJogWeg, seAchsen |= 4;
  if (wTag & cMaskeRunter) areZiel[2] = -creJogWeg, seAchsen |= 4;
  uint8_t byTempo = (wTag & cMaskeSchnell) ? cEditManuellSchnell : cEditManuellLangsam;
  if (!MyMachine->boTesteParameter(Tempo(byTempo), seAchsen)) return false;
  MyMachine->boMacheFahrt(areZiel, byTempo, [this] { Fahrtmanuell(); });
  return true;
}

// Runs only when a jog move ended by itself while its button is still held.
void TForm1::Fahrtmanuell() { boFahrtmanuell(); }

void TForm1::ActionFuerUnPress(TObject* Sender) {
  auto* b = dynamic_cast<TButton*>(Sender);
  if (!b || !(b->Tag() & cMaskeGedrueckt)) return;
  b->SetTag(b->Tag() & ~cMaskeGedrueckt);
  // Nothing to stop (the jog was refused, or Stop came first): the refresh is
  // due now, else the released button would stay disabled.
  const bool boStopUnterwegs = MyMachine->boBrecheFahrtAb([this] { ProcEndeFahrt(); });
  ButtonStop.SetEnabled(false);
  ButtonStop2.SetEnabled(false);
  ButtonPause.SetEnabled(false);
  b->SetEnabled(false);
  if (!boStopUnterwegs && MyMachine->iFahrzustand() == cKeineFahrt) ProcEndeFahrt();
  MyMachine->Kontakt();
}

void TForm1::ButtonLClick(TObject*) {
  MyMachine->GebeSignalAus(cOutRichtungX, false);
  MyMachine->Kontakt();
}
