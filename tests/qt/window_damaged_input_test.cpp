// The window on the simulated box over a pseudo-terminal, its timer and the
// port served by Qt's own events: one poll reply whose input byte has the
// start key's bit flipped on the line starts nothing.
#include <QApplication>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/serial_linux.h"
#include "support/boxsim_pty.h"
#include "window_fixture.h"

namespace {

class WindowDamagedInput : public WindowBench {
 protected:
  std::string sLog() {
    std::ifstream f(dir / "boxsim.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(WindowDamagedInput, OneDamagedReplyWithAJobLoadedStartsNothing) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!std::filesystem::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  // The demo wires the start key to input pin 4, bit 0x20: "@" becomes "`".
  TBoxSimProzess boxsim;
  ASSERT_TRUE(boxsim.boStarte(sProgramm,
                              {"--config", (dir / "config.cfg").string(), "--log", "--damage", "60", "--only", "@",
                               "--bits", "0x20"},
                              (dir / "boxsim.log").string()));
  TGeraeteliste liste(boxsim.Slave(), "vellomat-windamaged-");
  LinuxSerialLink serial(liste.sys.string(), liste.dev.string());
  form = std::make_unique<TForm1>(services, serial, dir.string());
  window = std::make_unique<VellomatWindow>(*form);
  window->Show();
  window->Widget()->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(RunUntil([&] { return form->MyMachine->boIsConnect && form->ButtonR.Enabled(); }, 8000))
      << form->MyMachine->sStatus();
  LoadJob("demo_rahmen.plt");
  ASSERT_TRUE(form->ButtonStart.Enabled());
  const std::string sDamaged = "`x";
  ASSERT_EQ(sLog().find(sDamaged), std::string::npos) << "damaged before the job was loaded";
  dialogs.aMessages.clear();
  ASSERT_TRUE(RunUntil([&] { return sLog().find(sDamaged) != std::string::npos; }, 10000)) << sLog();
  Run(1500);
  EXPECT_FALSE(form->boKetteLaeuft());
  EXPECT_TRUE(form->ButtonStart.Enabled());
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  window.reset();
  form.reset();
  std::array<int64_t, 4> aloBox{};
  ASSERT_TRUE(boxsim.boBeende(aloBox));
  EXPECT_EQ(aloBox, (std::array<int64_t, 4>{0, 0, 0, 0}));
}

}  // namespace
