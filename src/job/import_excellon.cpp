// Excellon import: header units and zero forms, decimal and implied-decimal
// coordinates, modal X and Y, tool tables; written as the line reader reads a
// drill file: "%", "M71" when metric, integer thousandths, two-digit tools.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "job/import.h"
#include "job/import_intern.h"

namespace {

// Largest rounding move that needs no note in the text, mm.
constexpr double cRundungOhneNotiz = 0.0005;
constexpr double cMmProZoll = 25.4;
// A slot of more steps is refused: 100000 quarter diameters of a 0.3 mm drill
// are 7.5 m, beyond any board.
constexpr double ciMaxSchlitzSchritte = 100000;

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

enum class TLesen { keine, ok, zuGross };

// A coordinate's value in thousandths of the file's unit when the digits give
// it exactly, as "12.345" (12345) or "004000" in 2:4 (400); ciUngenau when they
// do not ("12.3456", "003937") or it is not worked out.
constexpr int64_t ciUngenau = INT64_MIN;

// n / 10^k as a whole number when it is one, for the implied decimals of a file.
int64_t iGeteilt(uint64_t n, int k) {
  switch (k) {  // constant divisors: a multiplication each
    case 4: return n % 10 == 0 ? static_cast<int64_t>(n / 10) : ciUngenau;
    case 5: return n % 100 == 0 ? static_cast<int64_t>(n / 100) : ciUngenau;
    case 6: return n % 1000 == 0 ? static_cast<int64_t>(n / 1000) : ciUngenau;
    default: return ciUngenau;
  }
}

// One coordinate after its letter, in the file's unit (inch or mm), and the
// same in exact thousandths where the digits give them (iTausendstel).
TLesen LeseKoordinate(std::string_view z, size_t& i, const TFormat& f, double& wert, int64_t& iTausendstel) {
  // Powers of ten that a double holds exactly, so that n / 10^k rounds once.
  static constexpr double areZehnHoch[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr uint64_t aiZehnHoch[] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000};
  const char* const ende = z.data() + z.size();
  const char* a = z.data() + i;
  const bool boMinus = a < ende && *a == '-';
  if (a < ende && (*a == '-' || *a == '+')) ++a;
  uint64_t n = 0;
  const char* e = LiesZiffern(a, ende, n);
  const bool boPunkt = e < ende && *e == '.';
  iTausendstel = ciUngenau;
  if (boPunkt) {
    // "12.345": 12345 / 10^3, exact while the digits fit a double (15 of them).
    uint64_t iBruch = 0;
    const char* const b = e + 1;
    e = LiesZiffern(b, ende, iBruch);
    const long iStellen = (b - 1 - a) + (e - b);
    const bool boEinfach = (e == ende || *e != '.') && iStellen > 0 && iStellen <= 15;
    while (e < ende && ((*e >= '0' && *e <= '9') || *e == '.')) ++e;
    i = static_cast<size_t>(e - z.data());
    if (boEinfach) {
      const uint64_t m = n * aiZehnHoch[e - b] + iBruch;  // below 10^15
      wert = static_cast<double>(m) / areZehnHoch[e - b];
      if (e - b <= 3) iTausendstel = static_cast<int64_t>(m * aiZehnHoch[3 - (e - b)]);
    } else {
      const auto r = LiesDezimal(a, e, wert);
      if (r.ec == std::errc::result_out_of_range) return TLesen::zuGross;
      if (r.ec != std::errc()) return TLesen::keine;
    }
  } else {
    i = static_cast<size_t>(e - z.data());
    if (e == a) return TLesen::keine;
    if (e - a > 18) return TLesen::zuGross;
    // Leading zeros kept means trailing zeros dropped: the digits fill from the left.
    int iStellen = f.iNachkomma;
    if (f.iNullen == TNullen::fuehrend) iStellen -= f.iVorkomma + f.iNachkomma - static_cast<int>(e - a);
    const double reTeiler =
        iStellen >= 0 && iStellen < static_cast<int>(std::size(areZehnHoch)) ? areZehnHoch[iStellen] : std::pow(10.0, iStellen);
    wert = static_cast<double>(n) / reTeiler;
    if (iStellen >= 0 && iStellen <= 3 && n < aiZehnHoch[15]) {
      iTausendstel = static_cast<int64_t>(n * aiZehnHoch[3 - iStellen]);
    } else if (iStellen > 3) {
      iTausendstel = iGeteilt(n, iStellen);
    }
  }
  if (boMinus) wert = -wert;
  if (boMinus && iTausendstel != ciUngenau) iTausendstel = -iTausendstel;
  return std::isfinite(wert) ? TLesen::ok : TLesen::zuGross;
}

std::string Zahl3(double mm) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", mm);
  std::string s(b);
  for (char& c : s) if (c == '.') c = ',';
  return s;
}

