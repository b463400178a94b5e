// The G-code reader's state between the files of the reader (gcode.cpp: the
// line and its modes; gcode_bahn.cpp: arcs and drilling cycles).
#pragma once
#include <string>

#include "job/gcode.h"
#include "job/gcode_zeile.h"

// Why a line is refused; each has its message text.
enum class TGGrund : uint8_t {
  unlesbar, zahl, wort, benannt, radius, weg, wegAbNull, ebene, park, koordinaten, unbekannt
};

struct TGFehlerMeldung {
  TGGrund iGrund;
  std::string sWort;
};

// How the reader goes about it (the tests compare the ways).
struct TGLeseArt {
  bool boSchlicht = true;  // false: every line through the full reader
  int iFaeden = -1;        // threads reading plain lines ahead; -1: as the machine has cores
  int32_t iBlockZeilen = 8192;  // lines a thread reads ahead at a time
};
TGcodeJob LeseGcode(const TZeilenQuelle& Zeile, int32_t iZeilen, const TGcodeGrenzen& grenzen,
                    std::string_view sText, const TGLeseArt& art);

// A plain move line ("N20 G1 X12.5 Y-3.25 Z-0.4 F600") as far as it can be
// taken without the reader's state: N, G0/G1, X, Y, Z, F with plain numbers,
// no M word, no F with a minus. The modes and the position then make it a step.
// No member initializers: the read-ahead buffers are allocated without
// writing them, so that their pages fault in on the threads that fill them.
struct TGSchlicht {
  double x, y, z, f;  // in file units, as written
  int8_t iG;          // the line's last G0 or G1; -1: none
  uint8_t byGegeben;  // cbyGX... written
  bool boF;
  bool boDa;  // such a line; else the full reader takes it
};
// The line z as such a line; false when it is not one.
bool boSchlichtAus(const TGZeile& z, TGSchlicht& r);

class TGLeser {
 public:
  TGLeser(const TGcodeGrenzen& grenzen, TGcodeJob& job, bool boSchlicht = true);
  // False with the reason when the line is refused; boEnde after M2/M30.
  bool boZeile(std::string_view s, int32_t iZeile, TGFehlerMeldung& f, bool& boEnde);
  // Lines n.. up to nEnde read ahead (a[0] is line n), taken while each is a
  // plain line the modes in force let through: the first line not taken,
  // which boZeile then takes, or which was refused (boAbgelehnt, reason in f).
  int32_t iVorgelesene(const TGSchlicht* a, int32_t n, int32_t nEnde, TGFehlerMeldung& f, bool& boAbgelehnt);

 private:
  const TGcodeGrenzen& g_;
  TGcodeJob& job_;
  bool boSchlicht_;
  TGZeile z_;
  std::vector<double> aParameter_;
  int32_t iZeile_ = 0;

  // Modes.
  int iBewegung_ = 0;          // 0..3, 81..83, -1 after G80
  double reEinheit_ = 1;       // mm per file unit: 1 or 25.4
  bool boRelativ_ = false;     // G91
  bool boBogenRelativ_ = true; // G91.1, the usual default
  bool boRueckInitial_ = true; // G98
  double reVorschub_ = 0;      // mm/s; 0: none given, the machine's own speed
  bool boVorschubGemeldet_ = false;
  bool boG54Gemeldet_ = false;
  bool boDrehzahlGemeldet_ = false;
  int iWerkzeug_ = -1;
  uint8_t byRelais_ = 0;
  std::string sLetzterKommentar_;

  // Position as the file leaves it, and which axes are known.
  double x_ = 0, y_ = 0, z_Pos_ = 0;
  uint8_t byBekannt_ = 0;
  // Extent of the job per axis, the zero and the start included.
  std::array<double, 3> areMin_{}, areMax_{};

  // Drilling cycle: retract level, bottom, peck, dwell, the Z it started from.
  double reZyklusR_ = 0, reZyklusZ_ = 0, reZyklusQ_ = 0, reZyklusP_ = 0, reZyklusStart_ = 0;
  bool boZyklusRZ_ = false;

  int iSchlichteBewegung(const TGSchlicht& r, TGFehlerMeldung& f);
  bool boCodes(TGFehlerMeldung& f, bool& boEnde);
  void Vorschub(double reF);
  bool boBewegung(TGFehlerMeldung& f);
  bool boZiel(double& x, double& y, double& z, uint8_t& byAchsen, TGFehlerMeldung& f);
  bool boAchse(char c, int a, double& v, TGFehlerMeldung& f);
  double reSekunden(char c) const;
  bool boDrehzahl(double re, TGFehlerMeldung& f);
  void Werkzeugwechsel();
  // Appends a step; false (reason set) beyond the travel or past the step limit.
  bool boSchritt(TGArt iArt, double x, double y, double z, uint8_t byAchsen, float reWert, bool boZyklus,
                 TGFehlerMeldung& f);
  bool boSchrittHier(TGArt iArt, double x, double y, double z, uint8_t byAchsen, float reWert, bool boZyklus,
                     TGFehlerMeldung& f);
  bool boImWeg(int a, double v);
  // gcode_bahn.cpp
  bool boBogen(bool boGegenUhr, double x1, double y1, double z1, TGFehlerMeldung& f);
  bool boZyklus(double x1, double y1, TGFehlerMeldung& f);
};
