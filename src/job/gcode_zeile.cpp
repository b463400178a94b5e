// One G-code line into its words. Numbers are read by hand (digits and one
// point only: no exponents, no "inf"), so that the C locale, which a window
// library may change, never alters a value.
#include "job/gcode_zeile.h"

#include <charconv>
#include <cmath>

namespace {

bool boBuchstabe(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Gross(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool boZiffer(char c) { return c >= '0' && c <= '9'; }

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
      z_.sWort = "O";
      return Fehler(TGFehler::benannt);
    }
    const double re = reWert();
    if (!ok()) {
      z_.sWort = std::string(s_.substr(iStart, i_ - iStart));
      return;
    }
    if (c == 'G' || c == 'M') {
      const double reZehntel = std::nearbyint(re * 10);
      if (std::fabs(re * 10 - reZehntel) > 1e-6 || re < 0) {
        z_.sWort = std::string(s_.substr(iStart, i_ - iStart));
        return Fehler(TGFehler::wort);
      }
      const auto iCode = static_cast<int32_t>(reZehntel);
      if (c == 'G') {
        if (z_.iGZahl >= static_cast<int>(z_.aiG.size())) return Fehler(TGFehler::unlesbar);
        z_.aiG[z_.iGZahl++] = iCode;
      } else {
        if (z_.iMZahl >= static_cast<int>(z_.aiM.size())) return Fehler(TGFehler::unlesbar);
        z_.aiM[z_.iMZahl++] = iCode;
      }
      return;
    }
    const int k = c - 'A';
    if (z_.boDa[k]) return Fehler(TGFehler::unlesbar);  // the same letter twice
    z_.boDa[k] = true;
    z_.areWert[k] = re;
    z_.boPunkt[k] = boPunkt_;
  }

  // A value after a letter or "=": a number, "#n", "[expression]", signed.
  double reWert() {
    Blanks();
    const double re = reFaktor();
    if (ok() && !(std::fabs(re) <= creGZahlGrenze)) Fehler(TGFehler::zahl);
    return re;
  }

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
    const size_t iStart = i_;
    bool boPunkt = false;
    while (i_ < s_.size() && (boZiffer(s_[i_]) || (s_[i_] == '.' && !boPunkt))) {
      boPunkt = boPunkt || s_[i_] == '.';
      ++i_;
    }
    const std::string_view t = s_.substr(iStart, i_ - iStart);
    if (t.empty() || t == ".") {
      Fehler(TGFehler::unlesbar);
      return 0;
    }
    double re = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), re, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
      Fehler(TGFehler::zahl);
      return 0;
    }
    if (ec != std::errc() || p != t.data() + t.size()) {
      Fehler(TGFehler::unlesbar);
      return 0;
    }
    boPunkt_ = boPunkt;
    return re;
  }

  int iTiefe_ = 0;      // open brackets
  int iRekursion_ = 0;  // nested factors
  static constexpr int ciMaxTiefe = 64;
};

}  // namespace

bool TGZeile::boNurKommentar() const {
  if (iGZahl > 0 || iMZahl > 0) return false;
  for (bool bo : boDa)
    if (bo) return false;
  return true;
}

void LeseGZeile(std::string_view s, std::vector<double>& aParameter, TGZeile& z) {
  z.iGZahl = 0;
  z.iMZahl = 0;
  z.boDa.fill(false);
  z.sKommentar.clear();
  z.iFehler = TGFehler::keiner;
  z.sWort.clear();
  TLeser(s, aParameter, z).Lies();
}