// What a pass has found that the output depends on: the unit of the whole
// job (metric when the file ends metric or an inch hole is not a whole
// thousandth) and the header's length (the line limit counts it). Unset
// fields are taken as the pass finds them; a pass that guessed wrong is run
// again with what it found, which a second pass finds the same.
struct TVorgabe {
  int iMetrisch = -1;           // -1: decided at the first line written
  size_t iKopfZeilen = SIZE_MAX;  // SIZE_MAX: the header lines known so far
};

class TExcellonWandler {
 public:
  explicit TExcellonWandler(TVorgabe v) : v_(v) {}
  TImportErgebnis Wandle(std::string_view sText);
  // After Wandle: what a new pass must take, when this one guessed wrong.
  bool boNochmal(TVorgabe& v) const;

 private:
  TVorgabe v_;
  TImportErgebnis erg_;
  TZeilenSchreiber aus_{erg_};
  TFormat f_;
  std::vector<std::string> asWerkzeuge_;  // table lines, written after "%"
  // The body goes straight to the text once the header is written (at the
  // first body line): "%", "M71" by the guessed unit, the table lines known
  // then. Table lines found later go in behind those at the end.
  bool boKopf_ = false;
  size_t nKopfWerkzeuge_ = 0, iKopfEnde_ = 0, nKopfZeilen_ = 0;
  bool boNochmal_ = false;  // the guessed unit is already wrong: stop, run again
  bool boLesefehler_ = false;  // refused while reading: no other pass reads further
  size_t nKoerperZeilen_ = 0;  // body lines written
  // A body line that cannot be written (too many lines, a number beyond the
  // line form) refuses the file only when reading it to its end finds no
  // reading error, which is reported first.
  TImportAblehnung iSpaet_ = TImportAblehnung::keine;
  int iSpaetZeile_ = 0;
  double x_ = 0, y_ = 0;
  int64_t ix_ = 0, iy_ = 0;  // the same in exact thousandths of the file's unit, or ciUngenau
  bool boEnde_ = false;
  bool boZollGanz_ = true;  // every inch coordinate is a whole thousandth
  int iZeile_ = 0;          // 0-based source line at hand
  // Slots: the diameter of each tool (mm, 0 when the table gives none), the
  // current tool, the route mode (G00 until G05) and the routing tool's state
  // (down from M15 to M16/M17).
  std::array<double, 100> areDurchmesser_{};
  int iWerkzeug_ = -1;
  bool boFraesmodus_ = false;
  bool boFraesUnten_ = false;
  bool boSchlitzOffen_ = false;  // a routed slot (M15 ...) has its first cut: counted once

  void Text(std::string_view s) {
    if (boSchreibbar()) aus_.Zeile(s);
  }
  void Kopf(std::string_view z);
  void Koerper(std::string_view z);
  void Werkzeug(std::string_view z, bool boImKopf);
  void Bohrung(std::string_view z);
  void GBefehl(std::string_view z);
  bool boLiesPunkt(std::string_view z, size_t& i, double& x, double& y, int64_t& ix, int64_t& iy);
  bool boLochZeile(const char*& p, const char* ende);
  void Punkt(double x, double y, int64_t ix, int64_t iy);
  void Loch(double x, double y, int64_t ix = ciUngenau, int64_t iy = ciUngenau);
  void Schlitz(double x0, double y0, double x1, double y1, bool boFortsetzung);
  void SchreibeKopf();
  bool boSchreibbar();
  void SpaetAb(TImportAblehnung i) {
    iSpaet_ = i;
    iSpaetZeile_ = iZeile_;
  }
  size_t iKopfZeilen() const {
    return v_.iKopfZeilen != SIZE_MAX ? v_.iKopfZeilen : 1 + (boMetrischFest() ? 1 : 0) + asWerkzeuge_.size();
  }
  // The job's unit in thousandths for a coordinate, given in the file's unit
  // (wert) and in millimetres, and how far rounding moved it.
  long long Tausendstel(double wert, double mm, int64_t iExakt, double& reVerschiebungMm) const;
  bool boMetrischAus() const { return f_.boMetrisch || !boZollGanz_; }
  bool boMetrischFest() const { return v_.iMetrisch == 1; }
  double reMm() const { return f_.boMetrisch ? 1.0 : cMmProZoll; }
};

