// A 1,000,000-line G-code job (short G1 moves, as a 3D finishing pass writes
// them) against an HPGL job of the same number of moves: the load (reading the
// text into steps, done at the reset) plus the full preview loop, and the
// preview loop alone once the steps are read, and the same load with the
// emulation's run. Reported as lines per second.
//
// The G-code text's lines are all plain moves, so the load goes through the
// reader's short path for moves (read by the plain-line path, straight to the
// step), and with the whole text at hand, as the window's memo gives it, the
// lines are read ahead on the other cores; BM_GcodeLesen is the reader alone,
// both ways. The G-code load reads the whole text into steps before anything
// is drawn (a refusal comes first), which HPGL's does not, and its text is
// twice as long a move: that reading, not the preview, is the difference in
// load and preview. Figures: the design page and the closing notes.
#include <benchmark/benchmark.h>

#include "job/gcode.h"
#include "job_fakes.h"

namespace {

using benchjob::Maschine;
using benchjob::TextHost;
using benchjob::VorschauLauf;

// state.range(1): 1 G-code, 0 HPGL. Each iteration loads a fresh text (a new
// interpreter reads it) and runs it to the end in mode iArt.
void LadenUndLauf(benchmark::State& state, TProgrammArt iArt) {
  const int iZeilen = static_cast<int>(state.range(0));
  TextHost host(iZeilen, state.range(1) != 0);
  Maschine maschine;
  TServices services;
  for (auto _ : state) {
    TFraesprogramm prog(host, maschine, services);
    prog.ResetProgramm(iArt);
    if (VorschauLauf(prog) < iZeilen) state.SkipWithError("the job was not run whole");
  }
  state.SetItemsProcessed(state.iterations() * iZeilen);
}

// The load and the preview.
void BM_LadenUndVorschau(benchmark::State& state) { LadenUndLauf(state, Vorschau); }
BENCHMARK(BM_LadenUndVorschau)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// The emulation's first run: the load, then the interpreter in the emulation's
// mode to the end (each step as the machine's emulation takes it, nothing drawn).
void BM_LadenUndEmulation(benchmark::State& state) { LadenUndLauf(state, emulieren); }
BENCHMARK(BM_LadenUndEmulation)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// The reader alone: the text into steps, without the interpreter around it;
// state.range(1): 1 with the whole text, as the window's memo gives it (plain
// lines read ahead on the other cores), 0 line by line on one thread.
void BM_GcodeLesen(benchmark::State& state) {
  const int iZeilen = static_cast<int>(state.range(0));
  TextHost host(iZeilen, true);
  TGcodeGrenzen g;
  g.areWeg = {1000, 1000, 1000};
  g.reFraesMax = 1;
  g.reSicherHoehe = 10;
  const TZeilenQuelle zeile = [&host](int32_t n) { return host.Line(n); };
  for (auto _ : state) {
    const TGcodeJob job = LeseGcode(zeile, iZeilen, g, state.range(1) ? host.Text() : std::string_view());
    if (job.aSchritte.size() < static_cast<size_t>(iZeilen)) state.SkipWithError("the job was not read whole");
    benchmark::DoNotOptimize(job.aSchritte.data());
  }
  state.SetItemsProcessed(state.iterations() * iZeilen);
}
BENCHMARK(BM_GcodeLesen)->Args({1000000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond);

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
