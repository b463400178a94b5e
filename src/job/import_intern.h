// Inner parts of the job-file import, shared by the HPGL and Excellon halves.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One HPGL command as the reader found it.
struct TBefehlHpgl {
  std::string sName;              // two letters, upper case
  std::vector<double> areZahlen;  // its parameters
  bool boKlein = false;           // written in lower case
  bool boDezimal = false;         // a parameter had a decimal point or an exponent
  bool boErsterDerZeile = false;  // first command of its line
  int iSpalte = 0;                // 0-based column where it starts
  int iZeile = 0;                 // 0-based line
  char cTrenner = 0;              // DT: the new label terminator
  bool boEigeneZeile = false;     // a line of the program's own commands, kept whole
  std::string sZeile;             // that line
};

// Reads HPGL commands one after the other, across line ends, skipping device
// escape sequences, label texts and encoded polylines.
class THpglLeser {
 public:
  explicit THpglLeser(std::string_view sText) : s_(sText) {}
  bool Naechster(TBefehlHpgl& b, char cLabelEnde);

 private:
  std::string_view s_;
  size_t i_ = 0;
  int iZeile_ = 0;
  size_t iZeilenStart_ = 0;
  bool boZeileHatBefehl_ = false;

  void Weiter();  // one character on, counting lines
  void UeberspringeEscape();
  void UeberspringeBis(char c);
  bool EigeneZeile(TBefehlHpgl& b);
  void LeseZahlen(TBefehlHpgl& b);
};

// The program's own commands, which the line reader knows only alone on a line.
bool boEigenerBefehl(std::string_view sName);
