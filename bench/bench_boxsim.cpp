// Cost of the simulated box: one whole move, and one idle poll.
#include <benchmark/benchmark.h>

#include <string>

#include "boxsim/box.h"
#include "platform/clock.h"

namespace {

const std::string cFahrt = std::string("CEG") + "P96B5060705B001F40D000FA0F000010M000000";

size_t iLeere(TBoxSim& box) {
  char ac[64];
  size_t iSumme = 0;
  for (size_t n; (n = box.iSende(ac, sizeof ac)) > 0;) iSumme += n;
  return iSumme;
}

// Receive a move, run it to its end on a virtual clock, collect the replies.
void BM_BoxFahrt(benchmark::State& state) {
  VirtualClock clock;
  TBoxSim box(clock);
  for (auto _ : state) {
    box.Empfange(cFahrt.data(), cFahrt.size());
    clock.SetMicros(box.luFahrtEndeMicros());
    benchmark::DoNotOptimize(iLeere(box));  // "+++s" and "p"
  }
}
BENCHMARK(BM_BoxFahrt);

// The same move polled every 55 ms as the main loop does ("@s" each time).
void BM_BoxFahrtMitAbfragen(benchmark::State& state) {
  VirtualClock clock;
  TBoxSim box(clock);
  for (auto _ : state) {
    box.Empfange(cFahrt.data(), cFahrt.size());
    uint64_t luEnde = box.luFahrtEndeMicros();
    while (clock.NowMicros() < luEnde) {
      clock.AdvanceMillis(55);
      box.Empfange("@s", 2);
      benchmark::DoNotOptimize(iLeere(box));
    }
  }
}
BENCHMARK(BM_BoxFahrtMitAbfragen);

// One idle poll: input byte and status count.
void BM_BoxAbfrage(benchmark::State& state) {
  VirtualClock clock;
  TBoxSim box(clock);
  for (auto _ : state) {
    box.Empfange("@s", 2);
    benchmark::DoNotOptimize(iLeere(box));
    clock.AdvanceMicros(10);
  }
}
BENCHMARK(BM_BoxAbfrage);

}  // namespace

BENCHMARK_MAIN();
