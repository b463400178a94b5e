// Inner parts of the job-file import, shared by the HPGL and Excellon halves.
#pragma once
#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/import.h"
#include "platform/prefault.h"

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
  std::string_view sZeile;        // that line, in the text being read

  // Ready for the next command, keeping the room already taken.
  void Leere() {
    iCode = 0;
    areZahlen.clear();
    boKlein = boDezimal = boErsterDerZeile = boEigeneZeile = false;
    iSpalte = iZeile = 0;
    cTrenner = 0;
    sZeile = {};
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
  // Passes over what Naechster would pass over first (breaks, blanks) and
  // then, when that is the start of a line "PU;", "PD12,-3;" or "PA12,3;"
  // with its break and nothing else, over that line: true. Such lines, a pen
  // command with no numbers or a pair of whole ones, are most of a big plot
  // file; the import check needs of each only that it draws in the line
  // reader's own form, and reading it as a command costs four times as much.
  bool boSchlichteZeile();
  // Pen commands "PU", "PD" and "PA" as plotting programs mostly write them:
  // upper case, up to ciStiftZahlen whole numbers of 1 to 9 digits (a "-"
  // before, "," between), ended by ";" or the next command, with only ";" and
  // breaks between commands. Reads them from the reading position one after
  // the other, handing each to f(command, 0-based line, numbers, count) while
  // f returns true, and stops before anything else, where Naechster goes on.
  // Naechster reads them the same, at several times the cost: they are most
  // of a plot file.
  static constexpr size_t ciStiftZahlen = 64;
  struct TStift {
    uint16_t iCode = 0;
    int iZeile = 0;                       // 0-based
    size_t n = 0;                         // numbers
    int32_t ai[ciStiftZahlen];
    // Where each number stands in the text and its length, when every one
    // is written as the line form writes it (no leading zero, no "-0") and
    // 16 bytes can be read from each: copying them is writing them.
    bool boText = false;
    const char* ap[ciStiftZahlen];
    uint8_t al[ciStiftZahlen];
  };
  template <typename F>
  void SchlichteStifte(F&& f);
  // Where the reader stands: nothing before it is looked at again.
  size_t iStelle() const { return i_; }

 private:
  std::string_view s_;
  size_t i_ = 0;
  int iZeile_ = 0;
  size_t iZeilenStart_ = 0;
  bool boZeileHatBefehl_ = false;

  void Weiter() {  // one character on, counting lines
    if (s_[i_] == '\n') NeueZeile(i_ + 1);
    ++i_;
  }
  void NeueZeile(size_t iStart) {
    ++iZeile_;
    iZeilenStart_ = iStart;
    boZeileHatBefehl_ = false;
  }
  void UeberspringeEscape();
  void UeberspringeBis(char c);
  bool EigeneZeile(TBefehlHpgl& b);
  void LeseZahlen(TBefehlHpgl& b);
  const char* LiesZahlLang(const char* p, TBefehlHpgl& b) const;
};

// WandleHpglUm; boSchlicht false reads the pen commands of SchlichteStifte
// by Naechster too, which must give the same.
TImportErgebnis WandleHpglUm(std::string_view sText, bool boSchlicht);

// Whether the line reader would misread an HPGL text (the import check).
// boSchlicht false reads the pen lines of boSchlichteZeile as commands too,
// which must give the same.
bool boHpglFalsch(std::string_view sText, bool boSchlicht = true);

// The run of decimal digits at p as an integer (wrapping beyond 19 digits: the
// caller checks the count); returns the run's end.
inline const char* LiesZiffern(const char* p, const char* ende, uint64_t& v) {
  v = 0;
  for (; p < ende; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d > 9) break;
    v = v * 10 + d;
  }
  return p;
}

template <typename F>
void THpglLeser::SchlichteStifte(F&& f) {
  const char* const a0 = s_.data();
  const char* const ende = a0 + s_.size();
  const char* p = a0 + i_;
  TStift st;
  for (;;) {
    for (; p < ende && (*p == ';' || *p == '\r' || *p == '\n'); ++p)
      if (*p == '\n') NeueZeile(static_cast<size_t>(p + 1 - a0));
    if (ende - p < 2 || p[0] != 'P' || (p[1] != 'U' && p[1] != 'D' && p[1] != 'A')) break;
    const char* q = p + 2;
    size_t n = 0;
    bool boSchlicht = true, boText = true;
    while (q < ende) {
      const char c = *q;
      if (c == ';') {
        ++q;
        break;
      }
      if (c == ',') {
        ++q;
        continue;
      }
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x1B) break;  // the next command
      const bool boMinus = c == '-';
      const char* const z0 = q + boMinus;
      uint64_t v = 0;
      const char* const z = LiesZiffern(z0, ende, v);
      if (z == z0 || z - z0 > 9 || n == ciStiftZahlen || (z < ende && (*z == '.' || (*z | 0x20) == 'e'))) {
        boSchlicht = false;  // a decimal, a long number, a blank or a break in the list: Naechster reads it
        break;
      }
      if ((*z0 == '0' && z - z0 > 1) || (boMinus && v == 0) || ende - q < 16) boText = false;
      st.ap[n] = q;
      st.al[n] = static_cast<uint8_t>(z - q);
      st.ai[n++] = boMinus ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
      q = z;
    }
    if (!boSchlicht) break;
    boZeileHatBefehl_ = true;
    i_ = static_cast<size_t>(q - a0);
    st.iCode = static_cast<uint16_t>(('P' << 8) | p[1]);
    st.iZeile = iZeile_;
    st.n = n;
    st.boText = boText;
    if (!f(static_cast<const TStift&>(st))) return;
    p = q;
  }
  i_ = static_cast<size_t>(p - a0);
}

