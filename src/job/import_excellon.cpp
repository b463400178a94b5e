// Excellon import: header units and zero forms, decimal and implied-decimal
// coordinates, modal X and Y, tool tables; written as the line reader reads a
// drill file: "%", "M71" when metric, integer thousandths, two-digit tools.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "job/import.h"
#include "job/import_intern.h"

namespace {

// Largest rounding move that needs no note in the text, mm.
constexpr double cRundungOhneNotiz = 0.0005;
constexpr double cMmProZoll = 25.4;

enum class TNullen { keine, fuehrend, folgend };  // which zeros an implied-decimal number keeps

struct TFormat {
  bool boMetrisch = false;
  TNullen iNullen = TNullen::keine;
  int iVorkomma = 2, iNachkomma = 4;  // inch 2:4 unless the file says otherwise
  bool boFormatGesetzt = false;
};

std::string_view Ohne(std::string_view z) {
  while (!z.empty() && (z.back() == '\r' || z.back() == ' ' || z.back() == '\t')) z.remove_suffix(1);
  while (!z.empty() && (z.front() == ' ' || z.front() == '\t')) z.remove_prefix(1);
  return z;
}

bool boBeginnt(std::string_view z, std::string_view p) { return z.substr(0, p.size()) == p; }

// "METRIC,TZ,000.000" / "INCH,LZ" / ";FILE_FORMAT=2:4" / ";FORMAT={3:3/...": units and digits.
void LeseKopfzeile(std::string_view z, TFormat& f) {
  if (boBeginnt(z, "METRIC") || boBeginnt(z, "INCH")) {
    f.boMetrisch = boBeginnt(z, "METRIC");
    if (!f.boFormatGesetzt) f.iVorkomma = f.boMetrisch ? 3 : 2, f.iNachkomma = f.boMetrisch ? 3 : 4;
    if (z.find(",LZ") != std::string_view::npos) f.iNullen = TNullen::fuehrend;
    if (z.find(",TZ") != std::string_view::npos) f.iNullen = TNullen::folgend;
    const size_t p = z.find_first_of("0.", z.find(','));
    if (p != std::string_view::npos && z.find('.', p) != std::string_view::npos) {
      std::string_view m = z.substr(p);
      const size_t punkt = m.find('.');
      f.iVorkomma = static_cast<int>(punkt);
      f.iNachkomma = static_cast<int>(m.size() - punkt - 1);
      f.boFormatGesetzt = true;
    }
    return;
  }
  const size_t p = z.find_first_of("0123456789");
  if (z.front() == ';' && p != std::string_view::npos && p + 2 < z.size() && z[p + 1] == ':' &&
      (z.find("FORMAT") != std::string_view::npos)) {
    f.iVorkomma = z[p] - '0';
    f.iNachkomma = z[p + 2] - '0';
    f.boFormatGesetzt = true;
  }
}

// One coordinate after its letter, in the file's unit (inch or mm).
bool LeseKoordinate(std::string_view z, size_t& i, const TFormat& f, double& wert) {
  size_t e = i;
  if (e < z.size() && (z[e] == '-' || z[e] == '+')) ++e;
  while (e < z.size() && ((z[e] >= '0' && z[e] <= '9') || z[e] == '.')) ++e;
  std::string_view zahl = z.substr(i, e - i);
  i = e;
  if (zahl.empty()) return false;
  const bool boMinus = zahl[0] == '-';
  if (zahl[0] == '-' || zahl[0] == '+') zahl.remove_prefix(1);
  if (zahl.find('.') != std::string_view::npos) {
    const auto r = std::from_chars(zahl.data(), zahl.data() + zahl.size(), wert);
    if (r.ec != std::errc()) return false;
  } else {
    if (zahl.empty() || zahl.size() > 18) return false;
    long long n = 0;
    const auto r = std::from_chars(zahl.data(), zahl.data() + zahl.size(), n);
    if (r.ec != std::errc()) return false;
    // Leading zeros kept means trailing zeros dropped: the digits fill from the left.
    int iStellen = f.iNachkomma;
    if (f.iNullen == TNullen::fuehrend) iStellen -= f.iVorkomma + f.iNachkomma - static_cast<int>(zahl.size());
    wert = static_cast<double>(n) / std::pow(10.0, iStellen);
  }
  if (boMinus) wert = -wert;
  return std::isfinite(wert);
}

std::string Zahl3(double mm) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", mm);
  std::string s(b);
  for (char& c : s) if (c == '.') c = ',';
  return s;
}

class TExcellonWandler {
 public:
  TImportErgebnis Wandle(std::string_view sText);

 private:
  TImportErgebnis erg_;
  TFormat f_;
  std::vector<std::string> asWerkzeuge_;  // table lines, written after "%"
  struct TKoerperZeile {
    std::string sText;  // empty for a hole
    double xMm = 0, yMm = 0;
  };
  std::vector<TKoerperZeile> asKoerper_;
  double x_ = 0, y_ = 0;
  bool boEnde_ = false;
  bool boZollGanz_ = true;  // every inch coordinate is a whole thousandth

