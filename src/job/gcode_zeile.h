// The words of one G-code line: comments, numbers, numbered parameters and
// bracketed expressions. Used by the G-code reader only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TGFehler : uint8_t { keiner, unlesbar, zahl, wort, benannt };

// Highest numbered parameter "#n".
constexpr int ciGParameterZahl = 10000;
// Largest value a word or parameter may hold (mm, inch, mm/min, s).
constexpr double creGZahlGrenze = 1e6;

struct TGZeile {
  // G and M codes in tenths (G90.1 is 901), in the order written.
  std::array<int32_t, 12> aiG{};
  int iGZahl = 0;
  std::array<int32_t, 6> aiM{};
  int iMZahl = 0;
  // Every other letter A..Z: value; bit k of lwDa: given, of lwPunkt: written
  // with a decimal point (or computed).
  std::array<double, 26> areWert{};
  uint32_t lwDa = 0;
  uint32_t lwPunkt = 0;
  std::string sKommentar;  // the line's comments, joined
  TGFehler iFehler = TGFehler::keiner;
  std::string sWort;       // the word an error names

  bool boHat(char c) const { return (lwDa >> (c - 'A')) & 1; }
  bool boMitPunkt(char c) const { return (lwPunkt >> (c - 'A')) & 1; }
  double re(char c) const { return areWert[c - 'A']; }
  bool boNurKommentar() const;
};

// Reads line s into z; assignments "#n=value" go into aParameter at once (an
// unset parameter is NaN). z.iFehler tells why a line cannot be taken. True
// when the fast path for plain lines read it: letters with plain numbers of
// at most six whole digits, no letter twice, no comment.
bool LeseGZeile(std::string_view s, std::vector<double>& aParameter, TGZeile& z);
// The fast path alone: false (z not complete) for every line it does not take.
// It needs no parameters, so lines can be read with it on any thread.
bool LeseGZeileSchlicht(std::string_view s, TGZeile& z);
// The same without the fast path for plain lines (the tests compare the two).
void LeseGZeileVoll(std::string_view s, std::vector<double>& aParameter, TGZeile& z);
