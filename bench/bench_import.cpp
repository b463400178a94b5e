// Converting a 1,000,000-line file from another program into the line form.
#include <benchmark/benchmark.h>

#include <string>

#include "job/import.h"

namespace {

std::string HpglVonWerkzeug(int iZeilen) {
  std::string s = "IN;SP1;PW0.25;\n";
  for (int i = 0; i < iZeilen; ++i) {
    const int x = (i * 37) % 8000, y = (i * 91) % 6000;
    s += "PU;PA " + std::to_string(x) + "," + std::to_string(y) + ";PD;PA " + std::to_string(x + 40) + "," +
         std::to_string(y + 25) + ";\n";
  }
  return s;
}

std::string ExcellonVonWerkzeug(int iZeilen) {
  std::string s = "M48\nMETRIC,TZ\nT1C0.600\nT2C1.000\n%\nT1\n";
  for (int i = 0; i < iZeilen; ++i) {
    if (i == iZeilen / 2) s += "T2\n";
    s += "X" + std::to_string((i * 37) % 200) + "." + std::to_string(100 + i % 900) + "Y-" +
         std::to_string((i * 13) % 150) + "." + std::to_string(100 + (i * 7) % 900) + "\n";
  }
  return s + "T0\nM30\n";
}

void BM_ImportHpgl(benchmark::State& state) {
  const std::string s = HpglVonWerkzeug(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TImportErgebnis e = WandleUm(s);
    benchmark::DoNotOptimize(e.sText.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
  state.counters["lines"] = static_cast<double>(state.range(0));
}

void BM_ImportExcellon(benchmark::State& state) {
  const std::string s = ExcellonVonWerkzeug(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TImportErgebnis e = WandleUm(s);
    benchmark::DoNotOptimize(e.sText.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

}  // namespace

BENCHMARK(BM_ImportHpgl)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportExcellon)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
