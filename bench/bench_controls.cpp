// The job memo at the size of a large job (1,000,000 lines, 14 MB) and the
// preview canvas.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/controls.h"

namespace {

std::string BigJob() {
  std::string s;
  s.reserve(14'000'000);
  for (int i = 0; i < 1'000'000; ++i) s += "PD12345,678;\r\n";
  return s;
}

// Loading the whole text and building the line index once.
void BM_MemoLoadMillionLines(benchmark::State& st) {
  const std::string s = BigJob();
  for (auto _ : st) {
    TMemo m;
    m.SetText(s);
    benchmark::DoNotOptimize(m.LineCount());
  }
  TMemo m;
  m.SetText(s);
  m.LineCount();
  // Bytes held per byte of text (string capacity plus line starts).
  st.counters["memory_ratio"] =
      static_cast<double>(m.Text().capacity() + static_cast<size_t>(m.RawLineCount()) * sizeof(uint32_t)) / s.size();
}
BENCHMARK(BM_MemoLoadMillionLines)->Unit(benchmark::kMillisecond);

// What the interpreter does per step: read a line, select it.
void BM_MemoLineAndSelect(benchmark::State& st) {
  TMemo m;
  m.SetText(BigJob());
  int n = 0;
  for (auto _ : st) {
    std::string_view l = m.Line(n);
    m.SelectRange(m.LineStart(n), l.size());
    n = (n + 7919) % 1'000'000;
  }
}
BENCHMARK(BM_MemoLineAndSelect);

// Adding a line at a time, as a file loader might.
void BM_MemoAddLines(benchmark::State& st) {
  for (auto _ : st) {
    TMemo m;
    for (int i = 0; i < 100'000; ++i) {
      m.Add("PD1,1;");
      benchmark::DoNotOptimize(m.LineCount());
    }
  }
}
BENCHMARK(BM_MemoAddLines)->Unit(benchmark::kMillisecond);

// A preview line across a 662 x 441 bitmap, thin and two pixels wide, and one
// whose end points lie far outside.
void BM_CanvasLineTo(benchmark::State& st) {
  TCanvas c;
  c.SetSize(662, 441);
  c.Pen.Width = static_cast<int>(st.range(0));
  for (auto _ : st) {
    c.MoveTo(0, 440);
    c.LineTo(661, 0);
    c.MoveTo(-100'000'000, 200);
    c.LineTo(100'000'000, 230);
  }
}
BENCHMARK(BM_CanvasLineTo)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
