// The number readers of a job line. Positions are 0-based; a position at or
// beyond the end of the line reads as "no number". Every number saturates at the
// 32-bit range, so that overlong digit runs give a defined value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

inline bool boZiffer(char c) { return c >= '0' && c <= '9'; }
inline bool boZahlZeichen(char c) { return c == '-' || boZiffer(c); }

// Optionally signed decimal integer at iStart up to the first non-digit; a "-"
// without a digit after it, or no digit at all, gives 0.
int32_t iGanzzahlAus(std::string_view s, size_t iStart);
// The same at i, leaving i after the digits read (after a lone "-", or at i
// when no number starts there). Inline: the line loop reads every coordinate
// with it, in one pass over its digits.
inline int32_t iGanzzahlBis(std::string_view s, size_t& i) {
  if (i >= s.size()) return 0;
  const bool boMinus = s[i] == '-';
  size_t k = i + (boMinus ? 1 : 0);
  // Integer arithmetic throughout: v stops growing once past the 32-bit range,
  // and the result saturates there, as a clamp of the exact value would.
  constexpr int64_t ciGrenze = std::numeric_limits<int32_t>::max();
  int64_t v = 0;
  for (; k < s.size() && boZiffer(s[k]); ++k) {
    if (v <= ciGrenze) v = v * 10 + (s[k] - '0');
  }
  i = k;
  const int64_t w = boMinus ? -v : v;
  if (w >= ciGrenze) return std::numeric_limits<int32_t>::max();
  if (w <= -ciGrenze - 1) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(w);
}

// The decimal reader: a number with the decimal comma starting at iStart (its
// first character is taken as it is); a second comma or any character other
// than a digit or a comma ends it. iEnd is the position after the number.
// Without a digit the result is 0.
double RealAusString(std::string_view s, size_t iStart, size_t& iEnd);

// Millimetres to file units: round(reMm x 40), within the 32-bit range.
int32_t iMmZuUnits(double reMm);

