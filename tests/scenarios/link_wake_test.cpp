// Link timing on the whole window and the in-process box, woken as the
// window wakes it (WeckBank).
#include <algorithm>
#include <memory>

#include "bench.h"
#include "console/link_wake.h"
#include "platform/serial_none.h"

namespace {

// 10 mm lines: 400 HPGL units of 0.025 mm.
const std::vector<std::string> asDreiLinien = {"IN;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"};

// Between the watcher and the bench's link: the read time-out each read ran with.
class TLeseMitschnitt : public TWeiterLink {
 public:
  TLeseMitschnitt(ISerialLink& link, InProcLink& inproc) : TWeiterLink(link), inproc_(inproc) {}
  uint32_t lwLetzteLeseFrist = 0;

  bool ReadFile(THandle h, char* p, size_t n, size_t& got) override {
    lwLetzteLeseFrist = inproc_.LastTimeouts().ReadTotalTimeoutConstant;
    return link_.ReadFile(h, p, n, got);
  }

 private:
  InProcLink& inproc_;
};

class LinkWake : public WeckBank {
 protected:
  std::unique_ptr<TLeseMitschnitt> lese;

  ISerialLink& ZeugenLink() override {
    lese = std::make_unique<TLeseMitschnitt>(*link, *inproc);
    return *lese;
  }

