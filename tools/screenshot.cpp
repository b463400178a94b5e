// vellomat-shot: opens the demo window on the simulated box offscreen, loads a
// job file through the program's own open action, and reports how long the
// load took until both text views and both previews were shown, how quickly
// the window answers afterwards and how much memory the process holds; then
// writes a picture of each tab.
//   vellomat-shot <working directory> <job file> <picture prefix>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "console/form.h"
#include "job/editor_file.h"
#include "platform/edition.h"
#include "platform/scripted_dialogs.h"
#include "resources/demo_setup.h"
#include "resources/main_window.h"

namespace {
long RssKiB(const char* sKey) {
  std::ifstream f("/proc/self/status");
  std::string s;
  while (std::getline(f, s))
    if (s.rfind(sKey, 0) == 0) return std::stol(s.substr(s.find(':') + 1));
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <working directory> <job file> <picture prefix>\n", argv[0]);
    return 2;
  }
  SetEdition(TEdition::VierAchsen);
  QApplication app(argc, argv);
  const std::string sDir = argv[1];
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
  dialogs.iDefaultAnswer = TModalResult::mrOk;
  MemoryClipboard clipboard;
  FixedSystem system(',');
  TServices services{&clock, &dialogs, &clipboard, &system};
  TForm1 form(services, link, sDir);
  VellomatWindow window(form);
  window.Show();
  window.SplashWidget()->hide();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 20);
  std::printf("before load: rss %ld KiB\n", RssKiB("VmRSS"));

  dialogs.ChooseOpen(argv[2]);
  auto* w1 = qobject_cast<QPlainTextEdit*>(window.WidgetOf(form.Memo1));
  auto* w2 = qobject_cast<QPlainTextEdit*>(window.WidgetOf(form.Memo2));
  t.restart();
  form.ButtonladeProgramm.Click();
  const qint64 msModell = t.elapsed();
  // Both text views filled and everything painted once.
  QApplication::processEvents();
  window.Widget()->repaint();
  const qint64 msGezeigt = t.elapsed();
  std::printf("load: model %lld ms, shown %lld ms; lines %d, views %d / %d blocks\n", static_cast<long long>(msModell),
              static_cast<long long>(msGezeigt), form.Memo1.LineCount(), w1->blockCount(), w2->blockCount());

  // Responsiveness: how long a queued event and a timer event wait now.
  qint64 msMax = 0;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer e;
    e.start();
    bool bo = false;
    QTimer::singleShot(0, [&] { bo = true; });
    while (!bo) QApplication::processEvents();
    msMax = std::max(msMax, e.elapsed());
  }
  QElapsedTimer e;
  e.start();
  Word k = VK_RIGHT;
  form.UserKeyDown(k, 0);
  const qint64 msJog = e.elapsed();
  form.UserKeyUp(k, 0);
  std::printf("after load: queued event at most %lld ms, jog key %lld ms; rss %ld KiB, peak %ld KiB\n",
              static_cast<long long>(msMax), static_cast<long long>(msJog), RssKiB("VmRSS"), RssKiB("VmHWM"));

  // The parts of a load, each again on its own.
  auto fnZeit = [&](const char* sWas, auto fn) {
    QElapsedTimer z;
    z.start();
    fn();
    std::printf("  %s: %lld ms\n", sWas, static_cast<long long>(z.elapsed()));
  };
  fnZeit("redraw program preview", [&] { form.ButtonrepaintClick(nullptr); });
  fnZeit("redraw editor preview (and copy to the job memo)", [&] { form.ButtonRepaint3Click(nullptr); });
  std::vector<std::string> asZeilen;
  TTextEncoding iEncoding = TTextEncoding::Utf8;
  fnZeit("read the file", [&] { iLeseTextDatei(argv[2], iEncoding, asZeilen); });
  fnZeit("lines into the editor memo", [&] { form.Memo2.SetLines(asZeilen); });
  fnZeit("copy the text into the editor memo", [&] { form.Memo2.SetText(form.Memo1.Text() + " "); });
  fnZeit("events afterwards", [&] { QApplication::processEvents(); });

  auto* tabs = qobject_cast<QTabWidget*>(window.WidgetOf(form.PageControl1));
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    window.Widget()->grab().save(QString("%1_%2.png").arg(argv[3]).arg(i));
  }
  return 0;
}
