#include "job/editor_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {
// Windows-1252 0x80..0x9F; 0 where the code page has no character.
constexpr char32_t acCp1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t cUnicodeAusCp1252(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return acCp1252[c - 0x80] ? acCp1252[c - 0x80] : c;
  return c;
}

void HaengeUtf8An(std::string& s, char32_t u) {
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Length of a valid UTF-8 sequence at s[i], 0 when there is none.
size_t iUtf8Laenge(const std::string& s, size_t i, char32_t& u) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  if (c < 0x80) {
    u = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2;
    u = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    u = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    u = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char f = static_cast<unsigned char>(s[i + k]);
    if ((f & 0xC0) != 0x80) return 0;
    u = (u << 6) | (f & 0x3F);
  }
  static constexpr char32_t aMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < aMin[n] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return 0;
  return n;
}

// UTF-8 as read from a file: invalid bytes taken as Windows-1252.
std::string sUtf8Gesaeubert(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t u;
    size_t n = iUtf8Laenge(s, i, u);
    if (n == 0) {
      HaengeUtf8An(r, cUnicodeAusCp1252(static_cast<unsigned char>(s[i])));
      ++i;
    } else {
      r.append(s, i, n);
      i += n;
    }
  }
  return r;
}

// UTF-16 units (after the byte-order mark) to UTF-8; false on an odd byte count
// or a surrogate without its partner, which no UTF-16 writer produces.
bool boUtf8AusUtf16(const std::string& s, bool boBigEndian, std::string& sAus) {
  if (s.size() % 2 != 0) return false;
  auto iEinheit = [&](size_t i) -> char32_t {
    const unsigned char a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return boBigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::string r;
  r.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    char32_t u = iEinheit(i);
    if (u >= 0xDC00 && u < 0xE000) return false;
    if (u >= 0xD800 && u < 0xDC00) {
      if (i + 2 >= s.size()) return false;
      const char32_t w = iEinheit(i + 2);
      if (w < 0xDC00 || w >= 0xE000) return false;
      u = 0x10000 + ((u - 0xD800) << 10) + (w - 0xDC00);
      i += 2;
    }
    HaengeUtf8An(r, u);
  }
  sAus = std::move(r);
  return true;
}

// UTF-8 to UTF-16 with its byte-order mark; a byte that is no valid UTF-8 becomes U+FFFD.
std::string sUtf16AusUtf8(const std::string& s, bool boBigEndian) {
  std::string r;
  r.reserve(2 * s.size() + 2);
  auto Einheit = [&](char32_t e) {
    const char hi = static_cast<char>(e >> 8), lo = static_cast<char>(e & 0xFF);
    r += boBigEndian ? hi : lo;
    r += boBigEndian ? lo : hi;
  };
  Einheit(0xFEFF);
  for (size_t i = 0; i < s.size();) {
    char32_t u;
    size_t n = iUtf8Laenge(s, i, u);
    if (n == 0) {
      u = 0xFFFD;
      n = 1;
    }
    i += n;
    if (u >= 0x10000) {
      Einheit(0xD800 + ((u - 0x10000) >> 10));
      Einheit(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      Einheit(u);
    }
  }
  return r;
}

void TeileZeilen(const std::string& s, std::vector<std::string>& asZeilen) {
  asZeilen.clear();
  std::string sZeile;
  bool boOffen = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      asZeilen.push_back(sZeile);
      sZeile.clear();
      boOffen = false;
      // CR LF is one line end, and so is CR CR LF: the break an edit control
      // writes where it wrapped a line, and what a CR LF file becomes when its
      // LFs are turned into CR LFs once more.
      if (c == '\r' && i + 2 < s.size() && s[i + 1] == '\r' && s[i + 2] == '\n') i += 2;
      else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      sZeile += c;
      boOffen = true;
    }
  }
  if (boOffen) asZeilen.push_back(sZeile);
}

