// The full preview loop over a generated HPGL job: ResetProgramm(Vorschau), then
// NextMove until cfertig. Reported as lines per second; run at 100,000 and
// 1,000,000 lines to show the cost is linear. The job text is held as one string
// with one 32-bit line start per line, as a memo would hold it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "job/program.h"

namespace {

class TextHost : public IJobHost {
 public:
  std::string sText;
  std::vector<uint32_t> aStart;  // start of each line, and the end of the text

  explicit TextHost(int iZeilen) {
    sText.reserve(static_cast<size_t>(iZeilen) * 16);
    for (int n = 0; n < iZeilen; ++n) {
      aStart.push_back(static_cast<uint32_t>(sText.size()));
      const int x = (n * 37) % 20000, y = (n * 53) % 15000;
      sText += (n % 10 == 0) ? "PU" : "PD";
      sText += std::to_string(x);
      sText += ',';
      sText += std::to_string(y);
      sText += ";\r\n";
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
  TPunkt pos{};
  TPunkt rPosition() override { return pos; }
  double reParameter(int a, int i) const override {
    if (a == 0 && i == cEditHoeheTiefe) return 10;
    if (a == 2 && i == cEditHoeheTiefe) return 1;
    if (a == 0 && i == cEditRepeat) return 1;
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

void BM_VorschauSchleife(benchmark::State& state) {
  const int iZeilen = static_cast<int>(state.range(0));
  TextHost host(iZeilen);
  Maschine maschine;
  TServices services;
  TFraesprogramm prog(host, maschine, services);
  long loSchritte = 0;
  for (auto _ : state) {
    prog.ResetProgramm(Vorschau);
    TPunkt ziel{};
    TBewegart iArt = cfertig;
    do {
      prog.NextMove(ziel, iArt);
      ++loSchritte;
    } while (iArt != cfertig);
    benchmark::DoNotOptimize(ziel);
  }
  state.SetItemsProcessed(state.iterations() * iZeilen);
  state.counters["steps"] = static_cast<double>(loSchritte) / state.iterations();
  state.counters["text_bytes"] = static_cast<double>(host.sText.size());
  state.counters["store_bytes"] =
      static_cast<double>(host.sText.capacity() + host.aStart.capacity() * sizeof(uint32_t));
}
BENCHMARK(BM_VorschauSchleife)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
