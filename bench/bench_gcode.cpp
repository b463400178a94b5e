// A 1,000,000-line G-code job (short G1 moves, as a 3D finishing pass writes
// them) against an HPGL job of the same number of moves: the load (reading the
// text into steps, done at the reset) plus the full preview loop, and the
// preview loop alone once the steps are read. Reported as lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "job/program.h"

namespace {

class TextHost : public IJobHost {
 public:
  std::string sText;
  std::vector<uint32_t> aStart;
  TextHost(int iZeilen, bool boGcode) {
    sText.reserve(static_cast<size_t>(iZeilen) * 24);
    for (int n = 0; n < iZeilen; ++n) {
      aStart.push_back(static_cast<uint32_t>(sText.size()));
      const int x = (n * 37) % 20000, y = (n * 53) % 15000;
      if (boGcode) {
        sText += n == 0 ? "G0 X" : "G1 X";
        sText += std::to_string(x / 40) + "." + std::to_string(x % 40 * 25 / 10);
        sText += " Y" + std::to_string(y / 40) + "." + std::to_string(y % 40 * 25 / 10);
        sText += " Z-0." + std::to_string(n % 10) + "\r\n";
      } else {
        sText += (n % 10 == 0) ? "PU" : "PD";
        sText += std::to_string(x) + ',' + std::to_string(y) + ";\r\n";
      }
    }
    aStart.push_back(static_cast<uint32_t>(sText.size()));
  }
  int32_t LineCount() override { return static_cast<int32_t>(aStart.size()) - 1; }
  std::string_view Line(int32_t n) override {
    if (n < 0 || n >= LineCount()) return {};
    return std::string_view(sText).substr(aStart[n], aStart[n + 1] - aStart[n] - 2);
  }
  int32_t LineStart(int32_t n) override { return static_cast<int32_t>(aStart[n]); }
  void Select(int32_t, int32_t) override {}
  bool boCheckBoxSpindel() override { return false; }
  bool boCheckBoxKuehlung() override { return false; }
  int iReferenzReihe() override { return 1; }
  int iReferenzReiheZahl() override { return 8; }
  bool boZReferenzOben() override { return true; }
  void SetzelaengenSensorGeeicht(TSetzeSensor) override {}
};

class Maschine : public IJobMaschine {
 public:
  TPunkt rPosition() override { return {}; }
  double reParameter(int a, int i) const override {
    if (a == 0 && i == cEditHoeheTiefe) return 10;
    if (i == cEditAchse) return 1000;  // travel: the whole job fits
    return 1;
  }
  bool boReferenzGrosseZahl(int) const override { return true; }
  TLeitung iEchoAusgabe(uint16_t) const override { return cNoC; }
  TLeitung iInputPegel(int) const override { return cNoC; }
  TPunkt rParkPos() const override { return {}; }
  double reSensorPosOffs(int) const override { return 0; }
  void SetzeSensorPosOffs(int, double) override {}
  void SetzeKoord(int, double) override {}
  double reReferenzPos(int) const override { return 0; }
};

long VorschauLauf(TFraesprogramm& prog) {
  long n = 0;
  TPunkt ziel{};
  TBewegart iArt = cfertig;
  do {
    prog.NextMove(ziel, iArt);
    ++n;
  } while (iArt != cfertig);
  benchmark::DoNotOptimize(ziel);
  return n;
}

// state.range(1): 1 G-code, 0 HPGL. Each iteration loads a fresh text (a new
// interpreter reads it) and previews it.
void BM_LadenUndVorschau(benchmark::State& state) {
  const int iZeilen = static_cast<int>(state.range(0));
  TextHost host(iZeilen, state.range(1) != 0);
  Maschine maschine;
  TServices services;
  for (auto _ : state) {
    TFraesprogramm prog(host, maschine, services);
    prog.ResetProgramm(Vorschau);
    if (VorschauLauf(prog) < iZeilen) state.SkipWithError("the job was not read whole");
  }
  state.SetItemsProcessed(state.iterations() * iZeilen);
}
BENCHMARK(BM_LadenUndVorschau)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// The preview again once the steps are read (a zoom change, the emulation).
void BM_VorschauGelesen(benchmark::State& state) {
  const int iZeilen = static_cast<int>(state.range(0));
  TextHost host(iZeilen, state.range(1) != 0);
  Maschine maschine;
  TServices services;
  TFraesprogramm prog(host, maschine, services);
  for (auto _ : state) {
    prog.ResetProgramm(Vorschau);
    benchmark::DoNotOptimize(VorschauLauf(prog));
  }
  state.SetItemsProcessed(state.iterations() * iZeilen);
}
BENCHMARK(BM_VorschauGelesen)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
