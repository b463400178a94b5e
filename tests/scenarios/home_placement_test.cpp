// The simulated box placed from the settings file, as vellomat-boxsim --config
// does it: the reference search with the file's own travel and steps takes
// seconds, not the quarter hour to the default places.
#include "bench.h"

#include "boxsim/box_placement.h"

TEST_F(Werkbank, HomingFindsTheSwitchesPlacedFromTheConfigInSeconds) {
  StarteVerbunden();
  box->Werte() = TBoxWerte{};  // the default places, 2000 mm away
  std::string sOhne;
  ASSERT_TRUE(boPlatziereNachConfig((dir / "config.cfg").string(), box->Werte(), sOhne));
  ASSERT_EQ(sOhne, "");
  const uint64_t luStart = clock.NowMicros();
  form->ButtonReferenz.Click();
  ASSERT_FALSE(boIdle());
  // The bench's order is X, then Y, then Z; each search runs at 2 mm/s.
  std::array<bool, 3> aboGefunden{};
  auto boAlleGefunden = [&] {
    for (int a = 0; a < 3; ++a) aboGefunden[a] = aboGefunden[a] || box->boSignalAktiv(cBoxInRefX + a);
    return aboGefunden == std::array<bool, 3>{true, true, true};
  };
  ASSERT_TRUE(boLaufBis(boAlleGefunden, 60000)) << "a switch not found within a minute";
  EXPECT_LT(clock.NowMicros() - luStart, 20'000'000u);
  // Then it releases the switches and drives to the zero point, with the position known.
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 120000));
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(form->MyMachine->rPosition()[a], 0) << a;
}
