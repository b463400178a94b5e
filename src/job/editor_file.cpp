#include "job/editor_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/controls.h"
#include "platform/pages.h"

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

// Writes u as UTF-8 to a (room for four bytes); its length.
size_t iSchreibeUtf8(char* a, char32_t u) {
  if (u < 0x80) {
    a[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    a[0] = static_cast<char>(0xC0 | (u >> 6));
    a[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  if (u < 0x10000) {
    a[0] = static_cast<char>(0xE0 | (u >> 12));
    a[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    a[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
  }
  a[0] = static_cast<char>(0xF0 | (u >> 18));
  a[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
  a[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  a[3] = static_cast<char>(0x80 | (u & 0x3F));
  return 4;
}

void HaengeUtf8An(std::string& s, char32_t u) {
  char a[4];
  s.append(a, iSchreibeUtf8(a, u));
}

// Length of a valid UTF-8 sequence at p (before e), 0 when there is none.
size_t iUtf8Laenge(const unsigned char* p, const unsigned char* e, char32_t& u) {
  const unsigned char c = *p;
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
  if (static_cast<size_t>(e - p) < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    u = (u << 6) | (p[k] & 0x3F);
  }
  static constexpr char32_t aMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < aMin[n] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return 0;
  return n;
}

size_t iUtf8Laenge(const std::string& s, size_t i, char32_t& u) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  return iUtf8Laenge(p + i, p + s.size(), u);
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
  if (iLeseDatei(sName, s) != TLesen::gelesen) return TLeseFehler::nichtLesbar;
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

// Bytes after a "\r" at p that belong to its break: the "\n" of "\r\n", and
// the "\r\n" of "\r\r\n", the break an edit control writes where it wrapped
// a line, and what a "\r\n" file becomes when its "\n"s are widened once more.
size_t iCrLfRest(const char* p, const char* e) {
  if (*p != '\r') return 0;
  if (e - p >= 2 && p[1] == '\n') return 1;
  if (e - p >= 3 && p[1] == '\r' && p[2] == '\n') return 2;
  return 0;
}

// Every break ("\n", "\r\n", "\r\r\n", a lone "\r") to "\r\n". The usual files need no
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
      i += iCrLfRest(s.data() + i, s.data() + s.size());
    } else {
      t += s[i];
    }
  }
  s = std::move(t);
}
// The memo's rule for the end of a text in its form, and its line starts.
void MemoEnde(TJobText& t) {
  // A final break opens no line in a memo, so it goes, unless the last line is
  // empty: "A\r\n" is the one line "A", "A\r\n\r\n" the lines "A" and "".
  std::string& s = t.sText;
  if (s.ends_with("\r\n") && s.size() != 2 && !s.ends_with("\r\n\r\n")) {
    s.resize(s.size() - 2);
    t.aZeilenStart.pop_back();
  }
}

// High bits of the bytes of w that are zero. The lowest set bit marks the
// first zero byte exactly; a borrow may set bits above it.
constexpr uint64_t ciJedesByte = 0x0101010101010101ull;
inline uint64_t iNullBytes(uint64_t w) { return (w - ciJedesByte) & ~w & (ciJedesByte * 0x80); }

// The breaks and other bytes of 64 at q, bit k for byte k: "\n", "\r", and
// bytes above 0x7F.
struct TMasken64 {
  uint64_t lf = 0, cr = 0, hoch = 0;
};
#if defined(__SSE2__)
inline TMasken64 Masken64(const unsigned char* q) {
  TMasken64 m;
  const __m128i vLf = _mm_set1_epi8('\n'), vCr = _mm_set1_epi8('\r');
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * k));
    auto bits = [](__m128i x) { return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(x))); };
    m.lf |= bits(_mm_cmpeq_epi8(v, vLf)) << (16 * k);
    m.cr |= bits(_mm_cmpeq_epi8(v, vCr)) << (16 * k);
    m.hoch |= bits(v) << (16 * k);
  }
  return m;
}
#else
// Eight bytes at a time: a byte is zero exactly when adding 0x7F to its low
// seven bits leaves its high bit clear and it had none; the multiply gathers
// the eight high bits into the top byte.
static_assert(std::endian::native == std::endian::little, "byte k of a word is its k-th lowest byte");
inline TMasken64 Masken64(const unsigned char* q) {
  constexpr uint64_t c7F = ciJedesByte * 0x7F, c80 = ciJedesByte * 0x80;
  auto null = [](uint64_t x) { return ~(((x & c7F) + c7F) | x) & c80; };
  auto bits = [](uint64_t h) { return (h >> 7) * 0x0102040810204080ull >> 56; };
  TMasken64 m;
  for (int k = 0; k < 8; ++k) {
    uint64_t w;
    std::memcpy(&w, q + 8 * k, 8);
    m.lf |= bits(null(w ^ (ciJedesByte * '\n'))) << (8 * k);
    m.cr |= bits(null(w ^ (ciJedesByte * '\r'))) << (8 * k);
    m.hoch |= bits(w & c80) << (8 * k);
  }
  return m;
}
#endif

