// What sets the three editions apart, as one row of values per edition. The
// layers read the row of the edition the program was started as instead of
// asking Edition() case by case. It sits in the platform layer because the
// machine layer needs it and cannot see the settings.
#pragma once
#include <cstdint>

#include "platform/edition.h"

struct TEditionOptionen {
  bool boAchseA;              // the settings column "Achse A" is shown
  bool boVersionFragen;       // link start sends "pv" / expects "uv"; else "p" / "u"
  uint8_t byMinFirmware;      // a version reply below this closes the port (0: none)
  bool boVersionImStatus;     // the ready text is followed by the version number
  int iEingaenge;             // input signals; also the number of "no signal"
  bool boTasten;              // start, pause and continue keys wired to the box
  bool boDreiWarnZustaende;   // deferred warning MessgKeine/MessgDraht/MessgPause
  bool boPlotterErweitert;    // PZ, DL, RA, RB are commands (else comment lines)
  bool boWA;                  // WA is a command (else a comment line)
  bool boMmZahlen;            // an "m" before a number makes it millimetres
  bool boWarten;              // timed waits exist (cWarte, cNoEditWarte, cWarten)
  bool boInitRelais;          // Start takes the relay wishes; else every reset does
  bool boTastaturJog;         // the keyboard jog and shortcuts (Esc stops in every edition)
  bool boFahreAchseNull;      // "fahre x=0" .. "fahre z=0" and NachX0 .. NachZ0
  bool boVollePfade;          // file names fixed at start; else bare names
  bool boDreiSettingsKnoepfe; // "Speichern", "Speichern unter", "Laden"; else Button45/46
  int iStartSeite;            // tab shown at start: 0 program, 1 settings
  const char* sZoom4;         // zoom entry 4 of the program tab
  const char* asMessage28[2]; // German, English
  const char* asMessage32[2];
  const char* sPegel4Englisch;  // English caption of CheckBoxPegel4
  const char* sPegel5Englisch;  // English caption of CheckBoxPegel5
  const char* sPegel5Deutsch;   // German caption of CheckBoxPegel5 at start; nullptr: the list's
  bool boEnglischeDialoge;      // the settings dialogs get English filter and title
  bool boEndschalterBild;       // the picture tab "Anschluss Endschalter" is shown
  bool boHardwareBilder;        // the settings tab shows the group of hardware pictures
  bool boJobBedienung;          // jog step widths, "Hier starten", the job line and time
  const char* asSplash[3];      // start screen: version text, number, axes
  // Texts of the input signals: 0 with "Not Aus", 1 with "Schneiddraht ok", 2 the six of the earlier edition.
  int iEingangsTexte;
};

// The row of the current edition.
const TEditionOptionen& EditionOptionen();
// The row of any edition.
const TEditionOptionen& EditionOptionen(TEdition e);
