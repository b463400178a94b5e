// The protocol step: the parser cases, the recount, timed waits, stops and the
// tag bookkeeping, against a fake port that returns the bytes it is given.
#include <gtest/gtest.h>

#include "link_fakes.h"
#include "machine/machine.h"
#include "machine/messages.h"

namespace {

class ProtocolTest : public ::testing::Test {
 protected:
  TTestDienste d;
  FakeSerialLink link;
  FakeHost host;
  TMachine m{d.services, link, host, "/nonexistent-dir-link-test/position.cfg"};
  int iEnden = 0;
  TErgebnis prZaehle = [this] { ++iEnden; };

  // Connected, version 4 read, both queues empty.
  void SetUp() override {
    SetzeTestAchsen(m);
    link.EinGeraet();
    m.Kontakt();
    m.Kontakt();  // writes "pv"
    link.aEingang.push_back("U04");
    m.Kontakt();
    ASSERT_EQ(m.iStatus, CommIsOpen);
    ASSERT_EQ(m.sSollEmpf, "@x");
    m.sSollEmpf.clear();  // the poll written last is taken as answered
    m.sWerdeSenden.clear();
    ASSERT_TRUE(m.sWerdeSenden.empty());
    link.sGeschrieben.clear();
  }
  void Schritt(const std::string& sEmpfang) {
    if (!sEmpfang.empty()) link.aEingang.push_back(sEmpfang);
    m.Kontakt();
  }
  // A move as the planner leaves it once the box has accepted it.
  void LaufendeFahrt(std::array<int32_t, 4> aloSchritte, int32_t loG) {
    m.aloFahrtJetzt = aloSchritte;
    m.loGesamtInterrupts = m.loRestInterrupts = m.loNextInterrupts = loG;
    m.iFahre = cVolleFahrt;
    m.prErgebnis = prZaehle;
  }
  std::vector<std::string> Meldungen() const {
    std::vector<std::string> a;
    for (const auto& e : d.dialogs.aMeldungen) a.push_back(e.sText);
    return a;
  }
};

// The idle poll goes out in every step in which no reply is awaited, and in
// no other: a box that answers late is not polled faster than it answers.
TEST_F(ProtocolTest, IdlePollEveryStep) {
  Schritt("");
  EXPECT_EQ(link.sGeschrieben, "@s");
  EXPECT_EQ(m.sSollEmpf, "@x");
  Schritt("");  // its reply is still out
  Schritt("@x");
  EXPECT_EQ(link.sGeschrieben, "@s");
  EXPECT_EQ(m.sSollEmpf, "@x");
  Schritt("ffffff");
  EXPECT_EQ(link.sGeschrieben, "@s@s");
  EXPECT_EQ(m.sSollEmpf, "@x");
  Schritt("@xffffff");
  EXPECT_EQ(link.sGeschrieben, "@s@s@s");
  EXPECT_TRUE(Meldungen().empty());
}

// Replies against the tags waiting; afterwards the idle poll adds "@x" again.
struct TParseFall {
  const char* sName;
  std::string sTags;
  std::vector<std::string> aLesen;  // one entry per protocol step
  std::string sTagsDanach;
  int32_t loRest;
  uint8_t byInput;
  size_t iMeldungen;
};

class ParserTable : public ProtocolTest, public ::testing::WithParamInterface<TParseFall> {};

TEST_P(ParserTable, Case) {
  const TParseFall& f = GetParam();
  m.sSollEmpf = f.sTags;
  m.loRestInterrupts = -1;
  for (const std::string& s : f.aLesen) Schritt(s);
  EXPECT_EQ(m.sSollEmpf, f.sTagsDanach);
  EXPECT_EQ(m.loRestInterrupts, f.loRest);
  EXPECT_EQ(m.byInput, f.byInput);
  EXPECT_EQ(d.dialogs.aMeldungen.size(), f.iMeldungen);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParserTable,
    ::testing::Values(
        TParseFall{"InputAndStatusInOneRead", "@x", {"@x0000ff"}, "@x", 256, 0x40, 0},
        TParseFall{"StatusSplitOverTwoReads", "x", {"x00", "00ff"}, "@x", 256, 0, 0},
        TParseFall{"StatusAllOnesIsZeroLeft", "x", {"xffffff"}, "@x", 0, 0, 0},
        TParseFall{"SensorBitInput", "@", {"`"}, "@x", -1, 0x60, 0},
        // An unexpected reply is one message with its bytes; the link is then
        // out of step, no poll goes out, and the probe's reply is awaited.
        TParseFall{"UpperCaseHexIsUnexpected", "x", {"x0000FF"}, "", -1, 0, 1},
        TParseFall{"StatusWithoutTagIsUnexpected", "", {"x0000ff"}, "", -1, 0, 1},
        TParseFall{"InputWhenStatusExpected", "x", {"@"}, "", -1, 0, 1},
        TParseFall{"Acknowledgements", "+uu+", {"+U", "U+"}, "@x", -1, 0, 0}),
    [](const ::testing::TestParamInfo<TParseFall>& i) { return std::string(i.param.sName); });

TEST_F(ProtocolTest, UnexpectedByteShowsMessageAndByte) {
  Schritt("p");
  ASSERT_EQ(Meldungen(), (std::vector<std::string>{"Unerwartete Rückgabe vom Modul: p"}));
  EXPECT_EQ(d.dialogs.aMeldungen[0].iTyp, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(d.dialogs.aMeldungen[0].iKnoepfe, TMsgDlgButtons::mbOK);
  EXPECT_EQ(m.lwEmpfangen, 0u);
}

TEST_F(ProtocolTest, VersionSplitOverTwoReads) {
  m.sSollEmpf = "v";
  m.sWerdeSenden = "v";
  Schritt("0");
  EXPECT_EQ(m.lwEmpfangen, 1u);
  EXPECT_EQ(m.sSollEmpf, "v");
  Schritt("4");
  EXPECT_EQ(m.byPicVersion, 4);
  EXPECT_EQ(m.iStatus, CommIsOpen);
  EXPECT_EQ(m.iAltStatus, NotPlug);
}

TEST_F(ProtocolTest, EndOfMoveAddsStepsAndCallsEndProcedure) {
  m.aloMotorPos = {10, 10, 10, 10};
  LaufendeFahrt({400, -400, 0, 1}, 100);
  m.boSpielFahrt = true;
  m.boMotorAnAnschlagGross = {false, true, true, false};
  Schritt("p");
  EXPECT_EQ(iEnden, 1);
  EXPECT_EQ(m.iFahre, cKeineFahrt);
  EXPECT_EQ(m.aloMotorPos, (std::array<int32_t, 4>{410, -390, 10, 11}));
  EXPECT_EQ(m.aloFahrtJetzt, (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(m.boMotorAnAnschlagGross, (std::array<bool, 4>{true, false, true, true}));
  EXPECT_TRUE(m.boPosNeu());
}

TEST_F(ProtocolTest, EndProcedureMayInstallTheNextOne) {
  LaufendeFahrt({400, 0, 0, 0}, 100);
  int iZweite = 0;
  m.prErgebnis = [this, &iZweite] {
    ++iEnden;
    m.prErgebnis = [&iZweite] { ++iZweite; };  // replaces the running procedure
    LaufendeFahrt({10, 0, 0, 0}, 10);
    m.prErgebnis = [&iZweite] { ++iZweite; };
  };
  Schritt("p");
  EXPECT_EQ(iEnden, 1);
  Schritt("p");
  EXPECT_EQ(iZweite, 1);
}

struct TNachzaehlFall {
  const char* sName;
  std::array<int32_t, 4> aloSchritte;
  int32_t loG;
  const char* sStop;
  std::array<int32_t, 4> aloDanach;
  int32_t loGDanach;
};

class RecountTable : public ProtocolTest, public ::testing::WithParamInterface<TNachzaehlFall> {};

TEST_P(RecountTable, Case) {
  const TNachzaehlFall& f = GetParam();
  LaufendeFahrt(f.aloSchritte, f.loG);
  m.sSollEmpf = "u";
  Schritt(f.sStop);
  EXPECT_EQ(m.aloFahrtJetzt, f.aloDanach);
  EXPECT_EQ(m.loGesamtInterrupts, f.loGDanach);
  EXPECT_EQ(m.iFahre, cVolleFahrt);
  EXPECT_EQ(iEnden, 0);
}

INSTANTIATE_TEST_SUITE_P(
    StopReports, RecountTable,
    ::testing::Values(
        // N = 500 of G = 1000: the leading axis made half, the other 200 of 400.
        TNachzaehlFall{"HalfOfTheMove", {1000, 400, 0, 0}, 1000, "u0001f4", {500, 200, 0, 0}, 500},
        TNachzaehlFall{"SignsAndSingleSteps", {-1000, -400, 1, -1}, 1000, "u0001f4", {-500, -200, 1, -1}, 500},
        // N = G: every axis with more than one step made its first step only.
        TNachzaehlFall{"NothingRan", {1000, 400, 2, 0}, 1000, "u0003e8", {1, 1, 1, 0}, 0},
        TNachzaehlFall{"NothingDropped", {1000, 400, 0, 0}, 1000, "u000000", {1000, 400, 0, 0}, 1000}),
    [](const ::testing::TestParamInfo<TNachzaehlFall>& i) { return std::string(i.param.sName); });

TEST_F(ProtocolTest, AfterEveryInterruptWasDroppedThePositionShowsTheRecount) {
  LaufendeFahrt({1000, 400, 0, 0}, 1000);
  m.loRestInterrupts = 1000;
  ASSERT_TRUE(m.boBrecheFahrtAb(prZaehle));
  Schritt("");
  Schritt("x0003e7");
  Schritt("u0003e8");
  ASSERT_EQ(m.loGesamtInterrupts, 0);
  const TPunkt p = m.rPosition();
  EXPECT_DOUBLE_EQ(p[0], 1 / 400.0);
  EXPECT_DOUBLE_EQ(p[1], 1 / 400.0);
  Schritt("p");
  EXPECT_EQ(m.aloMotorPos[0], 1);
  EXPECT_EQ(iEnden, 1);
}

TEST_F(ProtocolTest, EndInputActiveInFirstInputStateAfterAcceptStopsTheMove) {
  m.SetzeInput(cInRefX, 0, false);
  m.byInput = 0x41;  // the switch was already pressed before the move
  m.byFahrtEndeMask = 0x01;
  m.iFahre = cFahrbefehlRaus;
  m.loNextInterrupts = 5000;
  m.prErgebnis = prZaehle;
  m.sSollEmpf = "s@x";
  m.boInputAnders = false;
  Schritt("s");
  EXPECT_EQ(m.iFahre, cVolleFahrt);
  EXPECT_TRUE(m.boInputNeu());
  link.sGeschrieben.clear();
  Schritt("Axfffff0");  // 'A' = 0x41: same input byte as before
  EXPECT_EQ(link.sGeschrieben, "sp");
  EXPECT_EQ(m.sSollEmpf, "xu");  // no poll while the stop's replies are awaited
  Schritt("x000100");
  Schritt("u000100");
  Schritt("p");
  // The search's end waits for a poll read after it, which confirms the switch.
  EXPECT_EQ(iEnden, 0);
  EXPECT_EQ(m.iFahrzustand(), cWarten);
  Schritt("Axffffff");
  EXPECT_EQ(iEnden, 1);  // the move's own end procedure, kept by the stop
}

TEST_F(ProtocolTest, StopBehindUnacknowledgedMove) {
  const std::string sFahrt = "P96B5060705B001F40M000000M000000M000000";
  ASSERT_TRUE(m.boQueueBefehl(sFahrt, "s"));
  m.aloFahrtJetzt = {500, 0, 0, 0};
  m.loNextInterrupts = 1000;
  m.iFahre = cFahrbefehlRaus;
  m.prErgebnis = LeerProc;
  ASSERT_TRUE(m.boBrecheFahrtAb(prZaehle));
  Schritt("");
  EXPECT_EQ(link.sGeschrieben, sFahrt + "sp");
  EXPECT_EQ(m.sSollEmpf, "sxu");
  Schritt("s");
  EXPECT_EQ(m.iFahre, cVolleFahrt);
  Schritt("x0001f4");
  Schritt("u0001f4");
  EXPECT_EQ(m.aloFahrtJetzt[0], 250);
  EXPECT_EQ(iEnden, 0);
  Schritt("p");
  EXPECT_EQ(iEnden, 1);
  EXPECT_EQ(m.aloMotorPos[0], 250);
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

// A stop behind a move not yet acknowledged: the box may take the move and
// answer the stop "U" (it had not begun), then report its end. Taken without
// a message, counted in full, the stop's end procedure once. Should the box
// still run after "U", the stop missed it and goes out again.
TEST_F(ProtocolTest, StopBehindUnacknowledgedMoveAnsweredNoMove) {
  struct TFall {
    const char* sName;
    std::vector<std::string> aLesen;
    std::string sGeschriebenDanach;
    int iEnden;
    int32_t loPosX;
  };
  const TFall aFaelle[] = {
      {"s U p", {"s", "x000000", "U", "p"}, "@s", 1, 500},
      {"s U, p lost, idle", {"s", "x000000", "U", "@xffffff"}, "@s@s", 1, 500},
      {"s U, still running", {"s", "x000000", "U", "@x0000ff"}, "@ssp", 0, 0},
  };
  for (const TFall& f : aFaelle) {
    m.aloMotorPos = {0, 0, 0, 0};
    iEnden = 0;
    m.sSollEmpf.clear();
    ASSERT_TRUE(m.boQueueBefehl("P96B5060705B001F40M000000M000000M000000", "s"));
    m.aloFahrtJetzt = {500, 0, 0, 0};
    m.loNextInterrupts = 1000;
    m.lwFahrtDauerMs = 0;
    m.iFahre = cFahrbefehlRaus;
    ASSERT_TRUE(m.boBrecheFahrtAb(prZaehle));
    Schritt("");
    link.sGeschrieben.clear();
    for (const std::string& sLesen : f.aLesen) Schritt(sLesen);
    EXPECT_EQ(link.sGeschrieben, f.sGeschriebenDanach) << f.sName;
    EXPECT_EQ(iEnden, f.iEnden) << f.sName;
    EXPECT_EQ(m.aloMotorPos[0], f.loPosX) << f.sName;
    EXPECT_TRUE(Meldungen().empty()) << f.sName << ": " << (Meldungen().empty() ? "" : Meldungen()[0]);
    if (f.iEnden == 0) {  // the second stop is answered and ends the move
      Schritt("x000064");
      Schritt("u000064");
      Schritt("p");
      EXPECT_EQ(iEnden, 1) << f.sName;
      EXPECT_EQ(m.iFahrzustand(), cKeineFahrt) << f.sName;
    }
  }
}

TEST_F(ProtocolTest, StopWithoutMoveOrWaitSendsNothing) {
  EXPECT_FALSE(m.boBrecheFahrtAb(prZaehle));
  EXPECT_TRUE(m.sWerdeSenden.empty());
  m.iFahre = cVolleFahrt;
  m.boIsConnect = false;
  EXPECT_FALSE(m.boBrecheFahrtAb(prZaehle));
  EXPECT_TRUE(m.sWerdeSenden.empty());
}

TEST_F(ProtocolTest, TimedWaitEndsAtItsTickAndCanBeCut) {
  struct TStart {
    uint32_t lwTick;
    uint64_t luWraps;  // how often the 32-bit tick count has wrapped before
  };
  // Also across the wrap, and with the count wrapped before: the wait compares
  // ticks modulo 2 to the 32nd.
  for (const TStart& t : {TStart{1000u, 0}, TStart{0xFFFFFFF0u, 0}, TStart{0xFFFFFFF0u, 1}, TStart{5000u, 2}}) {
    d.clock.SetMicros((t.luWraps * (uint64_t{1} << 32) + t.lwTick) * 1000u);
    const uint32_t lwJetzt = d.clock.GetTickCount();
    ASSERT_EQ(lwJetzt, t.lwTick);
    if (!m.sSollEmpf.empty()) link.aEingang.push_back("@xffffff");  // the last case's poll
    iEnden = 0;
    m.boSollWarten = true;
    m.lwWarteBisTick = lwJetzt + 100;
    m.prErgebnis = prZaehle;
    EXPECT_EQ(m.iFahrzustand(), cWarten);
    Schritt("");
    d.clock.AdvanceMillis(99);
    Schritt("");
    EXPECT_EQ(iEnden, 0);
    d.clock.AdvanceMillis(1);
    Schritt("");
    EXPECT_EQ(iEnden, 1);
    EXPECT_EQ(m.iFahrzustand(), cKeineFahrt);
  }
  int iAbbruch = 0;
  m.boSollWarten = true;
  m.lwWarteBisTick = d.clock.GetTickCount() + 60000;
  EXPECT_TRUE(m.boBrecheFahrtAb([&iAbbruch] { ++iAbbruch; }));
  EXPECT_TRUE(m.sWerdeSenden.empty());
  Schritt("");
  EXPECT_EQ(iAbbruch, 1);
}

TEST_F(ProtocolTest, SilentBoxNeverOverflowsTheTagQueue) {
  for (int i = 0; i < 20; ++i) {
    Schritt("");
    ASSERT_LE(m.sSollEmpf.size(), TMachine::cSollEmpfMax);
  }
  EXPECT_EQ(m.sSollEmpf, "@x");
  EXPECT_EQ(link.sGeschrieben, "@s");
  // A four-axis move with all its outputs and a stop still find room for all
  // their tags.
  EXPECT_TRUE(m.boQueueBefehl("ABCDEFGHI", "+++++++++"));
  EXPECT_TRUE(m.boQueueBefehl("P96B5060705B001F40M000000M000000M000000", "s"));
  EXPECT_TRUE(m.boQueueBefehl("p", "u"));
  EXPECT_EQ(m.sSollEmpf.size(), TMachine::cSollEmpfMax);
  // Nothing is queued half: the next command does not fit and is refused whole.
  const std::string sVorher = m.sWerdeSenden;
  EXPECT_FALSE(m.boQueueBefehl("J", "+"));
  EXPECT_EQ(m.sWerdeSenden, sVorher);
  // When the box speaks again, every reply finds its own tag.
  Schritt("@x0");
  Schritt("00000+");
  Schritt("++++++++s");
  for (int i = 0; i < 5; ++i) Schritt("");
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
  EXPECT_EQ(m.sSollEmpf.substr(0, 1), "u");
}

TEST_F(ProtocolTest, ReadBufferNeverOverruns) {
  m.sSollEmpf = "@@@@@@@@@@@@@";
  link.aEingang.push_back(std::string(25, '@'));
  for (int i = 0; i < 4; ++i) {
    Schritt("");
    ASSERT_LE(m.lwEmpfangen, static_cast<uint32_t>(EmpfBufferLen));
  }
  EXPECT_EQ(m.lwEmpfangen, 0u);
  EXPECT_TRUE(link.aEingang.empty());
}

}  // namespace

namespace {

// The box answers "U" to a stop only when no move runs. A "U" for an accepted
// move that had no stop report means it ended (its "p" lost) or runs in full
// ("p" to come): the next status tells, and an idle box ends it in full,
// instead of leaving the machine "moving" for good.
TEST_F(ProtocolTest, StopAnsweredNoMoveEndsAMoveWhoseEndReportWasLost) {
  LaufendeFahrt({1000, 400, 0, 0}, 1000);
  ASSERT_TRUE(m.boBrecheFahrtAb(prZaehle));
  Schritt("");
  Schritt("x000000U");
  EXPECT_EQ(iEnden, 0);
  Schritt("@xffffff");
  EXPECT_EQ(iEnden, 1);
  EXPECT_EQ(m.iFahrzustand(), cKeineFahrt);
  EXPECT_EQ(m.aloMotorPos, (std::array<int32_t, 4>{1000, 400, 0, 0}));
  EXPECT_TRUE(Meldungen().empty());
}

TEST_F(ProtocolTest, SecondStopWhileComingToRestWaitsForTheEndReport) {
  LaufendeFahrt({1000, 400, 0, 0}, 1000);
  ASSERT_TRUE(m.boBrecheFahrtAb(prZaehle));
  Schritt("");
  Schritt("x0001f4");
  Schritt("u0001f4");  // 500 interrupts dropped
  ASSERT_TRUE(m.boBrecheFahrtAb(prZaehle));
  Schritt("@x0001f3");  // the poll queued meanwhile; the second stop goes out
  Schritt("xffffffU");  // its answers: the box is coming to rest
  EXPECT_EQ(iEnden, 0);
  EXPECT_EQ(m.iFahrzustand(), cVolleFahrt);
  Schritt("p");
  EXPECT_EQ(iEnden, 1);
  EXPECT_EQ(m.aloMotorPos, (std::array<int32_t, 4>{500, 200, 0, 0}));
  EXPECT_TRUE(Meldungen().empty());
}

// The wire has no checksum: what starts something (the start key) reads the
// input byte two successive poll replies agreed on; what stops (the emergency
// circuit open) acts on one reply, and reads released only when both agree.
// Start key on pin 4 (bit 0x20), emergency circuit on pin 1 (bit 0x02, set: closed).
TEST_F(ProtocolTest, AKeyReadsWhatTwoRepliesAgreeOnAStopInputOneReply) {
  m.SetzeInput(cInStartPause, 4, false);
  m.SetzeInput(cInDrahtOk, 1, false);
  struct TFall {
    char cByte;
    TLeitung iStart, iDraht;
  };
  const TFall aFaelle[] = {
      {'B', cLow, cLow},    // the first reply confirms nothing yet (the byte was 0: circuit open)
      {'B', cLow, cHigh},   // two alike: closed, no key
      {'b', cLow, cHigh},   // the key's bit in one reply
      {'B', cLow, cHigh},   // ... was noise: nothing started
      {'@', cLow, cLow},    // the circuit open in one reply: stops at once
      {'B', cLow, cHigh},   // ... noise: the confirmed byte never saw it
      {'b', cLow, cHigh},   // the key pressed
      {'b', cHigh, cHigh},  // ... and seen again: pressed
      {'@', cHigh, cLow},   // the circuit opens, the key stays confirmed until two replies agree
      {'@', cLow, cLow},
      {'B', cLow, cLow},    // closed in one reply: not yet released
      {'B', cLow, cHigh},
  };
  int k = 0;
  for (const TFall& f : aFaelle) {
    Schritt("");  // writes the poll
    Schritt(std::string(1, f.cByte) + "xffffff");
    EXPECT_EQ(m.iInputPegel(cInStartPause), f.iStart) << "reply " << k << " '" << f.cByte << "'";
    EXPECT_EQ(m.iInputPegel(cInDrahtOk), f.iDraht) << "reply " << k << " '" << f.cByte << "'";
    ++k;
  }
  EXPECT_TRUE(Meldungen().empty());
}

// A search's end waits for a fresh poll reply before its end procedure reads
// the switch; a Stop ends that wait at once, and so does a lost link.
TEST_F(ProtocolTest, ASearchEndWaitsForAFreshPollAndAStopCutsTheWait) {
  m.SetzeInput(cInRefX, 0, false);
  for (bool boStop : {false, true}) {
    iEnden = 0;
    LaufendeFahrt({400, 0, 0, 0}, 5000);
    m.byFahrtEndeMask = 0x01;
    m.sSollEmpf.clear();
    Schritt("p");
    ASSERT_EQ(m.iFahrzustand(), cWarten) << boStop;
    Schritt("");
    Schritt("");
    EXPECT_EQ(iEnden, 0) << boStop;  // the poll written, its reply not in
    if (boStop) {
      EXPECT_TRUE(m.boBrecheFahrtAb(prZaehle));
      Schritt("");
    } else {
      Schritt("Axffffff");
    }
    EXPECT_EQ(iEnden, 1) << boStop;
    EXPECT_EQ(m.iFahrzustand(), cKeineFahrt) << boStop;
    Schritt("@xffffff");
  }
}

}  // namespace
