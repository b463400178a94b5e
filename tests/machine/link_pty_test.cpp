// End to end: the machine over the Linux serial backend to vellomat-boxsim on a
// pseudo-terminal, found through a device list laid out like sysfs.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link_box_scenario.h"
#include "link_fakes.h"
#include "machine/machine.h"
#include "platform/serial_linux.h"
#include "support/boxsim_pty.h"

namespace {

namespace fs = std::filesystem;

TEST(LinkPty, ConnectsPollsDrivesAnOutputAndRunsAMove) {
  const std::string sProgramm = std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim";
  if (!fs::exists(sProgramm)) GTEST_SKIP() << sProgramm << " is not built";
  TBoxSimProzess box;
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
  struct TFall {
    std::vector<std::string> asArgs;
    bool boNurZeit;  // late but complete: costs time only, every move ends and counts
  };
  const std::vector<TFall> aFaelle = {
      {{"--drop", "40"}, false},                      // a poll reply
      {{"--damage", "41", "--bits", "0x08"}, false},  // another
      {{"--insert-after", "44", "--insert", "a+"}, false},
      {{"--delay", "1500"}, true},                    // every reply 1.5 s late
      {{"--stall", "300:1200"}, false},               // the box hangs for 1.2 s
  };
  for (const auto& [asArgs, boNurZeit] : aFaelle) {
    const std::string sFall = asArgs[0] + " " + asArgs[1];
    TBoxSimProzess box;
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
      int iEnden = 0;
      ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iFahrzustand() == cKeineFahrt; }, 8000)) << sFall;
      ASSERT_TRUE(m.boMacheFahrt(z, cEditVmax, [&iEnden] { ++iEnden; })) << sFall;
      ASSERT_TRUE(boKontaktBis(
          m, pump, [&] { return iEnden > 0 || (m.iFahrzustand() == cKeineFahrt && m.boPositionUnbekannt); }, 8000))
          << sFall << ": stuck in state " << int(m.iFahrzustand());
      if (boNurZeit) {
        ASSERT_EQ(iEnden, 1) << sFall;
        EXPECT_EQ(m.iFahrzustand(), cKeineFahrt) << sFall;
        EXPECT_EQ(m.rPosition(), z) << sFall;
      }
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
    EXPECT_LE(dialoge.aMeldungen.size(), boNurZeit ? 0u : 2u) << sFall;
    if (boNurZeit) {
      EXPECT_FALSE(m.boPositionUnbekannt) << sFall;
    }
  }
}

}  // namespace