// Tool "T<n>[params]": a table line when it carries a diameter, a change otherwise.
void TExcellonWandler::Werkzeug(std::string_view z, bool boImKopf) {
  size_t i = 1;
  int n = 0;
  while (i < z.size() && z[i] >= '0' && z[i] <= '9' && n < 1000) n = n * 10 + (z[i++] - '0');
  if (i == 1) return;
  if (n > 99) {
    Text("; T" + std::to_string(n) + ": Werkzeugnummer über 99 / tool number above 99");
    return;
  }
  const std::string nr = (n < 10 ? "0" : "") + std::to_string(n);
  const size_t c = z.find('C', i);
  if (c != std::string_view::npos) {
    size_t e = c + 1;
    while (e < z.size() && ((z[e] >= '0' && z[e] <= '9') || z[e] == '.')) ++e;
    const std::string_view d = z.substr(c + 1, e - c - 1);
    asWerkzeuge_.push_back(std::string("T") + nr + "C" + std::string(d));
    double re = 0;
    if (std::from_chars(d.data(), d.data() + d.size(), re).ec == std::errc() && std::isfinite(re))
      areDurchmesser_[n] = re * reMm();
  }
  if (!boImKopf) {
    iWerkzeug_ = n;
    if (n != 0) Text(std::string("T") + nr);
  }
}

void TExcellonWandler::Kopf(std::string_view z) {
  if (z[0] == 'T') return Werkzeug(z, true);
  LeseKopfzeile(z, f_);
}

// std::llround for the checked range, without its library call: the fraction
// x - trunc(x) of a double below 2^52 is exact, halves go away from zero.
long long iRundeWeg(double x) {
  const auto t = static_cast<long long>(x);
  const double r = x - static_cast<double>(t);
  return t + (r >= 0.5) - (r <= -0.5);
}

long long TExcellonWandler::Tausendstel(double wert, double mm, int64_t iExakt, double& reVerschiebungMm) const {
  const bool boMetrisch = boMetrischFest();
  // Most holes are whole thousandths of the job's unit as the file gives
  // them ("X12.345" in a metric job, "X004000" in an inch one): the value in
  // the file's unit times 1000 lies within 1e-6 of its rounding, the same as
  // the way through millimetres below rounds to (which differs from it by a
  // few units of the last place, under 1e-6 up to the 32-bit limit), and the
  // shift is below 1e-7 mm, far under the note's 0.0005 mm. Both divisions
  // are saved (two of the three of a coordinate).
  if (boMetrisch == f_.boMetrisch) {
    // The digits' own thousandths are what wert * 1000 rounds to (it is off
    // them by a few units of its last place), and need not wait for wert.
    if (iExakt != ciUngenau) {
      reVerschiebungMm = 0;
      return iExakt;
    }
    const double t = wert * 1000;
    const long long n = iRundeWeg(t);
    if (std::fabs(t - static_cast<double>(n)) <= 1e-6) {
      reVerschiebungMm = 0;
      return n;
    }
  }
  const long long n = iRundeWeg(boMetrisch ? mm * 1000 : mm / cMmProZoll * 1000);
  reVerschiebungMm = std::fabs((boMetrisch ? n / 1000.0 : n * cMmProZoll / 1000) - mm);
  return n;
}

// The header, once the unit is taken: the one of the file so far unless given.
void TExcellonWandler::SchreibeKopf() {
  if (v_.iMetrisch < 0) v_.iMetrisch = boMetrischAus() ? 1 : 0;
  erg_.Zeile("%");
  if (boMetrischFest()) erg_.Zeile("M71");
  for (const std::string& w : asWerkzeuge_) erg_.Zeile(w);
  boKopf_ = true;
  nKopfWerkzeuge_ = asWerkzeuge_.size();
  iKopfEnde_ = erg_.sText.size();
  nKopfZeilen_ = erg_.iZeilenZahl();
}

