// A stop goes out even when the command queue is full: the released jog,
// Stop, Esc and closing the window, each with the queues filled to their
// lengths by output letters just before (as a burst of relay clicks leaves
// them). The stop goes behind them, so the box reads it last, and the box
// comes to rest.
#include "bench.h"

#include <functional>

namespace {

struct TStopFall {
  const char* sName;
  std::function<void(Werkbank&, TForm1&)> halt;
  bool boFensterBleibt;  // false: the window closes
};

void PrintTo(const TStopFall& f, std::ostream* os) { *os << f.sName; }

}  // namespace

class StopVolleQueue : public Werkbank, public ::testing::WithParamInterface<TStopFall> {
 public:
  void LasseLos(TButton& b) { LasseMausLos(b); }
};

TEST_P(StopVolleQueue, StopGoesOutAndTheBoxComesToRest) {
  const TStopFall& f = GetParam();
  StarteVerbunden();
  DrueckeMaus(form->ButtonR);
  Lauf(1000);
  ASSERT_TRUE(box->boFaehrt());
  TMachine& m = *form->MyMachine;
  // Letters of one output collapse into one while unwritten, so the burst is
  // queued as the box would read it: one "off" after another.
  while (m.boQueueBefehl("k", "+")) {
  }
  ASSERT_FALSE(m.boPasstBefehl(1, 1));
  const size_t iMarke = link->sGesendet.size();
  f.halt(*this, *form);
  if (f.boFensterBleibt) {
    Lauf(55);
    ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  }
  EXPECT_NE(link->sGesendet.find('p', iMarke), std::string::npos);
  // The letters queued before the stop went out before it.
  const size_t iStop = link->sGesendet.find('p', iMarke);
  EXPECT_GE(std::count(link->sGesendet.begin() + static_cast<long>(iMarke),
                       link->sGesendet.begin() + static_cast<long>(std::min(iStop, link->sGesendet.size())), 'k'),
            1);
  clock.AdvanceMillis(200);
  const int64_t lo = box->loPosition(0);
  clock.AdvanceMillis(1000);
  EXPECT_FALSE(box->boFaehrt());
  EXPECT_EQ(box->loPosition(0), lo);
}

INSTANTIATE_TEST_SUITE_P(
    Quellen, StopVolleQueue,
    ::testing::Values(
        TStopFall{"ReleasedJog", [](Werkbank& w, TForm1& f) { static_cast<StopVolleQueue&>(w).LasseLos(f.ButtonR); },
                  true},
        TStopFall{"StopButton", [](Werkbank&, TForm1& f) { f.ButtonStop.Click(); }, true},
        TStopFall{"Esc",
                  [](Werkbank&, TForm1& f) { f.UserKeyDown(VK_ESCAPE, 0); },
                  true},
        TStopFall{"ClosingTheWindow", [](Werkbank&, TForm1& f) { f.Close(); }, false}),
    [](const ::testing::TestParamInfo<TStopFall>& i) { return std::string(i.param.sName); });
