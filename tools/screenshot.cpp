// vellomat-shot: opens the demo window on the simulated box offscreen, loads a
// job file through the program's own open action while the event loop runs,
// and reports how long the load took until both text views and both previews
// were shown, how long a key waited during the load, and how much memory the
// process and the window's models hold; then the parts of a load one by one,
// and the toolpath view's frames; or, with --pictures, only pictures of every
// tab of every edition in both languages.
//   vellomat-shot [--import yes|no] [--pictures PREFIX] [--job-picture FILE] <working directory> <job file>
//   vellomat-shot --generate hpgl|multi <lines> <file>
// --import answers the question whether to convert a file from another program
// (default yes, so that a file with several commands a line is measured through
// the conversion). The toolpath view's frame rate while panning is measured
// after the load; --job-picture starts the loaded job on the simulated box and
// saves a picture of the toolpath view after some seconds of it. --pictures
// writes PREFIX_<edition>_<de|en>_<idle|loaded|job>_<tab>.png: every tab idle
// and with the job loaded, the program tab and the toolpath view during the
// job; each edition and language runs in a demo directory of its own below the
// working directory. A relative job path is taken from the current directory.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <vector>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../bench/job_texts.h"
#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "console/form.h"
#include "job/editor_file.h"
#include "job/import.h"
#include "platform/edition.h"
#include "platform/scripted_dialogs.h"
#include "qt/qt_services.h"
#include "resources/demo_setup.h"
#include "resources/main_window.h"
#include "resources/toolpath_view.h"

namespace {
long KiB(const char* sKey) {
  std::ifstream f("/proc/self/status");
  std::string s;
  while (std::getline(f, s))
    if (s.rfind(sKey, 0) == 0) return std::stol(s.substr(s.find(':') + 1));
  return -1;
}

long DateiGroesse(const char* sName) {
  std::ifstream f(sName, std::ios::binary | std::ios::ate);
  return f ? static_cast<long>(f.tellg()) : -1;
}

// Measures how long a key posted to the window waits before it is handled:
// one probe is always on its way, the next posted when the last arrives, so a
// stall of the event loop is seen whenever it happens. The probe key is eaten.
class TastenProbe : public QObject {
 public:
  explicit TastenProbe(QWidget* w) : w_(w) {
    w_->installEventFilter(this);
    seit_.start();
    Sende();
  }
  qint64 msMax = 0;
  std::vector<std::pair<qint64, qint64>> aLaengste;  // wait, and its end since the probe began (ms)
  int iAntworten = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F35) return false;
    const qint64 ms = gesendet_.elapsed();
    msMax = std::max(msMax, ms);
    // The longest waits and when they ended, to find what stalled the loop.
    aLaengste.push_back({ms, seit_.elapsed()});
    std::sort(aLaengste.begin(), aLaengste.end(), std::greater<>());
    if (aLaengste.size() > 3) aLaengste.pop_back();
    ++iAntworten;
    Sende();
    return true;
  }

 private:
  void Sende() {
    gesendet_.start();
    QCoreApplication::postEvent(w_, new QKeyEvent(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier));
  }
  QWidget* w_;
  QElapsedTimer gesendet_, seit_;
};

// Lines a memo's view scrolls through: its scroll range plus one page.
int ZeilenDerAnsicht(QWidget* w) {
  auto* a = qobject_cast<QAbstractScrollArea*>(w);
  if (!a) return -1;
  return a->verticalScrollBar()->maximum() + a->verticalScrollBar()->pageStep();
}

int Erzeuge(const char* sArt, const char* sZeilen, const char* sDatei) {
  const long n = std::atol(sZeilen);
  std::string s;
  if (std::strcmp(sArt, "hpgl") == 0) {
    s = jobtexts::Hpgl(n);
  } else if (std::strcmp(sArt, "multi") == 0) {
    s = jobtexts::HpglMehrfach(n);
  } else {
    std::fprintf(stderr, "unknown kind %s (hpgl or multi)\n", sArt);
    return 2;
  }
  std::ofstream f(sDatei, std::ios::binary);
  f.write(s.data(), static_cast<std::streamsize>(s.size()));
  return f ? 0 : 1;
}

