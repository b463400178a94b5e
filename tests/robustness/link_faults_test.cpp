// The machine link against a simulated box that misbehaves: unplugged during a
// move, late or byte-by-byte replies, a box that goes silent, a failed write,
// and garbage between replies. Everything runs on a virtual clock.
#include "link_fault_fixture.h"

namespace {

TEST_F(LinkFaultTest, UnplugDuringMoveDropsItsStepsAndReconnects) {
  Verbinde();
  ASSERT_TRUE(boFahre({1, 0, 0, 0}));
  EXPECT_EQ(m.sStatus(), "Bereit, Version 10");
  const auto aloVorher = m.aloMotorPos;
  const int64_t loBoxVorher = box.loPosition(0);

  bool boEnde = false;
  ASSERT_TRUE(m.boMacheFahrt({20, 0, 0, 0}, cEditVmax, [&boEnde] { boEnde = true; }));
  for (int i = 0; i < 200 && !(m.iFahre == cVolleFahrt && box.loPosition(0) > loBoxVorher + 800); ++i) Tick();
  ASSERT_EQ(m.iFahre, cVolleFahrt);
  link.Unplug();
  const int64_t loBoxStand = box.loPosition(0);

  m.Kontakt();
  EXPECT_TRUE(m.boStatusNeu());
  EXPECT_EQ(m.sStatus(), "Nicht initialisiert");
  EXPECT_TRUE(m.boConnectNeu());
  EXPECT_FALSE(m.boConnect());
  m.Kontakt();
  EXPECT_EQ(m.sStatus(), "Nicht eingesteckt");
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(m.sStatus(), "Nicht eingesteckt");
  EXPECT_FALSE(boEnde);
  EXPECT_EQ(m.aloMotorPos, aloVorher);
  EXPECT_TRUE(m.boKontaktfrei);

  link.Replug();
  Verbinde();
  EXPECT_EQ(m.sStatus(), "Bereit, Version 10");
  EXPECT_FALSE(boEnde);
  EXPECT_EQ(m.aloMotorPos, aloVorher) << "the interrupted move is not counted";
  EXPECT_EQ(box.loPosition(0), loBoxStand);

  // A new move runs in full: program and box move by the same steps.
  ASSERT_TRUE(boFahre({2, 1, 0, 0}));
  EXPECT_EQ(m.aloMotorPos[0] - aloVorher[0], box.loPosition(0) - loBoxStand);
  EXPECT_EQ(m.aloMotorPos[1], box.loPosition(1));
  // The lost steps are owned up to, once.
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, Message38);
  EXPECT_TRUE(m.boPositionUnbekannt);
}

struct TLangsamFall {
  const char* sName;
  uint64_t luVerzugMicros;
  bool boEinzelbytes;
  uint64_t luTickMillis;
};

void PrintTo(const TLangsamFall& f, std::ostream* os) { *os << f.sName; }

class SlowBoxTest : public LinkFaultTest, public ::testing::WithParamInterface<TLangsamFall> {};

