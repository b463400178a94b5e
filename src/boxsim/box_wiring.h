// Wiring of the simulated box: which machine signal sits on which connector
// pin, and whether the pin is inverted. Read from the pin lines of a settings
// file (config.cfg), so that the program's pin assignment is the box's wiring.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "boxsim/box_constants.h"

// Output signals, numbered as in the program's pin assignment.
enum TBoxAusgangsSignal : uint8_t {
  cBoxOutTaktX = 0, cBoxOutRichtungX, cBoxOutTaktY, cBoxOutRichtungY, cBoxOutTaktZ, cBoxOutRichtungZ,
  cBoxOutTaktA, cBoxOutRichtungA, cBoxOutBereit, cBoxOutSpindel, cBoxOutKuehlung,
  cBoxOutKeins = 11  // "Nicht belegt"
};
// Input signals, numbered likewise.
enum TBoxEingangsSignal : uint8_t {
  cBoxInRefX = 0, cBoxInRefY, cBoxInRefZ, cBoxInRefXYZ, cBoxInSensor, cBoxInDrahtOk,
  cBoxInStartPause, cBoxInPause, cBoxInWarte,
  cBoxInKeins = 9  // "Nicht belegt"
};
constexpr int cBoxAusgangsSignale = 11;
constexpr int cBoxEingangsSignale = 9;

// First line of a settings file.
constexpr const char* cBoxConfigKopf = "Maschinenparameter V1.00";
// A settings file's lines without their line ends (CR LF or LF).
std::vector<std::string> asBoxConfigZeilen(const std::string& sText);
bool boLiesBoxConfigDatei(const std::string& sDateiName, std::string& sText);

struct TBoxVerdrahtung {
  // Per output pin 0..11 (PIN 1..9, 14, 16, 17): its signal, cBoxOutKeins for none.
  std::array<uint8_t, cBoxAusgangsPins> abyAusgang{};
  std::array<bool, cBoxAusgangsPins> aboAusgangInvers{};
  // Per input pin 0..4 (PIN 10..13, 15): its signal, cBoxInKeins for none.
  std::array<uint8_t, cBoxEingangsPins> abyEingang{};
  std::array<bool, cBoxEingangsPins> aboEingangInvers{};

  // Nothing wired.
  static TBoxVerdrahtung Leer();
  // The default wiring, also the demo configuration's, none inverted:
  //   outputs PIN 1 Bereit, PIN 2/3 Takt/Richtung X, PIN 4/5 Y, PIN 6/7 Z,
  //   PIN 8/9 A, PIN 14 Spindel, PIN 16 Kuehlung, PIN 17 free;
  //   inputs PIN 10/11/12 Referenzschalter X/Y/Z, PIN 13 Sensor, PIN 15 Start.
  // So X steps on letter "B", as in the planner's worked example.
  static TBoxVerdrahtung Standard();

  // Pin of a signal, -1 when it has none.
  int iAusgangsPin(int iSignal) const;
  int iEingangsPin(int iSignal) const;

  // Reads the pin lines (2 to 35) of a settings file with the reading rules of
  // the program: a number that is not an integer in range means none, an
  // invert line counts by its first character, a signal already on an earlier
  // pin leaves the later pin free. False (wiring unchanged) when the file
  // cannot be read or its first line is not the settings header.
  bool boLeseConfig(const std::string& sDateiName);
  bool boLeseConfigText(const std::string& sText);
};
