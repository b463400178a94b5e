// A port chosen by path: no sysfs needed, only a character device that is a tty is opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/port_choice.h"
#include "platform/serial_linux.h"
#include "serial_linux_pty.h"

namespace {

std::string sTempDir() {
  char ac[] = "/tmp/vellomat-port-XXXXXX";
  return mkdtemp(ac) ? std::string(ac) : std::string();
}

// The link walks the list as the machine does: count, path, name, open.
THandle hOeffneWieDerLink(LinuxSerialLink& l) {
  int32_t lo = 0;
  std::string sPfad, sPort;
  if (!l.OpenDeviceList() || !l.ReadDeviceCount(lo) || lo != 1 || !l.ReadDevicePath(0, sPfad, 30) ||
      !l.ReadPortName(sPfad, sPort, 7))
    return INVALID_HANDLE_VALUE;
  return l.OpenPort(sPort);
}

TEST(FixedPort, APtyIsFoundWithoutSysfsAndCountsAsTheBox) {
  TTestPty pty;
  ASSERT_TRUE(pty.Open(115200));  // another driver's rate: the operator named the port
  LinuxSerialLink l("/nonexistent-sys", "/nonexistent-dev");
  EXPECT_FALSE(l.OpenDeviceList()) << "without a fixed port the missing driver means no list";
  l.UseFixedPort(pty.SlavePath());
  const THandle h = hOeffneWieDerLink(l);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << l.LastOpenError();
  TDcb dcb;
  ASSERT_TRUE(l.GetCommState(h, dcb));
  EXPECT_EQ(dcb.BaudRate, cBoxBaudRate);
  size_t n = 0;
  ASSERT_TRUE(l.WriteFile(h, "@", 1, n));
  char c = 0;
  EXPECT_EQ(read(pty.Master(), &c, 1), 1);
  EXPECT_EQ(c, '@');
  l.CloseHandle(h);
}

TEST(FixedPort, OnlyACharacterDeviceThatIsATtyIsOpened) {
  const std::string sDir = sTempDir();
  ASSERT_FALSE(sDir.empty());
  const std::string sDatei = sDir + "/datei", sFifo = sDir + "/fifo";
  std::ofstream(sDatei) << "x";
  ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
  struct TFall {
    std::string sPfad;
    int iFehler;
  };
  for (const TFall& f : {TFall{sDatei, ENOTTY}, TFall{sFifo, ENOTTY}, TFall{sDir, ENOTTY},
                         TFall{"/dev/null", ENOTTY}, TFall{sDir + "/fehlt", ENOENT}}) {
    SCOPED_TRACE(f.sPfad);
    LinuxSerialLink l("/nonexistent-sys", "/nonexistent-dev");
    l.UseFixedPort(f.sPfad);
    EXPECT_EQ(hOeffneWieDerLink(l), INVALID_HANDLE_VALUE);
    EXPECT_EQ(l.LastOpenError(), f.iFehler);
  }
  unlink(sDatei.c_str());
  unlink(sFifo.c_str());
  rmdir(sDir.c_str());
}

// The kernel's driver list as a machine with a box and a USB-serial adapter shows it.
constexpr const char* csTreiber =
    "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
    "/dev/console         /dev/console    5       1 system:console\n"
    "/dev/ptmx            /dev/ptmx       5       2 system\n"
    "/dev/vc/0            /dev/vc/0       4       0 system:vtmaster\n"
    "usbserial            /dev/ttyUSB   188 0-511 serial\n"
    "acm                  /dev/ttyACM   166 0-255 serial\n"
    "serial               /dev/ttyS       4      64 serial\n"
    "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
    "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
    "unknown              /dev/tty        4 1-63 console\n";

TEST(FixedPort, ASerialTtyDriverIsKnownByMajorAndMinor) {
  struct TFall {
    unsigned iMajor, iMinor;
    bool boSerial;
  } const aFaelle[] = {
      {166, 0, true},    {166, 255, true}, {166, 256, false},  // ttyACM0, ttyACM255, past the range
      {188, 3, true},    {136, 7, true},   {4, 64, true},      // ttyUSB3, a pty, ttyS0
      {4, 65, false},    {4, 5, true},                         // one minor only; a virtual console
      {5, 0, false},     {5, 1, false},    {5, 2, false},      // the own terminal, console, pty multiplexer
      {4, 0, false},     {128, 7, false},                      // the console master, a pty master
      {1, 3, false},     {10, 130, false},                     // /dev/null, a watchdog
  };
  for (const TFall& f : aFaelle) {
    EXPECT_EQ(LinuxSerialLink::IsSerialTtyDevice(csTreiber, makedev(f.iMajor, f.iMinor)), f.boSerial)
        << f.iMajor << ":" << f.iMinor;
  }
  EXPECT_FALSE(LinuxSerialLink::IsSerialTtyDevice("", makedev(166, 0)));
  EXPECT_FALSE(LinuxSerialLink::IsSerialTtyDevice("acm /dev/ttyACM x 0-255 serial\n", makedev(166, 0)));
}

// The link with every open it makes counted.
class TZaehlLink : public LinuxSerialLink {
 public:
  using LinuxSerialLink::LinuxSerialLink;
  std::vector<std::string> asGeoeffnet;

