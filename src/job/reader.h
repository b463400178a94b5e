// The number readers of a job line. Positions are 0-based; a position at or
// beyond the end of the line reads as "no number". Every number saturates at the
// 32-bit range, so that overlong digit runs give a defined value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// Optionally signed decimal integer at iStart up to the first non-digit; a "-"
// without a digit after it, or no digit at all, gives 0.
int32_t iGanzzahlAus(std::string_view s, size_t iStart);

// The decimal reader: a number with the decimal comma starting at iStart (its
// first character is taken as it is); a second comma or any character other
// than a digit or a comma ends it. iEnd is the position after the number.
// Without a digit the result is 0.
double RealAusString(std::string_view s, size_t iStart, size_t& iEnd);

// Millimetres to file units: round(reMm x 40), within the 32-bit range.
int32_t iMmZuUnits(double reMm);

inline bool boZiffer(char c) { return c >= '0' && c <= '9'; }
inline bool boZahlZeichen(char c) { return c == '-' || boZiffer(c); }