// Whether a body line may go out: the header first, and the line limit,
// which counts the header with every table line of the file.
bool TExcellonWandler::boSchreibbar() {
  if (!boKopf_) SchreibeKopf();
  if (iSpaet_ != TImportAblehnung::keine || boNochmal_) return false;
  if (iKopfZeilen() + (aus_.iZeilenZahl() - nKopfZeilen_) >= cMaxImportZeilen) {
    SpaetAb(TImportAblehnung::ZuVieleZeilen);
    return false;
  }
  return true;
}

// X and Y from i on, each modal: an axis not given keeps its value. False (and
// the file refused) when a number is too large to read.
bool TExcellonWandler::boLiesPunkt(std::string_view z, size_t& i, double& x, double& y, int64_t& ix, int64_t& iy) {
  while (i < z.size() && (z[i] == 'X' || z[i] == 'Y')) {
    const char c = z[i++];
    double w = 0;
    int64_t iw = ciUngenau;
    const TLesen r = LeseKoordinate(z, i, f_, w, iw);
    if (r == TLesen::zuGross) {
      erg_.LehneAb(TImportAblehnung::ZahlZuGross, iZeile_);
      return false;
    }
    if (r == TLesen::ok) (c == 'X' ? x : y) = w, (c == 'X' ? ix : iy) = iw;
  }
  return true;
}

void TExcellonWandler::Loch(double x, double y, int64_t ix, int64_t iy) {
  const double xMm = x * reMm(), yMm = y * reMm();
  if (!f_.boMetrisch && boZollGanz_) {
    const double tx = x * 1000, ty = y * 1000;
    if (std::fabs(tx - Rund(tx)) > 1e-6 || std::fabs(ty - Rund(ty)) > 1e-6) {
      boZollGanz_ = false;
      if (v_.iMetrisch == 0) boNochmal_ = true;  // the job goes metric: what is written is wrong
    }
  }
  if (!boSchreibbar()) return;
  // The line reader's numbers are 32-bit integers.
  const double reGrenze = boMetrischFest() ? 2147483.647 : 2147483.647 * cMmProZoll;
  if (!(std::fabs(xMm) <= reGrenze && std::fabs(yMm) <= reGrenze)) return SpaetAb(TImportAblehnung::ZahlZuGross);
  double dx = 0, dy = 0;
  const long long iAusX = Tausendstel(x, xMm, ix, dx), iAusY = Tausendstel(y, yMm, iy, dy);
  const double d = std::max(dx, dy);
  if (d > cRundungOhneNotiz + 1e-9) aus_.Zeile("; gerundet um / rounded by " + Zahl3(d) + " mm");
  // "X-2147483648Y-2147483648" is 24 bytes, well within a line's room.
  char* e = aus_.Platz();
  *e++ = 'X';
  e = SchreibeZahl(e, iAusX);
  *e++ = 'Y';
  e = SchreibeZahl(e, iAusY);
  aus_.Fertig(e);
}

