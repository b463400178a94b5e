// The program as the programs build it, on the serial backend to the
// simulated box on a pseudo-terminal, running a job of short cuts. Around
// each move's end the window's thread sits in the read that waits, awake, for
// the box's end report; a key that comes meanwhile is handled only once that
// read is back. Esc there must still stop the job at once: the move the same
// step sent is cut short and no other one follows.
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/serial_linux.h"
#include "qt/link_notifier.h"
#include "resources/program_main.h"
#include "support/boxsim_pty.h"
#include "window_fixture.h"

namespace {

struct TBoxFahrt {
  uint64_t luStart, luEnde;  // us, steady clock
};

std::vector<TBoxFahrt> aLiesFahrten(const std::filesystem::path& datei) {
  std::vector<TBoxFahrt> a;
  std::ifstream in(datei);
  for (std::string s; std::getline(in, s);) {
    unsigned long long luVon = 0, luBis = 0;
    if (std::sscanf(s.c_str(), "move %llu %llu", &luVon, &luBis) == 2) a.push_back({luVon, luBis});
  }
  return a;
}

class WindowPortStop : public WindowBench {};

TEST_F(WindowPortStop, EscAtAMovesEndStopsTheJobAtOnce) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!std::filesystem::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  // Cuts of 0.2 mm along X at 6 mm/s: 33 ms each.
  std::string sJob = "IN;\nSP1;\nPU0,0;\n";
  for (int i = 1; i <= 150; ++i) sJob += "PD" + std::to_string(8 * i) + ",0;\n";
  std::ofstream(dir / "kurz.plt", std::ios::binary) << sJob << "PU0,0;\n";
  const std::filesystem::path fahrten = dir / "moves.txt";
  TBoxSimProzess boxsim;
  ASSERT_TRUE(boxsim.boStarte(sProgramm, {"--moves", "--config", (dir / "config.cfg").string()}, fahrten.string()));
  LinuxSerialLink serial("/nonexistent-sys", "/nonexistent-dev");
  serial.UseFixedPort(boxsim.Slave(), true);
  uint64_t luTaste = 0;
  {
    THauptprogramm programm(serial, dir.string(), &clock, &dialogs);
    TForm1& f = programm.Form();
    QWidget* pFenster = programm.Fenster().Widget();
    pFenster->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return f.MyMachine->boIsConnect && f.ButtonladeProgramm.Enabled(); }, 8000));
    dialogs.ChooseOpen((dir / "kurz.plt").string());
    f.ButtonladeProgramm.Click();
    ASSERT_TRUE(RunUntil([&] { return f.ButtonStart.Enabled() && f.Memo1.LineCount() > 100; }));
    QTest::mouseClick(programm.Fenster().WidgetOf(f.ButtonStart), Qt::LeftButton);
    // A cut well into the job (the box writes each move as it ends), with a
    // few milliseconds left.
    ASSERT_TRUE(RunUntil([&] { return aLiesFahrten(fahrten).size() > 15; }, 20000));
    ASSERT_TRUE(RunUntil([&] {
      const uint64_t lu = programm.Wecker().luBisFahrtEnde();
      return lu > 3000 && lu < 30000;
    }, 20000));
    const uint64_t luEnde = clock.NowMicros() + programm.Wecker().luBisFahrtEnde();
    QWidget* pFokus = QApplication::focusWidget();
    QObject* pZiel = pFokus ? pFokus : pFenster;
    // Made here: a key event asks the application for its keyboard.
    auto* pDruck = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    auto* pLos = new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // From another thread at the predicted end, as an operator's key comes
    // while the window's thread is in that read.
    std::thread taste([&] {
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(luEnde)));
      luTaste = clock.NowMicros();
      QCoreApplication::postEvent(pZiel, pDruck);
      QCoreApplication::postEvent(pZiel, pLos);
    });
    Run(200);
    taste.join();
    ASSERT_TRUE(RunUntil([&] { return f.ButtonladeProgramm.Enabled() && !f.boKetteLaeuft(); }, 8000));
  }
  ASSERT_TRUE(boxsim.boBeende());
  const std::vector<TBoxFahrt> aFahrten = aLiesFahrten(fahrten);
  ASSERT_GT(aFahrten.size(), 15u);
  // The cuts before the key, as long as a whole one takes.
  std::vector<uint64_t> aluDauer;
  for (const TBoxFahrt& r : aFahrten)
    if (r.luEnde < luTaste) aluDauer.push_back(r.luEnde - r.luStart);
  ASSERT_GT(aluDauer.size(), 8u);
  std::sort(aluDauer.begin(), aluDauer.end());
  const uint64_t luGanz = aluDauer[aluDauer.size() / 2];
  // A cut the step sent before the key was handled is cut short; none runs
  // whole. The stop's own end procedure moves after it (the lift to the
  // safety height, a longer move of Z alone), which is no cut.
  bool boSchonGestoppt = false;
  for (const TBoxFahrt& r : aFahrten) {
    if (r.luStart < luTaste) continue;
    const uint64_t lu = r.luEnde - r.luStart;
    EXPECT_FALSE(lu * 10 > luGanz * 9 && lu * 10 < luGanz * 11) << "a cut begun after the key ran whole: " << lu;
    if (!boSchonGestoppt) {
      EXPECT_TRUE(lu < luGanz / 2 || lu > luGanz * 2) << "the first move after the key: " << lu;
    }
    boSchonGestoppt = true;
  }
}

}  // namespace
