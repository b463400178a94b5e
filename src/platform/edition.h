// The edition is fixed by each program's main before anything is created and is
// read-only afterwards; every layer asks it instead of being built differently.
#pragma once

enum class TEdition { VierAchsen, Standard, Frueher };

// Default is the four-axis edition.
TEdition Edition();
// Called once by main (and by tests that cover another edition) before objects exist.
void SetEdition(TEdition e);
