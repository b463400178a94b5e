// Closing the main window: the question about an edited job file, and the stop
// of every motion before the position is saved, so that position.cfg holds
// where the machine really stands.
#include "console/form.h"
#include "machine/messages.h"

namespace {
// How long closing waits for the box's stop report, in ms. The box answers a
// stop with its report as the next reply, a few ms later; a box silent for a
// whole second is gone, and its steps cannot be counted.
constexpr uint32_t ciSchliessWarteMs = 1000;
}  // namespace

// Yes saves the editor text (under a new name if it has none yet); a save that
// fails or is cancelled keeps the window open, so nothing is lost.
void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = true;
  if (!Memo2.Modified()) return;
  switch (services_.dialogs->MessageDlg(Message41, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel)) {
    case TModalResult::mrYes: CanClose = boSpeichereEditorText(); break;
    case TModalResult::mrNo: break;
    default: CanClose = false; break;
  }
}

// Every jog is let go without a refresh, and a running move or wait gets the
// box's stop with nothing to follow it (no lift, no next step). The steps are
// counted from the stop report; without one the position is flagged lost.
void TForm1::FormClose(TObject*) {
  for (TButton* b : JogButtons()) b->SetTag(b->Tag() & ~cMaskeGedrueckt);
  pButtonOfShort = nullptr;
  IClock& clock = *services_.clock;
  const uint32_t lwStart = clock.GetTickCount();
  bool boStopGesendet = false;
  while (MyMachine->iFahrzustand() != cKeineFahrt) {
    if (!boStopGesendet) boStopGesendet = MyMachine->boBrecheFahrtAb(LeerProc);
    MyMachine->Kontakt();
    if (MyMachine->iFahrzustand() == cKeineFahrt) break;
    if (clock.GetTickCount() - lwStart >= ciSchliessWarteMs) {
      MyMachine->PositionVerloren(Message40);
      return;
    }
    clock.SleepMillis(1);
  }
}