// n bytes from q to o in 16-byte stores (up to 15 bytes more read and written,
// which the caller has room for); the end of what was written.
inline char* Kopiere16(char* o, const unsigned char* q, size_t n) {
  for (size_t j = 0; j < n; j += 16) std::memcpy(o + j, q + j, 16);
  return o + n;
}

// Decodes a job file piece by piece as it is read into the memo's form: the
// bytes are scanned once, eight at a time while they are plain ASCII, and
// written straight to the text with their breaks widened to "\r\n" and the
// line starts noted, so neither the raw file nor a second copy is held.
// UTF-16 files are rare: they are gathered whole and decoded at the end.
class TJobDekoder {
 public:
  TJobDekoder(TJobText& t, TTextEncoding& iEncoding, size_t iGroesse) : t_(t), iEncoding_(iEncoding) {
    t_.sText.clear();
    t_.aZeilenStart.clear();
    // Room for the breaks to grow (capacity never written is never resident).
    t_.sText.reserve(iGroesse + iGroesse / 4 + 64);
    t_.aZeilenStart.reserve(iGroesse / 10 + 16);
    t_.aZeilenStart.push_back(0);
  }

  // Takes what it can of the piece: all at the end of the file, else all
  // but a character or a break that the piece's end may have cut.
  size_t Stueck(const char* pc, size_t n, bool boEnde) {
    const auto* p = reinterpret_cast<const unsigned char*>(pc);
    if (boErstes_) {
      if (n < 3 && !boEnde) return 0;
      boErstes_ = false;
      if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        iEncoding_ = p[0] == 0xFF ? TTextEncoding::Utf16Le : TTextEncoding::Utf16Be;
      } else if (iEncoding_ != TTextEncoding::Windows1252) {
        iEncoding_ = TTextEncoding::Utf8;  // a UTF-16 choice left from an earlier file
        if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return 3 + Stueck(pc + 3, n - 3, boEnde);
      }
    }
    if (boUtf16()) {
      sRoh_.append(pc, n);
      return n;
    }
    const size_t k = boEnde ? n : iGanzBis(p, n);
    Dekodiere(p, p + k);
    return k;
  }

  TLeseFehler Ende() {
    if (boUtf16()) {
      std::string s;
      if (!boUtf8AusUtf16(sRoh_.substr(2), iEncoding_ == TTextEncoding::Utf16Be, s))
        return TLeseFehler::utf16Ungueltig;
      sRoh_ = std::string();
      t_ = JobTextAus(std::move(s));
      return TLeseFehler::keiner;
    }
    t_.sText.resize(iLaenge_);
    MemoEnde(t_);
    return TLeseFehler::keiner;
  }

 private:
  bool boUtf16() const { return iEncoding_ == TTextEncoding::Utf16Le || iEncoding_ == TTextEncoding::Utf16Be; }

  // The end of the bytes that are whole: trailing "\r"s may be the start of
  // a "\r\n" or "\r\r\n", trailing UTF-8 bytes of a longer character.
  size_t iGanzBis(const unsigned char* p, size_t n) const {
    size_t k = n;
    while (k > 0 && n - k < 2 && p[k - 1] == '\r') --k;
    if (k < n || iEncoding_ != TTextEncoding::Utf8) return k;
    for (size_t j = k; j > 0 && k - j < 3; --j) {
      const unsigned char c = p[j - 1];
      if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const size_t iLaenge = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return k - (j - 1) < iLaenge ? j - 1 : k;
    }
    return k;
  }

  // Room for the rest of the piece (k bytes) at the worst two bytes each,
  // and 64 behind for the block and word stores.
  char* Platz(char* o, size_t k) {
    std::string& s = t_.sText;
    const size_t i = static_cast<size_t>(o - s.data());
    if (s.size() < i + 2 * k + 64) {
      text_.Bis(s.data(), i + 2 * k + 64, s.capacity());
      s.resize(i + 2 * k + 64);
    }
    return s.data() + i;
  }

  // Blocks of 64 bytes of ASCII with one kind of break only, the bulk of a
  // job file: "\n" breaks widened to "\r\n" a line at a time, "\r\n" blocks
  // copied whole (a "\r" at the block's end waits for the next block, since
  // its "\n" is there); the line starts noted from the masks. Stops at a
  // block with anything else, 80 bytes before the end (the copies read 16
  // ahead). Updates q and o.
  void Bloecke(const unsigned char*& q, const unsigned char* e, char*& o) {
    TLineIndex& a = t_.aZeilenStart;
    const char* const p0 = t_.sText.data();
    while (e - q >= 80) {
      const TMasken64 m = Masken64(q);
      if (m.hoch != 0) return;
      if (m.cr == 0) {
        const unsigned char* z0 = q;
        for (uint64_t b = m.lf; b != 0; b &= b - 1) {
          const unsigned char* z = q + std::countr_zero(b);
          o = Kopiere16(o, z0, static_cast<size_t>(z - z0));
          *o++ = '\r';
          *o++ = '\n';
          a.push_back(static_cast<uint32_t>(o - p0));
          z0 = z + 1;
        }
        o = Kopiere16(o, z0, static_cast<size_t>(q + 64 - z0));
      } else if ((m.cr << 1) == m.lf && (m.cr >> 63) == 0) {
        std::memcpy(o, q, 64);
        for (uint64_t b = m.lf; b != 0; b &= b - 1)
          a.push_back(static_cast<uint32_t>(o - p0) + static_cast<uint32_t>(std::countr_zero(b)) + 1);
        o += 64;
      } else {
        return;
      }
      q += 64;
    }
  }

  void Dekodiere(const unsigned char* q, const unsigned char* e) {
    std::string& s = t_.sText;
    TLineIndex& a = t_.aZeilenStart;
    const bool boUtf8 = iEncoding_ == TTextEncoding::Utf8;
    char* o = Platz(s.data() + iLaenge_, static_cast<size_t>(e - q));
    while (q < e) {
      Bloecke(q, e, o);
      while (e - q >= 8) {
        uint64_t w;
        std::memcpy(&w, q, 8);
        const uint64_t m =
            (w & (ciJedesByte * 0x80)) | iNullBytes(w ^ (ciJedesByte * '\n')) | iNullBytes(w ^ (ciJedesByte * '\r'));
        std::memcpy(o, &w, 8);
        if (m == 0) {
          q += 8;
          o += 8;
          continue;
        }
        const int iBis = std::countr_zero(m) >> 3;
        q += iBis;
        o += iBis;
        break;
      }
      while (q < e && *q < 0x80 && *q != '\n' && *q != '\r') *o++ = static_cast<char>(*q++);
      if (q == e) break;
      if (*q == '\n' || *q == '\r') {
        q += 1 + iCrLfRest(reinterpret_cast<const char*>(q), reinterpret_cast<const char*>(e));
        *o++ = '\r';
        *o++ = '\n';
        a.push_back(static_cast<uint32_t>(o - s.data()));
        continue;
      }
      char32_t u;
      const size_t n = boUtf8 ? iUtf8Laenge(q, e, u) : 0;
      if (n > 0) {
        std::memcpy(o, q, n);
        o += n;
        q += n;
        continue;
      }
      // A byte that is no UTF-8 is a code page byte: up to three bytes out.
      o = Platz(o, static_cast<size_t>(e - q) + 1);
      o += iSchreibeUtf8(o, cUnicodeAusCp1252(*q++));
    }
    // The size stays ahead, so that each byte of the text is zeroed once.
    iLaenge_ = static_cast<size_t>(o - s.data());
  }

  TJobText& t_;
  TTextEncoding& iEncoding_;
  bool boErstes_ = true;
  size_t iLaenge_ = 0;  // bytes of the text written
  TSeitenVoraus text_;
  std::string sRoh_;    // a UTF-16 file's bytes
};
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

TLeseFehler iLeseJobText(const std::string& sName, TTextEncoding& iEncoding, TJobText& text) {
  TTextEncoding iGelesen = iEncoding;
  TJobText t;
  std::optional<TJobDekoder> dekoder;
  size_t iGroesse = 0;
  const TLesen i = iLeseDateiStueckweise(sName, iGroesse, [&](const char* p, size_t n, bool boEnde) {
    if (!dekoder) dekoder.emplace(t, iGelesen, iGroesse);
    return dekoder->Stueck(p, n, boEnde);
  });
  if (i != TLesen::gelesen) return TLeseFehler::nichtLesbar;
  const TLeseFehler iFehler = dekoder->Ende();
  if (iFehler != TLeseFehler::keiner) return iFehler;
  iEncoding = iGelesen;
  text = std::move(t);
  return TLeseFehler::keiner;
}

TJobText JobTextAus(std::string&& s) {
  TJobText t;
  t.sText = std::move(s);
  ZuCrLf(t.sText);
  t.aZeilenStart = TMemo::LineStartsOf(t.sText);
  MemoEnde(t);
  return t;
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
