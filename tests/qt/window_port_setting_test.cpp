// The port field of the settings tab through the real window: it shows
// port.cfg, a path typed and confirmed (focus leaving, Enter) is saved there
// and handed to the link for its next connect; a port the command line named
// holds for the run, which a hint says.
#include <QLineEdit>
#include <QTabWidget>

#include "console/link_wake.h"
#include "platform/port_choice.h"
#include "platform/serial_linux.h"
#include "support/boxsim_pty.h"
#include "window_fixture.h"

namespace {

// The in-process box behind a link whose port can be chosen, like the real
// one (the window's own forwarding link, with the choice recorded).
class TWahlLink : public TLinkZeuge {
 public:
  using TLinkZeuge::TLinkZeuge;
  bool boKommandozeile = false;
  std::vector<std::string> asGewaehlt;
  bool CanChoosePort() const override { return true; }
  bool ChoosePort(const std::string& s) override {
    asGewaehlt.push_back(s);
    return !boKommandozeile;
  }
};

class WindowPortSetting : public WindowBench {
 protected:
  std::unique_ptr<TWahlLink> wahl;

  void OeffneMitWahl() {
    wahl = std::make_unique<TWahlLink>(*link, clock);
    wahl->boKommandozeile = boKommandozeile;
    form = std::make_unique<TForm1>(services, *wahl, dir.string());
    window = std::make_unique<VellomatWindow>(*form);
    window->Show();
    window->Widget()->activateWindow();
    QApplication::processEvents();
    window->SplashWidget()->hide();
    auto* tabs = Widget<QTabWidget>(form->PageControl1);
    tabs->setCurrentWidget(window->WidgetOf(form->TabSheet2));
    QApplication::processEvents();
  }
  std::string sPortDatei() {
    std::string s;
    return iLeseDatei((dir / cPortDatei).string(), s) == TLesen::gelesen ? s : "(none)";
  }
  // Clicks into the field, replaces its text by typing, and confirms with the key.
  void Tippe(const char* s, Qt::Key iBestaetigung) {
    auto* e = Widget<QLineEdit>(form->EditPort);
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, s);
    QTest::keyClick(e, iBestaetigung);
    QApplication::processEvents();
  }
  bool boKommandozeile = false;
};

TEST_F(WindowPortSetting, TypedPathIsSavedAndHandedToTheLink) {
  std::ofstream(dir / cPortDatei) << "/dev/ttyUSB3\r\n";
  OeffneMitWahl();
  auto* e = Widget<QLineEdit>(form->EditPort);
  ASSERT_TRUE(e->isVisible());
  ASSERT_TRUE(e->isEnabled());
  EXPECT_EQ(e->text().toStdString(), "/dev/ttyUSB3");

  struct TFall {
    const char* sGetippt;
    Qt::Key iTaste;
    const char* sDatei;  // port.cfg afterwards
  };
  const TFall aFaelle[] = {
      {"/dev/pts/9", Qt::Key_Tab, "/dev/pts/9\n"},          // the focus leaves the field
      {"  /dev/ttyACM1 ", Qt::Key_Return, "/dev/ttyACM1\n"},  // Enter; blanks around dropped
      {"", Qt::Key_Return, ""},                               // empty: the automatic search
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sGetippt);
    const size_t n = wahl->asGewaehlt.size();
    Tippe(f.sGetippt, f.iTaste);
    EXPECT_EQ(sPortDatei(), f.sDatei);
    ASSERT_EQ(wahl->asGewaehlt.size(), n + 1);
    EXPECT_EQ(wahl->asGewaehlt.back() + (wahl->asGewaehlt.back().empty() ? "" : "\n"), f.sDatei);
    EXPECT_FALSE(Widget(form->LabelPortHinweis)->isVisible());
  }
  // Leaving the field unchanged neither saves nor changes the port.
  Tippe("", Qt::Key_Tab);
  EXPECT_EQ(wahl->asGewaehlt.size(), 3u);
  // The next start shows what was saved.
  EXPECT_EQ(sPortEinstellung(dir.string()), "");
}

TEST_F(WindowPortSetting, APortFromTheCommandLineHoldsForTheRunWithAHint) {
  boKommandozeile = true;
  OeffneMitWahl();
  Tippe("/dev/ttyUSB0", Qt::Key_Return);
  EXPECT_EQ(sPortDatei(), "/dev/ttyUSB0\n");  // saved for the next start
  EXPECT_TRUE(Widget(form->LabelPortHinweis)->isVisible());
}

// End to end on the serial backend: no box is found by the search (no
// driver list here); the path of the simulated box's pty typed into the
// field and confirmed with Enter connects the program to it.
TEST_F(WindowPortSetting, TheTypedPortOfTheSimulatedBoxConnects) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!std::filesystem::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  TBoxSimProzess boxsim;
  ASSERT_TRUE(boxsim.boStarte(sProgramm, {"--config", (dir / "config.cfg").string()}));
  LinuxSerialLink serial("/nonexistent-sys", "/nonexistent-dev");
  form = std::make_unique<TForm1>(services, serial, dir.string());
  window = std::make_unique<VellomatWindow>(*form);
  window->Show();
  window->Widget()->activateWindow();
  QApplication::processEvents();
  window->SplashWidget()->hide();
  Widget<QTabWidget>(form->PageControl1)->setCurrentWidget(window->WidgetOf(form->TabSheet2));
  Run(300);
  EXPECT_FALSE(form->MyMachine->boIsConnect);
  Tippe(boxsim.Slave().c_str(), Qt::Key_Return);
  EXPECT_EQ(sPortDatei(), boxsim.Slave() + "\n");
  EXPECT_TRUE(RunUntil([&] { return form->MyMachine->boIsConnect && form->ButtonR.Enabled(); }, 8000))
      << form->MyMachine->sStatus();
  window.reset();
  form.reset();
}

// The demo's in-process box has no ports to choose: the field is off.
TEST_F(WindowPortSetting, OffWithoutPortsToChoose) {
  OpenConnected();
  EXPECT_FALSE(Widget(form->EditPort)->isEnabled());
}

}  // namespace
