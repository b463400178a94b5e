// The toolpath view's frames on a big job, through real Qt events on the view
// of the demo window (offscreen): a pan step (a drag by a few pixels, the
// picture only moved), a wheel zoom step as shown while the wheel turns, and
// the exact picture drawn after a step, each painted at once. The zoom starts
// at the fitted view or a number of notches in (positive) or out. Reported as
// frames per second of wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <memory>

#include "console/form.h"
#include "job_texts.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/serial_none.h"
#include "resources/demo_setup.h"
#include "resources/main_window.h"
#include "resources/toolpath_view.h"

namespace {

struct Fenster {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_toolpath_" + std::to_string(::getpid()));
  SteadyClock clock;
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  FixedSystem system{','};
  TServices services{&clock, &dialogs, &clipboard, &system};
  TKeinTreiberLink link;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<VellomatWindow> window;
  long iGeladen = 0;

  Fenster() {
    std::string sFehler;
    std::filesystem::create_directories(dir);
    boBereiteDemoVor(dir.string(), sFehler);
    dialogs.iDefaultAnswer = TModalResult::mrOk;
    form = std::make_unique<TForm1>(services, link, dir.string());
    window = std::make_unique<VellomatWindow>(*form);
    window->Show();
    window->Widget()->resize(1280, 900);  // the same view, and so the same scale, in every run
    QApplication::processEvents();
  }
  ~Fenster() { std::filesystem::remove_all(dir); }

  // The view on its tab with a job of n lines loaded, fitted.
  ToolpathView* Ansicht(long iZeilen) {
    if (iGeladen != iZeilen) {
      const auto p = dir / ("job_" + std::to_string(iZeilen) + ".plt");
      const std::string s = jobtexts::Hpgl(iZeilen);
      std::ofstream(p, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
      dialogs.ChooseOpen(p.string());
      form->ButtonladeProgramm.Click();
      iGeladen = iZeilen;
    }
    auto* tabs = qobject_cast<QTabWidget*>(window->WidgetOf(form->PageControl1));
    tabs->setCurrentWidget(window->WidgetOf(form->TabSheetBahn));
    QApplication::processEvents();
    ToolpathView* v = window->Toolpath();
    v->Einpassen();
    v->repaint();
    return v;
  }
};

Fenster* pFenster = nullptr;

void Rad(ToolpathView* v, QPointF p, int iDelta) {
  QWheelEvent e(p, v->mapToGlobal(p), QPoint(), QPoint(0, iDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(v, &e);
}

void Maus(ToolpathView* v, QEvent::Type iArt, QPointF p) {
  QMouseEvent e(iArt, p, v->mapToGlobal(p), Qt::LeftButton, iArt == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(v, &e);
}

// range(0): job lines; range(1): notches from the fitted view; range(2): 0
// for the wheel frames as the operator sees them while it turns (on a big
// plan the picture rescaled; 8 notches in, then 8 out, and so on), 1 for the
// exact picture that follows a step (steps alternating in and out).
void BM_BahnZoomSchritt(benchmark::State& state) {
  ToolpathView* v = pFenster->Ansicht(state.range(0));
  const QPointF mitte(v->width() / 2.0, v->height() / 2.0);
  if (state.range(1) != 0) Rad(v, mitte, static_cast<int>(120 * state.range(1)));
  v->ZeichneGenau();
  v->repaint();
  state.counters["px_per_mm"] = v->Massstab();
  const bool boGenau = state.range(2) != 0;
  int i = 0;
  for (auto _ : state) {
    Rad(v, mitte, (boGenau ? i % 2 : (i / 8) % 2) ? -120 : 120);
    ++i;
    if (boGenau) v->ZeichneGenau();
    v->repaint();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["view_px"] = v->width() * v->height();
}
BENCHMARK(BM_BahnZoomSchritt)
    ->ArgsProduct({{1000000}, {0, 8, -8}, {0, 1}})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BahnSchwenken(benchmark::State& state) {
  ToolpathView* v = pFenster->Ansicht(state.range(0));
  QPointF p(v->width() / 2.0, v->height() / 2.0);
  Maus(v, QEvent::MouseButtonPress, p);
  int i = 0;
  for (auto _ : state) {
    // Back and forth, 60 steps of (7, 3) pixels each way.
    const int iRichtung = (i++ / 60) % 2 ? -1 : 1;
    p += QPointF(7 * iRichtung, 3 * iRichtung);
    Maus(v, QEvent::MouseMove, p);
    v->repaint();
  }
  Maus(v, QEvent::MouseButtonRelease, p);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BahnSchwenken)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Fenster f;
  pFenster = &f;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
