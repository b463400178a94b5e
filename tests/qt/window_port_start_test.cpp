// The program as the programs build it, on the serial backend to the
// simulated box on a pseudo-terminal: a port opened starts clean. A box that
// kept running while the program was restarted still has the replies to the
// previous program's last polls in the port; read against the new program's
// tags they would each open an "unexpected return" box and throw the link out
// of step before its first exchange.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

#include "platform/serial_linux.h"
#include "resources/program_main.h"
#include "support/boxsim_pty.h"
#include "window_fixture.h"

namespace {

// What went over the wire, below the window's own link.
class TMitschrift : public TWeiterLink {
 public:
  using TWeiterLink::TWeiterLink;
  std::string sGesendet;
  std::string sEmpfangen;
  bool ReadFile(THandle h, char* p, size_t iMax, size_t& iGot) override {
    const bool bo = link_.ReadFile(h, p, iMax, iGot);
    if (bo) sEmpfangen.append(p, iGot);
    return bo;
  }
  bool WriteFile(THandle h, const char* p, size_t iLen, size_t& iWritten) override {
    const bool bo = link_.WriteFile(h, p, iLen, iWritten);
    if (bo) sGesendet.append(p, iWritten);
    return bo;
  }
};

// A program that polled the box and went away before the replies came: they
// stay in the port's input. True when iPolls whole replies wait there.
bool boLasseAntwortenLiegen(const std::string& sPort, int iPolls) {
  const int fd = ::open(sPort.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::string s;
  for (int i = 0; i < iPolls; ++i) s += "@s";
  bool boOk = ::write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
  int iDa = 0;
  for (int i = 0; boOk && i < 500 && iDa < 8 * iPolls; ++i) {
    ::usleep(2000);
    boOk = ::ioctl(fd, FIONREAD, &iDa) == 0;
  }
  ::close(fd);
  return boOk && iDa == 8 * iPolls;
}

class WindowPortStart : public WindowBench {};

TEST_F(WindowPortStart, RepliesLeftInThePortAreDiscardedBeforeTheFirstCommand) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!std::filesystem::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  TBoxSimProzess boxsim;
  ASSERT_TRUE(boxsim.boStarte(sProgramm, {"--config", (dir / "config.cfg").string()}));
  ASSERT_TRUE(boLasseAntwortenLiegen(boxsim.Slave(), 8));

  LinuxSerialLink serial("/nonexistent-sys", "/nonexistent-dev");
  serial.UseFixedPort(boxsim.Slave(), true);
  TMitschrift draht(serial);
  {
    THauptprogramm programm(draht, dir.string(), &clock, &dialogs);
    TForm1& f = programm.Form();
    ASSERT_TRUE(RunUntil([&] { return f.MyMachine->boIsConnect && f.ButtonR.Enabled(); }, 8000))
        << f.MyMachine->sStatus();
    Run(300);  // a few idle polls
    EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
    // In step from the first exchange: the connect's stop and version
    // query are answered first ("U", "0a"), and no probe was ever needed.
    EXPECT_EQ(draht.sEmpfangen.substr(0, 3), "U0a");
    EXPECT_EQ(draht.sGesendet.find("vvv@s"), std::string::npos);
    EXPECT_EQ(f.MyMachine->byPicVersion, 10);
    EXPECT_FALSE(f.MyMachine->boPositionUnbekannt);
  }
}

}  // namespace
