// Ending the program through the real window: closing it while a jog runs, the
// termination signals, and the question about an edited job file.
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <QPushButton>

#include "machine/messages.h"
#include "resources/memo_view.h"
#include "window_fixture.h"

namespace {

class WindowClose : public WindowBench {
 protected:
  int64_t loDateiX() {
    std::ifstream f(dir / "position.cfg");
    std::string s;
    std::getline(f, s);
    std::getline(f, s);
    return s.empty() ? -1 : std::stoll(s);
  }
  // The mouse on ButtonR until the box has moved X a millimetre or so.
  int64_t loBoxStart = 0, loMaschineStart = 0;
  void JogRechts() {
    loBoxStart = box->loPosition(0);
    loMaschineStart = form->MyMachine->aloMotorPos[0];
    QTest::mousePress(Widget<QPushButton>(form->ButtonR), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(RunUntil([&] { return box->loPosition(0) > loBoxStart + 50; }));
  }
  // Each window takes a box of its own: the earlier one keeps the first window's port.
  void NeueBox() {
    box = std::make_unique<TBoxSim>(clock);
    StelleDemoBoxEin(*box, dir.string());
    link = std::make_unique<InProcLink>(*box);
  }
  // The steps the file holds beyond the start are the steps the box made.
  void PruefeDatei() { EXPECT_EQ(loDateiX() - loMaschineStart, box->loPosition(0) - loBoxStart); }
};

TEST_F(WindowClose, ClosingDuringAJogStopsTheBoxBeforeTheWindowGoes) {
  OpenConnected();
  std::filesystem::remove(dir / "position.cfg");
  JogRechts();
  window->Widget()->close();
  EXPECT_FALSE(window->Widget()->isVisible());
  EXPECT_FALSE(box->boFaehrt());  // stopped inside the close, not after it
  const int64_t loHalt = box->loPosition(0);
  Run(300);
  EXPECT_EQ(box->loPosition(0), loHalt);
  window.reset();
  form.reset();
  PruefeDatei();
}

// Logout, shutdown, a closed terminal, Ctrl+C: as closing the window, with the
// position in the file as soon as the signal has been seen.
TEST_F(WindowClose, TerminationSignalsStopTheMachineAndSaveThePosition) {
  for (int iSignal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(iSignal);
    OpenConnected();
    window->BeendeBeiSignalen();
    std::filesystem::remove(dir / "position.cfg");
    JogRechts();
    ASSERT_EQ(::raise(iSignal), 0);
    ASSERT_TRUE(RunUntil([&] { return !window->Widget()->isVisible(); }, 2000));
    EXPECT_FALSE(box->boFaehrt());
    PruefeDatei();
    window.reset();  // the earlier signal handlers come back
    form.reset();
    NeueBox();
  }
}

// An edited job file: Yes saves it and closes, No closes without saving,
// Cancel keeps the window open; the question is asked in the window's language.
TEST_F(WindowClose, ClosingWithAnEditedJobFileAsksWhetherToSave) {
  struct TFall {
    TModalResult iAntwort;
    bool boOffen;
    bool boGespeichert;
  };
  const TFall aFaelle[] = {
      {TModalResult::mrCancel, true, false},
      {TModalResult::mrNo, false, false},
      {TModalResult::mrYes, false, true},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(static_cast<int>(f.iAntwort));
    Open();
    LoadJob("demo_gravur.plt");
    const std::string sVorher = [&] {
      std::ifstream d(dir / "demo_gravur.plt", std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(d), {});
    }();
    dialogs.aMessages.clear();
    window->Widget()->close();  // unedited: no question
    EXPECT_TRUE(dialogs.aMessages.empty());
    EXPECT_FALSE(window->Widget()->isVisible());
    window.reset();
    form.reset();

    Open();
    LoadJob("demo_gravur.plt");
    form->PageControl1.UserSelectPage(2);
    QApplication::processEvents();
    auto* v = static_cast<MemoView*>(window->MemoViewOf(1));
    v->setFocus();
    QTest::keyClicks(v, "PU0,0;");
    QTest::keyClick(v, Qt::Key_Return);
    ASSERT_TRUE(form->Memo2.Modified());
    dialogs.aMessages.clear();
    dialogs.aAnswers.push_back(f.iAntwort);
    window->Widget()->close();
    ASSERT_EQ(dialogs.aMessages.size(), 1u);
    EXPECT_EQ(dialogs.aMessages[0].sText, Message41);
    EXPECT_EQ(window->Widget()->isVisible(), f.boOffen);
    std::ifstream d(dir / "demo_gravur.plt", std::ios::binary);
    const std::string sNachher(std::istreambuf_iterator<char>(d), {});
    EXPECT_EQ(sNachher != sVorher, f.boGespeichert);
    if (f.boGespeichert) {
      EXPECT_NE(sNachher.find("PU0,0;"), std::string::npos);
    }
    window.reset();
    form.reset();
    NeueBox();
    std::string sFehler;
    ASSERT_TRUE(boBereiteDemoVor(dir.string(), sFehler));
  }
}

// The box lost during a jog leaves the position unknown, and the program's
// next start knows it: one warning, and Start asks before anything moves. A
// reference run clears it, and the start after that asks nothing.
TEST_F(WindowClose, AnUnknownPositionIsStillUnknownAfterARestartUntilHomed) {
  auto fnNeustart = [&] {
    window->Widget()->close();
    window.reset();
    form.reset();
    NeueBox();
    dialogs.aMessages.clear();
    OpenConnected();
  };
  auto fnAnzahl = [&](const std::string& s) {
    size_t n = 0;
    for (const auto& m : dialogs.aMessages) n += m.sText == s;
    return n;
  };
  OpenConnected();
  JogRechts();
  link->Unplug();
  ASSERT_TRUE(RunUntil([&] { return form->MyMachine->boPositionUnbekannt; }, 3000));
  QTest::mouseRelease(Widget<QPushButton>(form->ButtonR), Qt::LeftButton, {}, QPoint(20, 20));
  fnNeustart();
  EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
  EXPECT_EQ(fnAnzahl(Message37), 1u);
  LoadJob("demo_rahmen.plt");
  const uint32_t iFahrten = box->iAngenommen();
  dialogs.Answer(TModalResult::mrNo);
  QTest::mouseClick(Widget<QPushButton>(form->ButtonStart), Qt::LeftButton);
  EXPECT_EQ(dialogs.LastText(), Message45);
  Run(300);
  EXPECT_EQ(box->iAngenommen(), iFahrten);

  QTest::mouseClick(Widget<QPushButton>(form->ButtonReferenz), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return !form->MyMachine->boPositionUnbekannt; }, 30000));
  ASSERT_TRUE(RunUntil([&] { return form->ButtonReferenz.Enabled(); }, 10000));
  fnNeustart();
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  EXPECT_EQ(fnAnzahl(Message37), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "position.cfg.unbekannt"));
}

}  // namespace
