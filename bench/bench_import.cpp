// Converting files from other programs into the line form, as the window does
// on open: the text has the memo's "\r\n" breaks, the check whether to offer
// the import runs first, then the converter it names. The files are shaped as
// the writing tools shape them, about 30 MB each:
//   befehle   several commands a line, "PU;PA x,y;PD;PA x,y;" (a PostScript
//             converter's plot; the load bench's multi-command file)
//   listen    one long line of coordinate lists "PU x,y;PD x,y,x,y,...;" (a
//             vector drawing program's plot)
//   skaliert  a scaled frame (IP/SC) with coordinate lists in user units, whose
//             plotter units are not whole (a plotting library's output)
//   metrisch  Excellon with decimal millimetres "X12.345Y-6.789" and tool changes
//   zoll      Excellon in implied-decimal inch "X004000Y012000" (2:4, leading zeros)
#include <benchmark/benchmark.h>

#include <string>

#include "job_texts.h"
#include "job/import.h"

namespace {

using jobtexts::Zahl;

std::string MitCrLf(const std::string& s) {
  std::string r;
  r.reserve(s.size() + s.size() / 8);
  for (char c : s) {
    if (c == '\n') r.push_back('\r');
    r.push_back(c);
  }
  return r;
}

constexpr long ciZielBytes = 30'000'000;

// Polylines from a moving start, each of iPunkte points after its first: sStart
// before the first point, sZug before the others, sEnde after them, a line break
// after every iProZeile polylines (0: all on one line).
struct TPolylinien {
  const char *sKopf, *sStart, *sZug, *sEnde, *sSchluss;
  int iPunkte, iBereichX, iBereichY, iProZeile;
};

std::string Polylinien(const TPolylinien& f) {
  std::string s = f.sKopf;
  for (long i = 0; static_cast<long>(s.size()) < ciZielBytes; ++i) {
    int x = static_cast<int>((i * 37) % f.iBereichX), y = static_cast<int>((i * 91) % f.iBereichY);
    s += f.sStart;
    Zahl(s, x), s += ',', Zahl(s, y);
    s += f.sZug;
    for (int k = 0; k < f.iPunkte; ++k) {
      x += (k * 7) % 19 - 9, y += (k * 5) % 23 - 11;
      if (k) s += ',';
      Zahl(s, x), s += ',', Zahl(s, y);
    }
    s += f.sEnde;
    if (f.iProZeile && i % f.iProZeile == f.iProZeile - 1) s += '\n';
  }
  return s + f.sSchluss;
}

std::string HpglListen() { return Polylinien({"IN;PU;SP1;", "PU", ";PD", ";", "PU;SP0;\n", 12, 8000, 6000, 0}); }

std::string HpglSkaliert() {
  return Polylinien({"BP;IN;PS10668;IP0,0,8128,8128;SC0,10000,0,10000;WU1;SP1;PW0.0832;", "PA", ";PD;PA", ";PU;",
                     "PA0,0;SP0;PG0;\n", 8, 9000, 9000, 64});
}

// Three decimals, as "12.045".
void Dezimal(std::string& s, int iTausendstel) {
  if (iTausendstel < 0) s += '-', iTausendstel = -iTausendstel;
  Zahl(s, iTausendstel / 1000);
  s += '.';
  const int f = iTausendstel % 1000;
  if (f < 100) s += '0';
  if (f < 10) s += '0';
  Zahl(s, f);
}

std::string ExcellonMetrisch() {
  std::string s = "M48\nMETRIC\nT1C0.600\nT2C0.800\nT3C1.000\nT4C3.200\n%\nG90\nG05\n";
  for (long i = 0; static_cast<long>(s.size()) < ciZielBytes; ++i) {
    if (i % 250000 == 0) s += "T" + std::to_string(1 + (i / 250000) % 4) + "\n";
    s += 'X', Dezimal(s, static_cast<int>((i * 37) % 200000));
    s += 'Y', Dezimal(s, -static_cast<int>((i * 13) % 150000));
    s += '\n';
  }
  return s + "T0\nM30\n";
}

// Six digits with leading zeros, as "004000".
void Sechs(std::string& s, int n) {
  char ac[8];
  for (int k = 5; k >= 0; --k, n /= 10) ac[k] = static_cast<char>('0' + n % 10);
  s.append(ac, 6);
}

std::string ExcellonZoll() {
  std::string s = "M48\nINCH\nT12C0.040\nT11C0.024\nT13C0.125\n%\nG05\n";
  for (long i = 0; static_cast<long>(s.size()) < ciZielBytes; ++i) {
    if (i % 300000 == 0) s += "T1" + std::to_string(1 + (i / 300000) % 3) + "\n";
    s += 'X', Sechs(s, static_cast<int>((i * 37) % 80000) * 10);
    s += 'Y', Sechs(s, static_cast<int>((i * 13) % 60000) * 10);
    s += '\n';
  }
  return s + "M30\n";
}

const std::string& Text(int i) {
  static const std::string as[] = {MitCrLf(jobtexts::HpglMehrfach(880'000)), MitCrLf(HpglListen()),
                                   MitCrLf(HpglSkaliert()), MitCrLf(ExcellonMetrisch()), MitCrLf(ExcellonZoll())};
  return as[i];
}

// The window's path: the check, then the converter it names.
void BM_Import(benchmark::State& state, int iFall) {
  const std::string& s = Text(iFall);
  size_t iZeilen = 0;
  for (auto _ : state) {
    const TImportArt i = iImportNoetig(s);
    if (i == TImportArt::keine) {
      state.SkipWithError("the file needs no import");
      return;
    }
    TImportErgebnis e = i == TImportArt::Hpgl ? WandleHpglUm(s) : WandleExcellonUm(s);
    if (e.boAbgelehnt()) {
      state.SkipWithError("refused");
      return;
    }
    iZeilen = e.iZeilenZahl();
    benchmark::DoNotOptimize(e.sText.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
  state.counters["MB"] = static_cast<double>(s.size()) / 1e6;
  state.counters["lines_out"] = static_cast<double>(iZeilen);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Import, hpgl_befehle, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, hpgl_listen, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, hpgl_skaliert, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, excellon_metrisch, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, excellon_zoll, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
