// The system's own job commands where they differ from the plotter commands:
// the relay wishes of RA and RB and the end of a WA wait. PZ and DL are rows of
// the rule table (hpgl.cpp).
#include "job/program.h"

void TFraesprogramm::RelaisWunsch(const TZeile& z) {
  if (z.iBefehl == bRA) boSpindelSollAn = iX != 0;
  if (z.iBefehl == bRB) boKuehlSollAn = iX != 0;
}

// On the machine a WA line holds while the continue input reads low; an
// unassigned input does not hold the job, and emulation and preview never wait.
bool TFraesprogramm::boWarteFertig() const {
  return iJetztArt != fraesen || maschine_.iInputPegel(cInWarte) != cLow;
}
