// The words of one G-code line: comments, numbers, numbered parameters and
// bracketed expressions. Used by the G-code reader only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Powers of ten that a double holds exactly.
constexpr double cadGZehner[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Numbers of up to this many digits are read without from_chars.
constexpr int ciGSchnellZiffern = 15;

// Digits with at most one point from p on. Up to 15 digits the value is the
// integer of the digits over a power of ten, both exact in a double, so the
// division's one rounding gives the nearest double, as from_chars does:
// "12.345" is 12345 / 1e3. Longer numbers are left to from_chars.
struct TGZahl {
  const char* pEnde;
  uint64_t luZiffern = 0;  // the digits as an integer (when boKurz)
  int iZiffern = 0;
  int iNachkomma = 0;
  bool boPunkt = false;

  bool boKurz() const { return iZiffern > 0 && iZiffern <= ciGSchnellZiffern; }
  double re() const { return static_cast<double>(luZiffern) / cadGZehner[iNachkomma]; }
};
[[gnu::always_inline]] inline TGZahl GZahlAb(const char* p, const char* e) {
  // Whole digits, then the point and the decimals: two tight loops. Past
  // ciGSchnellZiffern digits the integer may wrap; such a number is not boKurz.
  TGZahl z{p};
  uint64_t lu = 0;
  const char* q = p;
  while (q < e && (*q >= '0' && *q <= '9')) lu = lu * 10 + static_cast<uint64_t>(*q++ - '0');
  z.iZiffern = static_cast<int>(q - p);
  if (q < e && *q == '.') {
    z.boPunkt = true;
    const char* const pKomma = ++q;
    while (q < e && (*q >= '0' && *q <= '9')) lu = lu * 10 + static_cast<uint64_t>(*q++ - '0');
    z.iNachkomma = static_cast<int>(q - pKomma);
    z.iZiffern += z.iNachkomma;
  }
  z.luZiffern = lu;
  z.pEnde = q;
  return z;
}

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
// The same without the fast path for plain lines (the tests compare the two).
void LeseGZeileVoll(std::string_view s, std::vector<double>& aParameter, TGZeile& z);
