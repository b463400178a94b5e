// Robustness hooks of the box: unplug, silence, late and single-byte replies.
#include "box_test_util.h"

namespace {

using BoxHooks = BoxFixture;

TEST_F(BoxHooks, UnpluggingStopsTheMoveWithoutEndAndForgetsEverything) {
  sSende("CJ");
  box.Empfange("v", 1);  // unread reply
  sSende(sFahrbefehl(0x96, 'A', 4, {cKanalX, 1000}));
  clock.SetMicros(1000);  // 80 interrupts: 20 steps (at 0, 5, 9, ..., 77)
  box.Empfange("P96", 3);  // half a command
  box.Ausstecken();
  EXPECT_FALSE(box.boEingesteckt());
  EXPECT_EQ(sSende("v"), "");
  EXPECT_FALSE(box.boAusgangAktiv(cBoxOutSpindel));
  clock.SetMicros(1000000);
  EXPECT_EQ(box.loPosition(0), 20);  // stands where it was
  box.Einstecken();
  EXPECT_EQ(sSende("pv"), "U0a");  // no leftover, no "p", the half command is gone
  EXPECT_EQ(box.iAusgesteckt(), 1u);
}

TEST_F(BoxHooks, SilentBoxDropsCommandsAndReplies) {
  sSende(sFahrbefehl(0x96, 'A', 4, {cKanalX, 10}));
  box.SetzeStumm(true);
  EXPECT_EQ(sSende("v@s"), "");
  clock.SetMicros(1000);
  EXPECT_EQ(sLies(), "");  // the end of the move is lost too
  EXPECT_FALSE(box.boFaehrt());
  box.SetzeStumm(false);
  EXPECT_EQ(sSende("v"), "0a");
}

TEST_F(BoxHooks, LateRepliesBecomeReadableAfterTheDelay) {
  box.SetzeAntwortVerzug(5000);
  EXPECT_EQ(sSende("v"), "");
  EXPECT_EQ(box.luNaechstesEreignis(), 5000u);
  clock.SetMicros(4999);
  EXPECT_EQ(sLies(), "");
  clock.SetMicros(5000);
  EXPECT_EQ(sLies(), "0a");
}

TEST_F(BoxHooks, SingleByteRepliesComeOneAtATime) {
  box.SetzeEinzelbytes(true);
  box.Empfange("s", 1);
  char ac[16];
  std::string s;
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(box.iSende(ac, sizeof ac), 1u);
    s.push_back(ac[0]);
  }
  EXPECT_EQ(box.iSende(ac, sizeof ac), 0u);
  EXPECT_EQ(s, "xffffff");
}

}  // namespace
