// The HPGL command reader of the import.
#include <cctype>
#include <charconv>
#include <cmath>

#include "job/import_intern.h"

namespace {
constexpr char cEsc = 0x1B;
bool boBuchstabe(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool boZahlAnfang(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }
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

void THpglLeser::Weiter() {
  if (s_[i_] == '\n') {
    ++iZeile_;
    iZeilenStart_ = i_ + 1;
    boZeileHatBefehl_ = false;
  }
  ++i_;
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
  b.sZeile = std::string(z);
  b.iZeile = iZeile_;
  b.boErsterDerZeile = true;
  while (i_ < e) Weiter();
  return true;
}

void THpglLeser::LeseZahlen(TBefehlHpgl& b) {
  while (i_ < s_.size()) {
    const char c = s_[i_];
    if (c == ';') { Weiter(); return; }
    if (boBuchstabe(c) || c == cEsc) return;
    if (!boZahlAnfang(c)) { Weiter(); continue; }
    // The number's extent; digits only is the common case, read as an integer.
    size_t e = i_ + 1;
    bool boGanz = c != '.' && c != '+';
    while (e < s_.size()) {
      const char d = s_[e];
      if (d >= '0' && d <= '9') { ++e; continue; }
      if (d == '.') { boGanz = false; ++e; continue; }
      if ((d == 'e' || d == 'E') && e + 1 < s_.size() &&
          (std::isdigit(static_cast<unsigned char>(s_[e + 1])) || s_[e + 1] == '-')) {
        boGanz = false;
        e += 2;
        continue;
      }
      break;
    }
    const size_t a = i_ + (c == '+' ? 1 : 0);
    double v = 0;
    long long n = 0;
    bool boOk = boGanz && std::from_chars(s_.data() + a, s_.data() + e, n).ec == std::errc();
    if (boOk) {
      v = static_cast<double>(n);
    } else {
      // Beyond long long, or with a point or an exponent. A value beyond double
      // stays as an infinity, so that a coordinate list keeps its pairs and the
      // converter refuses the point instead of dropping it.
      const auto r = std::from_chars(s_.data() + a, s_.data() + e, v);
      boOk = r.ec == std::errc() || r.ec == std::errc::result_out_of_range;
      if (r.ec == std::errc::result_out_of_range) {
        const std::string_view t = s_.substr(a, e - a);
        const size_t x = t.find_first_of("eE");
        const bool boUnterlauf = x != std::string_view::npos && x + 1 < t.size() && t[x + 1] == '-';  // 1e-999
        v = boUnterlauf ? 0 : (t[0] == '-' ? -HUGE_VAL : HUGE_VAL);
      }
    }
    if (boOk) {
      b.areZahlen.push_back(v);
      if (!boGanz) b.boDezimal = true;
    }
    i_ = e;  // a number holds no line break
  }
}

bool THpglLeser::Naechster(TBefehlHpgl& b, char cLabelEnde) {
  while (i_ < s_.size()) {
    if (EigeneZeile(b)) return true;
    const char c = s_[i_];
    if (c == cEsc) { UeberspringeEscape(); continue; }
    if (!boBuchstabe(c) || i_ + 1 >= s_.size() || !boBuchstabe(s_[i_ + 1])) { Weiter(); continue; }
    b.Leere();
    const char c2 = s_[i_ + 1];
    b.boKlein = c >= 'a' || c2 >= 'a';
    b.iCode = static_cast<uint16_t>(((c & ~0x20) << 8) | (c2 & ~0x20));  // ASCII letters to upper case
    b.iZeile = iZeile_;
    b.iSpalte = static_cast<int>(i_ - iZeilenStart_);
    b.boErsterDerZeile = !boZeileHatBefehl_;
    boZeileHatBefehl_ = true;
    Weiter();
    Weiter();
    if (b.iCode == Code("LB") || b.iCode == Code("BL") || b.iCode == Code("WD")) {
      UeberspringeBis(cLabelEnde);  // the label's text
    } else if (b.iCode == Code("DT")) {
      if (i_ < s_.size() && s_[i_] != ';') { b.cTrenner = s_[i_]; Weiter(); }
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
