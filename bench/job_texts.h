// Generated job texts for the load benchmarks and the shot tool, so that both
// measure the same files.
#pragma once
#include <charconv>
#include <string>

namespace jobtexts {

inline void Zahl(std::string& s, int i) {
  char ac[16];
  auto [p, ec] = std::to_chars(ac, ac + sizeof ac, i);
  s.append(ac, p);
}

// An engraving in the line form, one command a line: "PU x,y;" then pen-down
// moves, about 13.6 bytes a line with "\n" breaks (5,000,000 lines: 68 MB).
inline std::string Hpgl(long iZeilen) {
  std::string s;
  s.reserve(static_cast<size_t>(iZeilen) * 14);
  for (long n = 0; n < iZeilen; ++n) {
    const int x = static_cast<int>((n * 37) % 12000), y = static_cast<int>((n * 53) % 9000);
    s += (n % 10 == 0) ? "PU" : "PD";
    Zahl(s, x);
    s += ',';
    Zahl(s, y);
    s += ";\n";
  }
  return s;
}

// A plot file as other programs write it, several commands a line; each input
// line converts to four lines (1,000,000 lines: about 32 MB, 4 M lines converted).
inline std::string HpglMehrfach(long iZeilen) {
  std::string s = "IN;SP1;\n";
  s.reserve(static_cast<size_t>(iZeilen) * 34);
  for (long i = 0; i < iZeilen; ++i) {
    const int x = static_cast<int>((i * 37) % 8000), y = static_cast<int>((i * 91) % 6000);
    s += "PU;PA";
    Zahl(s, x);
    s += ',';
    Zahl(s, y);
    s += ";PD;PA";
    Zahl(s, x + 40);
    s += ',';
    Zahl(s, y + 25);
    s += ";\n";
  }
  return s;
}

}  // namespace jobtexts
