// The program as the programs build it (form, window, link waker, paint
// pacing) on the simulated box in the process: a job's move is cut short by
// the Stop button and by Esc while the paints are paced.
#include <QPushButton>

#include "resources/program_main.h"
#include "window_fixture.h"

namespace {

struct TStopWeg {
  const char* sName;
  bool boTaste;  // Esc on the window instead of a mouse click on Stop
};

class WindowProgram : public WindowBench, public ::testing::WithParamInterface<TStopWeg> {};

TEST_P(WindowProgram, AStopCutsTheRunningMoveShort) {
  std::vector<std::pair<uint64_t, uint64_t>> aFahrten;
  box->fnFahrtGelaufen = [&](uint64_t luVon, uint64_t luBis) { aFahrten.emplace_back(luVon, luBis); };
  THauptprogramm programm(*link, dir.string(), &clock, &dialogs);
  TForm1& f = programm.Form();
  QWidget* pFenster = programm.Fenster().Widget();
  pFenster->activateWindow();
  ASSERT_TRUE(RunUntil([&] { return f.MyMachine->boIsConnect && f.ButtonladeProgramm.Enabled(); }, 8000));
  dialogs.ChooseOpen((dir / "demo_rahmen.plt").string());
  f.ButtonladeProgramm.Click();
  ASSERT_TRUE(RunUntil([&] { return f.ButtonStart.Enabled() && f.Memo1.LineCount() > 10; }));
  QTest::mouseClick(programm.Fenster().WidgetOf(f.ButtonStart), Qt::LeftButton);
  // Into the first long cut (10 mm at 6 mm/s), a while before its end.
  ASSERT_TRUE(RunUntil([&] { return box->boFaehrt() && box->luFahrtEndeMicros() > clock.NowMicros() + 500000; }, 20000));
  const uint64_t luGeplant = box->luFahrtEndeMicros();
  const size_t iVorher = aFahrten.size();
  // A key goes where the keyboard's focus is, as the operator's does.
  QWidget* pFokus = QApplication::focusWidget();
  if (GetParam().boTaste) QTest::keyClick(pFokus ? pFokus : pFenster, Qt::Key_Escape);
  else QTest::mouseClick(programm.Fenster().WidgetOf(f.ButtonStop), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return aFahrten.size() > iVorher; }, 3000));
  EXPECT_LT(aFahrten[iVorher].second + 300000, luGeplant);  // stopped, not ended
  ASSERT_TRUE(RunUntil([&] { return f.ButtonladeProgramm.Enabled() && !box->boFaehrt(); }, 8000));
}

INSTANTIATE_TEST_SUITE_P(Wege, WindowProgram, ::testing::Values(TStopWeg{"Maus", false}, TStopWeg{"Esc", true}),
                         [](const auto& i) { return std::string(i.param.sName); });

}  // namespace
