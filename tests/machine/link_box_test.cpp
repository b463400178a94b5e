// The link against the in-process simulated box.
#include <gtest/gtest.h>

#include "temp_position.h"
#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "link_box_scenario.h"
#include "link_fakes.h"
#include "machine/machine.h"
#include "machine/messages.h"

namespace {

class LinkBoxTest : public ::testing::Test {
 protected:
  TTestDienste d;
  TBoxSim box{d.clock};
  InProcLink link{box};
  FakeHost host;
  TTestPositionsDatei positionsDatei{"vellomat-linkbox"};
  TMachine m{d.services, link, host, positionsDatei.Pfad()};
  // Each protocol step waits about 10 ms in its read.
  std::function<void()> pump = [this] { d.clock.AdvanceMillis(10); };
};

TEST_F(LinkBoxTest, ConnectsPollsDrivesAnOutputAndRunsAMove) {
  VerbindeUndFahre(m, pump, [this] { return box.boPinHoch(9); }, 500);
  EXPECT_EQ(box.loPosition(0), m.aloMotorPos[0]);
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

// Unplugged with a move at each stage: its end procedure never runs and its
// steps are not counted; the host hears that the step was lost, and the
// position is flagged (one warning) exactly when the command had gone out.
struct TAbrissFall {
  const char* sName;
  TFahrzustand iBisZustand;  // unplug once the move has reached this state
  bool boSchreiben;          // the command was written before the unplug
  bool boUnbekannt;
};

class LinkAbriss : public LinkBoxTest, public ::testing::WithParamInterface<TAbrissFall> {};

TEST_P(LinkAbriss, UnplugDuringAMoveAndReconnect) {
  const TAbrissFall& f = GetParam();
  SetzeStandardPins(m);
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.byPicVersion != 0 && m.sWerdeSenden.empty(); }, 50));
  m.aloMotorPos = {1234, 5, 6, 7};
  int iEnden = 0;
  ASSERT_TRUE(m.boQueueBefehl(cHandFahrt, "s"));
  m.loNextInterrupts = cHandFahrtInterrupts;
  m.aloFahrtJetzt = {cHandFahrtSchritte, 0, 0, 0};
  m.prErgebnis = [&iEnden] { ++iEnden; };
  m.iFahre = cFahrbefehlRaus;
  if (f.boSchreiben) {
    ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.sWerdeSenden.empty(); }, 50));
    ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iFahre == f.iBisZustand; }, 50));
  }
  link.Unplug();
  m.Kontakt();
  EXPECT_EQ(m.sStatus(), "Nicht initialisiert");
  EXPECT_EQ(m.iFahrzustand(), cKeineFahrt);  // nothing waits for the lost move
  EXPECT_EQ(host.iFahrtVerloren, 1);
  EXPECT_EQ(m.boPositionUnbekannt, f.boUnbekannt);
  m.Kontakt();
  EXPECT_EQ(m.sStatus(), "Nicht eingesteckt");
  link.Replug();
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iStatus == CommIsOpen && m.byPicVersion != 0 && m.sSollEmpf == "@x"; }, 50));
  EXPECT_EQ(m.aloMotorPos, (std::array<int32_t, 4>{1234, 5, 6, 7}));  // the broken move is not counted
  EXPECT_EQ(iEnden, 0);
  EXPECT_EQ(m.iFahre, cKeineFahrt);
  EXPECT_EQ(host.iFahrtVerloren, 1);
  EXPECT_EQ(m.boPositionUnbekannt, f.boUnbekannt);
  ASSERT_EQ(d.dialogs.aMeldungen.size(), f.boUnbekannt ? 1u : 0u);
  if (f.boUnbekannt) {
    EXPECT_EQ(d.dialogs.aMeldungen[0].sText, Message38);
  }
}

INSTANTIATE_TEST_SUITE_P(Stufen, LinkAbriss,
                         ::testing::Values(TAbrissFall{"Angenommen", cVolleFahrt, true, true},
                                           TAbrissFall{"Geschrieben", cFahrbefehlRaus, true, true},
                                           TAbrissFall{"NurInDerWarteschlange", cFahrbefehlRaus, false, false}),
                         [](const auto& info) { return std::string(info.param.sName); });

TEST_F(LinkBoxTest, UnplugAtRestTellsNothing) {
  SetzeStandardPins(m);
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.byPicVersion != 0; }, 50));
  link.Unplug();
  m.Kontakt();
  EXPECT_FALSE(m.boIsConnect);
  EXPECT_EQ(host.iFahrtVerloren, 0);
  EXPECT_FALSE(m.boPositionUnbekannt);
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

TEST_F(LinkBoxTest, OldFirmwareIsRefused) {
  box.Werte().byVersion = 3;
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iStatus == CommTooOld; }, 50));
  m.Kontakt();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(m.sStatus(), "Du brauchst QV USB-Box!");
}

TEST_F(LinkBoxTest, SilentBoxThenAnsweringAgainKeepsTagsInStep) {
  SetzeStandardPins(m);
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.byPicVersion != 0 && m.sSollEmpf == "@x"; }, 50));
  box.SetzeStumm(true);
  for (int i = 0; i < 30; ++i) {
    m.Kontakt();
    pump();
    ASSERT_LE(m.sSollEmpf.size(), TMachine::cSollEmpfMax);
  }
  EXPECT_EQ(m.sSollEmpf, "@x");  // no poll while a reply is awaited
  box.SetzeStumm(false);
  // After a second without traffic the lost replies' tags are given up and
  // polling resumes; every later reply meets its own tag.
  box.SetzeSignal(cBoxInStartPause, true);
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iInputPegel(cInStartPause) == cHigh; }, 200));
  m.GebeSignalAus(cOutKuehlung, true);
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return box.boPinHoch(10); }, 20));
  for (int i = 0; i < 5; ++i) {
    m.Kontakt();
    pump();
  }
  EXPECT_EQ(m.sSollEmpf, "@x");
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

}  // namespace