// nearbyint in the default rounding mode (halves to even), without its library
// call: adding 2^52 leaves no fraction bits. The sign of a zero may differ,
// which no caller sees.
inline double Rund(double x) {
  constexpr double c2hoch52 = 4503599627370496.0;
  if (!(std::fabs(x) < c2hoch52)) return x;  // whole already, or not finite
  return x >= 0 ? (x + c2hoch52) - c2hoch52 : (x - c2hoch52) + c2hoch52;
}

// v in decimal at p (|v| at most 2^32 - 1, the line form's numbers are 32-bit);
// returns the end, and may write up to 3 bytes past it (the callers' lines
// have room). Below 10000, most of a plot's numbers, without a branch: four
// digits from two pairs, the leading zeros shifted out ("0812" >> 8 is "812"),
// four bytes stored. Otherwise the length comes first (bit width times log10
// 2, 1233/4096, corrected by one comparison), then the digits in pairs from
// the back.
inline char* SchreibeZahl(char* p, int64_t v) {
  static constexpr uint32_t aiZehnHoch[] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};
  static constexpr char acPaare[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (v < 0) *p++ = '-';
  uint32_t u = static_cast<uint32_t>(v < 0 ? -v : v);
  if (std::endian::native == std::endian::little && u < 10000) {
    uint16_t iHoch, iTief;
    std::memcpy(&iHoch, acPaare + 2 * (u / 100), 2);
    std::memcpy(&iTief, acPaare + 2 * (u % 100), 2);
    const int n = 1 + (u >= 10) + (u >= 100) + (u >= 1000);
    const uint32_t w = (iHoch | (uint32_t{iTief} << 16)) >> (8 * (4 - n));
    std::memcpy(p, &w, 4);
    return p + n;
  }
  const int t = (std::bit_width(u) * 1233) >> 12;
  char* const e = p + t + (u >= aiZehnHoch[t]) + (u == 0);
  char* q = e;
  while (u >= 100) {
    q -= 2;
    std::memcpy(q, acPaare + 2 * (u % 100), 2);
    u /= 100;
  }
  if (u >= 10) {
    std::memcpy(q - 2, acPaare + 2 * u, 2);
  } else {
    q[-1] = static_cast<char>('0' + u);
  }
  return e;
}

// std::from_chars for a double, quicker for the common "-12.345": with up to 15
// digits and no exponent the value is the quotient of two exact doubles,
// rounded once, as from_chars rounds it.
std::from_chars_result LiesDezimal(const char* a, const char* e, double& v);

// The program's own commands, which the line reader knows only alone on a line.
bool boEigenerBefehl(uint16_t iCode);

// The converted lines, gathered in a small block that goes to the result's text
// a block at a time: a line is written in place, with no call of its own.
// Leere() before the result is used.
class TZeilenSchreiber {
 public:
  static constexpr size_t ciMaxZeile = 64;  // the longest line written in place, with its break

  explicit TZeilenSchreiber(TImportErgebnis& e) : e_(e) {}
  TZeilenSchreiber(const TZeilenSchreiber&) = delete;
  TZeilenSchreiber& operator=(const TZeilenSchreiber&) = delete;

  // Room for a line of at most ciMaxZeile bytes; Fertig ends it where p points.
  char* Platz() {
    if (n_ > sizeof a_ - ciMaxZeile) Leere();
    return a_ + n_;
  }
  void Fertig(char* p) {
    *p++ = '\n';
    n_ = static_cast<size_t>(p - a_);
    ++iOffen_;
  }
  void Zeile(std::string_view z) {
    if (z.size() >= ciMaxZeile) {
      Leere();
      e_.Zeile(z);
      return;
    }
    char* p = Platz();
    z.copy(p, z.size());
    Fertig(p + z.size());
  }
  size_t iZeilenZahl() const { return e_.iZeilenZahl() + iOffen_; }
  // A run of lines the caller writes itself: from Zeiger() on, each starting
  // at most at Grenze() (ciMaxZeile of room), then Setze with the run's end
  // and count, before Leere or another line.
  char* Zeiger() { return a_ + n_; }
  const char* Grenze() const { return a_ + sizeof a_ - ciMaxZeile; }
  void Setze(char* p, size_t nZeilen) {
    n_ = static_cast<size_t>(p - a_);
    iOffen_ += nZeilen;
  }
  void Leere() {
    if (e_.sText.data() != pVorlauf_) {  // a new text, or one grown elsewhere
      vorlauf_.reset();
      pVorlauf_ = e_.sText.data();
      vorlauf_.emplace(e_.sText.data(), e_.sText.capacity());
    }
    e_.Block(std::string_view(a_, n_), iOffen_);
    vorlauf_->Geschrieben(e_.sText.size());
    n_ = iOffen_ = 0;
  }
  // The last lines go out, and the pages of the text are left alone.
  void Schluss() {
    Leere();
    vorlauf_.reset();
    pVorlauf_ = nullptr;
  }

 private:
  TImportErgebnis& e_;
  // The text's pages made resident ahead of it on another core: a fresh
  // page costs about 2.6 us at its first write here, a 30 MB result 20 ms.
  std::optional<TVorlauf> vorlauf_;
  const char* pVorlauf_ = nullptr;
  size_t n_ = 0, iOffen_ = 0;
  char a_[1 << 14];
};
