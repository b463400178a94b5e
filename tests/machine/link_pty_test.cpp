// End to end: the machine over the Linux serial backend to vellomat-boxsim on a
// pseudo-terminal, found through a device list laid out like sysfs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "link_box_scenario.h"
#include "link_fakes.h"
#include "machine/machine.h"
#include "platform/serial_linux.h"

namespace {

namespace fs = std::filesystem;

// vellomat-boxsim started by this test, stopped by its own process id.
class BoxSimProzess {
 public:
  bool boStarte(const std::string& sProgramm) {
    int aiPipe[2];
    if (::pipe(aiPipe) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::dup2(aiPipe[1], STDOUT_FILENO);
      ::close(aiPipe[0]);
      ::close(aiPipe[1]);
      ::execl(sProgramm.c_str(), sProgramm.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(aiPipe[1]);
    FILE* f = ::fdopen(aiPipe[0], "r");
    if (f == nullptr) return false;
    char ac[256] = {};
    const bool boOk = std::fgets(ac, sizeof ac, f) != nullptr;
    std::fclose(f);
    sSlave_ = ac;
    while (!sSlave_.empty() && (sSlave_.back() == '\n' || sSlave_.back() == '\r')) sSlave_.pop_back();
    return boOk && !sSlave_.empty();
  }
  ~BoxSimProzess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Slave() const { return sSlave_; }

 private:
  pid_t pid_ = -1;
  std::string sSlave_;
};

TEST(LinkPty, ConnectsPollsDrivesAnOutputAndRunsAMove) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!fs::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  BoxSimProzess box;
  ASSERT_TRUE(box.boStarte(sProgramm));

  // A device list with one interface whose port links to the pty's slave.
  const fs::path root = fs::temp_directory_path() / ("vellomat-linkpty-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path sys = root / "sys";
  const fs::path dev = root / "dev";
  const fs::path geraet = sys / "devices/usb1/1-1";
  fs::create_directories(geraet / "1-1:1.0/tty/ttyVB0");
  fs::create_directories(sys / "bus/usb/drivers/cdc_acm");
  fs::create_directories(dev);
  std::ofstream(geraet / "idVendor") << "1209\n";
  std::ofstream(geraet / "idProduct") << "7656\n";
  fs::create_directory_symlink("../../../../devices/usb1/1-1/1-1:1.0", sys / "bus/usb/drivers/cdc_acm/1-1:1.0");
  fs::create_symlink(box.Slave(), dev / "ttyVB0");

  SteadyClock uhr;
  RecordingDialogs dialoge;
  TServices services;
  services.clock = &uhr;
  services.dialogs = &dialoge;
  LinuxSerialLink link(sys.string(), dev.string());
  FakeHost host;
  TMachine m(services, link, host, (root / "position.cfg").string());
  // A read returns as soon as bytes are there; a pause of 2 ms per step gives
  // the one-second move up to ten seconds. The spindle's "+" is the box's own
  // confirmation that it drove the pin.
  VerbindeUndFahre(m, [] { ::usleep(2000); }, [] { return true; }, 5000);
  EXPECT_EQ(m.byPicVersion, 10);
  EXPECT_TRUE(dialoge.aMeldungen.empty());
  fs::remove_all(root);
}

}  // namespace
