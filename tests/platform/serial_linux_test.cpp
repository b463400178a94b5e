// The Linux serial link against a sysfs tree built here and pseudo-terminals the
// test plays the box on.
#include "platform/serial_linux.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "serial_linux_pty.h"
#include "support/boxsim_pty.h"

namespace {

constexpr size_t cPathMax = 40;  // the link's limits
constexpr size_t cPortMax = 7;

// Makes each parent in turn: "/a/b" gives "/a" at i = 2 and "/a/b" at i = 4. Starting at 1 skips
// the leading slash. The result of mkdir is ignored, so directories already there do no harm.
void MakeDirs(const std::string& sPath) {
  for (size_t i = 1; i <= sPath.size(); ++i) {
    if (i == sPath.size() || sPath[i] == '/') mkdir(sPath.substr(0, i).c_str(), 0755);
  }
}

// A failed ASSERT leaves only this function; the test that called it is marked failed but runs on.
void WriteText(const std::string& sPath, const std::string& sText) {
  FILE* pFile = fopen(sPath.c_str(), "w");
  ASSERT_NE(pFile, nullptr) << sPath;
  fputs(sText.c_str(), pFile);
  fclose(pFile);
}

// Callback for nftw; a result other than 0 ends the walk, leaving the rest of the tree.
int RemoveEntry(const char* pPath, const struct stat*, int, FTW*) { return remove(pPath); }

// The control block the link writes (8N1, flags 0x83).
TDcb LinkBlock(const TDcb& rRead) {
  // Starts from the block just read, so the baud rate goes back as it came and only framing, flags
  // and special characters are replaced.
  TDcb dcb = rRead;
  dcb.Flags = 0x83;
  dcb.wReserved = 0;
  dcb.XonLim = 16;
  dcb.XoffLim = 16;
  dcb.ByteSize = 8;
  dcb.Parity = 0;
  dcb.StopBits = 0;
  dcb.XonChar = 0x0E;
  dcb.XoffChar = 0x0F;
  dcb.ErrorChar = 0x10;
  dcb.EofChar = 0x11;
  dcb.EvtChar = 0x12;
  return dcb;
}

// The read waits are short, so a read with nothing to fetch comes back far below the 1000 ms the
// read test allows.
TCommTimeouts LinkTimeouts() {
  TCommTimeouts t;
  t.ReadIntervalTimeout = 10;
  t.ReadTotalTimeoutConstant = 10;
  t.WriteTotalTimeoutMultiplier = 1;
  t.WriteTotalTimeoutConstant = 1;
  return t;
}

// Reads from fd until iLen bytes came or iWaitMs passed.
std::string ReadFromFd(int fd, size_t iLen, int iWaitMs) {
  // Returns what came so far when time runs out, the other end closes or a read fails, so callers
  // compare the whole string.
  std::string s;
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iWaitMs);
  while (s.size() < iLen && std::chrono::steady_clock::now() < tEnd) {
    // Waiting in slices of 50 ms brings the loop back to its deadline, which it can overrun by
    // about one slice.
    pollfd rPoll{fd, POLLIN, 0};
    if (poll(&rPoll, 1, 50) <= 0) continue;
    char ac[256];
    // Asks for no more than is missing; later bytes stay in the pty for the next reader.
    const ssize_t n = read(fd, ac, std::min(sizeof ac, iLen - s.size()));
    if (n <= 0) break;
    s.append(ac, static_cast<size_t>(n));
  }
  return s;
}

