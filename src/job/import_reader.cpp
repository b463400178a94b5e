// The HPGL command reader of the import.
#include <cctype>
#include <charconv>
#include <cmath>

#include "job/import_intern.h"

namespace {
constexpr char cEsc = 0x1B;
bool boBuchstabe(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// How many runs of digits a text holds.
int iZahlen(std::string_view z) {
  int n = 0;
  for (size_t i = 0; i < z.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(z[i])) && (i == 0 || !std::isdigit(static_cast<unsigned char>(z[i - 1]))))
      ++n;
  return n;
}
}  // namespace

bool boEigenerBefehl(uint16_t n) {
  return n == Code("PZ") || n == Code("DL") || n == Code("RA") || n == Code("RB") || n == Code("WA");
}

void THpglLeser::UeberspringeBis(char c) {
  while (i_ < s_.size() && s_[i_] != c) Weiter();
  if (i_ < s_.size()) Weiter();
}

// ESC . x [params :]  (device control), ESC % n A/B (mode switch), ESC E (reset).
void THpglLeser::UeberspringeEscape() {
  Weiter();
  if (i_ >= s_.size()) return;
  const char c = s_[i_];
  Weiter();
  if (c == '.') {
    if (i_ >= s_.size()) return;
    Weiter();  // the device command letter
    size_t k = i_;
    while (k < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[k])) || s_[k] == ';')) ++k;
    if (k < s_.size() && s_[k] == ':') while (i_ <= k) Weiter();
  } else if (c == '%') {
    while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-')) Weiter();
    if (i_ < s_.size() && boBuchstabe(s_[i_])) Weiter();
  }
}

// A line that holds one of the program's own commands and nothing else.
bool THpglLeser::EigeneZeile(TBefehlHpgl& b) {
  if (i_ != iZeilenStart_ || i_ + 2 > s_.size()) return false;
  if (!boEigenerBefehl(static_cast<uint16_t>((s_[i_] << 8) | s_[i_ + 1]))) return false;
  size_t e = s_.find('\n', i_);
  if (e == std::string_view::npos) e = s_.size();
  std::string_view z = s_.substr(i_, e - i_);
  if (!z.empty() && z.back() == '\r') z.remove_suffix(1);
  const size_t semi = z.find(';');
  if (semi != std::string_view::npos && z.find_first_not_of(" \t", semi + 1) != std::string_view::npos) return false;
  // RA with a corner (two numbers) is HP-GL/2's filled rectangle, not the spindle switch.
  if (s_[i_] == 'R' && s_[i_ + 1] == 'A' && iZahlen(z.substr(2)) >= 2) return false;
  b.Leere();
  b.iCode = static_cast<uint16_t>((z[0] << 8) | z[1]);
  b.boEigeneZeile = true;
  b.sZeile = z;
  b.iZeile = iZeile_;
  b.boErsterDerZeile = true;
  i_ = e;  // at the line's break, which the next read counts
  return true;
}

