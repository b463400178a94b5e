// One step of the interpreter as the full preview hands it on in blocks: the
// target and its kind, as NextMove gives them.
#pragma once
#include "machine/types.h"

struct TVorschauSchritt {
  TPunkt areZiel{};
  TBewegart iBewegart = cfertig;
};