TEST_P(SlowBoxTest, MovesCompleteAndPositionsMatchTheBox) {
  const TLangsamFall& f = GetParam();
  box.SetzeAntwortVerzug(f.luVerzugMicros);
  box.SetzeEinzelbytes(f.boEinzelbytes);
  Verbinde();
  const TPunkt aZiele[] = {{1, 0, 0, 0}, {1, -2, 0.5, 0}, {-0.25, 0, 0, 1}, {-1, 1, -0.5, 2}, {0, 0, 0, 0}};
  for (const TPunkt& z : aZiele) {
    ASSERT_TRUE(boFahre(z, 20000, f.luTickMillis)) << f.sName;
    ErwartePositionWieBox();
    ErwarteQueuesInGrenzen();
  }
  // A stop in the middle of a long move: the recount matches the box too.
  bool boEnde = false;
  ASSERT_TRUE(m.boMacheFahrt({30, 0, 0, 0}, cEditVmax, [&boEnde] { boEnde = true; }));
  for (int i = 0; i < 50; ++i) Tick(f.luTickMillis);
  ASSERT_TRUE(m.boBrecheFahrtAb([&boEnde] { boEnde = true; }));
  for (int i = 0; i < 20000 && !boEnde; ++i) Tick(f.luTickMillis);
  ASSERT_TRUE(boEnde);
  ErwartePositionWieBox();
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

// A move of all axes queues up to nine output letters and the command, ten
// tags; it must find room also while the replies of earlier polls are out, or
// job control would skip that step of the job.
TEST_P(SlowBoxTest, MovesOfAllAxesStartedBetweenTicksAreNotRefused) {
  const TLangsamFall& f = GetParam();
  box.SetzeAntwortVerzug(f.luVerzugMicros);
  box.SetzeEinzelbytes(f.boEinzelbytes);
  Verbinde();
  const TPunkt aZiele[] = {{1, -2, 0.5, 0}, {-1, 1, -0.5, 2}, {0, 0, 0, 0}};
  for (const TPunkt& z : aZiele) {
    // The operator starts the step between two main-loop ticks, while the
    // replies of the last polls are still on their way.
    for (int i = 0; i < 100 && m.sSollEmpf.empty(); ++i) Tick(f.luTickMillis);
    ASSERT_TRUE(boFahre(z, 20000, f.luTickMillis)) << f.sName;
    ErwartePositionWieBox();
  }
}

INSTANTIATE_TEST_SUITE_P(Faelle, SlowBoxTest,
                         ::testing::Values(TLangsamFall{"late", 200000, false, 10},
                                           TLangsamFall{"single_bytes", 0, true, 10},
                                           TLangsamFall{"late_single_bytes", 200000, true, 10},
                                           TLangsamFall{"single_bytes_slow_loop", 0, true, 55}),
                         [](const ::testing::TestParamInfo<TLangsamFall>& i) { return std::string(i.param.sName); });

TEST_F(LinkFaultTest, SilentBoxKeepsQueuesBoundedAndTagsInStepAfterwards) {
  Verbinde();
  ASSERT_TRUE(boFahre({1, 0, 0, 0}));
  box.SetzeStumm(true);
  for (int i = 0; i < 2000; ++i) {
    Tick();
    ASSERT_LE(m.sSollEmpf.size(), TMachine::cSollEmpfMax) << "call " << i;
    ASSERT_LE(m.sWerdeSenden.size(), TMachine::cWerdeSendenMax) << "call " << i;
  }
  box.SetzeStumm(false);
  for (int i = 0; i < 200; ++i) Tick();
  EXPECT_TRUE(m.boIsConnect);
  ASSERT_TRUE(boFahre({2, 1, 0, 0})) << "tags " << ::testing::PrintToString(m.sSollEmpf);
  ErwartePositionWieBox();
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.aMessages.size() << " messages, first "
                                         << (dialogs.aMessages.empty() ? "" : dialogs.aMessages[0].sText);
}

TEST_F(LinkFaultTest, SilentDuringMoveThenAnswersAgain) {
  Verbinde();
  int iEnden = 0;
  ASSERT_TRUE(m.boMacheFahrt({3, 0, 0, 0}, cEditVmax, [&iEnden] { ++iEnden; }));
  for (int i = 0; i < 5; ++i) Tick();
  ASSERT_EQ(m.iFahre, cVolleFahrt);
  box.SetzeStumm(true);  // the move runs on; its end report is lost
  for (int i = 0; i < 500; ++i) {
    Tick();
    ASSERT_LE(m.sSollEmpf.size(), TMachine::cSollEmpfMax);
    ASSERT_LE(m.sWerdeSenden.size(), TMachine::cWerdeSendenMax);
  }
  box.SetzeStumm(false);
  for (int i = 0; i < 200; ++i) Tick();
  // The polls are answered again, each by its own reply.
  EXPECT_LE(m.sSollEmpf.size(), 2u) << ::testing::PrintToString(m.sSollEmpf);
  EXPECT_EQ(m.loRestInterrupts, 0);  // the box reports no interrupts left
  // The box ran the move to its end while it was mute: its idle status ends
  // the move, counted in full, and the next one is taken.
  EXPECT_EQ(m.iFahrzustand(), cKeineFahrt);
  EXPECT_EQ(iEnden, 1);
  EXPECT_FALSE(m.boPositionUnbekannt);
  ErwartePositionWieBox();
  ASSERT_TRUE(boFahre({0, 0, 0, 0}));
  ErwartePositionWieBox();
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

TEST_F(LinkFaultTest, FailedWriteLosesTheLinkAndItRecovers) {
  Verbinde();
  ASSERT_TRUE(boFahre({1, 0, 0, 0}));
  link.FailNextWrite();
  m.Kontakt();
  EXPECT_EQ(m.iStatus, NoInit);
  EXPECT_FALSE(m.boIsConnect);
  EXPECT_EQ(m.sStatus(), "Nicht initialisiert");
  Verbinde();
  EXPECT_EQ(m.sStatus(), "Bereit, Version 10");
  ASSERT_TRUE(boFahre({-1, 2, 0, 0}));
  ErwartePositionWieBox();
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

TEST_F(LinkFaultTest, FailedWriteDuringMoveKeepsPositionsWithTheBox) {
  Verbinde();
  bool boEnde = false;
  ASSERT_TRUE(m.boMacheFahrt({10, 0, 0, 0}, cEditVmax, [&boEnde] { boEnde = true; }));
  for (int i = 0; i < 200 && !(m.iFahre == cVolleFahrt && box.loPosition(0) > 1600); ++i) Tick();
  ASSERT_EQ(m.iFahre, cVolleFahrt);
  link.FailNextWrite();  // the box keeps running; the reconnect's stop ends it
  m.Kontakt();
  ASSERT_FALSE(m.boIsConnect);
  Verbinde();
  for (int i = 0; i < 50; ++i) Tick();
  EXPECT_FALSE(box.boFaehrt());
  EXPECT_FALSE(boEnde);
  // As after an unplug, the interrupted move is not counted, also not when the
  // box's stop report and end report of it arrive after the reconnect.
  EXPECT_EQ(m.aloMotorPos, (std::array<int32_t, 4>{0, 0, 0, 0}));
  const int64_t loBoxStand = box.loPosition(0);
  ASSERT_TRUE(boFahre({-1, 1, 0, 0}));
  EXPECT_EQ(m.aloMotorPos[0], box.loPosition(0) - loBoxStand);
  EXPECT_EQ(m.aloMotorPos[1], box.loPosition(1));
}

// Stray bytes between replies, each in a burst of its own. The operator takes
// 1.5 s to close each box; timer events run meanwhile. The replies that came
// in that time must neither be given up as lost nor be read against the next
// poll's tags: hex digits a..f are also valid input bytes, and "a" would read
// the reference switch X and the start key (bit 5) as pressed.
TEST_F(LinkFaultTest, GarbageBetweenRepliesIsReportedOnceEachAndTheLinkGoesOn) {
  Verbinde();
  ASSERT_TRUE(boFahre({1, 0, 0, 0}));
  int iVerschachtelt = 0;
  dialogs.OnShow = [&](const TRecordedMessage&) {
    ++iVerschachtelt;
    for (int k = 0; k < 15; ++k) {
      clock.AdvanceMillis(100);
      m.Kontakt();  // a timer event inside the modal box
    }
  };
  const std::string sMuell = std::string("Z#\x01") + '\xff' + "qaf";
  const std::string asGezeigt[] = {"Z", "#", "\\x01", "\\xff", "q", "a", "f"};
  int iEingeschoben = 0;
  bool boEnde = false;
  ASSERT_TRUE(m.boMacheFahrt({5, 1, 0, 0}, cEditVmax, [&boEnde] { boEnde = true; }));
  for (int i = 0, iLetzter = 0; i < 3000 && (!boEnde || iEingeschoben < static_cast<int>(sMuell.size())); ++i) {
    if (iEingeschoben < static_cast<int>(sMuell.size()) && i - iLetzter >= 4) {
      link.sEinschub += sMuell[iEingeschoben++];
      iLetzter = i;
    }
    Tick();
    ErwarteKeinEingangHoch("garbage");
  }
  ASSERT_EQ(iEingeschoben, static_cast<int>(sMuell.size()));
  EXPECT_TRUE(boEnde);
  ASSERT_EQ(dialogs.aMessages.size(), sMuell.size());
  for (size_t k = 0; k < sMuell.size(); ++k) {
    EXPECT_EQ(dialogs.aMessages[k].sText, "Unerwartete Rückgabe vom Modul: " + asGezeigt[k]);
    EXPECT_EQ(dialogs.aMessages[k].iType, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs.aMessages[k].iButtons, TMsgDlgButtons::mbOK);
  }
  EXPECT_EQ(iVerschachtelt, static_cast<int>(sMuell.size()));
  EXPECT_FALSE(m.boPositionUnbekannt);
  ASSERT_TRUE(boFahre({0, 0, 0, 0}));
  ErwartePositionWieBox();
  EXPECT_EQ(dialogs.aMessages.size(), sMuell.size());
}

}  // namespace
