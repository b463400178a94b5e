// A big job read through the real window with the window's own event
// handling (as the program runs it): events are handled all through the read,
// but nothing starts and nothing moves until the job is in. Start clicked with
// the mouse, F3 and a held jog key come in the middle of each kind of read.
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "window_fixture.h"

namespace {

class WindowLoad : public WindowBench {
 protected:
  QtSystem qtSystem;  // handles the window's events while a job is read
  void SetUp() override {
    WindowBench::SetUp();
    services.system = &qtSystem;
  }
  void Key(QEvent::Type t, Qt::Key k) {
    QKeyEvent e(t, k, Qt::NoModifier);
    QApplication::sendEvent(window->Widget(), &e);
  }
};

TEST_F(WindowLoad, NothingStartsOrMovesWhileAJobIsRead) {
  OpenConnected();
  // Big enough that the read takes many of the window's 10 ms event passes.
  std::string s;
  for (int i = 0; i < 200000; ++i) s += "PD" + std::to_string(i % 4000) + "," + std::to_string(i % 3000) + ";\n";
  const std::string sDatei = (dir / "gross.plt").string();
  std::ofstream(sDatei, std::ios::binary) << s;
  LoadJob("demo_rahmen.plt");  // a job loaded: Start is enabled
  form->PageControl1.SetActivePage(&form->TabSheet1);
  QApplication::processEvents();
  QPushButton* start = Widget<QPushButton>(form->ButtonStart);
  ASSERT_TRUE(start->isEnabled());

  struct TFall {
    const char* sWas;
    std::function<void()> fnLies;
  };
  const TFall aFaelle[] = {
      {"open", [&] {
         dialogs.ChooseOpen(sDatei);
         form->ButtonladeProgramm.Click();
       }},
      {"send the editor's file to the job", [&] {
         dialogs.Answer(TModalResult::mrYes);  // written first, then read
         form->Button7.Click();
       }},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sWas);
    form->PageControl1.SetActivePage(&form->TabSheet1);
    const std::array<int64_t, 3> aVorher = {box->loPosition(0), box->loPosition(1), box->loPosition(2)};
    bool boLiest = false, boBewegt = false;
    int iVersuche = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
      if (!boLiest) return;
      ++iVersuche;
      QTest::mouseClick(start, Qt::LeftButton);
      Key(QEvent::KeyPress, Qt::Key_F3);
      Key(QEvent::KeyRelease, Qt::Key_F3);
      Key(QEvent::KeyPress, Qt::Key_Right);
      boBewegt = boBewegt || box->boFaehrt() || form->MyMachine->iFahrzustand() != cKeineFahrt;
      Key(QEvent::KeyRelease, Qt::Key_Right);
    });
    t.start(1);
    boLiest = true;
    f.fnLies();
    boLiest = false;
    t.stop();
    EXPECT_GT(iVersuche, 0) << "no event came during the read: the test proves nothing";
    EXPECT_FALSE(boBewegt);
    EXPECT_EQ(form->Memo1.LineCount(), 200000);
    Run(100);
    EXPECT_FALSE(box->boFaehrt());
    EXPECT_EQ(form->MyMachine->iFahrzustand(), cKeineFahrt);
    EXPECT_EQ((std::array<int64_t, 3>{box->loPosition(0), box->loPosition(1), box->loPosition(2)}), aVorher);
  }
  // Afterwards the window takes input again: Start runs the job.
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_TRUE(RunUntil([&] { return box->boFaehrt(); }));
  form->ButtonStop.Click();
  EXPECT_TRUE(RunUntil([&] { return !box->boFaehrt(); }, 3000));
}

}  // namespace
