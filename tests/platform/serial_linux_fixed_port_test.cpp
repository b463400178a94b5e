// A port chosen by path: no sysfs needed, only a character device that is a tty is opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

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
  EXPECT_EQ(PortWahl(3, argvMit, sDir).sPfad, "/dev/ttyUSB0");
  unlink((sDir + "/" + cPortDatei).c_str());
  rmdir(sDir.c_str());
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
