// Inner parts of the job-file import, shared by the HPGL and Excellon halves.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A command's two letters as one number, for cheap comparison.
constexpr uint16_t Code(const char (&s)[3]) { return static_cast<uint16_t>((s[0] << 8) | s[1]); }

// One HPGL command as the reader found it.
struct TBefehlHpgl {
  uint16_t iCode = 0;             // two letters, upper case, as Code("PU")
  std::vector<double> areZahlen;  // its parameters
  bool boKlein = false;           // written in lower case
  bool boDezimal = false;         // a parameter had a decimal point or an exponent
  bool boErsterDerZeile = false;  // first command of its line
  int iSpalte = 0;                // 0-based column where it starts
  int iZeile = 0;                 // 0-based line
  char cTrenner = 0;              // DT: the new label terminator
  bool boEigeneZeile = false;     // a line of the program's own commands, kept whole
  std::string sZeile;             // that line

  // Ready for the next command, keeping the room already taken.
  void Leere() {
    iCode = 0;
    areZahlen.clear();
    boKlein = boDezimal = boErsterDerZeile = boEigeneZeile = false;
    iSpalte = iZeile = 0;
    cTrenner = 0;
    sZeile.clear();
  }
};

// Calls f for each line of a text (without its line break), as string views.
template <typename F>
void JedeZeile(std::string_view sText, F&& f) {
  size_t i = 0;
  while (i < sText.size()) {
    size_t e = sText.find('\n', i);
    if (e == std::string_view::npos) e = sText.size();
    std::string_view z = sText.substr(i, e - i);
    if (!z.empty() && z.back() == '\r') z.remove_suffix(1);
    if (!f(z)) return;
    i = e + 1;
  }
}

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
bool boEigenerBefehl(uint16_t iCode);