// A slot from x0,y0 to x1,y1 (file units) as a row of holes of the current
// tool from end to end, at most a quarter of its diameter apart, so that the
// webs between the holes are cut away. Example: 2.4 mm with a 0.8 mm tool:
// 12 steps of 0.2 mm, 13 holes. A route of several cuts is one slot; each
// further cut starts at the hole the one before ended with.
void TExcellonWandler::Schlitz(double x0, double y0, double x1, double y1, bool boFortsetzung) {
  const double d = iWerkzeug_ >= 0 ? areDurchmesser_[iWerkzeug_] : 0;
  if (!(d > 0)) {
    ++erg_.iSchlitzeOhneDurchmesser;
    Text("; Langloch nicht gebohrt, Werkzeug ohne Durchmesser / slot not drilled, tool without "
                          "diameter");
    return;
  }
  const double reLaenge = std::hypot(x1 - x0, y1 - y0) * reMm();
  // 1e-9 keeps an exact multiple (2.4 / 0.2 = 12.000000000000002) from a step more.
  const double n = std::ceil(reLaenge / (d / 4) - 1e-9);
  if (!(n <= ciMaxSchlitzSchritte)) return erg_.LehneAb(TImportAblehnung::ZuVieleZeilen, iZeile_);
  const int iSchritte = static_cast<int>(n);
  const int iErstes = boFortsetzung ? 1 : 0;
  if (!boFortsetzung) ++erg_.iSchlitze;
  erg_.iSchlitzLoecher += iSchritte + 1 - iErstes;
  Text("; Langloch / slot: " + std::to_string(iSchritte + 1 - iErstes) + " Bohrungen / holes");
  for (int k = iErstes; k <= iSchritte; ++k) {
    const double t = iSchritte == 0 ? 0 : static_cast<double>(k) / iSchritte;
    Loch(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
  }
}

// A coordinate line: a hole, a slot in the G85 form "X..Y..G85X..Y..", or in
// route mode a move (tool up) or a routed cut (tool down).
void TExcellonWandler::Bohrung(std::string_view z) {
  size_t i = 0;
  double x = x_, y = y_;
  int64_t ix = ix_, iy = iy_;
  if (!boLiesPunkt(z, i, x, y, ix, iy)) return;
  if (i < z.size() && z.substr(i, 3) == "G85") {
    i += 3;
    double x1 = x, y1 = y;
    int64_t ix1 = ix, iy1 = iy;
    if (!boLiesPunkt(z, i, x1, y1, ix1, iy1)) return;
    Schlitz(x, y, x1, y1, false);
    x_ = x1, y_ = y1;
    ix_ = ix1, iy_ = iy1;
    return;
  }
  if (i < z.size()) {
    Text("; " + std::string(z) + ": nicht gebohrt / not drilled");
    erg_.Unbekannt(z.substr(i, 3));
    return;
  }
  if (i == 0) return;
  Punkt(x, y, ix, iy);
}

// The point of a coordinate line: a hole, or in route mode a move (tool up)
// or a routed cut (tool down).
void TExcellonWandler::Punkt(double x, double y, int64_t ix, int64_t iy) {
  if (boFraesmodus_ && boFraesUnten_) {
    Schlitz(x_, y_, x, y, boSchlitzOffen_);
    boSchlitzOffen_ = true;
  } else if (!boFraesmodus_) {
    Loch(x, y, ix, iy);
  }
  x_ = x, y_ = y;
  ix_ = ix, iy_ = iy;
}

// A body line that is only coordinates, "X..Y.." up to its break, read where
// it stands in the text (most of a drill file): as Bohrung reads it, which
// the numbers cannot tell apart, since each ends at the break. False, with
// nothing done, for any other line; p moves past the line's break otherwise.
bool TExcellonWandler::boLochZeile(const char*& p, const char* ende) {
  const std::string_view z(p, static_cast<size_t>(ende - p));
  size_t i = 0;
  double x = x_, y = y_;
  int64_t ix = ix_, iy = iy_;
  if (!boLiesPunkt(z, i, x, y, ix, iy)) return true;  // refused, with this line
  if (i < z.size() && z[i] != '\n' && !(z[i] == '\r' && (i + 1 == z.size() || z[i + 1] == '\n'))) return false;
  Punkt(x, y, ix, iy);
  if (i < z.size() && z[i] == '\r') ++i;
  if (i < z.size()) ++i;
  p += i;
  return true;
}

// G00 (a move, starting route mode), G01 (a routed cut, a slot while the tool
// is down), G05 (back to drilling); G85 after a G00 move; other G codes select
// modes the drill cycle has anyway, or route arcs, which are not drilled.
void TExcellonWandler::GBefehl(std::string_view z) {
  size_t i = 1;
  int n = 0;
  while (i < z.size() && z[i] >= '0' && z[i] <= '9' && n < 1000) n = n * 10 + (z[i++] - '0');
  if (n == 5) {
    boFraesmodus_ = boFraesUnten_ = boSchlitzOffen_ = false;
    return;
  }
  if (n == 2 || n == 3) {
    Text("; " + std::string(z) + ": nicht gebohrt / not drilled");
    erg_.Unbekannt(z.substr(0, 3));
    return;
  }
  if (n != 0 && n != 1) return;
  boFraesmodus_ = true;
  if (n == 0) boFraesUnten_ = boSchlitzOffen_ = false;
  if (i < z.size() && (z[i] == 'X' || z[i] == 'Y')) Bohrung(z.substr(i));
}

void TExcellonWandler::Koerper(std::string_view z) {
  if (z[0] == 'T') return Werkzeug(z, false);
  if (z[0] == 'X' || z[0] == 'Y') return Bohrung(z);
  if (z[0] == 'G') return GBefehl(z);
  if (z == "M15") {
    boFraesmodus_ = boFraesUnten_ = true;
    return;
  }
  if (z == "M16" || z == "M17") {
    boFraesUnten_ = boSchlitzOffen_ = false;
    return;
  }
  if (z == "M71" || boBeginnt(z, "METRIC")) { f_.boMetrisch = true; return; }
  if (z == "M72" || boBeginnt(z, "INCH")) { f_.boMetrisch = false; return; }
  if (z == "M30" || z == "M00") { boEnde_ = true; return; }
  if (z[0] == ';') Text(std::string(z));
  // G90, M95 and the like select modes the drill cycle has anyway.
}

TImportErgebnis TExcellonWandler::Wandle(std::string_view sText) {
  // A hole line mostly shrinks ("X004000Y012000" to "X400Y1200", "X12.345"
  // to "X12345"); a quarter more leaves room for the memo's "\r", put in
  // later in place. Pages not written cost no memory.
  erg_.sText.reserve(sText.size() + sText.size() / 4 + 64);
  bool boImKopf = false;
  const char* p = sText.data();
  const char* const ende = p + sText.size();
  while (p < ende && !erg_.boAbgelehnt() && !boNochmal_) {
    if (!boImKopf && !boEnde_ && (*p == 'X' || *p == 'Y') && boLochZeile(p, ende)) {
      ++iZeile_;
      continue;
    }
    const char* e = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(ende - p)));
    if (!e) e = ende;
    std::string_view roh(p, static_cast<size_t>(e - p));
    if (!roh.empty() && roh.back() == '\r') roh.remove_suffix(1);
    const std::string_view z = Ohne(roh);
    if (!z.empty() && !boEnde_) {
      if (z == "M48") boImKopf = true;
      else if (z == "%" || z == "M95") boImKopf = false;
      else if (boImKopf) Kopf(z);
      else Koerper(z);
    }
    ++iZeile_;
    p = e + 1;
  }
  if (!boKopf_) SchreibeKopf();
  aus_.Schluss();
  boLesefehler_ = erg_.boAbgelehnt();
  nKoerperZeilen_ = erg_.iZeilenZahl() - nKopfZeilen_;
  if (nKopfWerkzeuge_ < asWerkzeuge_.size()) {  // table lines of the body: behind the header's
    std::string s;
    for (size_t k = nKopfWerkzeuge_; k < asWerkzeuge_.size(); ++k) s.append(asWerkzeuge_[k]).push_back('\n');
    erg_.Einfuegen(iKopfEnde_, s, asWerkzeuge_.size() - nKopfWerkzeuge_);
  }
  if (iSpaet_ != TImportAblehnung::keine) erg_.LehneAb(iSpaet_, iSpaetZeile_);
  if (boEnde_) erg_.Zeile("M30");
  if (erg_.boAbgelehnt()) erg_.LeereText();
  return std::move(erg_);
}