// Whether the text is valid UTF-8 throughout; ASCII runs are checked eight
// bytes at a time.
bool boGueltigesUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    if (i + 8 <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if ((w & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    char32_t u;
    const size_t n = iUtf8Laenge(s, i, u);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Reads and decodes a file to UTF-8 with its breaks as they were.
TLeseFehler iLeseDekodiert(const std::string& sName, TTextEncoding& iEncoding, std::string& s) {
  // Room behind the text for its breaks to grow to "\r\n" in place (capacity
  // never written is never resident).
  if (iLeseDatei(sName, s, 1.25) != TLesen::gelesen) return TLeseFehler::nichtLesbar;
  if (s.starts_with("\xFF\xFE")) {
    iEncoding = TTextEncoding::Utf16Le;
  } else if (s.starts_with("\xFE\xFF")) {
    iEncoding = TTextEncoding::Utf16Be;
  } else if (iEncoding != TTextEncoding::Windows1252) {
    iEncoding = TTextEncoding::Utf8;  // a UTF-16 choice left from an earlier file
  }
  switch (iEncoding) {
    case TTextEncoding::Utf8:
      if (s.starts_with("\xEF\xBB\xBF")) s.erase(0, 3);
      if (!boGueltigesUtf8(s)) s = sUtf8Gesaeubert(s);
      break;
    case TTextEncoding::Windows1252:
      if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        s = sUtf8AusCp1252(s);
      break;
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be:
      if (!boUtf8AusUtf16(s.substr(2), iEncoding == TTextEncoding::Utf16Be, s)) return TLeseFehler::utf16Ungueltig;
      break;
  }
  return TLeseFehler::keiner;
}

// Every break ("\n", "\r\n", a lone "\r") to "\r\n". The usual files need no
// copy: "\r\n" files stay as they are, "\n" files are widened in place from the
// end, a line at a time (a 5,000,000-line file of 65 MB in about 40 ms).
void ZuCrLf(std::string& s) {
  const size_t nLf = static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
  const size_t nCr = static_cast<size_t>(std::count(s.begin(), s.end(), '\r'));
  if (nCr == 0) {
    size_t r = s.size();
    s.resize(s.size() + nLf);
    char* p = s.data();
    size_t w = s.size();
    while (w > r) {
      const void* q = ::memrchr(p, '\n', r);
      const size_t k = q ? static_cast<size_t>(static_cast<const char*>(q) - p) : 0;  // the break, or 0
      const size_t iAnfang = q ? k + 1 : 0;
      w -= r - iAnfang;
      std::memmove(p + w, p + iAnfang, r - iAnfang);
      r = k;
      if (!q) break;
      p[--w] = '\n';
      p[--w] = '\r';
    }
    return;
  }
  bool boSchonCrLf = nCr == nLf;
  for (size_t i = s.find('\r'); boSchonCrLf && i != std::string::npos; i = s.find('\r', i + 1))
    boSchonCrLf = i + 1 < s.size() && s[i + 1] == '\n';
  if (boSchonCrLf) return;
  std::string t;
  t.reserve(s.size() + nLf + nCr);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      t += "\r\n";
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      t += s[i];
    }
  }
  s = std::move(t);
}
}  // namespace

std::string sUtf8AusCp1252(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (unsigned char c : s) HaengeUtf8An(r, cUnicodeAusCp1252(c));
  return r;
}

std::string sCp1252AusUtf8(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t u;
    size_t n = iUtf8Laenge(s, i, u);
    if (n == 0) {
      r += '?';
      ++i;
      continue;
    }
    i += n;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      r += static_cast<char>(u);
      continue;
    }
    char cAus = '?';
    if (u < 0xA0 && acCp1252[u - 0x80] == 0) cAus = static_cast<char>(u);  // an undefined byte, kept
    for (int k = 0; k < 32; ++k)
      if (acCp1252[k] == u) cAus = static_cast<char>(0x80 + k);
    r += cAus;
  }
  return r;
}

TLeseFehler iLeseTextDatei(const std::string& sName, TTextEncoding& iEncoding, std::vector<std::string>& asZeilen) {
  std::string s;
  const TLeseFehler iFehler = iLeseDekodiert(sName, iEncoding, s);
  if (iFehler == TLeseFehler::keiner) TeileZeilen(s, asZeilen);
  return iFehler;
}

TLeseFehler iLeseJobText(const std::string& sName, TTextEncoding& iEncoding, std::string& sText) {
  const TLeseFehler iFehler = iLeseDekodiert(sName, iEncoding, sText);
  if (iFehler == TLeseFehler::keiner) MemoZeilenumbrueche(sText);
  return iFehler;
}

void MemoZeilenumbrueche(std::string& s) {
  ZuCrLf(s);
  // A final break opens no line in a memo, so it goes, unless the last line is
  // empty: "A\r\n" is the one line "A", "A\r\n\r\n" the lines "A" and "".
  if (s.ends_with("\r\n") && s.size() != 2 && !s.ends_with("\r\n\r\n")) s.resize(s.size() - 2);
}

TSpeichern iSchreibeTextDatei(const std::string& sName, TTextEncoding iEncoding,
                              const std::vector<std::string>& asZeilen) {
  std::string s;
  for (const std::string& z : asZeilen) {
    s += iEncoding == TTextEncoding::Windows1252 ? sCp1252AusUtf8(z) : z;
    s += "\r\n";
  }
  if (iEncoding == TTextEncoding::Utf16Le || iEncoding == TTextEncoding::Utf16Be)
    s = sUtf16AusUtf8(s, iEncoding == TTextEncoding::Utf16Be);
  return iSpeichereDatei(sName, s);
}

bool boDateiExistiert(const std::string& sName) {
  struct stat st;
  return !sName.empty() && stat(sName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string sOhnePfad(const std::string& sName) {
  size_t i = sName.find_last_of("/\\");
  return i == std::string::npos ? sName : sName.substr(i + 1);
}
