// The in-process link: device list, identification, reads and writes, hooks.
#include "boxsim/inproc_link.h"

#include "box_test_util.h"

namespace {

// The link is built on the fixture's own box, so a test can change a box value or advance the
// clock and then see the effect through the link.
class InProc : public BoxFixture {
 protected:
  // Walks the whole identification sequence, feeding each answer into the next call, and expects
  // exactly one device, so after Unplug it needs a Replug first. The handle is returned unchecked.
  THandle hOeffne() {
    int32_t lo = -1;
    std::string sPfad, sPort;
    EXPECT_TRUE(link.OpenDeviceList());
    EXPECT_TRUE(link.ReadDeviceCount(lo));
    EXPECT_EQ(lo, 1);
    EXPECT_TRUE(link.ReadDevicePath(0, sPfad, 40));
    EXPECT_TRUE(link.ReadPortName(sPfad, sPort, 7));
    return link.OpenPort(sPort);
  }
  // One read of at most 10 bytes. An empty string means a successful read with nothing waiting; a
  // failed read fails the test, so dead handles are read with link.ReadFile directly.
  std::string sLiesLink(THandle h) {
    char ac[10];
    size_t n = 0;
    EXPECT_TRUE(link.ReadFile(h, ac, sizeof ac, n));
    return std::string(ac, n);
  }
  // Expects nothing itself, so a test can also use it for a write that must fail.
  bool boSchreibe(THandle h, const std::string& s) {
    size_t n = 0;
    return link.WriteFile(h, s.data(), s.size(), n) && n == s.size();
  }

  InProcLink link{box};
};

// The port name has 7 characters, so the limit of 7 in hOeffne passes and the 6 here is refused.
TEST_F(InProc, ListsOneBoxThatIdentifiesByItsBaudRate) {
  THandle h = hOeffne();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(link.OpenPort("ttySIM0"), INVALID_HANDLE_VALUE) << "exclusive";
  TDcb dcb;
  ASSERT_TRUE(link.GetCommState(h, dcb));
  EXPECT_EQ(dcb.BaudRate, cBoxBaudRate);
  dcb.Flags = 0x83;
  EXPECT_TRUE(link.SetCommState(h, dcb));
  EXPECT_EQ(link.LastDcb().Flags, 0x83u);
  TCommTimeouts t;
  t.ReadIntervalTimeout = 10;
  EXPECT_TRUE(link.SetCommTimeouts(h, t));
  EXPECT_EQ(link.LastTimeouts().ReadIntervalTimeout, 10u);
  std::string s;
  EXPECT_FALSE(link.ReadDevicePath(1, s, 40));
  EXPECT_FALSE(link.ReadDevicePath(0, s, 10)) << "longer than the buffer";
  EXPECT_FALSE(link.ReadPortName("USB\\VID_1209&PID_7656\\SIM0", s, 6));
  EXPECT_EQ(link.OpenPort("ttyS0"), INVALID_HANDLE_VALUE);
}

// 750 ticks in 62.5 us are 12 ticks per microsecond: after 62 us only 744 have passed and the move
// still runs, after 63 us it is 756 and the "p" is there. The baud rate changed after the open
// shows that GetCommState asks the box anew.
TEST_F(InProc, ReadsWhatTheBoxHasProducedByNow) {
  THandle h = hOeffne();
  ASSERT_TRUE(boSchreibe(h, "pv"));
  EXPECT_EQ(sLiesLink(h), "U0a");
  EXPECT_EQ(sLiesLink(h), "");
  ASSERT_TRUE(boSchreibe(h, sFahrbefehl(0x96, 'A', 4, {cKanalX, 2})));
  EXPECT_EQ(sLiesLink(h), "s");
  clock.AdvanceMicros(62);  // 5 interrupts of 150 ticks = 62.5 us
  EXPECT_EQ(sLiesLink(h), "");
  clock.AdvanceMicros(1);
  EXPECT_EQ(sLiesLink(h), "p");
  box.Werte().lwBaudRate = 9600;
  TDcb dcb;
  ASSERT_TRUE(link.GetCommState(h, dcb));
  EXPECT_EQ(dcb.BaudRate, 9600u);
}

// n starts at 99 so that the 0 must come from the failed call. The single "0a" at the end answers
// the second write alone.
TEST_F(InProc, FailedWriteHandsNothingToTheBox) {
  THandle h = hOeffne();
  link.FailNextWrite();
  size_t n = 99;
  EXPECT_FALSE(link.WriteFile(h, "v", 1, n));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(sLiesLink(h), "");
  EXPECT_TRUE(boSchreibe(h, "v"));
  EXPECT_EQ(sLiesLink(h), "0a");
}

// An unplugged box still gives a readable count, of 0.
TEST_F(InProc, UnplugKillsTheHandleAndReplugNeedsAFreshOpen) {
  THandle h = hOeffne();
  link.Unplug();
  char ac[4];
  size_t n = 0;
  EXPECT_FALSE(link.ReadFile(h, ac, sizeof ac, n));
  EXPECT_FALSE(boSchreibe(h, "v"));
  int32_t lo = -1;
  EXPECT_TRUE(link.ReadDeviceCount(lo));
  EXPECT_EQ(lo, 0);
  std::string s;
  EXPECT_FALSE(link.ReadDevicePath(0, s, 40));
  link.Replug();
  EXPECT_FALSE(link.ReadFile(h, ac, sizeof ac, n)) << "the old handle stays dead";
  link.CloseHandle(h);
  THandle h2 = hOeffne();
  ASSERT_NE(h2, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(boSchreibe(h2, "v"));
  EXPECT_EQ(sLiesLink(h2), "0a");
  EXPECT_EQ(link.OpenCount(), 2);
}

// Unlike an unplugged box, a missing driver makes the count call itself fail.
TEST_F(InProc, WithoutDriverThereIsNoDeviceList) {
  link.SetDriverInstalled(false);
  int32_t lo = 0;
  EXPECT_FALSE(link.OpenDeviceList());
  EXPECT_FALSE(link.ReadDeviceCount(lo));
}

}  // namespace
