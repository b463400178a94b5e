// The constant tables of the settings tab: parameter limits and start texts,
// the signal and order lists in both languages, the selector items, the file
// dialog texts and the header of the settings file.
#pragma once
#include <array>
#include <string>

#include "machine/messages.h"
#include "machine/types.h"

// Smallest accepted value of each parameter index (inclusive).
inline constexpr std::array<double, cEditGrenzen> arEditMin = {
    8, 1, 0.5, 0, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0, 0, 10, 0.01, 0, 1, 0, 0.01};
// A typed value must stay strictly below this.
inline constexpr std::array<double, cEditGrenzen> arEditMax = {
    1001, 33, 500, 50001, 101, 101, 101, 101, 101, 101, 3001, 1001, 3001, 101, 101, 11, 3001, 101};
// Parameters typed as whole numbers only (steps, microsteps, ramp, backlash, passes).
inline constexpr std::array<bool, cEditGrenzen> aboEditGanzzahl = {
    true, true, false, true, false, false, false, false, false, false, false, true, false, false, false, true,
    false, false};

// The longest text a field takes by typing.
constexpr int ciFeldLaengeMax = 8;

// Start texts of the grid cells, [axis][index]; nullptr where a cell has no field.
inline constexpr const char* asStartText[cMotorZahl][cEditGrenzen] = {
    {"100", "1", "2", "200", "10", "1", "5", "1", "2", "8", "9", "150", "200", "1", "10", "3", nullptr, "2"},
    {"100", "1", "2", "200", "10", "1", "5", "1", "2", "8", "8", "150", "200", nullptr, nullptr, nullptr, nullptr,
     "2"},
    {"100", "1", "2", "200", "10", "1", "5", "1", "2", "8", "8", "150", "50", "1", "2", nullptr, "2", "2"},
    {"100", "1", "2", "200", "10", "1", "5", "1", "2", "8", "9", "150", "100", nullptr, nullptr, nullptr, "2", "2"},
};

// Output signals by number, 11 = none.
constexpr int cAusgangscombo = 12;
constexpr int cKeinAusgang = cOutZahl;
inline constexpr const char* asAusgaenge[2][cOutZahl + 1] = {
    {"Takt X", "Richtung X", "Takt Y", "Richtung Y", "Takt Z", "Richtung Z", "Takt A", "Richtung A", "Bereit",
     "Spindel", "Kühlung", "Nicht belegt"},
    {"Step X", "Direction X", "Step Y", "Direction Y", "Step Z", "Direction Z", "Step A", "Direction A", "Ready",
     "Engine", "Cooler", "not used"},
};

// Input signals by number, the last entry = none. The four-axis and standard
// editions know nine signals; the earlier edition six.
constexpr int cEingangscombo = 5;
inline constexpr const char* asEingaenge[2][cInZahl + 1] = {
    {"Referenzschalter X", "Referenzschalter Y", "Referenzschalter Z", "Referenzschalter XYZ", "Sensor", "Not Aus",
     "Start", "Pause", "fortsetzen", "Nicht belegt"},
    {"Reference switch X", "Reference switch Y", "Reference switch Z", "Reference switch XYZ", "Sense",
     "Emergency Stop", "Start", "Pause", "signal to continue", "not used"},
};
inline constexpr const char* asEingaengeStandard[2][cInZahl + 1] = {
    {"Referenzschalter X", "Referenzschalter Y", "Referenzschalter Z", "Referenzschalter XYZ", "Sensor",
     "Schneiddraht ok", "Start", "Pause", "fortsetzen", "Nicht belegt"},
    {"Reference switch X", "Reference switch Y", "Reference switch Z", "Reference switch XYZ", "Sense",
     "Cutting wire", "Start", "Pause", "signal to continue", "not used"},
};
constexpr int cInZahlFrueher = 6;
inline constexpr const char* asEingaengeFrueher[2][cInZahlFrueher + 1] = {
    {"Referenzschalter X", "Referenzschalter Y", "Referenzschalter Z", "Referenzschalter XYZ", "Sensor", "Not Aus",
     "Nicht belegt"},
    {"Reference switch X", "Reference switch Y", "Reference switch Z", "Reference switch XYZ", "Sense",
     "Cutting wire", "not used"},
};
// Signals of this edition (9 or 6); that number is also the no-signal entry.
int iEingangsZahl();
// Text of input signal i (0 .. iEingangsZahl()) in this edition.
const char* sEingang(tLanguage iSprache, int i);

// Orders of the reference run, index = order number.
constexpr int cReiheZahl = 8;
constexpr int cReiheOhneGleichzeitig = 7;
inline constexpr const char* asReihe[2][cReiheZahl] = {
    {"keine", "X, dann Y, dann Z", "X, dann Z, dann Y", "Y, dann X, dann Z", "Y, dann Z, dann X",
     "Z, dann X, dann Y", "Z, dann Y, dann X", "alle gleichzeitig"},
    {"none", "X, then Y, then Z", "X, then Z, then Y", "Y, then X, then Z", "Y, then Z, then X",
     "Z, then X, then Y", "Z, then Y, then X", "all together"},
};

// Items of the reference-side selectors X, Y, Z, A, and of the zero corner.
inline constexpr const char* asReferenzSeite[2][cMotorZahl][2] = {
    {{"Rechts", "Links"}, {"Hinten", "Vorne"}, {"Oben", "Unten"}, {"Große Zahlen", "Kleine Zahlen"}},
    {{"Right", "Left"}, {"Rear", "Front"}, {"Up", "Down"}, {"Up", "Down"}},
};
inline constexpr const char* asNullpunkt[2][5] = {
    {"vorne links", "vorne rechts", "hinten links", "hinten rechts", "mittig"},
    {"Left Front", "Right Front", "Left Rear", "Right Rear", "Center"},
};
inline constexpr const char* asSprachen[2] = {"Deutsch", "Englisch"};

// The settings file.
inline constexpr const char* cMotorVersion = "Maschinenparameter V1.00";
constexpr int ciKonfigZeilen = 112;
// Same German text in both languages.
inline constexpr const char* csSchreibFehler = "Fehler bei Schreiben der Parameter";

// The file dialogs of the three buttons.
inline constexpr const char* csFilterSpeichern =
    "Maschineneinstellungen (config*.cfg)|config*.cfg|Einstellungen (*.cfg)|*.cfg|Alle Dateien (*.*)|*.*";
inline constexpr const char* csFilterLaden =
    "Maschineneinstellungen (config*.cfg)|config*.cfg|Einstellungen (*.cfg)|*.cfg|Alle Daeien (*.*)|*.*";
inline constexpr const char* csFilterEnglisch =
    "Machine settings (config.cfg)|config*.cfg|Settings (*.cfg)|*.cfg|All Files (*.*)|*.*";
inline constexpr const char* csTitelLaden =
    "Maschineneinstellungen. Achtung: Änderungen wreden verworfen!";
inline constexpr const char* csTitelLadenEnglisch = "Machine settings. Warning: Changes will be discarded!";

// Restart reminders of the language list (fixed texts).
inline constexpr const char* csNeustartEnglisch = "Please save Configuration and restart Vellomat.";
inline constexpr const char* csNeustartDeutsch =
    "Bitte speichern Sie die Konfiguration und starten Sie Vellomat neu.";

// The confirmation of the earlier edition's "Abbrechen" button.
inline constexpr const char* asMessage20[2] = {
    "ACHTUNG! Aktuelle Änderungen werden überschrieben!",
    "ATTENION! Recent changes will be overwritten!"};