  TPunkt Hier() { return M().rPosition(); }
};

// Idle: no extra call, one poll per timer event (1 s / 55 ms = 18).
TEST_F(LinkWake, IdleLinkIsPolledOncePerTimerEvent) {
  StarteMitWecker();
  EXPECT_EQ(wake->luFaellig(false), TLinkWake::cNie);
  EXPECT_EQ(wake->luFaellig(true), TLinkWake::cNie);
  const uint64_t luVorher = zeuge->luAbfragen();
  iExtra = 0;
  WeckeFuer(1'000'000);
  EXPECT_EQ(iExtra, 0);
  EXPECT_GE(zeuge->luAbfragen() - luVorher, 17u);
  EXPECT_LE(zeuge->luAbfragen() - luVorher, 19u);
}

// A move that ends by itself: its end is predicted from the command's
// dividers and woken 1 ms early; the replies to the timer's polls meanwhile
// bring nothing forward; the box's "p" then runs the end procedure the moment
// it is readable. (Towards -X: the bench's backlash lies on the other side.)
TEST_F(LinkWake, MoveEndIsWokenAtItsPredictedEnd) {
  StarteMitWecker();
  TPunkt ziel = Hier();
  ziel[0] -= 2;
  uint64_t luEndProc = 0;
  ASSERT_TRUE(M().boMacheFahrt(ziel, cEditVarbeit, [&] { luEndProc = clock.NowMicros(); }));
  EXPECT_EQ(wake->luFaellig(false), clock.NowMicros());  // queued: out at once
  Ereignis();
  ASSERT_TRUE(box->boFaehrt());
  ASSERT_EQ(link->Fahrbefehle().size(), 1u);
  const uint64_t luBoxEnde = box->luFahrtEndeMicros();
  EXPECT_EQ(wake->luFahrtEnde(), luBoxEnde);
  EXPECT_EQ(wake->luFaellig(false), luBoxEnde - TLinkWake::cEndeFruehMicros);
  EXPECT_EQ(wake->luFaellig(true), luBoxEnde - TLinkWake::cEndeFruehMicros);
  wake->SetzeLeseWartet(false);  // a link whose reads return at once: at the end itself
  EXPECT_EQ(wake->luFaellig(false), luBoxEnde);
  wake->SetzeLeseWartet(true);
  ASSERT_TRUE(boWeckeBis([&] { return luEndProc != 0; }, 60'000'000));
  EXPECT_EQ(luEndProc, luBoxEnde);
  EXPECT_EQ(wake->luFaellig(true), TLinkWake::cNie);
}

// Over a pty every reply comes a little late, the end report too: the polls
// of the last millisecond keep bytes arriving, and the report behind them is
// read within 0.1 ms of the last call, not a millisecond later.
TEST_F(LinkWake, ALateEndReportIsReadWithinATenthOfAMillisecond) {
  constexpr uint64_t cVerzug = 150;  // us, about a pty's round trip
  StarteMitWecker();
  box->SetzeAntwortVerzug(cVerzug);
  for (int i = 0; i < 3; ++i) {
    TPunkt ziel = Hier();
    ziel[0] -= 0.5;
    uint64_t luEndProc = 0;
    ASSERT_TRUE(M().boMacheFahrt(ziel, cEditVarbeit, [&] { luEndProc = clock.NowMicros(); }));
    Ereignis();
    ASSERT_TRUE(box->boFaehrt());
    const uint64_t luBoxEnde = box->luFahrtEndeMicros();
    ASSERT_TRUE(boWeckeBis([&] { return luEndProc != 0; }, 60'000'000));
    EXPECT_LE(luEndProc, luBoxEnde + cVerzug + TLinkWake::cBytesNachEndeMicros) << i;
  }
}

// A search move (reference switch, tool sensor) is polled every millisecond:
// the stop is on the wire at most 2 ms after the switch responds, and the
// position after the recount is the box's.
TEST_F(LinkWake, SearchMoveIsPolledEveryMillisecondAndStopsWithinTwo) {
  StarteMitWecker();
  box->SetzePosition(0, 185 * 50);  // 5 mm before the X switch at 190 mm
  const int32_t loVorher = M().aloMotorPos[0];
  bool boEnde = false;
  ASSERT_TRUE(M().boMacheFahrt(TPunkt{250, 0, 0, 0}, cEditReferenzSuchTempo, [&] { boEnde = true; }));
  ASSERT_NE(M().byFahrtEndeMask, 0);
  Ereignis();
  ASSERT_TRUE(box->boFaehrt());
  EXPECT_EQ(wake->luFaellig(false), zeuge->luSchrift() + TLinkWake::cSuchAbstandMicros);
  EXPECT_EQ(wake->luFaellig(true), zeuge->luSchrift() + TLinkWake::cSuchAbstandMicros);
  // A backlash move may come first; the search is the move that reaches the switch.
  uint64_t luSchalter = 0;
  ASSERT_TRUE(boWeckeBis([&] { return box->boFaehrt() && box->boZeitFuerSchalter(0, luSchalter); }, 5'000'000));
  ASSERT_TRUE(boWeckeBis([&] { return boEnde; }, 60'000'000));
  ASSERT_GE(zeuge->luStopGesendet(), luSchalter);
  // The poll written first after the switch sees it; the call 1 ms later reads that reply.
  EXPECT_LE(zeuge->luStopGesendet() - luSchalter, 2 * TLinkWake::cSuchAbstandMicros);
  EXPECT_EQ(M().aloMotorPos[0] - loVorher, box->loPosition(0) - 185 * 50);
  EXPECT_TRUE(dialogs.aMessages.empty());
}

// Releasing a jog button writes the stop in the same call, whose read in
// front of it does not wait; then the end is the box's to tell, so bytes
// arriving trigger the step that sees its "p".
TEST_F(LinkWake, JogReleaseSendsTheStopAtOnceAndBytesEndIt) {
  StarteMitWecker();
  const int32_t loVorher = M().aloMotorPos[0];
  const int64_t loBoxVorher = box->loPosition(0);
  DrueckeMaus(form->ButtonR);
  ASSERT_TRUE(boWeckeBis([&] { return box->boFaehrt(); }, 1'000'000));
  WeckeFuer(300'000);
  EXPECT_EQ(lese->lwLetzteLeseFrist, 10u);
  LasseMausLos(form->ButtonR);
  EXPECT_EQ(zeuge->luStopGesendet(), clock.NowMicros());
  EXPECT_EQ(lese->lwLetzteLeseFrist, 0u);
  EXPECT_EQ(inproc->LastTimeouts().ReadTotalTimeoutConstant, 10u);  // the link's own again
  EXPECT_EQ(wake->luFahrtEnde(), TLinkWake::cNie);
  EXPECT_EQ(wake->luFaellig(false), TLinkWake::cNie);
  EXPECT_EQ(wake->luFaellig(true), zeuge->luSchrift() + TLinkWake::cBytesAbstandMicros);
  const uint64_t luRuhe = box->luNaechstesEreignis();
  ASSERT_NE(luRuhe, UINT64_MAX);
  ASSERT_TRUE(boWeckeBis([&] { return M().iFahrzustand() == cKeineFahrt; }, 2'000'000));
  EXPECT_LE(clock.NowMicros() - luRuhe, TLinkWake::cBytesAbstandMicros);
  EXPECT_EQ(M().aloMotorPos[0] - loVorher, box->loPosition(0) - loBoxVorher);
}

// The read of the call before a move's end goes on waiting for the "p" while
// only other replies are there; well before, with queued commands, on a link
// whose reads return at once, or once that time is past it does not.
TEST_F(LinkWake, ReadsWaitForTheEndReportOnlyAroundTheEnd) {
  StarteMitWecker();
  TPunkt ziel = Hier();
  ziel[0] -= 2;
  ASSERT_TRUE(M().boMacheFahrt(ziel, cEditVarbeit, [] {}));
  Ereignis();
  ASSERT_TRUE(box->boFaehrt());
  const uint64_t luEnde = wake->luFahrtEnde();
  ASSERT_NE(luEnde, TLinkWake::cNie);
  EXPECT_EQ(wake->luEndeAbwarten(), 0u);  // the move has just begun
  clock.SetMicros(luEnde - TLinkWake::cEndeFruehMicros);
  EXPECT_EQ(wake->luEndeAbwarten(), luEnde + TLinkWake::cEndeAbwartenMicros);
  wake->SetzeLeseWartet(false);
  EXPECT_EQ(wake->luEndeAbwarten(), 0u);
  wake->SetzeLeseWartet(true);
  M().sWerdeSenden = "A";  // an operator's output waits
  EXPECT_EQ(wake->luEndeAbwarten(), 0u);
  M().sWerdeSenden.clear();
  clock.SetMicros(luEnde + TLinkWake::cEndeAbwartenMicros);
  EXPECT_EQ(wake->luEndeAbwarten(), 0u);
}

// The read itself: the replies come in pieces, the "p" behind the others.
struct TLeseFall {
  const char* sName;
  std::vector<std::string> asStuecke;  // what each read of the port brings
  size_t iMax;
  uint64_t luFrist;                    // fnEndeAbwarten, relative to now (0: none)
  std::string sErwartet;
  size_t iLesungen;
};

void PrintTo(const TLeseFall& f, std::ostream* os) { *os << f.sName; }

class TStueckLink : public TWeiterLink {
 public:
  explicit TStueckLink(std::vector<std::string> as) : TWeiterLink(kein_), asStuecke_(std::move(as)) {}
  std::vector<uint32_t> alwFristen;  // the read time-out each read ran with (ms)
  size_t iLesungen = 0;
  TCommTimeouts rJetzt{};

  bool SetCommTimeouts(THandle, const TCommTimeouts& t) override {
    rJetzt = t;
    return true;
  }
  bool ReadFile(THandle, char* p, size_t iMax, size_t& iGot) override {
    alwFristen.push_back(rJetzt.ReadTotalTimeoutConstant);
    iGot = 0;
    if (iLesungen < asStuecke_.size()) {
      const std::string& s = asStuecke_[iLesungen];
      iGot = std::min(iMax, s.size());
      std::copy_n(s.data(), iGot, p);
    }
    ++iLesungen;
    return true;
  }

 private:
  TKeinTreiberLink kein_;
  std::vector<std::string> asStuecke_;
};

class LinkWakeLesen : public ::testing::TestWithParam<TLeseFall> {};

TEST_P(LinkWakeLesen, AReadGoesOnUntilTheEndReport) {
  const TLeseFall& fall = GetParam();
  VirtualClock uhr(1'000'000);
  TStueckLink stuecke(fall.asStuecke);
  TLinkZeuge zeuge(stuecke, uhr);
  TCommTimeouts rEigene{};
  rEigene.ReadTotalTimeoutConstant = 10;
  ASSERT_TRUE(zeuge.SetCommTimeouts(1, rEigene));
  zeuge.fnEndeAbwarten = [&] { return fall.luFrist == 0 ? 0 : uhr.NowMicros() + fall.luFrist; };
  std::array<char, 10> ac{};
  size_t iGot = 0;
  ASSERT_TRUE(zeuge.ReadFile(1, ac.data(), fall.iMax, iGot));
  EXPECT_EQ(std::string(ac.data(), iGot), fall.sErwartet);
  EXPECT_EQ(stuecke.iLesungen, fall.iLesungen);
  EXPECT_EQ(stuecke.alwFristen.front(), 10u);
  for (size_t i = 1; i < stuecke.alwFristen.size(); ++i) EXPECT_EQ(stuecke.alwFristen[i], 3u) << i;  // 2.5 ms left
  EXPECT_EQ(stuecke.rJetzt.ReadTotalTimeoutConstant, 10u);  // the link's own again
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, LinkWakeLesen,
    ::testing::Values(TLeseFall{"StopsAtTheReport", {"s", "p", "@"}, 10, 2500, "sp", 2},
                      TLeseFall{"BehindAPollReply", {"s", "@x00000", "0p"}, 10, 2500, "s@x000000p", 3},
                      TLeseFall{"ReportInTheFirstRead", {"sp", "@"}, 10, 2500, "sp", 1},
                      TLeseFall{"AReadThatBringsNothingEndsIt", {"s", ""}, 10, 2500, "s", 2},
                      TLeseFall{"NotWithoutADueEnd", {"s", "p"}, 10, 0, "s", 1},
                      TLeseFall{"NotPastAFullBuffer", {"s", "@x", "0000"}, 3, 2500, "s@x", 2}),
    [](const auto& i) { return std::string(i.param.sName); });

// A timed wait is woken at its end, not at the next timer event.
TEST_F(LinkWake, TimedWaitIsWokenAtItsEnd) {
  StarteMitWecker();
  uint64_t luEndProc = 0;
  const uint64_t luStart = clock.NowMicros();
  M().boMacheFahrt(TPunkt{0, 0, 0, 0.3}, cNoEditWarte, [&] { luEndProc = clock.NowMicros(); });
  ASSERT_TRUE(M().boSollWarten);
  ASSERT_TRUE(boWeckeBis([&] { return luEndProc != 0; }, 1'000'000));
  EXPECT_GE(luEndProc - luStart, 300'000u);
  EXPECT_LE(luEndProc - luStart, 301'000u);
}

// A job of three passes of short lines under the extra calls: every reply
// meets its own tag (no message), the end procedures chain to the job's end,
// and the machine's positions are the box's.
TEST_F(LinkWake, JobOfShortMovesKeepsTagsInStepAndPositionsEqual) {
  StarteMitWecker();
  std::vector<std::string> asJob = {"IN;", "PU0,0;"};
  for (int i = 1; i <= 60; ++i) asJob.push_back("PD" + std::to_string(i * 8) + "," + std::to_string((i % 2) * 8) + ";");
  asJob.push_back("PU0,0;");
  LadeJob(asJob);
  ASSERT_TRUE(form->ButtonStart.Enabled());
  std::array<int32_t, 4> aloVorher = M().aloMotorPos;
  std::array<int64_t, 4> aloBoxVorher{};
  for (int i = 0; i < 4; ++i) aloBoxVorher[i] = box->loPosition(i);
  const uint64_t luFahrtenVorher = zeuge->luFahrten();
  iExtra = 0;
  form->ButtonStart.Click();
  ASSERT_TRUE(boWeckeBis([&] { return M().iFahrzustand() == cKeineFahrt && form->ButtonStart.Enabled(); },
                         3'000'000'000));
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  EXPECT_GE(zeuge->luFahrten() - luFahrtenVorher, 3u * 60u);
  EXPECT_GT(iExtra, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(M().aloMotorPos[i] - aloVorher[i], box->loPosition(i) - aloBoxVorher[i]) << i;
  WeckeFuer(500'000);
  EXPECT_LE(M().sSollEmpf.size(), 2u);  // only the last poll's tags wait
}

}  // namespace
