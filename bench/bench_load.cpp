// The load of a big job through the open action of the control model (no
// window): file read, import question, both memos and both full previews, as
// the shot tool measures it through the window. Also the parts on their own:
// reading and decoding the file, the import check, the import, the preview
// run of a load and a preview redraw after a zoom change. Files are generated once into the temp folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/form.h"
#include "job/editor_file.h"
#include "job/import.h"
#include "job_texts.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/serial_none.h"

namespace {

std::filesystem::path Ordner() {
  static const std::filesystem::path p = [] {
    auto d = std::filesystem::temp_directory_path() / ("bench_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return p;
}

// The job file of a kind and size, written once per process.
std::string Datei(bool boMehrfach, long iZeilen) {
  const auto p = Ordner() / ((boMehrfach ? "multi_" : "hpgl_") + std::to_string(iZeilen) + ".plt");
  if (!std::filesystem::exists(p)) {
    const std::string s = boMehrfach ? jobtexts::HpglMehrfach(iZeilen) : jobtexts::Hpgl(iZeilen);
    std::ofstream(p, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
  }
  return p.string();
}

struct Fenster {
  VirtualClock clock{5'000'000};
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  FixedSystem system{','};
  TServices services{&clock, &dialogs, &clipboard, &system};
  TKeinTreiberLink link;
  TForm1 form{services, link, Ordner().string()};
  Fenster() {
    dialogs.iDefaultAnswer = TModalResult::mrYes;  // the import question answered Yes
    form.Show();
  }
};

void BM_LadeJob(benchmark::State& state) {
  const bool boMehrfach = state.range(0) != 0;
  const std::string sDatei = Datei(boMehrfach, state.range(1));
  Fenster f;
  for (auto _ : state) {
    f.dialogs.ChooseOpen(sDatei);
    f.form.ButtonladeProgramm.Click();
    benchmark::DoNotOptimize(f.form.Memo1.LineCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(sDatei)));
  state.counters["lines"] = f.form.Memo1.LineCount();
  state.counters["memo_bytes"] = static_cast<double>(TMemo::HeldBytesOf({&f.form.Memo1, &f.form.Memo2}));
}
BENCHMARK(BM_LadeJob)->Args({0, 5000000})->Args({1, 1000000})->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LeseDatei(benchmark::State& state) {
  const std::string sDatei = Datei(false, state.range(0));
  for (auto _ : state) {
    TJobText t;
    TTextEncoding iEncoding = TTextEncoding::Utf8;
    iLeseJobText(sDatei, iEncoding, t);
    benchmark::DoNotOptimize(t.sText.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(sDatei)));
}
BENCHMARK(BM_LeseDatei)->Arg(5000000)->Unit(benchmark::kMillisecond);

// The check runs on the text as the memo holds it, with "\r\n" breaks.
void BM_ImportPruefung(benchmark::State& state) {
  const std::string s = JobTextAus(jobtexts::Hpgl(state.range(0))).sText;
  for (auto _ : state) benchmark::DoNotOptimize(iImportNoetig(s));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_ImportPruefung)->Arg(5000000)->Unit(benchmark::kMillisecond);

// The preview run of a load as the program runs it: the interpreter over the
// job memo, both previews drawn and the path kept for the toolpath view, in
// job lines per second of wall time (the drawing runs on threads of its own).
void BM_VorschauLauf(benchmark::State& state) {
  const std::string sDatei = Datei(false, state.range(0));
  Fenster f;
  f.dialogs.ChooseOpen(sDatei);
  f.form.ButtonladeProgramm.Click();
  for (auto _ : state) f.form.ZeichneBeideVorschauen();
  state.SetItemsProcessed(state.iterations() * f.form.Memo1.LineCount());
}
BENCHMARK(BM_VorschauLauf)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ZoomNeuZeichnen(benchmark::State& state) {
  const std::string sDatei = Datei(false, state.range(0));
  Fenster f;
  f.dialogs.ChooseOpen(sDatei);
  f.form.ButtonladeProgramm.Click();
  int i = 0;
  for (auto _ : state) {
    f.form.RadioGroup2.SetItemIndex(3 + (i++ % 2));  // 100 % and 50 % in turn
    f.form.RadioGroup2Click(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZoomNeuZeichnen)->Arg(5000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
