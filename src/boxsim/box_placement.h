// Where the simulated machine's reference switches and tool-length sensor sit,
// derived from the axis lines of a settings file, so that homing with that
// file takes seconds instead of crossing the default places (2000 mm away).
#pragma once
#include <string>

#include "boxsim/box.h"

// Distance (mm) from the box's start position to each reference switch, on the
// side the file names; at most half the axis travel, so the start lies inside
// the travel. At the default search speed of 2 mm/s that is 5 s per axis.
constexpr double cBoxSchalterAbstandMm = 10;

// Which of the 18 parameter fields each axis X, Y, Z, A writes to the settings
// file, in field order; after them come the reversal line and the side line
// ("0" = switch at the large numbers). Needed to count the lines.
constexpr int cBoxConfigFelder = 18;
constexpr bool aboBoxConfigFeld[cBoxAchsen][cBoxConfigFelder] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1},
};

// Places the switches of X, Y and Z and the sensor from the file's travel
// (mm), steps per revolution, microsteps, lead (mm per revolution) and
// reference side. The sensor sits as far below the start as the Z switch is
// from it: 20 mm below a top Z switch at the default distance. An axis whose
// lines are missing or out of range keeps its place; its letter is added to
// sOhne ("XZ"). False when the text is no settings file.
bool boPlatziereNachConfigText(const std::string& sText, TBoxWerte& w, std::string& sOhne);
bool boPlatziereNachConfig(const std::string& sDateiName, TBoxWerte& w, std::string& sOhne);
