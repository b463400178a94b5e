// Emulation: while it runs, each Kontakt call pulls one step from the
// interpreter and makes its target the shown position; the preview draws it.
#include "machine/machine.h"

namespace {

// Speed code that picks the preview's pen for the kind of step.
uint8_t byTempoFuerArt(TBewegart iArt) {
  switch (iArt) {
    case cSchnell:
      return cEditVmax;
    case cBohr:
    case cUnbohr:
      return cNoEditBohr;
    case cZuStart:
      return 0;
    default:
      return cEditVarbeit;
  }
}

}  // namespace

void TMachine::EmulationStep() {
  if (emulProgramm_ == nullptr) {
    iEmul = cEmulAbbruch;
    return;
  }
  TBewegart iArt = cfertig;
  emulProgramm_->NextMove(areEmulPos, iArt);
  host_.SetProgress(emulProgramm_->byProzentFertig());
  if (iArt == cfertig) {
    iEmul = cEmulAbbruch;
    return;
  }
  byTempoZuPosition = byTempoFuerArt(iArt);
  boPosAnders = true;
}

void TMachine::EmulationEnde() {
  iEmul = cNoEmul;
  host_.SetEmulButtonCaption();
  host_.EnableDisableOutput();
  host_.SetTimer();
  // The display returns to the real position; the pen moves there without a line.
  byTempoZuPosition = 0;
  boPosAnders = true;
  if (emulProgramm_ != nullptr) emulProgramm_->ResetFuerFraesen();
}
