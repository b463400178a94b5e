// End to end: the machine over the Linux serial backend to vellomat-boxsim on a
// pseudo-terminal, found through a device list laid out like sysfs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <array>
#include <string>
#include <vector>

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
  bool boStarte(const std::string& sProgramm, const std::vector<std::string>& asArgs = {}) {
    int aiPipe[2];
    if (::pipe(aiPipe) != 0) return false;
    std::vector<char*> apArgv{const_cast<char*>(sProgramm.c_str())};
    for (const std::string& sArg : asArgs) apArgv.push_back(const_cast<char*>(sArg.c_str()));
    apArgv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::dup2(aiPipe[1], STDOUT_FILENO);
      ::close(aiPipe[0]);
      ::close(aiPipe[1]);
      ::execv(sProgramm.c_str(), apArgv.data());
      ::_exit(127);
    }
    ::close(aiPipe[1]);
    f_ = ::fdopen(aiPipe[0], "r");
    if (f_ == nullptr) return false;
    sSlave_ = sZeile();
    return !sSlave_.empty();
  }
  // Ends the tool and reads its last line, the axes' step counts.
  bool boBeende(std::array<int64_t, 4>& alo) {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    long long a[4] = {};
    const std::string s = sZeile();
    if (std::sscanf(s.c_str(), "position %lld %lld %lld %lld", &a[0], &a[1], &a[2], &a[3]) != 4) return false;
    for (int i = 0; i < 4; ++i) alo[i] = a[i];
    return true;
  }
  ~BoxSimProzess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (f_ != nullptr) std::fclose(f_);
  }
  const std::string& Slave() const { return sSlave_; }

 private:
  std::string sZeile() {
    char ac[256] = {};
    if (f_ == nullptr || std::fgets(ac, sizeof ac, f_) == nullptr) return {};
    std::string s = ac;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  pid_t pid_ = -1;
  FILE* f_ = nullptr;
  std::string sSlave_;
};

// A device list laid out like sysfs with one interface whose port links to
// the pty's slave; removed again at the end.
struct TGeraeteliste {
  fs::path root;
  fs::path sys;
  fs::path dev;
  explicit TGeraeteliste(const std::string& sSlave, const std::string& sName) {
    root = fs::temp_directory_path() / (sName + std::to_string(::getpid()));
    fs::remove_all(root);
    sys = root / "sys";
    dev = root / "dev";
    const fs::path geraet = sys / "devices/usb1/1-1";
    fs::create_directories(geraet / "1-1:1.0/tty/ttyVB0");
    fs::create_directories(sys / "bus/usb/drivers/cdc_acm");
    fs::create_directories(dev);
    std::ofstream(geraet / "idVendor") << "1209\n";
    std::ofstream(geraet / "idProduct") << "7656\n";
    fs::create_directory_symlink("../../../../devices/usb1/1-1/1-1:1.0", sys / "bus/usb/drivers/cdc_acm/1-1:1.0");
    fs::create_symlink(sSlave, dev / "ttyVB0");
  }
  ~TGeraeteliste() { fs::remove_all(root); }
};

TEST(LinkPty, ConnectsPollsDrivesAnOutputAndRunsAMove) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!fs::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  BoxSimProzess box;
  ASSERT_TRUE(box.boStarte(sProgramm));

  TGeraeteliste liste(box.Slave(), "vellomat-linkpty-");
  const fs::path& root = liste.root;
  const fs::path& sys = liste.sys;
  const fs::path& dev = liste.dev;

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
}

// The same line with faults, over the pty: each case puts one fault of the
// box's command line on the link, then runs moves. The machine is not stuck,
// and its step count is the box's or is flagged as unknown.
TEST(LinkPty, FaultsOnTheLineLeaveNoMachineStuckAndNoPositionWrong) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!fs::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  const std::vector<std::vector<std::string>> aaFaelle = {
      {"--drop", "40"},                        // a poll reply
      {"--damage", "41", "--bits", "0x08"},    // another
      {"--insert-after", "44", "--insert", "a+"},
      {"--delay", "1500"},                     // every reply 1.5 s late
      {"--stall", "300:1200"},                 // the box hangs for 1.2 s
  };
  for (const auto& asArgs : aaFaelle) {
    const std::string sFall = asArgs[0] + " " + asArgs[1];
    BoxSimProzess box;
    ASSERT_TRUE(box.boStarte(sProgramm, asArgs)) << sFall;
    TGeraeteliste liste(box.Slave(), "vellomat-linkptyfault-");
    SteadyClock uhr;
    RecordingDialogs dialoge;
    TServices services;
    services.clock = &uhr;
    services.dialogs = &dialoge;
    LinuxSerialLink link(liste.sys.string(), liste.dev.string());
    FakeHost host;
    TMachine m(services, link, host, (liste.root / "position.cfg").string());
    SetzeStandardPins(m);
    SetzeAchsen(m.areMotorParameter, {.reRampe = 100, .reVmax = 20, .reVstart = 2});
    auto pump = [] { ::usleep(2000); };
    ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iStatus == CommIsOpen && m.byPicVersion != 0; }, 8000))
        << sFall;
    for (const TPunkt& z : {TPunkt{2, 1, 0.5, 0}, TPunkt{0, 0, 0, 0}}) {
      bool boEnde = false;
      ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iFahrzustand() == cKeineFahrt; }, 8000)) << sFall;
      ASSERT_TRUE(m.boMacheFahrt(z, cEditVmax, [&boEnde] { boEnde = true; })) << sFall;
      ASSERT_TRUE(boKontaktBis(
          m, pump, [&] { return boEnde || (m.iFahrzustand() == cKeineFahrt && m.boPositionUnbekannt); }, 8000))
          << sFall << ": stuck in state " << int(m.iFahrzustand());
    }
    for (int i = 0; i < 50; ++i) {
      m.Kontakt();
      pump();
    }
    EXPECT_TRUE(m.boIsConnect) << sFall;
    std::array<int64_t, 4> aloBox{};
    ASSERT_TRUE(box.boBeende(aloBox)) << sFall;
    if (!m.boPositionUnbekannt) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(m.aloMotorPos[i], aloBox[i]) << sFall << ", axis " << i;
    }
    EXPECT_LE(dialoge.aMeldungen.size(), 2u) << sFall;
  }
}

}  // namespace
