// One fault of the line or the box at each place of the exchange: the status
// poll's reply, a move's acknowledgement, its end report, a stop's reply.
// Afterwards the machine is not stuck (the next move is taken and runs), its
// position equals the box's step count or is flagged as unknown with its
// warning, and no input was read high from a byte that was no input state.
#include "link_fault_fixture.h"

namespace {

// cZiffer: a digit of the stop report turned into another hex digit, which
// no framing shows; byBits is then the digit (1 the highest).
enum TArt { cVerlieren, cBeschaedigen, cEinfuegen, cStillstand, cZiffer };

struct TStoerFall {
  const char* sName;
  char cBei;     // the reply byte the fault hits: 'x' poll, 's' acknowledgement, 'p' end, 'u' stop
  TArt iArt;
  uint8_t byBits = 0x01;
};

void PrintTo(const TStoerFall& f, std::ostream* os) { *os << f.sName; }

class LinkFaultTable : public LinkFaultTest, public ::testing::WithParamInterface<TStoerFall> {
 protected:
  // Runs the main loop until the move's end procedure ran, or the machine
  // gave the move up with the position flagged; false when neither happened.
  bool boBisEnde(const bool& boFertig, int iMax = 3000) {
    for (int i = 0; i < iMax; ++i) {
      if (boFertig || (m.iFahrzustand() == cKeineFahrt && m.boPositionUnbekannt)) return true;
      Tick();
      ErwarteKeinEingangHoch(GetParam().sName);
    }
    return false;
  }
  // Program and box agree, or the program says it does not know.
  void ErwarteStimmtOderMarkiert(const char* sWo) {
    if (m.boPositionUnbekannt) {
      EXPECT_EQ(std::count_if(dialogs.aMessages.begin(), dialogs.aMessages.end(),
                              [](const TRecordedMessage& r) { return r.sText == Message37; }),
                1)
          << sWo;
      return;
    }
    for (int i = 0; i < cMotorZahl; ++i) EXPECT_EQ(m.aloMotorPos[i], box.loPosition(i)) << sWo << ", axis " << i;
  }
};

TEST_P(LinkFaultTable, NotStuckPositionKnownOrFlagged) {
  const TStoerFall& f = GetParam();
  Verbinde();
  TBoxStoerung st;
  st.cNurBei = f.cBei;
  st.byBitMaske = f.byBits;
  switch (f.iArt) {
    case cVerlieren: st.luVerliereNtes = 1; break;
    case cBeschaedigen: st.luBeschaedigeNtes = 1; break;
    case cEinfuegen:
      st.luEinfuegenNach = 1;
      st.sEinfuegen = "a+";
      break;
    case cStillstand:
      st.luStillstandBei = 1;
      st.luStillstandMicros = 3000000;
      break;
    case cZiffer:
      link.iZifferNachU = f.byBits;
      break;
  }
  if (f.iArt != cZiffer) box.SetzeStoerung(st);

  // A move that runs to its end.
  bool boEnde1 = false;
  ASSERT_TRUE(m.boMacheFahrt({3, 2, 0, 0}, cEditVmax, [&boEnde1] { boEnde1 = true; }));
  ASSERT_TRUE(boBisEnde(boEnde1)) << "stuck in state " << int(m.iFahrzustand());
  ErwarteStimmtOderMarkiert("after the first move");

  // A move stopped on its way.
  bool boEnde2 = false;
  ASSERT_TRUE(m.boMacheFahrt({20, 0, 0, 0}, cEditVmax, [&boEnde2] { boEnde2 = true; }))
      << "state " << int(m.iFahrzustand());
  for (int i = 0; i < 60; ++i) Tick();
  bool boStop = false;
  ASSERT_TRUE(m.boBrecheFahrtAb([&boStop] { boStop = true; }));
  ASSERT_TRUE(boBisEnde(boStop)) << "the stop never took effect";
  EXPECT_FALSE(boEnde2);
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_FALSE(box.boFaehrt());
  ErwarteStimmtOderMarkiert("after the stop");

  // The next move is taken, and program and box move by the same steps.
  const auto aloVorher = m.aloMotorPos;
  std::array<int64_t, cMotorZahl> aloBoxVorher{};
  for (int i = 0; i < cMotorZahl; ++i) aloBoxVorher[i] = box.loPosition(i);
  bool boEnde3 = false;
  ASSERT_TRUE(m.boMacheFahrt({1, 1, 0.5, 0}, cEditVarbeit, [&boEnde3] { boEnde3 = true; }))
      << "stuck: state " << int(m.iFahrzustand());
  for (int i = 0; i < 3000 && !boEnde3; ++i) Tick();
  ASSERT_TRUE(boEnde3);
  for (int i = 0; i < cMotorZahl; ++i) {
    EXPECT_EQ(m.aloMotorPos[i] - aloVorher[i], box.loPosition(i) - aloBoxVorher[i]) << "axis " << i;
  }
  EXPECT_TRUE(m.boIsConnect);
  // Unexpected bytes come in one box per fault, never a storm.
  EXPECT_LE(dialogs.aMessages.size(), 2u) << dialogs.LastText();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, LinkFaultTable,
    ::testing::Values(TStoerFall{"poll_lost", 'x', cVerlieren}, TStoerFall{"poll_damaged", 'x', cBeschaedigen},
                      TStoerFall{"poll_inserted", 'x', cEinfuegen}, TStoerFall{"poll_stall", 'x', cStillstand},
                      TStoerFall{"ack_lost", 's', cVerlieren}, TStoerFall{"ack_damaged", 's', cBeschaedigen, 0x10},
                      TStoerFall{"ack_inserted", 's', cEinfuegen}, TStoerFall{"ack_stall", 's', cStillstand},
                      TStoerFall{"end_lost", 'p', cVerlieren}, TStoerFall{"end_damaged", 'p', cBeschaedigen},
                      TStoerFall{"end_inserted", 'p', cEinfuegen}, TStoerFall{"end_stall", 'p', cStillstand},
                      TStoerFall{"stop_lost", 'u', cVerlieren}, TStoerFall{"stop_damaged", 'u', cBeschaedigen, 0x20},
                      TStoerFall{"stop_inserted", 'u', cEinfuegen}, TStoerFall{"stop_stall", 'u', cStillstand},
                      TStoerFall{"stop_digit1", 'u', cZiffer, 1}, TStoerFall{"stop_digit2", 'u', cZiffer, 2},
                      TStoerFall{"stop_digit3", 'u', cZiffer, 3}, TStoerFall{"stop_digit4", 'u', cZiffer, 4},
                      TStoerFall{"stop_digit5", 'u', cZiffer, 5}),
    [](const ::testing::TestParamInfo<TStoerFall>& i) { return std::string(i.param.sName); });

// Replies late but complete, from a box first measured prompt: they cost time
// only. Each move ends once, in its own end procedure, counted step for step
// as the box made it; a stop's recount matches too; nothing is flagged or
// shown, the link stays open, and the next move is taken.
struct TVerzugFall {
  const char* sName;
  uint64_t luVerzugMs;
};

void PrintTo(const TVerzugFall& f, std::ostream* os) { *os << f.sName; }

class LateReplies : public LinkFaultTest, public ::testing::WithParamInterface<TVerzugFall> {
 protected:
  // Runs the main loop until the end procedure ran (counting its calls) and
  // the machine is at rest; false when that did not happen within luMaxMs.
  bool boBisRuhe(const int& iEnden, uint64_t luMaxMs) {
    for (uint64_t t = 0; t < luMaxMs; t += 10) {
      if (iEnden > 0 && m.iFahrzustand() == cKeineFahrt) return true;
      Tick();
      ErwarteKeinEingangHoch(GetParam().sName);
    }
    return false;
  }
};

TEST_P(LateReplies, CostTimeOnly) {
  const TVerzugFall& f = GetParam();
  Verbinde();
  ASSERT_TRUE(boFahre({0.5, 0, 0, 0}));
  box.SetzeAntwortVerzug(f.luVerzugMs * 1000);
  const uint64_t luFrist = 10 * f.luVerzugMs + 20000;

  int iEnden1 = 0;
  ASSERT_TRUE(m.boMacheFahrt({3, 2, 0, 0}, cEditVmax, [&iEnden1] { ++iEnden1; }));
  ASSERT_TRUE(boBisRuhe(iEnden1, luFrist)) << "state " << int(m.iFahrzustand());
  for (int i = 0; i < 300; ++i) Tick();
  EXPECT_EQ(iEnden1, 1);
  ErwartePositionWieBox();

  // Stopped on its way: the late stop report recounts the steps the box made.
  int iEnden2 = 0, iStops = 0;
  ASSERT_TRUE(m.boMacheFahrt({30, 0, 0, 0}, cEditVmax, [&iEnden2] { ++iEnden2; })) << int(m.iFahrzustand());
  for (int i = 0; i < 100 + static_cast<int>(f.luVerzugMs) / 10 && !box.boFaehrt(); ++i) Tick();
  for (int i = 0; i < 50; ++i) Tick();
  ASSERT_TRUE(box.boFaehrt());
  ASSERT_TRUE(m.boBrecheFahrtAb([&iStops] { ++iStops; }));
  ASSERT_TRUE(boBisRuhe(iStops, luFrist)) << "state " << int(m.iFahrzustand()) << ", " << dialogs.LastText();
  for (int i = 0; i < 300; ++i) Tick();
  EXPECT_EQ(iStops, 1);
  EXPECT_EQ(iEnden2, 0);
  EXPECT_FALSE(box.boFaehrt());
  EXPECT_LT(box.loPosition(0), 30 * 800);
  ErwartePositionWieBox();

  // The next move is taken and runs in full.
  int iEnden3 = 0;
  ASSERT_TRUE(m.boMacheFahrt({1, 1, 0.5, 0}, cEditVarbeit, [&iEnden3] { ++iEnden3; })) << int(m.iFahrzustand());
  ASSERT_TRUE(boBisRuhe(iEnden3, luFrist));
  EXPECT_EQ(iEnden3, 1);
  ErwartePositionWieBox();
  EXPECT_FALSE(m.boPositionUnbekannt);
  EXPECT_TRUE(m.boIsConnect);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, LateReplies,
    ::testing::Values(TVerzugFall{"late_1100ms", 1100}, TVerzugFall{"late_2s", 2000}, TVerzugFall{"late_5s", 5000}),
    [](const ::testing::TestParamInfo<TVerzugFall>& i) { return std::string(i.param.sName); });

}  // namespace
