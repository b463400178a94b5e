// Manual jog: a held jog button runs one endless move of the move layer, its
// release sends the stop at once. The button's Tag carries the direction and
// speed bits; cMaskeGedrueckt marks a button whose jog was started.
//
// A jog must never outlive the operator's hold: besides the release on the
// button, a release anywhere else, the focus leaving the button, the pointer
// leaving the window and the window losing the focus (a modal box, another
// program) end it, since the release would not reach the button then.
#include "console/form.h"
#include "platform/edition_options.h"

#include <cmath>

#include "job/preview.h"
#include "machine/messages.h"
#include "platform/edition.h"

namespace {
constexpr double creJogWeg = 250;  // mm; only the direction and the 1:1 diagonal count
constexpr TTemposet Tempo(int i) { return TTemposet{1} << i; }
// The steps of the step choice, mm; item 0 is the continuous jog.
constexpr double areJogSchritte[] = {0, 0.01, 0.1, 1, 10};
// A carried remainder this close to a whole step is that step (0.01 mm is no
// exact double: ten of them at 50 steps/mm sum to 4.999999999999999 steps).
constexpr double creSchrittFang = 1e-6;

// Direction of each axis from a jog Tag, -1, 0 or +1; the later bit of a pair wins.
std::array<int, 3> JogRichtung(uint16_t wTag) {
  std::array<int, 3> ai{};
  if (wTag & cMaskeRechts) ai[0] = 1;
  if (wTag & cMaskeLinks) ai[0] = -1;
  if (wTag & cMaskeVor) ai[1] = -1;
  if (wTag & cMaskeHinter) ai[1] = 1;
  if (wTag & cMaskeHoch) ai[2] = 1;
  if (wTag & cMaskeRunter) ai[2] = -1;
  return ai;
}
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

// Only jogs and jog steps (and their backlash moves) run at the jog speeds.
bool TForm1::boJogTempo(uint8_t byTempo) { return byTempo == cEditManuellSchnell || byTempo == cEditManuellLangsam; }

bool TForm1::boJogFaehrt() { return MyMachine->iFahre != cKeineFahrt && boJogTempo(MyMachine->byFahrtTempo); }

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
  boSchrittJog_ = reJogSchritt() > 0;
  if (boFahrtmanuell()) b->SetTag(b->Tag() | cMaskeGedrueckt);
  EnableDisableOutput(Sender);
}

bool TForm1::boFahrtmanuell() {
  if (boSchrittJog_) return boSchrittFahrt(reJogSchritt());
  TPunkt areZiel{0, 0, 0, 0};
  TRichtungSet seAchsen = 0;
  if (wTag & cMaskeRechts) areZiel[0] = creJogWeg, seAchsen |= 1;
  if (wTag & cMaskeLinks) areZiel[0] = -creJogWeg, seAchsen |= 1;
  if (wTag & cMaskeVor) areZiel[1] = -creJogWeg, seAchsen |= 2;
  if (wTag & cMaskeHinter) areZiel[1] = creJogWeg, seAchsen |= 2;
  if (wTag & cMaskeHoch) areZiel[2] = creJogWeg, seAchsen |= 4;
  if (wTag & cMaskeRunter) areZiel[2] = -creJogWeg, seAchsen |= 4;
  uint8_t byTempo = (wTag & cMaskeSchnell) ? cEditManuellSchnell : cEditManuellLangsam;
  if (!boNotAusFrei()) return false;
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
  if (boSchrittJog_) {
    // A step runs its whole distance (Stop, Esc and the inputs still end it);
    // the button waits for its end as after a released jog.
    if (MyMachine->iFahrzustand() != cKeineFahrt) b->SetEnabled(false);
    return;
  }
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

double TForm1::reJogSchritt() const {
  if (!EditionOptionen().boJobBedienung) return 0;
  const int i = ComboBoxSchritt.ItemIndex();
  return i > 0 && i < static_cast<int>(std::size(areJogSchritte)) ? areJogSchritte[i] : 0;
}

// "kontinuierlich" first, then the steps with the system's decimal separator.
void TForm1::FuelleSchrittListe() {
  const char cSep = services_.system->DecimalSeparator();
  std::vector<std::string> a = {Message100};
  for (double re : areJogSchritte)
    if (re > 0) a.push_back(sFormatZahl(re, 1, re < 0.1 ? 2 : re < 1 ? 1 : 0, cSep) + " mm");
  const int i = ComboBoxSchritt.ItemIndex();
  ComboBoxSchritt.SetItems(a);
  ComboBoxSchritt.SetItemIndex(i < 0 ? 0 : i);
}

// One step of reSchritt mm on the axes of wTag, in whole motor steps. What an
// axis cannot move yet is carried to its next step: 0.01 mm at 50 steps/mm is
// half a step, so the first step moves 0, the second 1 motor step, and ten
// steps move 5 motor steps = 0.1 mm. The carry is dropped once the motors
// stand elsewhere than the last step left them (another move came between).
bool TForm1::boSchrittFahrt(double reSchritt) {
  const std::array<int, 3> aiRichtung = JogRichtung(wTag);
  TRichtungSet seAchsen = 0;
  for (int i = 0; i < 3; ++i)
    if (aiRichtung[i] != 0) seAchsen |= static_cast<TRichtungSet>(1 << i);
  const bool boSchnell = (wTag & cMaskeSchnell) != 0;
  if (!MyMachine->boTesteParameter(Tempo(boSchnell ? cEditManuellSchnell : cEditManuellLangsam), seAchsen))
    return false;
  if (MyMachine->aloMotorPos != aloSchrittPos_) areSchrittRest_ = {};
  std::array<double, 3> areRest = areSchrittRest_;
  TPunkt areZiel{0, 0, 0, 0};
  bool boBewegt = false;
  for (int i = 0; i < 3; ++i) {
    if (aiRichtung[i] == 0) continue;
    const auto& P = MyMachine->areMotorParameter[i];
    const double reProMm = P[cEditSrProUm] * P[cEditMicroSr] / P[cEditSpindelSt];
    const double reSoll = areRest[i] + aiRichtung[i] * reSchritt * reProMm;
    double reGanz = std::nearbyint(reSoll);
    if (std::fabs(reSoll - reGanz) < creSchrittFang) areRest[i] = 0;
    else areRest[i] = reSoll - reGanz;
    // reGanz / reProMm converts back to exactly reGanz steps in the move layer.
    areZiel[i] = reGanz / reProMm;
    if (reGanz != 0) boBewegt = true;
  }
  if (!boBewegt) {
    areSchrittRest_ = areRest;  // nothing to move yet: the step waits in the carry
    aloSchrittPos_ = MyMachine->aloMotorPos;
    return false;
  }
  const uint8_t byCode = boSchnell ? cNoEditSchrittSchnell : cNoEditSchrittLangsam;
  if (!MyMachine->boMacheFahrt(areZiel, byCode, [this] { SchrittEnde(); })) return false;
  areSchrittRest_ = areRest;
  aloSchrittPos_.fill(INT32_MIN);  // no carry until the step has ended where it should
  return true;
}

// The step has run its full distance: the carry stays valid from here.
void TForm1::SchrittEnde() {
  aloSchrittPos_ = MyMachine->aloMotorPos;
  ProcEndeFahrt();
}
