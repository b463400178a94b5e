// The interpreter's part of the preview loop over a generated HPGL job:
// ResetProgramm(Vorschau), then the steps pulled in blocks as the full preview
// pulls them (the plain lines by the preview's own path), nothing drawn (the
// run as the program makes it, drawing both previews and keeping the plan, is
// BM_VorschauLauf in bench_load). Reported as lines per second; run at 100,000 and
// 1,000,000 lines to show the cost is linear. The job text is held as one string
// with one 32-bit line start per line, as a memo would hold it.
#include <benchmark/benchmark.h>

#include "job_fakes.h"

namespace {

using benchjob::Maschine;
using benchjob::TextHost;

void BM_VorschauSchleife(benchmark::State& state) {
  const int iZeilen = static_cast<int>(state.range(0));
  TextHost host(iZeilen, false);
  Maschine maschine;
  TServices services;
  TFraesprogramm prog(host, maschine, services);
  long loSchritte = 0;
  for (auto _ : state) {
    prog.ResetProgramm(Vorschau);
    loSchritte += benchjob::VorschauLauf(prog);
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