 protected:
  int OpenDevice(const std::string& sPfad, int iFlags) override {
    asGeoeffnet.push_back(sPfad);
    return LinuxSerialLink::OpenDevice(sPfad, iFlags);
  }
};

// A device that is not a serial tty is refused before it is opened (opening
// some devices already acts); a pty is opened. Without the kernel's list, or
// with one that lacks the pty driver, nothing is opened.
TEST(FixedPort, ADeviceNotOfASerialTtyDriverIsNeverOpened) {
  TTestPty pty;
  ASSERT_TRUE(pty.Open(cBoxBaudRate));
  const std::string sDir = sTempDir();
  ASSERT_FALSE(sDir.empty());
  const std::string sOhnePty = sDir + "/ohne_pty";
  std::ofstream(sOhnePty) << "acm /dev/ttyACM 166 0-255 serial\n";
  struct TFall {
    std::string sPfad, sTreiber;
    bool boOffen;
  };
  for (const TFall& f : {TFall{"/dev/null", cTtyDriverList, false}, TFall{"/dev/ptmx", cTtyDriverList, false},
                         TFall{pty.SlavePath(), cTtyDriverList, true}, TFall{pty.SlavePath(), sOhnePty, false},
                         TFall{pty.SlavePath(), sDir + "/fehlt", false}}) {
    SCOPED_TRACE(f.sPfad + " " + f.sTreiber);
    TZaehlLink l("/nonexistent-sys", "/nonexistent-dev", f.sTreiber);
    l.UseFixedPort(f.sPfad);
    const THandle h = hOeffneWieDerLink(l);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, f.boOffen) << l.LastOpenError();
    EXPECT_EQ(l.asGeoeffnet.size(), f.boOffen ? 1u : 0u);
    if (!f.boOffen) {
      EXPECT_EQ(l.LastOpenError(), ENOTTY);
    }
    if (h != INVALID_HANDLE_VALUE) l.CloseHandle(h);
  }
  unlink(sOhnePty.c_str());
  rmdir(sDir.c_str());
}