bool TExcellonWandler::boNochmal(TVorgabe& v) const {
  if (boLesefehler_) return false;
  TVorgabe n = v_;
  n.iMetrisch = boMetrischAus() ? 1 : 0;
  bool boNeu = n.iMetrisch != v_.iMetrisch;
  // The limit counted the header as it grew; a table line that came after
  // the limit's reach would have counted before it.
  const size_t iKopf = 1 + (n.iMetrisch == 1 ? 1 : 0) + asWerkzeuge_.size();
  if (!boNeu && !boNochmal_ && v_.iKopfZeilen == SIZE_MAX && nKopfWerkzeuge_ < asWerkzeuge_.size() &&
      iKopf + nKoerperZeilen_ >= cMaxImportZeilen) {
    n.iKopfZeilen = iKopf;
    boNeu = true;
  }
  v = n;
  return boNeu || boNochmal_;
}

}  // namespace

// Mostly one pass; a second when the guessed unit was wrong (an inch file
// whose holes are not whole thousandths goes metric: found at that hole).
TImportErgebnis WandleExcellonUm(std::string_view sText) {
  TVorgabe v;
  for (;;) {
    auto w = std::make_unique<TExcellonWandler>(v);
    TImportErgebnis e = w->Wandle(sText);
    if (!w->boNochmal(v)) return e;
  }
}
