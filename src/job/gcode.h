// G-code jobs: the reader turns the whole job text into a list of steps with
// absolute targets in millimetres (arcs flattened, drilling cycles unrolled),
// so that the interpreter hands them out one by one like the lines of an HPGL
// job. The reader knows nothing of the window or the box: it gets the lines and
// the machine's limits, and gives the steps or one message naming the line.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>


// Line n of the job text (0-based), without its line break.
using TZeilenQuelle = std::function<std::string_view(int32_t)>;

// A text is a G-code job when its first command lines are G-code: the first
// line that is not blank, "%" or a comment starts with N, G, "#n", one of M0
// to M9 (not the drill-file codes M30, M48, M71, M72), or a T with M6 on the line.
bool boIstGcode(const TZeilenQuelle& Zeile, int32_t iZeilen);

// What the reader needs to know of the machine.
struct TGcodeGrenzen {
  std::array<double, 3> areWeg{};  // X, Y, Z travel, mm; 0: not checked
  // Where each axis's travel begins in the job's coordinates (those of the
  // stored zero), for the axes whose bit (cbyGX...) is set: the machine has
  // been homed. Without it only the job's extent is held against the travel.
  std::array<double, 3> areWegAb{};
  uint8_t byWegAb = 0;
  double reFraesMax = 0;           // milling speed X/Y, mm/s (a higher F is clamped; noted once)
  double reSicherHoehe = 0;        // the safety height, where every job starts, mm
  bool boParkGesetzt = false;      // G28 goes to the park position only when one is stored
  bool boWarten = true;            // the edition has timed waits (G4, the G82 dwell)
};

enum class TGArt : uint8_t {
  Eil,       // rapid move
  Schnitt,   // working move at reWert mm/s (0: the machine's own speed)
  Warte,     // dwell of reWert seconds
  Halt,      // M0/M1: relays off, ask to continue
  Werkzeug,  // M6 with tool reWert: the tool-change prompt and measuring
  Park,      // G28: to the park position
  Ende       // M2/M30: park and end
};

// Axes of a target the file has given; the others stay where the machine is
// when the step runs (at the start X and Y, after a tool change or G28 all).
enum : uint8_t { cbyGX = 1, cbyGY = 2, cbyGZ = 4, cbyGXYZ = 7 };
// Relay wishes in force at a step.
enum : uint8_t { cbyGSpindel = 1, cbyGKuehl = 2 };

struct TGSchritt {
  double x = 0, y = 0, z = 0;
  float reWert = 0;
  int32_t iZeile = 0;
  TGArt iArt = TGArt::Eil;
  uint8_t byAchsen = cbyGXYZ;
  uint8_t byRelais = 0;
  bool boZyklus = false;  // part of a drilling cycle: a pause repeats the whole cycle
};

// The relay wishes after a line that changed them (M3/M4/M5, M7/M8/M9): a line
// on its own gives no step, so the steps alone cannot tell what it left.
struct TGRelaisWechsel {
  int32_t iZeile = 0;
  uint8_t byRelais = 0;
};
using TGSchritte = std::vector<TGSchritt>;

// The spindle speed S (per minute) in force from step iSchritt on. The box has
// no speed output: it is shown, and noted once on loading.
struct TGDrehzahl {
  size_t iSchritt = 0;
  double reS = 0;
};

struct TGcodeJob {
  TGSchritte aSchritte;
  // Empty when the file is readable; else the one message naming the line.
  std::string sFehler;
  int32_t iFehlerZeile = -1;
  // Notes shown once on loading (a feed clamped, G54 taken as the stored zero).
  std::string sHinweis;
  // Tool-prompt text per tool number: "T01", with a diameter from a comment "T01  0.8".
  std::array<std::string, 100> asWerkzeug;
  // In line order.
  std::vector<TGRelaisWechsel> aRelaisWechsel;
  // In step order; empty when the file gives no S.
  std::vector<TGDrehzahl> aDrehzahl;
};

// A file with more steps than this (after arcs are flattened) is refused.
constexpr size_t ciGcodeMaxSchritte = 20000000;
// No flattened piece lies further than this from its arc, mm.
constexpr double creBogenToleranz = 0.005;
// Start and end radius of an arc may differ by this much, mm.
constexpr double creRadiusToleranz = 0.01;

// What the lines before line n (0-based) leave, for a run from that line: its
// first step (the first one of line n or of a later line; the number of steps
// when none follows), the tool of the last tool change before it (-1: none),
// the relay wishes (those of the first step when it moves), and the place of
// the tool in the axes known there (none after G28; only Z after a tool
// change). Units, distance modes and feeds need no state: the steps carry them.
struct TGEinstieg {
  size_t iSchritt = 0;
  int iWerkzeug = -1;
  uint8_t byRelais = 0;
  uint8_t byAchsen = 0;
  double x = 0, y = 0, z = 0;
};
TGEinstieg GcodeEinstieg(const TGcodeJob& job, int32_t n);
// The same for the block that step iSchritt belongs to, to run it again from
// its start: its first step (the first piece of an arc), where the step before
// left the tool, and the relays the block runs with.
TGEinstieg GcodeBlockEinstieg(const TGcodeJob& job, size_t iSchritt);

// The S in force at step iSchritt; before the first S, the job's first one
// (what the job asks for); 0 when it gives none.
double GcodeDrehzahl(const TGcodeJob& job, size_t iSchritt);
// A value as the file would write it, whatever the C locale: "6000", "1234.5".
std::string sGcodeZahl(double re);

// sText: the whole text the lines are views into, "\r\n" between lines (the
// memo's form), or empty. With it, a big job's plain lines are read ahead on
// the machine's other cores; the job is the same either way.
TGcodeJob LeseGcode(const TZeilenQuelle& Zeile, int32_t iZeilen, const TGcodeGrenzen& grenzen,
                    std::string_view sText = {});
