// Import of job files written by other programs: HPGL with several commands on a
// line, coordinate lists, scaling and relative moves; Excellon with a header,
// inch or metric units, decimal or implied-decimal coordinates and one-digit
// tool numbers. The line reader takes one command per line in plotter units, or
// drill lines in thousandths of an inch (of a millimetre after "M71"); such
// files would run as comments or at the wrong scale. The converter rewrites
// them into exactly that line form; a file the line reader already reads right
// is left alone.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class TImportArt { keine, Hpgl, Excellon };

// What the file needs: keine when the line reader reads it right as it is.
TImportArt iImportNoetig(std::string_view sText);

enum class TImportAblehnung { keine, ZahlZuGross, ZuVieleZeilen };

// Far beyond any job a machine of this size runs (a million lines is a large
// engraving), small enough that a hostile file cannot fill the memory.
constexpr size_t cMaxImportZeilen = 5'000'000;

// A command the converter does not know, with how often the file used it.
struct TUnbekannterBefehl {
  std::string sName;
  int iAnzahl = 0;
};

struct TImportErgebnis {
  std::string sText;    // the converted job, each line ended by "\n"
  int iVerworfen = 0;   // commands dropped (not used by the interpreter)
  // What the converted job does not cut, for the conversion question.
  int iBeschriftungen = 0;                  // labels (LB): text is not cut
  int iFuellungen = 0;                      // fills (FP): nothing is cut
  int iNurUmriss = 0;                       // filled rectangles and wedges (RA, RR, WG): outline cut only
  std::vector<TUnbekannterBefehl> aUnbekannt;  // in the order of first use
  int iSchlitze = 0, iSchlitzLoecher = 0;   // Excellon slots and the holes that drill them
  int iSchlitzeOhneDurchmesser = 0;         // slots not drilled: their tool has no diameter
  // Refused: a converted number does not fit the line form (32-bit plotter or
  // drill units), or the converted job would pass cMaxImportZeilen lines. The
  // file is then not loaded; sText is empty.
  TImportAblehnung iAblehnung = TImportAblehnung::keine;
  int iFehlerZeile = 0;  // 1-based line of the source where it happened

  bool boAbgelehnt() const { return iAblehnung != TImportAblehnung::keine; }
  void LehneAb(TImportAblehnung i, int iZeile0);  // from a 0-based source line; the first refusal holds
  void Unbekannt(std::string_view sName);

  void Zeile(std::string_view z) {
    ++iZeilen_;
    sText.append(z);
    sText.push_back('\n');
  }
  // Lines already ended by "\n", nZeilen of them.
  void Block(std::string_view s, size_t nZeilen) {
    iZeilen_ += nZeilen;
    sText.append(s);
  }
  // Lines already ended by "\n", nZeilen of them, put in at byte iAb.
  void Einfuegen(size_t iAb, std::string_view s, size_t nZeilen) {
    iZeilen_ += nZeilen;
    sText.insert(iAb, s);
  }
  void LeereText() {  // a refused job holds no lines
    sText.clear();
    iZeilen_ = 0;
  }
  std::vector<std::string> Zeilen() const;
  size_t iZeilenZahl() const { return iZeilen_; }

 private:
  size_t iZeilen_ = 0;
};

// HPGL: one command per line, coordinate lists split into one point each with
// the pen state kept, scaling applied, integer plotter units (0.025 mm).
// fnGelesen, when given, hears every ciGelesenSchritt bytes or so how far the
// text has been read for good (the caller may give that part's memory back).
using TGelesen = std::function<void(size_t iBis)>;
constexpr size_t ciGelesenSchritt = size_t{1} << 20;
TImportErgebnis WandleHpglUm(std::string_view sText, const TGelesen& fnGelesen = {});

// Excellon: "%" first, "M71" for metric files, integer thousandths, two-digit
// tool numbers with their table lines, "M30" kept at the end.
TImportErgebnis WandleExcellonUm(std::string_view sText);

// Converts as iImportNoetig says; an unchanged copy of the lines for keine.
TImportErgebnis WandleUm(std::string_view sText);

// Splits a text into lines at LF, CR LF or CR.
std::vector<std::string> TeileZeilen(std::string_view sText);
