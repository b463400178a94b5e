// The keyboard of the program tab: jog keys held like a jog button, and
// shortcuts that click the job and setup buttons. The window sees every key
// before its controls.
#include "console/form.h"
#include "platform/edition_options.h"
#include "platform/edition.h"

namespace {
struct TTaste {
  int iKeyUndCtrl;
  TButton TForm1::*pButton;
  bool boJog;  // held like a jog button; otherwise clicked
};

// Keypad keys with Num Lock off send Home, Up, ... and so act the same.
const TTaste aTasten[] = {
    {33, &TForm1::ButtonHR, true},
    {34, &TForm1::ButtonVR, true},
    {35, &TForm1::ButtonVL, true},
    {36, &TForm1::ButtonHL, true},
    {37, &TForm1::ButtonL, true},
    {38, &TForm1::ButtonH, true},
    {39, &TForm1::ButtonR, true},
    {40, &TForm1::ButtonV, true},
    {75, &TForm1::ButtonKuehl, false},
    {78, &TForm1::ButtonSetzNull, false},
    {80, &TForm1::ButtonPause, false},
    {83, &TForm1::ButtonSpindel, false},
    {87, &TForm1::ButtonWerkzeug, false},
    {88, &TForm1::ButtonGotoX0, false},
    {89, &TForm1::ButtonGotoY0, false},
    {90, &TForm1::ButtonGotoZ0, false},
    {97, &TForm1::ButtonVL, true},
    {98, &TForm1::ButtonV, true},
    {99, &TForm1::ButtonVR, true},
    {100, &TForm1::ButtonL, true},
    {102, &TForm1::ButtonR, true},
    {103, &TForm1::ButtonHL, true},
    {104, &TForm1::ButtonH, true},
    {105, &TForm1::ButtonHR, true},
    {107, &TForm1::ButtonO, true},
    {109, &TForm1::ButtonU, true},
    {114, &TForm1::ButtonStart, false},
    {119, &TForm1::ButtonReferenz, false},
    {120, &TForm1::ButtonGotoPark, false},
    {370, &TForm1::ButtonSetzPark, false},
    {545, &TForm1::ButtonHRS, true},
    {546, &TForm1::ButtonVRS, true},
    {547, &TForm1::ButtonVLS, true},
    {548, &TForm1::ButtonHLS, true},
    {549, &TForm1::ButtonLS, true},
    {550, &TForm1::ButtonHS, true},
    {551, &TForm1::ButtonRS, true},
    {552, &TForm1::ButtonVS, true},
    {609, &TForm1::ButtonVLS, true},
    {610, &TForm1::ButtonVS, true},
    {611, &TForm1::ButtonVRS, true},
    {612, &TForm1::ButtonLS, true},
    {614, &TForm1::ButtonRS, true},
    {615, &TForm1::ButtonHLS, true},
    {616, &TForm1::ButtonHS, true},
    {617, &TForm1::ButtonHRS, true},
    {619, &TForm1::ButtonOS, true},
    {621, &TForm1::ButtonUS, true},
    {1102, &TForm1::ButtonGotoNull, false},
};

const TTaste* pSucheTaste(int iKeyUndCtrl) {
  for (const TTaste& t : aTasten)
    if (t.iKeyUndCtrl == iKeyUndCtrl) return &t;
  return nullptr;
}
}  // namespace

// Esc is a stop source, not a shortcut: it clicks Stop on every tab, whatever
// has the focus (the wait field stays enabled during a job), with any modifier
// held (a Ctrl jog) and in every edition, also while a jog key is held.
// The jog's keys are consumed on the program tab (outside the job memo and the
// wait field): the focused control must not act on them too, as the "Ansicht"
// radio buttons would on an arrow key and clear the preview. While a jog key
// is held every other key does nothing.
void TForm1::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    if (ButtonStop.Enabled()) ButtonStop.Click();
    return;
  }
  if (!EditionOptionen().boTastaturJog) return;  // that edition has no other keys
  if (PageControl1.ActivePageIndex() != 0 && pButtonOfShort == nullptr) return;
  TControl* pFokus = ActiveControl();
  // The step list takes the arrows itself while it has the focus.
  if (pFokus == &Memo1 || pFokus == &Edit35 || pFokus == &ComboBoxSchritt) return;
  int iKeyUndCtrl = Key + ((Shift & ssShift) ? MyShift : 0) + ((Shift & ssCtrl) ? MyCtrl : 0) +
                    ((Shift & ssAlt) ? MyAlt : 0);
  const TTaste* t = pSucheTaste(iKeyUndCtrl);
  if (!t) return;
  if (t->boJog) Key = 0;
  TButton& b = this->*(t->pButton);
  if (pButtonOfShort != nullptr) return;  // a keyboard jog is held; its repeats end here
  if (t->boJog) {
    pButtonOfShort = &b;
    if (b.Enabled())
      ActionFuerPress(&b);
    else
      pButtonOfShort = nullptr;
  } else if (b.Enabled()) {
    b.Click();  // hidden buttons are clicked all the same
  }
}

// Any key released ends a keyboard jog.
void TForm1::FormKeyUp(TObject*, Word&, TShiftState) {
  if (pButtonOfShort == nullptr) return;
  ActionFuerUnPress(pButtonOfShort);
  pButtonOfShort = nullptr;
}
