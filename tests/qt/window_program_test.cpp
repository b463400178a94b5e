// The program as the programs build it (form, window, link waker, paint
// pacing) on the simulated box in the process: a job's move is cut short by
// the Stop button and by Esc while the paints are paced. Esc is a stop
// wherever the keyboard is: on another tab, in the wait field that stays
// enabled during a job, with Ctrl held, in an open popup.
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "resources/program_main.h"
#include "window_fixture.h"

namespace {

enum TWeg { Klick, Esc };

struct TStopWeg {
  const char* sName;
  TWeg iWeg;
  Qt::KeyboardModifiers iTasten;
  // What the operator does once the job runs, before the stop.
  std::function<void(THauptprogramm&, TForm1&)> fnVorher;
};

void ZeigeSeite(THauptprogramm& p, TForm1& f, TTabSheet& seite) {
  auto* pSeiten = qobject_cast<QTabWidget*>(p.Fenster().WidgetOf(f.PageControl1));
  ASSERT_NE(pSeiten, nullptr);
  QTabBar* pReiter = pSeiten->tabBar();
  int i = pSeiten->indexOf(p.Fenster().WidgetOf(seite));
  ASSERT_GE(i, 0);
  QTest::mouseClick(pReiter, Qt::LeftButton, {}, pReiter->tabRect(i).center());
  ASSERT_EQ(f.PageControl1.ActivePage(), &seite);
}

class WindowProgram : public WindowBench, public ::testing::WithParamInterface<TStopWeg> {};

TEST_P(WindowProgram, AStopCutsTheRunningMoveShort) {
  const TStopWeg& weg = GetParam();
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
  if (f.PageControl1.ActivePage() != &f.TabSheet1) ZeigeSeite(programm, f, f.TabSheet1);
  QTest::mouseClick(programm.Fenster().WidgetOf(f.ButtonStart), Qt::LeftButton);
  // Into the first long cut (10 mm at 6 mm/s), a while before its end.
  ASSERT_TRUE(RunUntil([&] { return box->boFaehrt() && box->luFahrtEndeMicros() > clock.NowMicros() + 1500000; }, 20000));
  if (weg.fnVorher) weg.fnVorher(programm, f);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(box->boFaehrt());
  const uint64_t luGeplant = box->luFahrtEndeMicros();
  const size_t iVorher = aFahrten.size();
  // A key goes where the keyboard is, as the operator's does: an open popup
  // holds it, else the focused widget.
  QWidget* pZiel = QApplication::activePopupWidget();
  if (!pZiel) pZiel = QApplication::focusWidget();
  if (weg.iWeg == Esc) QTest::keyClick(pZiel ? pZiel : pFenster, Qt::Key_Escape, weg.iTasten);
  else QTest::mouseClick(programm.Fenster().WidgetOf(f.ButtonStop), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return aFahrten.size() > iVorher; }, 3000));
  EXPECT_LT(aFahrten[iVorher].second + 300000, luGeplant);  // stopped, not ended
  ASSERT_TRUE(RunUntil([&] { return f.ButtonladeProgramm.Enabled() && !box->boFaehrt(); }, 8000));
}

INSTANTIATE_TEST_SUITE_P(
    Wege, WindowProgram,
    ::testing::Values(
        TStopWeg{"Maus", Klick, {}, nullptr},
        TStopWeg{"Esc", Esc, {}, nullptr},
        TStopWeg{"EscMitStrg", Esc, Qt::ControlModifier, nullptr},
        TStopWeg{"EscAufDerWerkzeugbahn", Esc, {},
                 [](THauptprogramm& p, TForm1& f) { ZeigeSeite(p, f, f.TabSheetBahn); }},
        TStopWeg{"EscAufDenEinstellungen", Esc, {},
                 [](THauptprogramm& p, TForm1& f) { ZeigeSeite(p, f, f.TabSheet2); }},
        TStopWeg{"EscImWartefeld", Esc, {},
                 [](THauptprogramm& p, TForm1& f) {
                   QTest::mouseClick(p.Fenster().WidgetOf(f.Edit35), Qt::LeftButton);
                   ASSERT_EQ(f.ActiveControl(), &f.Edit35);
                 }},
        TStopWeg{"EscInEinemOffenenMenue", Esc, {},
                 [](THauptprogramm& p, TForm1&) {
                   auto* pMenue = new QMenu(p.Fenster().Widget());
                   pMenue->setAttribute(Qt::WA_DeleteOnClose);
                   pMenue->addAction("eins");
                   pMenue->popup(QCursor::pos());
                   ASSERT_TRUE(QTest::qWaitForWindowExposed(pMenue));
                   ASSERT_EQ(QApplication::activePopupWidget(), pMenue);
                 }}),
    [](const auto& i) { return std::string(i.param.sName); });

}  // namespace
