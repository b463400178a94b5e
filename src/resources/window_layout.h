// The window definition's geometry: where each control of the main window
// sits, the picture of each picture button, and how the window follows a new
// size. The controls themselves (names, captions, tags, events) are created by
// the console and the settings tab; this only places them.
#pragma once
#include <string>
#include <vector>

class TForm1;
class TControl;

// Places every control of the window at its position of the 1268 x 769 layout
// and gives the jog buttons their pictures.
void LegeFensterAus(TForm1& f);

// Names of the window's controls (visible or not) that the layout gives no
// size: a control the console added without a place in the window.
std::vector<std::string> UnplatzierteSteuerelemente(TForm1& f);

// The layout for a client area of iBreite x iHoehe: the right-hand columns of
// the program and editor tabs follow the right edge. Returns the factor by
// which the two preview frames are scaled (1.0 at the design size) so that
// they keep the machine's proportions.
double PasseFensterAn(TForm1& f, int iBreite, int iHoehe);

// Design size of the window and the smallest size it may be given.
constexpr int ciFensterBreite = 1268, ciFensterHoehe = 769;
constexpr int ciFensterMinBreite = 1000, ciFensterMinHoehe = 745;  // every group stays in view
// The tab row above every sheet.
constexpr int ciReiterHoehe = 26;
// Image list: the jog buttons' pictures, slow then fast, in this order:
// R, L, H, V, HR, HL, VR, VL, O, U; the spindle and coolant pictures are at
// the indices the console uses (22 .. 25).
constexpr int ciBildJogLangsam = 0, ciBildJogSchnell = 10, ciBildZahl = 26;
