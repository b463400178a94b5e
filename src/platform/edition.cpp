/*
 * Holds one process-wide value without locking, so set it before other threads read it.
 */
#include "platform/edition.h"

namespace {
TEdition gEdition = TEdition::VierAchsen;
}

TEdition Edition() { return gEdition; }
void SetEdition(TEdition e) { gEdition = e; }
