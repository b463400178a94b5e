/*
 * Converts between UTF-8 and Windows-1252 one character at a time. DecodeText and EncodeText
 * choose the direction's path by encoding; ReadUtf8 checks and decodes a sequence, AppendUtf8
 * writes one, and a single table serves both directions for the bytes 0x80 to 0x9F. Invalid input
 * never stops a conversion: decoding reinterprets the byte, encoding writes a question mark.
 */
#include "platform/encoding.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80 .. 0x9F; 0 where Windows-1252 has no character
// (those bytes map to the C1 control of the same number).
constexpr uint16_t cHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t CodePointOf1252(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F && cHigh1252[c - 0x80] != 0) return cHigh1252[c - 0x80];
  return c;
}

// The caller must pass a valid code point, as nothing is checked here. 0x20AC takes the three-byte
// branch and becomes E2 82 AC.
void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads one UTF-8 sequence at s[i]; returns its length, 0 when invalid.
size_t ReadUtf8(std::string_view s, size_t i, uint32_t& cp) {
  // Needs i < s.size(). On a return of 0, cp may hold a partial value and must not be used.
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  uint32_t iMin;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, iMin = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, iMin = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, iMin = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this also keeps the loop below inside
  // the view.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Rejects overlong forms, surrogates and values beyond Unicode: C0 80 decodes to 0, which is
  // below iMin 0x80.
  if (cp < iMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) AppendUtf8(r, CodePointOf1252(static_cast<unsigned char>(c)));
  return r;
}

bool Utf8ToWindows1252(std::string_view s, std::string& sOut) {
  // The input must not be a view into sOut, since its text is discarded here.
  sOut.clear();
  sOut.reserve(s.size());
  bool boExact = true;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    size_t n = ReadUtf8(s, i, cp);
    if (n == 0) {
      sOut += '?';
      boExact = false;
      // Skips just one byte to find the next valid start, so a cut-off E2 82 yields two question
      // marks.
      ++i;
      continue;
    }
    i += n;
    char c = '?';
    bool boFound = false;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      c = static_cast<char>(cp);
      boFound = true;
    } else {
      for (int k = 0; k < 32 && !boFound; ++k) {
        // The second test lets the unassigned bytes survive a round trip: U+0081 returns to 0x81.
        // U+0080 finds no match, because entry 0 holds 0x20AC.
        if (cHigh1252[k] == cp || (cHigh1252[k] == 0 && cp == 0x80u + k)) {
          c = static_cast<char>(0x80 + k);
          boFound = true;
        }
      }
    }
    if (!boFound) boExact = false;
    sOut += c;
  }
  return boExact;
}

std::string DecodeText(std::string_view sBytes, TTextEncoding e) {
  if (e == TTextEncoding::Windows1252) return Windows1252ToUtf8(sBytes);
  size_t i = 0;
  if (sBytes.starts_with("\xEF\xBB\xBF")) i = 3;  // byte-order mark
  std::string r;
  r.reserve(sBytes.size());
  while (i < sBytes.size()) {
    uint32_t cp = 0;
    size_t n = ReadUtf8(sBytes, i, cp);
    if (n == 0) {
      // A lone FC, as in a Windows-1252 "für", becomes U+00FC and is stored as C3 BC.
      AppendUtf8(r, CodePointOf1252(static_cast<unsigned char>(sBytes[i])));
      ++i;
    } else {
      r.append(sBytes.substr(i, n));
      i += n;
    }
  }
  return r;
}

std::string EncodeText(std::string_view sUtf8, TTextEncoding e) {
  // No byte-order mark is added, so one dropped by DecodeText does not come back.
  if (e == TTextEncoding::Utf8) return std::string(sUtf8);
  std::string r;
  // The result is not passed on; a caller that must know about replaced characters calls
  // Utf8ToWindows1252 itself.
  Utf8ToWindows1252(sUtf8, r);
  return r;
}
