// One G-code line into its words. Numbers are read by hand (digits and one
// point only: no exponents, no "inf"), so that the C locale, which a window
// library may change, never alters a value. A job has a million lines and
// more: a line is read in place, with no allocation and no stream.
#include "job/gcode_zeile.h"

#include <charconv>
#include <cmath>

namespace {

// Powers of ten that a double holds exactly.
constexpr double cadZehner[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Numbers of up to this many digits are read by the fast path of reZahl.
constexpr int ciSchnellZiffern = 15;

bool boBuchstabe(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Gross(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool boZiffer(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point from p on. Up to 15 digits the value is the
// integer of the digits over a power of ten, both exact in a double, so the
// division's one rounding gives the nearest double, as from_chars does:
// "12.345" is 12345 / 1e3. Longer numbers are left to from_chars.
struct TZahl {
  const char* pEnde;
  uint64_t luZiffern = 0;  // the digits as an integer (when boKurz)
  int iZiffern = 0;
  int iNachkomma = 0;
  bool boPunkt = false;

  bool boKurz() const { return iZiffern > 0 && iZiffern <= ciSchnellZiffern; }
  double re() const { return static_cast<double>(luZiffern) / cadZehner[iNachkomma]; }
};
[[gnu::always_inline]] inline TZahl ZahlAb(const char* p, const char* e) {
  // Whole digits, then the point and the decimals: two tight loops. Past
  // ciSchnellZiffern digits the integer may wrap; such a number is not boKurz.
  TZahl z{p};
  uint64_t lu = 0;
  const char* q = p;
  while (q < e && boZiffer(*q)) lu = lu * 10 + static_cast<uint64_t>(*q++ - '0');
  z.iZiffern = static_cast<int>(q - p);
  if (q < e && *q == '.') {
    z.boPunkt = true;
    const char* const pKomma = ++q;
    while (q < e && boZiffer(*q)) lu = lu * 10 + static_cast<uint64_t>(*q++ - '0');
    z.iNachkomma = static_cast<int>(q - pKomma);
    z.iZiffern += z.iNachkomma;
  }
  z.luZiffern = lu;
  z.pEnde = q;
  return z;
}

// A G or M word in tenths (G90.1 is 901); false when it is none.
bool boCode(double re, int32_t& iCode) {
  // re is within creGZahlGrenze here, so tenths fit an int32.
  iCode = static_cast<int32_t>(re * 10 + 0.5);
  return re >= 0 && std::fabs(re * 10 - iCode) <= 1e-6;
}

// The usual line, "G1 X12.5 Y-3 F600": letters with plain numbers, blanks
// between words and after a letter. Read with pointers and locals only; it gives up (false) on
// anything else (comments, parameters, brackets, a fault, a number that
// could reach creGZahlGrenze), and then the full reader below takes the line
// from its start, so both always agree. Nothing waits for a division here:
// the range is judged by the count of whole digits, codes by their digits.
bool boSchlichteZeile(std::string_view s, TGZeile& z) {
  static_assert(creGZahlGrenze == 1e6, "six whole digits stay below the limit");
  constexpr int ciGanzeZiffern = 6;
  const char* p = s.data();
  const char* const e = p + s.size();
  uint32_t lwDa = 0, lwPunkt = 0;
  int iG = 0, iM = 0;
  for (;;) {
    while (p < e && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (p == e) break;
    const char c = Gross(*p++);
    if (c < 'A' || c > 'Z' || c == 'O') return false;
    while (p < e && (*p == ' ' || *p == '\t')) ++p;  // "Z  15.000", as some tools align their numbers
    const bool boMinus = p < e && *p == '-';
    const TZahl zahl = ZahlAb(p + boMinus, e);
    if (!zahl.boKurz() || zahl.iZiffern - zahl.iNachkomma > ciGanzeZiffern) return false;
    p = zahl.pEnde;
    if (c == 'G' || c == 'M') {
      // "G1" is 10 tenths, "G90.1" 901; finer digits and signs go the long way.
      if (boMinus || zahl.iNachkomma > 1) return false;
      const auto iCode = static_cast<int32_t>(zahl.iNachkomma == 0 ? zahl.luZiffern * 10 : zahl.luZiffern);
      if (c == 'G') {
        if (iG >= static_cast<int>(z.aiG.size())) return false;
        z.aiG[iG++] = iCode;
      } else {
        if (iM >= static_cast<int>(z.aiM.size())) return false;
        z.aiM[iM++] = iCode;
      }
      continue;
    }
    const uint32_t lwBit = 1u << (c - 'A');
    if (lwDa & lwBit) return false;
    lwDa |= lwBit;
    if (zahl.boPunkt) lwPunkt |= lwBit;
    z.areWert[c - 'A'] = boMinus ? -zahl.re() : zahl.re();
  }
  z.iGZahl = iG;
  z.iMZahl = iM;
  z.lwDa = lwDa;
  z.lwPunkt = lwPunkt;
  return true;
}

class TLeser {
 public:
  TLeser(std::string_view s, std::vector<double>& aPar, TGZeile& z) : s_(s), aPar_(aPar), z_(z) {}

  void Lies() {
    for (;;) {
      Leerraum();
      if (ok() == false) return;
      if (i_ >= s_.size()) return;
      const char c = s_[i_];
      if (c == '#') {
        Zuweisung();
      } else if (boBuchstabe(c)) {
        Wort();
      } else if (c == '%' && s_.find_first_not_of(" \t\r%") == std::string_view::npos) {
        return;
      } else {
        Fehler(TGFehler::unlesbar);
      }
    }
  }

 private:
  std::string_view s_;
  std::vector<double>& aPar_;
  TGZeile& z_;
  size_t i_ = 0;
  bool boPunkt_ = false;  // the last number read had a decimal point (or was computed)

  bool ok() const { return z_.iFehler == TGFehler::keiner; }
  void Fehler(TGFehler i) {
    if (ok()) z_.iFehler = i;
  }

  // Blanks and comments: "(...)" anywhere, ";" to the end of the line.
  void Leerraum() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i_;
      } else if (c == '(') {
        const size_t iEnde = s_.find(')', i_);
        if (iEnde == std::string_view::npos) return Fehler(TGFehler::unlesbar);
        if (!z_.sKommentar.empty()) z_.sKommentar += ' ';
        z_.sKommentar.append(s_.substr(i_ + 1, iEnde - i_ - 1));
        i_ = iEnde + 1;
      } else if (c == ';') {
        if (!z_.sKommentar.empty()) z_.sKommentar += ' ';
        z_.sKommentar.append(s_.substr(i_ + 1));
        i_ = s_.size();
      } else {
        return;
      }
    }
  }
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }

  // "#n = value".
  void Zuweisung() {
    const int n = iParameterNummer();
    if (!ok()) return;
    Blanks();
    if (i_ >= s_.size() || s_[i_] != '=') return Fehler(TGFehler::unlesbar);
    ++i_;
    const double re = reWert();
    if (ok()) aPar_[n] = re;
  }

  // After "#": a number 1..9999; "#<name>" is a named parameter.
  int iParameterNummer() {
    ++i_;
    Blanks();
    if (i_ < s_.size() && s_[i_] == '<') {
      Fehler(TGFehler::benannt);
      return 0;
    }
    const double re = reFaktor();
    if (!ok()) return 0;
    if (re != std::floor(re) || re < 1 || re >= ciGParameterZahl) {
      Fehler(TGFehler::zahl);
      return 0;
    }
    return static_cast<int>(re);
  }

  void Wort() {
    const size_t iStart = i_;
    const char c = Gross(s_[i_++]);
    // Two letters in a row are a keyword (IF, WHILE, GOTO, SUB, a function).
    if (i_ < s_.size() && boBuchstabe(s_[i_])) {
      z_.sWort = std::string(s_.substr(iStart, 2));
      return Fehler(TGFehler::benannt);
    }
    if (c == 'O') {
      z_.sWort.assign(1, 'O');
      return Fehler(TGFehler::benannt);
    }
    const double re = reWert();
    if (!ok()) {
      z_.sWort = std::string(s_.substr(iStart, i_ - iStart));
      return;
    }
    if (c == 'G' || c == 'M') {
      int32_t iCode;
      if (!boCode(re, iCode)) {
        z_.sWort = std::string(s_.substr(iStart, i_ - iStart));
        return Fehler(TGFehler::wort);
      }
      if (c == 'G') {
        if (z_.iGZahl >= static_cast<int>(z_.aiG.size())) return Fehler(TGFehler::unlesbar);
        z_.aiG[z_.iGZahl++] = iCode;
      } else {
        if (z_.iMZahl >= static_cast<int>(z_.aiM.size())) return Fehler(TGFehler::unlesbar);
        z_.aiM[z_.iMZahl++] = iCode;
      }
      return;
    }
    const uint32_t lwBit = 1u << (c - 'A');
    if (z_.lwDa & lwBit) return Fehler(TGFehler::unlesbar);  // the same letter twice
    z_.lwDa |= lwBit;
    z_.areWert[c - 'A'] = re;
    if (boPunkt_) z_.lwPunkt |= lwBit;
  }

  // A value after a letter or "=": a number, "#n", "[expression]", signed.
  double reWert() {
    Blanks();
    double re;
    if (boZahlFolgt(i_)) {
      re = reZahl();  // the usual word "X12.5"; no expression to look at
    } else if (i_ + 1 < s_.size() && s_[i_] == '-' && boZahlFolgt(i_ + 1)) {
      ++i_;
      re = -reZahl();
    } else {
      re = reFaktor();
    }
    if (ok() && !(std::fabs(re) <= creGZahlGrenze)) Fehler(TGFehler::zahl);
    return re;
  }
  bool boZahlFolgt(size_t i) const { return i < s_.size() && (boZiffer(s_[i]) || s_[i] == '.'); }

  double reAusdruck() {
    double re = reTerm();
    for (;;) {
      Blanks();
      if (!ok() || i_ >= s_.size() || (s_[i_] != '+' && s_[i_] != '-')) return re;
      const char op = s_[i_++];
      const double reR = reTerm();
      re = op == '+' ? re + reR : re - reR;
    }
  }

  double reTerm() {
    double re = reFaktor();
    for (;;) {
      Blanks();
      if (!ok() || i_ >= s_.size() || (s_[i_] != '*' && s_[i_] != '/')) return re;
      const char op = s_[i_++];
      const double reR = reFaktor();
      if (op == '/' && reR == 0) {
        Fehler(TGFehler::zahl);
        return 0;
      }
      re = op == '*' ? re * reR : re / reR;
      if (!std::isfinite(re)) Fehler(TGFehler::zahl);
    }
  }

  double reFaktor() {
    // Nesting is bounded, so that a line of brackets or signs cannot exhaust the stack.
    struct TTiefe {
      int& i;
      explicit TTiefe(int& r) : i(++r) {}
      ~TTiefe() { --i; }
    } tiefe(iRekursion_);
    if (iRekursion_ > ciMaxTiefe) {
      Fehler(TGFehler::unlesbar);
      return 0;
    }
    Blanks();
    if (i_ >= s_.size()) {
      Fehler(TGFehler::unlesbar);
      return 0;
    }
    const char c = s_[i_];
    if (c == '-' || c == '+') {
      ++i_;
      const double re = reFaktor();
      return c == '-' ? -re : re;
    }
    if (c == '[' || (c == '(' && iTiefe_ > 0)) {
      // Inside brackets, parentheses group too: a comment cannot stand there.
      const char cZu = c == '[' ? ']' : ')';
      ++i_;
      ++iTiefe_;
      const double re = reAusdruck();
      --iTiefe_;
      Blanks();
      if (!ok() || i_ >= s_.size() || s_[i_] != cZu) {
        Fehler(TGFehler::unlesbar);
        return 0;
      }
      ++i_;
      boPunkt_ = true;
      return re;
    }
    if (c == '#') {
      const int n = iParameterNummer();
      if (!ok()) return 0;
      const double re = aPar_[n];
      if (std::isnan(re)) Fehler(TGFehler::unlesbar);  // a parameter read before it is set
      boPunkt_ = true;
      return re;
    }
    if (boBuchstabe(c)) {
      Fehler(TGFehler::benannt);  // a function or a name
      return 0;
    }
    return reZahl();
  }

  double reZahl() {
    const char* const pStart = s_.data() + i_;
    const TZahl z = ZahlAb(pStart, s_.data() + s_.size());
    i_ += static_cast<size_t>(z.pEnde - pStart);
    if (z.iZiffern == 0) {
      Fehler(TGFehler::unlesbar);  // "" or "."
      return 0;
    }
    boPunkt_ = z.boPunkt;
    if (z.boKurz()) return z.re();
    double re = 0;
    const auto [p, ec] = std::from_chars(pStart, z.pEnde, re, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
      Fehler(TGFehler::zahl);
      return 0;
    }
    if (ec != std::errc() || p != z.pEnde) {
      Fehler(TGFehler::unlesbar);
      return 0;
    }
    return re;
  }

  int iTiefe_ = 0;      // open brackets
  int iRekursion_ = 0;  // nested factors
  static constexpr int ciMaxTiefe = 64;
};

}  // namespace

bool TGZeile::boNurKommentar() const { return iGZahl == 0 && iMZahl == 0 && lwDa == 0; }

bool LeseGZeileSchlicht(std::string_view s, TGZeile& z) {
  z.sKommentar.clear();
  z.iFehler = TGFehler::keiner;
  z.sWort.clear();
  return boSchlichteZeile(s, z);
}

bool LeseGZeile(std::string_view s, std::vector<double>& aParameter, TGZeile& z) {
  if (LeseGZeileSchlicht(s, z)) return true;
  LeseGZeileVoll(s, aParameter, z);
  return false;
}

void LeseGZeileVoll(std::string_view s, std::vector<double>& aParameter, TGZeile& z) {
  z.iGZahl = 0;
  z.iMZahl = 0;
  z.lwDa = 0;
  z.lwPunkt = 0;
  z.sKommentar.clear();
  z.iFehler = TGFehler::keiner;
  z.sWort.clear();
  TLeser(s, aParameter, z).Lies();
}