// Events handled for ms milliseconds.
void Laufe(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The demo's settings with the language line (line 109) set.
bool boSchreibeSprache(const std::string& sDir, bool boEnglisch) {
  std::string s = sDemoKonfiguration();
  size_t i = 0;
  for (int iZeile = 1; iZeile < 109; ++iZeile) i = s.find("\r\n", i) + 2;
  s.replace(i, s.find("\r\n", i) - i, boEnglisch ? "1" : "0");
  std::ofstream f(std::filesystem::path(sDir) / "config.cfg", std::ios::binary);
  f << s;
  return static_cast<bool>(f);
}

// One window of one edition in one language, on a box of its own.
int BilderEinerAusgabe(const std::string& sName, const std::string& sDir, const std::string& sJob) {
  SteadyClock clock;
  TBoxSim box(clock);
  StelleDemoBoxEin(box, sDir);
  InProcLink link(box);
  ScriptedDialogs dialogs;
  dialogs.iDefaultAnswer = TModalResult::mrOk;
  MemoryClipboard clipboard;
  QtSystem system;
  TServices services{&clock, &dialogs, &clipboard, &system};
  TForm1 form(services, link, sDir);
  VellomatWindow window(form);
  window.Show();
  window.SplashWidget()->hide();
  Laufe(1500);  // connected, the inputs read
  auto* tabs = qobject_cast<QTabWidget*>(window.WidgetOf(form.PageControl1));
  int iBilder = 0;
  auto fnBild = [&](const char* sZustand, int iTab) {
    tabs->setCurrentIndex(iTab);
    QApplication::processEvents();
    const QString sDatei = QString("%1_%2_%3.png").arg(QString::fromStdString(sName), sZustand,
                                                      tabs->widget(iTab)->objectName().toLower());
    if (window.Widget()->grab().save(sDatei)) ++iBilder;
  };
  auto fnAlle = [&](const char* sZustand) {
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) fnBild(sZustand, i);
  };
  fnAlle("idle");
  dialogs.ChooseOpen(sJob);
  form.ButtonladeProgramm.Click();
  Laufe(500);
  fnAlle("loaded");
  tabs->setCurrentIndex(0);
  form.ButtonStart.Click();
  window.Toolpath()->Einpassen();
  Laufe(8000);
  fnBild("job", 0);
  const int iBahn = tabs->indexOf(window.WidgetOf(form.TabSheetBahn));
  if (iBahn >= 0 && tabs->isTabVisible(iBahn)) fnBild("job", iBahn);
  tabs->setCurrentIndex(0);
  form.ButtonStop.Click();
  Laufe(1500);
  std::printf("pictures %s: %d\n", sName.c_str(), iBilder);
  return iBilder;
}

// Every edition in both languages. The earlier edition keeps its files in
// the current directory, so each runs inside its own.
int SchiesseBilder(const std::string& sPrefix, const std::string& sDir, const std::string& sJob) {
  namespace fs = std::filesystem;
  const fs::path vorher = fs::current_path();
  const std::string sPrefixVoll = fs::absolute(sPrefix).string();
  const std::pair<TEdition, const char*> aAusgaben[] = {
      {TEdition::VierAchsen, "vierachsen"}, {TEdition::Standard, "standard"}, {TEdition::Frueher, "frueher"}};
  int iFehler = 0;
  for (auto [iEdition, sEdition] : aAusgaben) {
    for (bool boEnglisch : {false, true}) {
      const std::string sName = std::string(sEdition) + (boEnglisch ? "_en" : "_de");
      const fs::path dir = fs::absolute(fs::path(sDir) / ("bilder_" + sName));
      std::error_code ec;
      fs::remove_all(dir, ec);
      std::string sFehler;
      SetEdition(iEdition);
      if (!boBereiteDemoVor(dir.string(), sFehler) || !boSchreibeSprache(dir.string(), boEnglisch)) {
        std::fprintf(stderr, "%s: %s\n", sName.c_str(), sFehler.c_str());
        ++iFehler;
        continue;
      }
      fs::current_path(dir);
      if (BilderEinerAusgabe(sPrefixVoll + "_" + sName, dir.string(), sJob) == 0) ++iFehler;
      fs::current_path(vorher);
    }
  }
  SetEdition(TEdition::VierAchsen);
  return iFehler;
}