std::from_chars_result LiesDezimal(const char* a, const char* e, double& v) {
  // Exact powers of ten: a double holds 10^22 exactly.
  static constexpr double are[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = a;
  const bool boMinus = p < e && *p == '-';
  if (boMinus) ++p;
  uint64_t m = 0;
  int iStellen = 0, iNachkomma = -1;
  for (; p < e; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - '0';
    if (d <= 9) {
      m = m * 10 + d;
      ++iStellen;
      if (iNachkomma >= 0) ++iNachkomma;
    } else if (*p == '.' && iNachkomma < 0) {
      iNachkomma = 0;
    } else {
      break;
    }
  }
  // 10^15 < 2^53: the digits are exact; anything else (long, odd, or nothing) goes the long way.
  if (p != e || iStellen == 0 || iStellen > 15) return std::from_chars(a, e, v);
  const double re = static_cast<double>(m) / are[iNachkomma < 0 ? 0 : iNachkomma];
  v = boMinus ? -re : re;
  return {e, std::errc()};
}

// One number from p on, as the old reader took it; its extent is digits,
// points and exponents. Returns the number's end.
const char* THpglLeser::LiesZahlLang(const char* p, TBefehlHpgl& b) const {
  const char* const ende = s_.data() + s_.size();
  const char c = *p;
  const char* e = p + 1;
  bool boGanz = c != '.' && c != '+';
  while (e < ende) {
    const char x = *e;
    if (x >= '0' && x <= '9') { ++e; continue; }
    if (x == '.') { boGanz = false; ++e; continue; }
    if ((x == 'e' || x == 'E') && e + 1 < ende && ((e[1] >= '0' && e[1] <= '9') || e[1] == '-')) {
      boGanz = false;
      e += 2;
      continue;
    }
    break;
  }
  const char* const a = p + (c == '+' ? 1 : 0);
  double v = 0;
  long long n = 0;
  if (boGanz && std::from_chars(a, e, n).ec == std::errc()) {
    b.areZahlen.push_back(static_cast<double>(n));
    return e;
  }
  // Beyond long long, or with a point or an exponent. A value beyond double
  // stays as an infinity, so that a coordinate list keeps its pairs and the
  // converter refuses the point instead of dropping it.
  const auto r = LiesDezimal(a, e, v);
  if (r.ec == std::errc::result_out_of_range) {
    const std::string_view t(a, static_cast<size_t>(e - a));
    const size_t x = t.find_first_of("eE");
    const bool boUnterlauf = x != std::string_view::npos && x + 1 < t.size() && t[x + 1] == '-';  // 1e-999
    v = boUnterlauf ? 0 : (t[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  } else if (r.ec != std::errc()) {
    return e;
  }
  b.areZahlen.push_back(v);
  if (!boGanz) b.boDezimal = true;
  return e;
}

// The parameters up to the next command; a number holds no line break. An
// integer of up to 18 digits (the common case) is read as it is scanned.
[[gnu::always_inline]] inline void THpglLeser::LeseZahlen(TBefehlHpgl& b) {
  const char* const a0 = s_.data();
  const char* const ende = a0 + s_.size();
  const char* p = a0 + i_;
  while (p < ende) {
    const char c = *p;
    const bool boZiffer = static_cast<unsigned char>(c - '0') <= 9;
    if (boZiffer || c == '-') {
      const char* const z0 = boZiffer ? p : p + 1;
      uint64_t iZiffern = 0;
      const char* const z = LiesZiffern(z0, ende, iZiffern);
      if (z == z0 || z - z0 > 18 || (z < ende && (*z == '.' || (*z | 0x20) == 'e'))) {
        p = LiesZahlLang(p, b);
        continue;
      }
      const auto iWert = static_cast<int64_t>(iZiffern);
      b.areZahlen.push_back(static_cast<double>(boZiffer ? iWert : -iWert));  // "-0" is 0, as an integer
      p = z;
      if (p < ende && *p == ',') ++p;  // the usual separator
      continue;
    }
    if (c == ';') { ++p; break; }
    if (c == '+' || c == '.') {
      p = LiesZahlLang(p, b);
      continue;
    }
    if (boBuchstabe(c) || c == cEsc) break;
    if (c == '\n') NeueZeile(static_cast<size_t>(p + 1 - a0));
    ++p;
  }
  i_ = static_cast<size_t>(p - a0);
}

namespace {
// A whole number as LeseZahlen reads it without the long way: a sign and 1 to
// 18 digits. Its end, or nullptr.
const char* SchlichteZahl(const char* p, const char* ende) {
  if (p < ende && *p == '-') ++p;
  const char* const a = p;
  while (p < ende && static_cast<unsigned char>(*p - '0') <= 9) ++p;
  return p == a || p - a > 18 ? nullptr : p;
}
}  // namespace

bool THpglLeser::boSchlichteZeile() {
  while (i_ < s_.size() && !boBuchstabe(s_[i_]) && s_[i_] != cEsc) Weiter();
  if (i_ != iZeilenStart_) return false;
  const char* const a = s_.data();
  const char* const ende = a + s_.size();
  const char* p = a + i_;
  if (ende - p < 4 || p[0] != 'P' || (p[1] != 'U' && p[1] != 'D' && p[1] != 'A')) return false;
  p += 2;
  if (*p != ';') {
    p = SchlichteZahl(p, ende);
    if (!p || p == ende || *p != ',') return false;
    p = SchlichteZahl(p + 1, ende);
    if (!p || p == ende || *p != ';') return false;
  }
  ++p;
  if (p < ende && *p == '\r') ++p;
  if (p == ende || *p != '\n') return false;
  i_ = static_cast<size_t>(p + 1 - a);
  NeueZeile(i_);
  return true;
}

bool THpglLeser::Naechster(TBefehlHpgl& b, char cLabelEnde) {
  const size_t n = s_.size();
  while (i_ < n) {
    const char c = s_[i_];
    if (!boBuchstabe(c)) {
      if (c == cEsc) {
        UeberspringeEscape();
      } else {
        Weiter();
      }
      continue;
    }
    if (i_ == iZeilenStart_ && i_ + 1 < n && boEigenerBefehl(static_cast<uint16_t>((c << 8) | s_[i_ + 1])) &&
        EigeneZeile(b))
      return true;
    if (i_ + 1 >= n || !boBuchstabe(s_[i_ + 1])) { ++i_; continue; }
    b.Leere();
    const char c2 = s_[i_ + 1];
    b.boKlein = c >= 'a' || c2 >= 'a';
    b.iCode = static_cast<uint16_t>(((c & ~0x20) << 8) | (c2 & ~0x20));  // ASCII letters to upper case
    b.iZeile = iZeile_;
    b.iSpalte = static_cast<int>(i_ - iZeilenStart_);
    b.boErsterDerZeile = !boZeileHatBefehl_;
    boZeileHatBefehl_ = true;
    i_ += 2;
    if ((b.iCode >> 8) == 'P' && b.iCode != Code("PE")) {  // the pen and plot commands: the common case
      LeseZahlen(b);
    } else if (b.iCode == Code("LB") || b.iCode == Code("BL") || b.iCode == Code("WD")) {
      UeberspringeBis(cLabelEnde);  // the label's text
    } else if (b.iCode == Code("DT")) {
      if (i_ < n && s_[i_] != ';') { b.cTrenner = s_[i_]; Weiter(); }
      UeberspringeBis(';');
    } else if (b.iCode == Code("PE") || b.iCode == Code("SM") || b.iCode == Code("CO")) {
      UeberspringeBis(';');  // encoded polyline, symbol or comment: not read
    } else {
      LeseZahlen(b);
    }
    return true;
  }
  return false;
}