  void Kopf(std::string_view z);
  void Koerper(std::string_view z);
  void Werkzeug(std::string_view z, bool boImKopf);
  void Bohrung(std::string_view z);
  long long Tausendstel(double mm, double& reVerschiebungMm) const;
  bool boMetrischAus() const { return f_.boMetrisch || !boZollGanz_; }
};

// Tool "T<n>[params]": a table line when it carries a diameter, a change otherwise.
void TExcellonWandler::Werkzeug(std::string_view z, bool boImKopf) {
  size_t i = 1;
  int n = 0;
  while (i < z.size() && z[i] >= '0' && z[i] <= '9' && n < 1000) n = n * 10 + (z[i++] - '0');
  if (i == 1) return;
  if (n > 99) {
    asKoerper_.push_back({"; T" + std::to_string(n) + ": Werkzeugnummer über 99 / tool number above 99"});
    return;
  }
  const std::string nr = (n < 10 ? "0" : "") + std::to_string(n);
  const size_t c = z.find('C', i);
  if (c != std::string_view::npos) {
    size_t e = c + 1;
    while (e < z.size() && ((z[e] >= '0' && z[e] <= '9') || z[e] == '.')) ++e;
    asWerkzeuge_.push_back(std::string("T") + nr + "C" + std::string(z.substr(c + 1, e - c - 1)));
  }
  if (!boImKopf && n != 0) asKoerper_.push_back({std::string("T") + nr});
}

void TExcellonWandler::Kopf(std::string_view z) {
  if (z[0] == 'T') return Werkzeug(z, true);
  LeseKopfzeile(z, f_);
}

long long TExcellonWandler::Tausendstel(double mm, double& reVerschiebungMm) const {
  const long long n = std::llround(boMetrischAus() ? mm * 1000 : mm / cMmProZoll * 1000);
  reVerschiebungMm = std::fabs((boMetrischAus() ? n / 1000.0 : n * cMmProZoll / 1000) - mm);
  return n;
}

void TExcellonWandler::Bohrung(std::string_view z) {
  size_t i = 0;
  bool boGelesen = false;
  while (i < z.size()) {
    const char c = z[i++];
    double w = 0;
    if ((c == 'X' || c == 'Y') && LeseKoordinate(z, i, f_, w)) {
      (c == 'X' ? x_ : y_) = w;
      boGelesen = true;
    } else if (c == 'G') {
      asKoerper_.push_back({"; " + std::string(z) + ": nicht gebohrt / not drilled"});
      return;
    }
  }
  if (!boGelesen) return;
  // The output unit is decided at the end, when every hole is known.
  const double k = f_.boMetrisch ? 1.0 : cMmProZoll;
  asKoerper_.push_back({"", x_ * k, y_ * k});
  if (!f_.boMetrisch) {
    const double tx = x_ * 1000, ty = y_ * 1000;
    if (std::fabs(tx - std::nearbyint(tx)) > 1e-6 || std::fabs(ty - std::nearbyint(ty)) > 1e-6) boZollGanz_ = false;
  }
}

void TExcellonWandler::Koerper(std::string_view z) {
  if (z[0] == 'T') return Werkzeug(z, false);
  if (z[0] == 'X' || z[0] == 'Y') return Bohrung(z);
  if (z == "M71" || boBeginnt(z, "METRIC")) { f_.boMetrisch = true; return; }
  if (z == "M72" || boBeginnt(z, "INCH")) { f_.boMetrisch = false; return; }
  if (z == "M30" || z == "M00") { boEnde_ = true; return; }
  if (z[0] == ';') asKoerper_.push_back({std::string(z)});
  // G05, G90, M95 and the like select modes the drill cycle has anyway.
}

TImportErgebnis TExcellonWandler::Wandle(std::string_view sText) {
  bool boImKopf = false;
  JedeZeile(sText, [&](std::string_view roh) {
    const std::string_view z = Ohne(roh);
    if (z.empty() || boEnde_) return true;
    if (z == "M48") boImKopf = true;
    else if (z == "%" || z == "M95") boImKopf = false;
    else if (boImKopf) Kopf(z);
    else Koerper(z);
    return true;
  });
  erg_.Zeile("%");
  if (boMetrischAus()) erg_.Zeile("M71");
  for (auto& w : asWerkzeuge_) erg_.Zeile(w);
  for (const TKoerperZeile& k : asKoerper_) {
    if (!k.sText.empty()) { erg_.Zeile(k.sText); continue; }
    double dx = 0, dy = 0;
    const long long ix = Tausendstel(k.xMm, dx), iy = Tausendstel(k.yMm, dy);
    const double d = std::max(dx, dy);
    if (d > cRundungOhneNotiz + 1e-9) erg_.Zeile("; gerundet um / rounded by " + Zahl3(d) + " mm");
    erg_.Zeile("X" + std::to_string(ix) + "Y" + std::to_string(iy));
  }
  if (boEnde_) erg_.Zeile("M30");
  return std::move(erg_);
}

}  // namespace

TImportErgebnis WandleExcellonUm(std::string_view sText) { return TExcellonWandler().Wandle(sText); }