// Gives each test a temporary root with "sys", where the driver and its USB interfaces are laid
// out as in sysfs, and "dev", where port names are links to pty slaves. A test builds the tree it
// needs, then hands both directories to a LinuxSerialLink, which looks for devices in the first
// and opens ports in the second.
class SerialLinuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a literal, because mkdtemp writes the chosen name over the X's.
    char acTemplate[] = "/tmp/vellomat-serial-XXXXXX";
    ASSERT_NE(mkdtemp(acTemplate), nullptr);
    sRoot = acTemplate;
    sSys = sRoot + "/sys";
    sDev = sRoot + "/dev";
    // Only the path is set here. The directory appears with MakeDriver, so a test can run without
    // a driver.
    sDriver = sSys + cCdcAcmDriverDir;
    MakeDirs(sSys);
    MakeDirs(sDev);
  }
  // FTW_DEPTH visits the contents before their directory, which remove needs empty. FTW_PHYS keeps
  // the walk from following the links out of the tree.
  void TearDown() override { nftw(sRoot.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

  // The driver directory as the kernel has it, with its control files.
  void MakeDriver() {
    MakeDirs(sDriver);
    // These entries sit beside the interfaces and must not be counted as devices.
    for (const char* pName : {"bind", "unbind", "new_id", "remove_id", "uevent"})
      WriteText(sDriver + "/" + pName, "");
    MakeDirs(sSys + "/module/cdc_acm");
    // A link like the interface entries are, so being a link is not enough to count as one. The
    // target is resolved from the driver directory, four steps below the sysfs root.
    symlink("../../../../module/cdc_acm", (sDriver + "/module").c_str());
  }

  // An interface "<device>:<cfg>.<n>" of a USB device with its identity, linked
  // from the driver directory into the device tree; no tty for a data interface.
  void AddInterface(const std::string& sInterface, const std::string& sTty,
                    const std::string& sVendor = "2341\n", const std::string& sProduct = "0043\n") {
    // "1-1.2:1.0" belongs to device "1-1.2". Two interfaces of one device share its directory, and
    // the later call writes the identity files again.
    const std::string sUsbDevice = sInterface.substr(0, sInterface.find(':'));
    const std::string sDeviceDir = sSys + "/devices/usb1/" + sUsbDevice;
    MakeDirs(sDeviceDir + "/" + sInterface + (sTty.empty() ? "" : "/tty/" + sTty));
    WriteText(sDeviceDir + "/idVendor", sVendor);
    WriteText(sDeviceDir + "/idProduct", sProduct);
    ASSERT_EQ(symlink(("../../../../devices/usb1/" + sUsbDevice + "/" + sInterface).c_str(),
                      (sDriver + "/" + sInterface).c_str()),
              0);
  }

  // Stands for the device node: opening the name in the dev directory reaches the target. It fails
  // if the name is taken, so a test that loops has to remove the old link first.
  void LinkPort(const std::string& sName, const std::string& sTarget) {
    ASSERT_EQ(symlink(sTarget.c_str(), (sDev + "/" + sName).c_str()), 0);
  }

  // A pty carrying lwRate, listed as port sName.
  void AddPty(TTestPty& rPty, const std::string& sName, uint32_t lwRate) {
    // The slave's path is known only after the open, so the link comes second. The caller keeps
    // the pty, and the port works as long as its master stays open.
    ASSERT_TRUE(rPty.Open(lwRate));
    LinkPort(sName, rPty.SlavePath());
  }

  // Opens sName and sets it up as the link does; INVALID_HANDLE_VALUE on any failure.
  static THandle OpenReady(LinuxSerialLink& link, const std::string& sName) {
    const THandle h = link.OpenPort(sName);
    TDcb dcb;
    // The steps run in this order and stop at the first failure: the block read supplies the rate
    // that LinkBlock passes back.
    if (h == INVALID_HANDLE_VALUE || !link.GetCommState(h, dcb) ||
        !link.SetCommState(h, LinkBlock(dcb)) || !link.SetCommTimeouts(h, LinkTimeouts())) {
      // Also reached when the open failed, then with INVALID_HANDLE_VALUE.
      link.CloseHandle(h);
      return INVALID_HANDLE_VALUE;
    }
    return h;
  }

  std::string sRoot, sSys, sDev, sDriver;
};

// --- device list ---

TEST_F(SerialLinuxTest, NoDriverDirectoryMeansNeverInstalled) {
  // A missing driver is told apart from a driver without devices: here the list does not open at
  // all, in the next test it opens and counts 0.
  LinuxSerialLink l(sSys, sDev);
  EXPECT_FALSE(l.OpenDeviceList());
  int32_t lo = -1;
  EXPECT_FALSE(l.ReadDeviceCount(lo));
}

TEST_F(SerialLinuxTest, DriverWithoutDevicesCountsZero) {
  MakeDriver();
  LinuxSerialLink l(sSys, sDev);
  ASSERT_TRUE(l.OpenDeviceList());
  int32_t lo = -1;
  ASSERT_TRUE(l.ReadDeviceCount(lo));
  EXPECT_EQ(lo, 0);
  std::string s;
  // With a count of 0 even the first index is out of range.
  EXPECT_FALSE(l.ReadDevicePath(0, s, cPathMax));
}

TEST_F(SerialLinuxTest, ListsPortInterfacesSortedAndSkipsTheRest) {
  MakeDriver();
  // Added in the reverse of the expected order, so the result shows the sorting and not the order
  // of creation.
  AddInterface("2-1:1.0", "ttyACM0");
  AddInterface("1-1.2:1.0", "ttyACM1");
  AddInterface("1-1.2:1.1", "");  // data interface of the same device: no port
  LinuxSerialLink l(sSys, sDev);
  ASSERT_TRUE(l.OpenDeviceList());
  int32_t lo = -1;
  ASSERT_TRUE(l.ReadDeviceCount(lo));
  ASSERT_EQ(lo, 2);
  std::string sPath0, sPath1, sPort0, sPort1;
  ASSERT_TRUE(l.ReadDevicePath(0, sPath0, cPathMax));
  ASSERT_TRUE(l.ReadDevicePath(1, sPath1, cPathMax));
  EXPECT_EQ(sPath0, "1-1.2:1.0");
  EXPECT_EQ(sPath1, "2-1:1.0");
  // Valid indices run from 0 to the count less one; 2 and -1 are both refused.
  EXPECT_FALSE(l.ReadDevicePath(2, sPath0, cPathMax));
  EXPECT_FALSE(l.ReadDevicePath(-1, sPath0, cPathMax));
  ASSERT_TRUE(l.ReadPortName(sPath0, sPort0, cPortMax));
  ASSERT_TRUE(l.ReadPortName(sPath1, sPort1, cPortMax));
  // The port name follows its interface, not the position in the list: index 0 has ttyACM1.
  EXPECT_EQ(sPort0, "ttyACM1");
  EXPECT_EQ(sPort1, "ttyACM0");
  EXPECT_FALSE(l.ReadPortName("1-1.2:1.1", sPort0, cPortMax));  // no tty
  EXPECT_FALSE(l.ReadPortName("3-1:1.0", sPort0, cPortMax));    // no such interface
}

TEST_F(SerialLinuxTest, SeesADevicePluggedInWhileTheListIsOpen) {
  MakeDriver();
  LinuxSerialLink l(sSys, sDev);
  ASSERT_TRUE(l.OpenDeviceList());
  int32_t lo = -1;
  ASSERT_TRUE(l.ReadDeviceCount(lo));
  EXPECT_EQ(lo, 0);
  AddInterface("1-1:1.0", "ttyACM0");
  // No reopening in between: counting has to look at the driver directory again.
  ASSERT_TRUE(l.ReadDeviceCount(lo));
  EXPECT_EQ(lo, 1);
  std::string s;
  EXPECT_TRUE(l.ReadDevicePath(0, s, cPathMax));
  l.CloseDeviceList();
  // Closing the list ends this, although the device is still there.
  EXPECT_FALSE(l.ReadDeviceCount(lo));
}

TEST_F(SerialLinuxTest, NamesLongerThanTheirLimitFail) {
  struct TCase {
    std::string sInterface, sTty;
    bool boPathOk, boPortOk;
  };
  // 2 + 34 + 4 characters, exactly at the limit of 40. One more digit in front makes the 41 that
  // must fail.
  const std::string s40 = "1-" + std::string(34, '1') + ":1.0";  // 40 characters
  ASSERT_EQ(s40.size(), 40u);
  const TCase aCases[] = {
      {s40, "ttyACM0", true, true},
      {"1" + s40, "ttyACM0", false, true},
      {"1-1:1.0", "ttyACM12", true, false},  // 8 characters
  };
  for (const TCase& c : aCases) {
    SCOPED_TRACE(c.sInterface + " " + c.sTty);
    // Clears the interface of the case before, so index 0 is the one added now. MakeDriver builds
    // the sysfs directory anew.
    nftw(sSys.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    MakeDriver();
    AddInterface(c.sInterface, c.sTty);
    LinuxSerialLink l(sSys, sDev);
    ASSERT_TRUE(l.OpenDeviceList());
    std::string sPath, sPort;
    EXPECT_EQ(l.ReadDevicePath(0, sPath, cPathMax), c.boPathOk);
    // Given the interface name directly, so the port limit is tested even where the path was too
    // long to be read.
    EXPECT_EQ(l.ReadPortName(c.sInterface, sPort, cPortMax), c.boPortOk);
  }
}

// Names from the list or the caller never lead out of their directory.
TEST_F(SerialLinuxTest, NamesThatWouldLeaveTheirDirectoryAreRejected) {
  MakeDriver();
  AddInterface("1-1:1.0", "ttyACM0");
  MakeDirs(sSys + "/bus/usb/drivers/outside/tty/ttyS0");  // reachable through ".."
  TTestPty pty;
  ASSERT_TRUE(pty.Open(cBoxBaudRate));
  MakeDirs(sDev + "/sub");
  // The names refused below lead to a working pty, so an open that followed them would succeed and
  // the test would notice.
  LinkPort("sub/ttyACM9", pty.SlavePath());
  ASSERT_EQ(symlink(pty.SlavePath().c_str(), (sRoot + "/ttyX").c_str()), 0);
  LinuxSerialLink l(sSys, sDev);
  ASSERT_TRUE(l.OpenDeviceList());
  std::string sPort;
  for (const char* pPath : {"../outside", "1-1:1.0/..", "", ".", ".hidden"}) {
    SCOPED_TRACE(pPath);
    // The limit of 64 is wider than these names, so length cannot be the reason for the refusal.
    EXPECT_FALSE(l.ReadPortName(pPath, sPort, 64));
  }
  for (const char* pName : {"sub/ttyACM9", "../ttyX", "..", ".", ""}) {
    SCOPED_TRACE(pName);
    EXPECT_EQ(l.OpenPort(pName), INVALID_HANDLE_VALUE);
  }
  // One character over the longest port name allowed.
  EXPECT_EQ(l.OpenPort(std::string(cPortNameMaxLen + 1, 'x')), INVALID_HANDLE_VALUE);
}

// --- identification ---

TEST_F(SerialLinuxTest, PtyRateSetByTheMasterIsReadBack) {
  struct TCase {
    uint32_t lwRate;
  };
  for (const TCase c : {TCase{cBoxBaudRate}, TCase{115200}, TCase{9600}}) {
    SCOPED_TRACE(c.lwRate);
    TTestPty pty;
    // The name still points to the pty of the round before, and symlink does not replace an
    // existing name. In the first round there is nothing to remove.
    unlink((sDev + "/ttyACM9").c_str());
    AddPty(pty, "ttyACM9", c.lwRate);
    LinuxSerialLink l(sSys, sDev);
    const THandle h = l.OpenPort("ttyACM9");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    TDcb dcb;
    ASSERT_TRUE(l.GetCommState(h, dcb));
    // Other rates must come back unchanged too, since the rate read is how a box on a pty is told
    // from other devices.
    EXPECT_EQ(dcb.BaudRate, c.lwRate);
    l.CloseHandle(h);
  }
}

// Behind the CDC ACM driver the rate says nothing; the USB identity decides.
TEST_F(SerialLinuxTest, RealBoxIsKnownByItsUsbIdentity) {
  struct TCase {
    const char* pVendor;
    const char* pProduct;
    bool boBox;
  };
  // The line end after the number is optional. Both numbers must match in full: three digits, five
  // digits that begin with the right four, and a character that is no hex digit all fail.
  const TCase aCases[] = {
      {"1209\n", "7656\n", true},
      {"1209", "7656", true},
      {"1209\n", "7657\n", false},
      {"2341\n", "7656\n", false},
      {"1209\n", "765\n", false},
      {"1209\n", "76560\n", false},
      {"1209\n", "76G6\n", false},
  };
  for (const TCase& c : aCases) {
    SCOPED_TRACE(std::string(c.pVendor) + " " + c.pProduct);
    // Takes the dev directory along with the rest, so both trees are built anew for each case.
    nftw(sRoot.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    MakeDirs(sDev);
    MakeDriver();
    AddInterface("1-1:1.0", "ttyACM9", c.pVendor, c.pProduct);
    TTestPty pty;
    // The pty carries 9600, so the box's rate read below can have come only from the USB identity.
    AddPty(pty, "ttyACM9", 9600);
    LinuxSerialLink l(sSys, sDev);
    const THandle h = l.OpenPort("ttyACM9");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    TDcb dcb;
    ASSERT_TRUE(l.GetCommState(h, dcb));
    EXPECT_EQ(dcb.BaudRate, c.boBox ? cBoxBaudRate : 9600u);
    l.CloseHandle(h);
  }
}

// --- opening ---

TEST_F(SerialLinuxTest, PortThatCannotBeOpenedGivesTheInvalidHandle) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  // An ordinary file opens without trouble, so the link has to find out that it is no terminal.
  WriteText(sDev + "/ttyACM8", "not a tty");
  LinuxSerialLink l(sSys, sDev);
  EXPECT_EQ(l.OpenPort("ttyACM7"), INVALID_HANDLE_VALUE);  // missing
  EXPECT_EQ(l.OpenPort("ttyACM8"), INVALID_HANDLE_VALUE);  // no tty

  // Held by another program that locked it.
  const int fdOther = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fdOther, 0);
  // The lock belongs to this open of the slave, so it also stands against another open in the same
  // process.
  ASSERT_EQ(flock(fdOther, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(l.OpenPort("ttyACM9"), INVALID_HANDLE_VALUE);
  // Closing the only descriptor gives up the lock, and the port is free for the next step.
  close(fdOther);

  // Held by this link itself.
  const THandle h = l.OpenPort("ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A second link object shares nothing with the first, so the refusal has to come from the port
  // itself.
  LinuxSerialLink lSecond(sSys, sDev);
  EXPECT_EQ(lSecond.OpenPort("ttyACM9"), INVALID_HANDLE_VALUE);
  l.CloseHandle(h);
  const THandle h2 = lSecond.OpenPort("ttyACM9");
  EXPECT_NE(h2, INVALID_HANDLE_VALUE);
  lSecond.CloseHandle(h2);
}

// A pty keeps TIOCEXCL past the last close; left set, no one but root could open it again.
TEST_F(SerialLinuxTest, ClosingClearsTheExclusiveMark) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  LinuxSerialLink l(sSys, sDev);
  const THandle h = l.OpenPort("ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Without this check the one after the close would pass even if the mark had never been set.
  EXPECT_TRUE(IsTtyExclusive(pty.SlavePath()));
  l.CloseHandle(h);
  EXPECT_FALSE(IsTtyExclusive(pty.SlavePath()));
}

TEST_F(SerialLinuxTest, UnknownHandlesAreRefusedAndNotClosed) {
  TTestPty pty;
  ASSERT_TRUE(pty.Open(cBoxBaudRate));
  LinuxSerialLink l(sSys, sDev);
  // A valid, open descriptor that this link did not hand out. A link that passed any number on to
  // the system would act on it, and CloseHandle would close the test's own master.
  const THandle hForeign = pty.Master();
  TDcb dcb;
  size_t i = 0;
  char c = 'x';
  EXPECT_FALSE(l.GetCommState(hForeign, dcb));
  EXPECT_FALSE(l.SetCommState(hForeign, dcb));
  EXPECT_FALSE(l.SetCommTimeouts(hForeign, LinkTimeouts()));
  EXPECT_FALSE(l.ReadFile(hForeign, &c, 1, i));
  EXPECT_FALSE(l.WriteFile(hForeign, &c, 1, i));
  EXPECT_EQ(l.ReadNotifyFd(hForeign), -1);
  l.CloseHandle(hForeign);
  EXPECT_NE(fcntl(pty.Master(), F_GETFD), -1);  // still open
}

// --- settings ---

TEST_F(SerialLinuxTest, SettingTheFramingKeepsTheRate) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  // Set through the master, but it is the slave's settings that change, as if another program had
  // left the port that way.
  ASSERT_TRUE(SetTtyOddFraming(pty.Master()));
  LinuxSerialLink l(sSys, sDev);
  const THandle h = l.OpenPort("ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  TDcb dcb;
  ASSERT_TRUE(l.GetCommState(h, dcb));
  // The field holds a code and not a count: 2 means two stop bits, 0 means one.
  EXPECT_EQ(dcb.StopBits, 2);
  // 0x0306 is 0x0002 for the parity check, 0x0004 for CTS, and 0x0100 and 0x0200 for XON/XOFF out
  // and in. The mask leaves other flags out of the comparison.
  EXPECT_EQ(dcb.Flags & 0x0306, 0x0306u);  // parity check, CTS flow, XON/XOFF both ways

  ASSERT_TRUE(l.SetCommState(h, LinkBlock(dcb)));
  TDcb dcbAfter;
  ASSERT_TRUE(l.GetCommState(h, dcbAfter));
  EXPECT_EQ(dcbAfter.BaudRate, cBoxBaudRate);
  EXPECT_EQ(dcbAfter.ByteSize, 8);
  EXPECT_EQ(dcbAfter.Parity, 0);
  EXPECT_EQ(dcbAfter.StopBits, 0);
  // 0x83 was written but 0x01 comes back: the flags are read from the terminal's state and are no
  // copy of the last block.
  EXPECT_EQ(dcbAfter.Flags, 0x01u);  // binary only: no flow control
  uint32_t lwRate = 0;
  // Asked from the master's side too, so the rate does not rest on the link's own report.
  ASSERT_TRUE(ReadTtyRate(pty.Master(), lwRate));
  EXPECT_EQ(lwRate, cBoxBaudRate);
  l.CloseHandle(h);

  // The rate stays for the next opener too.
  const THandle h2 = l.OpenPort("ttyACM9");
  ASSERT_TRUE(l.GetCommState(h2, dcbAfter));
  EXPECT_EQ(dcbAfter.BaudRate, cBoxBaudRate);
  l.CloseHandle(h2);
}

TEST_F(SerialLinuxTest, OnlyEightBitsNoParityOneStopBitWithoutFlowControl) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  LinuxSerialLink l(sSys, sDev);
  const THandle h = l.OpenPort("ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  TDcb dcbRead;
  ASSERT_TRUE(l.GetCommState(h, dcbRead));
  struct TCase {
    const char* pWhat;
    uint8_t byByteSize, byParity, byStopBits;
    uint32_t lwFlags;
    bool boOk;
  };
  // Each refused case differs from the link's block in one setting. 0x87 adds 0x04 for CTS, 0xA3
  // adds 0x20 for the DTR handshake and 0x2083 adds 0x2000 for the RTS one. The last case adds
  // 0x10 and 0x1000, which merely switch both lines on, and is accepted.
  const TCase aCases[] = {
      {"link block", 8, 0, 0, 0x83, true},
      {"7 bits", 7, 0, 0, 0x83, false},
      {"even parity", 8, 2, 0, 0x83, false},
      {"two stop bits", 8, 0, 2, 0x83, false},
      {"CTS flow", 8, 0, 0, 0x87, false},
      {"DSR flow", 8, 0, 0, 0x8B, false},
      {"XON out", 8, 0, 0, 0x183, false},
      {"XON in", 8, 0, 0, 0x283, false},
      {"DTR handshake", 8, 0, 0, 0xA3, false},
      {"RTS handshake", 8, 0, 0, 0x2083, false},
      {"DTR and RTS enabled", 8, 0, 0, 0x1093, true},
  };
  for (const TCase& c : aCases) {
    SCOPED_TRACE(c.pWhat);
    // Built afresh for each case, so one case's change does not reach the next.
    TDcb dcb = LinkBlock(dcbRead);
    dcb.ByteSize = c.byByteSize;
    dcb.Parity = c.byParity;
    dcb.StopBits = c.byStopBits;
    dcb.Flags = c.lwFlags;
    EXPECT_EQ(l.SetCommState(h, dcb), c.boOk);
  }
  l.CloseHandle(h);
}

// --- reading and writing ---

TEST_F(SerialLinuxTest, ReadWaitsBrieflyThenReturnsWhatArrived) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  LinuxSerialLink link(sSys, sDev);
  const THandle h = OpenReady(link, "ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The handle is the descriptor itself, so a caller can poll it for arriving bytes.
  EXPECT_EQ(link.ReadNotifyFd(h), static_cast<int>(h));
  char ac[16];
  // Starts at a wrong value, so the read has to set it to 0 itself.
  size_t iGot = 99;

  // Nothing there: success, no bytes, after the read time-out but without blocking.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(link.ReadFile(h, ac, sizeof ac, iGot));
  const auto iMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(iGot, 0u);
  // Half the 10 ms time-out, leaving room for timer inaccuracy while still showing that the read
  // waited. The upper bound is wide enough for a busy machine.
  EXPECT_GE(iMs, 5);
  EXPECT_LT(iMs, 1000);

  // Bytes come through untouched (raw: no CR/LF translation, no echo).
  ASSERT_EQ(write(pty.Master(), "x1\r\n\x13\x03", 6), 6);
  ASSERT_TRUE(link.ReadFile(h, ac, sizeof ac, iGot));
  EXPECT_EQ(std::string(ac, iGot), std::string("x1\r\n\x13\x03", 6));
  pollfd rPoll{pty.Master(), POLLIN, 0};
  EXPECT_EQ(poll(&rPoll, 1, 20), 0) << "echoed back to the box";

  // More than the buffer holds: the rest comes with the next read.
  ASSERT_EQ(write(pty.Master(), "abcdef", 6), 6);
  // A buffer of 4 takes "abcd" of the six bytes; "ef" must wait in the terminal and not be lost.
  ASSERT_TRUE(link.ReadFile(h, ac, 4, iGot));
  EXPECT_EQ(std::string(ac, iGot), "abcd");
  ASSERT_TRUE(link.ReadFile(h, ac, sizeof ac, iGot));
  EXPECT_EQ(std::string(ac, iGot), "ef");
  link.CloseHandle(h);
}

TEST_F(SerialLinuxTest, HangUpFailsReadAndWrite) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  LinuxSerialLink link(sSys, sDev);
  const THandle h = OpenReady(link, "ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Closing the master hangs up the slave, as pulling the plug would. The read must then fail,
  // because success with 0 bytes already means that nothing has arrived yet.
  pty.CloseMaster();
  char ac[8];
  size_t i = 0;
  EXPECT_FALSE(link.ReadFile(h, ac, sizeof ac, i));
  EXPECT_EQ(i, 0u);
  EXPECT_FALSE(link.ReadFile(h, ac, sizeof ac, i));  // and stays lost
  EXPECT_FALSE(link.WriteFile(h, "pv", 2, i));
  link.CloseHandle(h);
}

TEST_F(SerialLinuxTest, WrittenBytesArriveAtTheBox) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  LinuxSerialLink link(sSys, sDev);
  const THandle h = OpenReady(link, "ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  size_t iWritten = 0;
  ASSERT_TRUE(link.WriteFile(h, "pv\n", 3, iWritten));
  EXPECT_EQ(iWritten, 3u);
  // Asks for one byte more than was sent and waits out the 200 ms, so an added CR, "pv\r\n", would
  // show.
  EXPECT_EQ(ReadFromFd(pty.Master(), 4, 200), "pv\n");  // no CR added
  link.CloseHandle(h);
}

// A box that takes nothing: the write gives up within its time-out and reports
// what went out, which the caller treats as a lost link.
TEST_F(SerialLinuxTest, WriteToABoxThatTakesNothingEndsShort) {
  TTestPty pty;
  AddPty(pty, "ttyACM9", cBoxBaudRate);
  LinuxSerialLink link(sSys, sDev);
  const THandle h = OpenReady(link, "ttyACM9");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // One MiB is far more than a pty buffers while nobody reads its master.
  const std::string sBig(1 << 20, 'P');
  size_t iWritten = 0;
  // Still reported as success: only the count shows that the write fell short, so a caller has to
  // compare it with the length.
  ASSERT_TRUE(link.WriteFile(h, sBig.data(), sBig.size(), iWritten));
  EXPECT_GT(iWritten, 0u);
  EXPECT_LT(iWritten, sBig.size());
  link.CloseHandle(h);
}

// --- end to end with the simulated box on a pty ---

TEST_F(SerialLinuxTest, FindsAndTalksToTheSimulatedBox) {
  const std::string sProgram = VELLOMAT_BIN_DIR "/apps/vellomat-boxsim";
  if (access(sProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "vellomat-boxsim not built";
  TBoxSimProzess box;
  ASSERT_TRUE(box.boStarte(sProgram));
  const std::string sSlave = box.Slave();
  MakeDriver();
  // Uses the default USB identity, which is not the box's, so the rate expected below has to come
  // from the simulator's pty.
  AddInterface("1-1:1.0", "ttyACM9");
  LinkPort("ttyACM9", sSlave);
  LinuxSerialLink link(sSys, sDev);

  // From here on the calls depend on each other: list, count, path, port name, open, settings.
  // Each step uses what the one before returned.
  ASSERT_TRUE(link.OpenDeviceList());
  int32_t lo = 0;
  ASSERT_TRUE(link.ReadDeviceCount(lo));
  ASSERT_EQ(lo, 1);
  std::string sPath, sPort;
  ASSERT_TRUE(link.ReadDevicePath(0, sPath, cPathMax));
  ASSERT_TRUE(link.ReadPortName(sPath, sPort, cPortMax));
  const THandle h = link.OpenPort(sPort);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  TDcb dcb;
  ASSERT_TRUE(link.GetCommState(h, dcb));
  EXPECT_EQ(dcb.BaudRate, cBoxBaudRate);
  ASSERT_TRUE(link.SetCommState(h, LinkBlock(dcb)));
  ASSERT_TRUE(link.SetCommTimeouts(h, LinkTimeouts()));

  size_t i = 0;
  ASSERT_TRUE(link.WriteFile(h, "v", 1, i));
  ASSERT_EQ(i, 1u);
  std::string sReply;
  // A read with nothing there succeeds with 0 bytes, so without this limit a silent box would keep
  // the loop going for ever.
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (sReply.size() < 2 && std::chrono::steady_clock::now() < tEnd) {
    char ac[8];
    // Asks only for what is missing, so the reply cannot grow past 2 characters even if more were
    // sent.
    ASSERT_TRUE(link.ReadFile(h, ac, 2 - sReply.size(), i));
    sReply.append(ac, i);
  }
  ASSERT_EQ(sReply.size(), 2u);
  // The reply to "v" is two hex digits, with letters in lower case.
  for (const char c : sReply) EXPECT_TRUE(isxdigit(static_cast<unsigned char>(c)) && !isupper(c)) << sReply;
  link.CloseHandle(h);
}

}  // namespace