int Benutzung(const char* sProg) {
  std::fprintf(stderr,
               "usage: %s [--import yes|no] [--pictures PREFIX] [--job-picture FILE] <working directory> <job file>\n"
               "       %s --generate hpgl|multi <lines> <file>\n",
               sProg, sProg);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--generate") == 0) return Erzeuge(argv[2], argv[3], argv[4]);
  bool boImport = true;
  const char* sBilder = nullptr;
  const char* sJobBild = nullptr;
  int a = 1;
  for (; a + 1 < argc && argv[a][0] == '-'; a += 2) {
    if (std::strcmp(argv[a], "--import") == 0) {
      boImport = std::strcmp(argv[a + 1], "no") != 0;
    } else if (std::strcmp(argv[a], "--pictures") == 0) {
      sBilder = argv[a + 1];
    } else if (std::strcmp(argv[a], "--job-picture") == 0) {
      sJobBild = argv[a + 1];
    } else {
      return Benutzung(argv[0]);
    }
  }
  if (argc - a != 2) return Benutzung(argv[0]);
  const std::string sDir = argv[a];
  // Absolute, so that the program's open action finds it from any directory.
  const std::string sJobPfad = std::filesystem::absolute(argv[a + 1]).string();
  const char* sJob = sJobPfad.c_str();

  SetEdition(TEdition::VierAchsen);
  QApplication app(argc, argv);
  // The pictures need windows of every edition: nothing else runs meanwhile.
  if (sBilder) return SchiesseBilder(sBilder, sDir, sJob) == 0 ? 0 : 1;
  std::string sFehler;
  if (!boBereiteDemoVor(sDir, sFehler)) {
    std::fprintf(stderr, "%s\n", sFehler.c_str());
    return 1;
  }
  SteadyClock clock;
  TBoxSim box(clock);
  StelleDemoBoxEin(box, sDir);
  InProcLink link(box);
  ScriptedDialogs dialogs;
  // Every other box is confirmed; the import question gets the chosen answer.
  dialogs.iDefaultAnswer = TModalResult::mrOk;
  dialogs.OnShow = [&](const TRecordedMessage& m) {
    if (m.iButtons == TMsgDlgButtons::mbYesNo) dialogs.Answer(boImport ? TModalResult::mrYes : TModalResult::mrNo);
    // A refused job or a note is shown, so that a figure is never taken of a
    // load that drew nothing.
    if (m.iType == TMsgDlgType::mtError || m.iType == TMsgDlgType::mtInformation)
      std::printf("message: %s\n", m.sText.c_str());
  };
  MemoryClipboard clipboard;
  QtSystem system;  // the window's own: it handles events during a load
  TServices services{&clock, &dialogs, &clipboard, &system};
  TForm1 form(services, link, sDir);
  VellomatWindow window(form);
  window.Show();
  window.SplashWidget()->hide();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 20);
  const long kibVorher = KiB("VmRSS");
  const long lBytes = DateiGroesse(sJob);
  std::printf("file: %ld bytes; before load: rss %ld KiB\n", lBytes, kibVorher);

  // The load: Open clicked from the event loop, which keeps running (and the
  // probe sending keys) until the load is over and the window painted.
  dialogs.ChooseOpen(sJob);
  bool boGeklickt = false;
  qint64 msModell = 0;
  {
    TastenProbe probe(window.Widget());
    t.restart();
    QTimer::singleShot(0, [&] {
      form.ButtonladeProgramm.Click();
      boGeklickt = true;
    });
    while (!boGeklickt) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    msModell = t.elapsed();
    QApplication::processEvents();
    // Shown: both tabs with a text view and a preview painted, the editor's
    // and the program tab's, the one the window shows last.
    auto* tabs = qobject_cast<QTabWidget*>(window.WidgetOf(form.PageControl1));
    QWidget* pVorher = tabs->currentWidget();
    for (TTabSheet* p : {&form.Editor, &form.TabSheet1}) {
      tabs->setCurrentWidget(window.WidgetOf(*p));
      window.Widget()->repaint();
    }
    tabs->setCurrentWidget(pVorher);
    const qint64 msGezeigt = t.elapsed();
    QApplication::processEvents();
    std::printf("load: model %lld ms, shown %lld ms; key waited at most %lld ms (%d probes)\n",
                static_cast<long long>(msModell), static_cast<long long>(msGezeigt),
                static_cast<long long>(probe.msMax), probe.iAntworten);
    std::printf("longest key waits:");
    for (auto [ms, msEnde] : probe.aLaengste)
      std::printf(" %lld ms (ended at %lld ms)", static_cast<long long>(ms), static_cast<long long>(msEnde));
    std::printf("\n");
  }
  std::printf("lines: job memo %d, editor memo %d; views show %d / %d lines\n", form.Memo1.LineCount(),
              form.Memo2.LineCount(), ZeilenDerAnsicht(window.MemoViewOf(0)), ZeilenDerAnsicht(window.MemoViewOf(1)));
  const long kibSpitze = KiB("VmHWM");
  std::printf("memory: rss %ld KiB, peak %ld KiB = %.2f x the file; grown by the load %ld KiB; "
              "models: job memo %zu KiB, editor memo %zu KiB (shared text counted once: %zu KiB), toolpath %zu KiB\n",
              KiB("VmRSS"), kibSpitze, lBytes > 0 ? kibSpitze * 1024.0 / lBytes : 0.0, kibSpitze - kibVorher,
              form.Memo1.HeldBytes() / 1024, form.Memo2.HeldBytes() / 1024,
              TMemo::HeldBytesOf({&form.Memo1, &form.Memo2}) / 1024, form.Werkzeugbahn.HeldBytes() / 1024);

  // The parts of a load, each again on its own.
  auto fnZeit = [&](const char* sWas, auto fn) {
    QElapsedTimer z;
    z.start();
    fn();
    std::printf("  %s: %lld ms\n", sWas, static_cast<long long>(z.elapsed()));
  };
  fnZeit("redraw program preview (zoom 50%)", [&] { form.RadioGroup2.SetItemIndex(4); form.RadioGroup2Click(nullptr); });
  fnZeit("redraw program preview (zoom 100%)", [&] { form.RadioGroup2.SetItemIndex(3); form.RadioGroup2Click(nullptr); });
  fnZeit("redraw editor preview (and copy to the job memo)", [&] { form.ButtonRepaint3Click(nullptr); });
  TJobText text;
  TTextEncoding iEncoding = TTextEncoding::Utf8;
  fnZeit("read the file", [&] { iLeseJobText(sJob, iEncoding, text); });
  fnZeit("import check", [&] { std::printf("    (%d)", static_cast<int>(iImportNoetig(text.sText))); });
  form.Memo2.Clear();  // a new text, not the one it holds (which would only be compared)
  fnZeit("text into the editor memo",
         [&] { form.Memo2.TakeText(std::move(text.sText), std::move(text.aZeilenStart)); });
  fnZeit("events afterwards", [&] { QApplication::processEvents(); });

  // The toolpath view: frames while dragging, each drawn at once.
  {
    auto* tabs = qobject_cast<QTabWidget*>(window.WidgetOf(form.PageControl1));
    tabs->setCurrentWidget(window.WidgetOf(form.TabSheetBahn));
    QApplication::processEvents();
    ToolpathView* v = window.Toolpath();
    v->repaint();
    const int iVorher = v->Zeichnungen();
    std::vector<double> aMs;
    QPoint p(v->width() / 2, v->height() / 2);
    QTest::mousePress(v, Qt::LeftButton, {}, p);
    for (int i = 0; i < 120; ++i) {
      QElapsedTimer z;
      z.start();
      p += QPoint(i < 60 ? 7 : -7, i < 60 ? 3 : -3);
      QTest::mouseMove(v, p);
      v->repaint();
      aMs.push_back(z.nsecsElapsed() / 1e6);
    }
    QTest::mouseRelease(v, Qt::LeftButton, {}, p);
    QElapsedTimer z;
    z.start();
    QWheelEvent e(QPointF(p), v->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
    v->repaint();
    const double msZoom = z.nsecsElapsed() / 1e6;
    z.restart();
    v->ZeichneGenau();  // what follows once the wheel rests
    v->repaint();
    const double msGenau = z.nsecsElapsed() / 1e6;
    std::sort(aMs.begin(), aMs.end());
    std::printf("toolpath view: pan frame %.2f / %.2f / %.2f ms (min/median/max, %d frames, %.0f frames/s at the "
                "median), path drawn again %d times while panning; a wheel zoom %.1f ms, its exact picture %.1f ms\n",
                aMs.front(), aMs[aMs.size() / 2], aMs.back(), static_cast<int>(aMs.size()), 1000 / aMs[aMs.size() / 2],
                v->Zeichnungen() - iVorher, msZoom, msGenau);
    tabs->setCurrentIndex(0);
  }

  if (sJobBild) {
    // The job on the simulated box: Start, then a few seconds of it.
    form.ButtonStart.Click();
    t.restart();
    window.Toolpath()->Einpassen();
    while (t.elapsed() < 15000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* tabs = qobject_cast<QTabWidget*>(window.WidgetOf(form.PageControl1));
    tabs->setCurrentWidget(window.WidgetOf(form.TabSheetBahn));
    QApplication::processEvents();
    window.Toolpath()->grab().save(sJobBild);
    std::printf("job picture: %s\n", sJobBild);
  }

  return 0;
}