TEST(PortChoice, CommandLineThenPortFileThenTheSearch) {
  const std::string sDir = sTempDir();
  ASSERT_FALSE(sDir.empty());
  char a0[] = "vellomat", a1[] = "--port", a2[] = "/dev/ttyUSB0";
  char* argvMit[] = {a0, a1, a2, nullptr};
  char* argvOhne[] = {a0, nullptr};
  char* argvLeer[] = {a0, a1, nullptr};
  EXPECT_EQ(PortWahl(1, argvOhne, sDir).sPfad, "") << "the automatic search is the default";
  EXPECT_FALSE(PortWahl(2, argvLeer, sDir).boOk);
  std::ofstream(sDir + "/" + cPortDatei) << "/dev/pts/7\r\n";
  EXPECT_EQ(PortWahl(1, argvOhne, sDir).sPfad, "/dev/pts/7");
  EXPECT_FALSE(PortWahl(1, argvOhne, sDir).boKommandozeile);
  EXPECT_EQ(PortWahl(3, argvMit, sDir).sPfad, "/dev/ttyUSB0");
  EXPECT_TRUE(PortWahl(3, argvMit, sDir).boKommandozeile);
  // A FIFO in the file's place is not read: the start does not wait for a writer.
  unlink((sDir + "/" + cPortDatei).c_str());
  ASSERT_EQ(mkfifo((sDir + "/" + cPortDatei).c_str(), 0600), 0);
  EXPECT_EQ(PortWahl(1, argvOhne, sDir).sPfad, "");
  unlink((sDir + "/" + cPortDatei).c_str());
  rmdir(sDir.c_str());
}

// The settings tab's choice: taken for the next connect unless the command
// line named the port; back to the search, the fixed port's name from a list
// read before is refused rather than opened as a device of that name.
TEST(FixedPort, TheSettingChoosesThePortUnlessTheCommandLineDid) {
  TTestPty pty;
  ASSERT_TRUE(pty.Open(cBoxBaudRate));
  TZaehlLink l("/nonexistent-sys", "/nonexistent-dev");
  ASSERT_TRUE(l.CanChoosePort());
  ASSERT_TRUE(l.ChoosePort(pty.SlavePath()));
  const THandle h = hOeffneWieDerLink(l);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << l.LastOpenError();
  l.CloseHandle(h);
  ASSERT_TRUE(l.ChoosePort(""));
  l.asGeoeffnet.clear();
  EXPECT_EQ(l.OpenPort(cFixedPortName), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(l.asGeoeffnet.empty());
  EXPECT_FALSE(l.OpenDeviceList()) << "the search again, and this sysfs has no driver";

  TZaehlLink k("/nonexistent-sys", "/nonexistent-dev");
  k.UseFixedPort(pty.SlavePath(), true);
  EXPECT_FALSE(k.ChoosePort("/dev/ttyUSB0"));
  EXPECT_EQ(k.FixedPort(), pty.SlavePath());
}

}  // namespace

#include <grp.h>

#include "../als_nobody.h"

namespace {

// A pty only root may open: the link run as nobody is refused and names the
// group that owns the device.
TEST(FixedPort, AccessDeniedNamesTheOwningGroup) {
  TTestPty pty;
  ASSERT_TRUE(pty.Open(cBoxBaudRate));
  ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0600), 0);
  struct stat st {};
  ASSERT_EQ(stat(pty.SlavePath().c_str(), &st), 0);
  const group* g = getgrgid(st.st_gid);
  const std::string sGruppe = g ? g->gr_name : std::to_string(st.st_gid);
  const int i = iAlsNobody([&] {
    if (access(pty.SlavePath().c_str(), R_OK | W_OK) == 0) return 3;  // still allowed: no test
    LinuxSerialLink l("/nonexistent-sys", "/nonexistent-dev");
    l.UseFixedPort(pty.SlavePath());
    if (l.OpenPort(cFixedPortName) != INVALID_HANDLE_VALUE) return 1;
    std::string s;
    return l.AccessDenied(s) && s == sGruppe ? 0 : 2;
  });
  if (i == ciNichtMoeglich || i == 3) GTEST_SKIP() << "cannot run the open as an unprivileged user";
  EXPECT_EQ(i, 0);
  // Root opens it: no permission fault.
  LinuxSerialLink l("/nonexistent-sys", "/nonexistent-dev");
  l.UseFixedPort("/nonexistent-port");
  EXPECT_EQ(l.OpenPort(cFixedPortName), INVALID_HANDLE_VALUE);
  std::string s;
  EXPECT_FALSE(l.AccessDenied(s)) << "a missing device is no permission fault";
}

}  // namespace
