// PZ, DL, RA, RB and WA, and the commands each edition knows.
#include <gtest/gtest.h>

#include "fakes.h"
#include "platform/edition.h"

namespace {

// The echo is the relay level the program reads back: RA1 toggles on cLow, RA0 on cHigh.
void Spindel(TJobAufbau& a, TLeitung i) { a.maschine.echo[cOutSpindel] = i; }

// Plotter numbers are 1/40 mm, so PA100,100 ends at 2.5, 2.5. PZ wants a decimal comma: 0,5 lifts
// 10 to 10.5, while 0.5 reads 0. A relay wish is carried out before the next command, so RA on the
// last line yields nothing, and a spindle left on by RA1 is toggled again ahead of cfertig.
TEST(Erweiterungen, TableOfJobTexts) {
  // Standing away from 0,0 shows where a target comes from: cWarte takes x and y from the machine
  // (3, 4), cBohr after PZ keeps 0, 0. The height of a wait follows iIstHoehe, since BinUnten
  // gives -1 although z is 10 here.
  auto zOben = [](TJobAufbau& a) { a.maschine.pos = {3, 4, 10, 0}; };
  const TFall aFaelle[] = {
      {"PZ then PA at the height PZ left", "PZ -1\nPA100,100", fraesen, zOben, BinOben, 0, false,
       {S(cBohr, 0, 0, 9), S(cFraes, 2.5, 2.5, 9), S(cfertig)}},
      {"PZ-1 without a blank", "PZ-1", fraesen, zOben, BinOben, 0, false, {S(cBohr, 0, 0, 9), S(cfertig)}},
      {"PZ 0,5 raises", "PZ 0,5", fraesen, zOben, BinOben, 0, false, {S(cBohr, 0, 0, 10.5), S(cfertig)}},
      {"PZ 0.5 reads 0", "PZ 0.5", fraesen, zOben, BinOben, 0, false, {S(cBohr, 0, 0, 10), S(cfertig)}},
      {"PZ without a number", "PZ", fraesen, zOben, BinOben, 0, false, {S(cBohr, 0, 0, 10), S(cfertig)}},
      {"PD after PZ plunges to the pass depth", "PZ -1\nPD40,0", fraesen, zOben, BinOben, 0, false,
       {S(cBohr, 0, 0, 9), S(cBohr, 0, 0, -1), S(cFraes, 1, 0, -1), S(cfertig)}},
      {"DL 1,5 waits where the tool is", "DL 1,5", fraesen, zOben, BinOben, 0, false,
       {S(cWarte, 3, 4, 10, 1.5), S(cfertig)}},
      {"DL without a number waits 0 s", "DL", fraesen, zOben, BinUnten, 0, false,
       {S(cWarte, 3, 4, -1, 0), S(cfertig)}},
      {"RA1 switches the spindle on before the next command", "RA1\nPU0,0", fraesen,
       [](TJobAufbau& a) { Spindel(a, cLow); }, BinOben, 0, true,
       {S(cSpindelToggle, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cSpindelToggle), S(cfertig)}},
      {"RA0 switches the spindle off first", "RA0\nPU0,0", fraesen, [](TJobAufbau& a) { Spindel(a, cHigh); },
       BinOben, 0, true, {S(cSpindelToggle, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cfertig)}},
      {"RB1 switches the coolant after the spindle", "RA1\nRB1\nPA0,0", fraesen,
       [](TJobAufbau& a) { Spindel(a, cLow); a.maschine.echo[cOutKuehlung] = cLow; }, BinOben, 0, true,
       {S(cSpindelToggle, 0, 0, 10), S(cKuehlToggle, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cSpindelToggle),
        S(cKuehlToggle), S(cfertig)}},
      {"RA for an unassigned output", "RA1\nPU0,0", fraesen, nullptr, BinOben, 0, true,
       {S(cSchnell, 0, 0, 10), S(cfertig)}},
      {"RA at the end has no effect", "PU0,0\nRA1", fraesen, [](TJobAufbau& a) { Spindel(a, cLow); }, BinOben, 0,
       true, {S(cSchnell, 0, 0, 10), S(cfertig)}},
      {"RA1 in the emulation", "RA1\nPU0,0", emulieren, [](TJobAufbau& a) { Spindel(a, cLow); }, BinOben, 0, false,
       {S(cZuStart, 0, 0, 10), S(cfertig)}},
      {"WA in the preview does not wait", "WA\nPU0,0", Vorschau,
       [](TJobAufbau& a) { a.maschine.input[cInWarte] = cLow; a.maschine.pos = {3, 4, 10, 0}; }, BinOben, 0, false,
       {S(cZuStart, 3, 4, 10), S(cSchnell, 0, 0, 10), S(cfertig)}},
      {"WA with an unassigned input does not hold", "WA", fraesen, zOben, BinOben, 0, false,
       {S(cWarte, 3, 4, 10), S(cfertig)}},
      {"DL in an Excellon file is a hole", "%\nDL 1", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 0.0254, 0, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10), S(cfertig)}},
  };
  for (const auto& f : aFaelle) PruefeFall(f);
}

// On the machine WA repeats 0-second waits while the continue input is low.
TEST(Erweiterungen, WaWaitsForTheContinueInput) {
  TJobAufbau a("WA\nPU40,0");
  a.maschine.input[cInWarte] = cLow;
  a.prog.ResetProgramm(fraesen);
  a.prog.iIstHoehe = BinOben;
  // Pulled one at a time, because with the input low Weiter would collect waits up to its limit.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.Einer(), S(cWarte, 0, 0, 10, 0)) << k;
  a.maschine.input[cInWarte] = cHigh;
  // One more wait still comes after the input goes high, then PU40,0 moves to 40 / 40 = 1.
  EXPECT_EQ(a.Einer(), S(cWarte, 0, 0, 10, 0));
  EXPECT_EQ(a.Einer(), S(cSchnell, 1, 0, 10));
  EXPECT_EQ(a.Einer().iArt, cfertig);
}

// A pause ends the relay wishes of RA unless Start carries them again.
TEST(Erweiterungen, InitRelaisTakesCheckBoxesAndRelayState) {
  TJobAufbau a("PU0,0");
  a.maschine.echo[cOutSpindel] = cLow;
  a.maschine.echo[cOutKuehlung] = cHigh;
  // Each wish has its own source here: the spindle its check box with the relay low, the coolant
  // its high relay with the box off. Either is enough.
  a.host.boSpindelCheck = true;
  a.prog.InitRelais();
  EXPECT_TRUE(a.prog.boSpindelSollAn);
  EXPECT_TRUE(a.prog.boKuehlSollAn);
  a.host.boSpindelCheck = false;
  a.maschine.echo[cOutKuehlung] = cLow;
  a.prog.InitRelais();
  EXPECT_FALSE(a.prog.boSpindelSollAn);
  EXPECT_FALSE(a.prog.boKuehlSollAn);
  // Both sources are off now, so a reset that read them again would clear this wish.
  a.prog.boSpindelSollAn = true;
  a.prog.ResetProgramm(fraesen);
  EXPECT_TRUE(a.prog.boSpindelSollAn);  // the reset leaves the wishes alone
}

class EditionTest : public ::testing::Test {
 protected:
  // SetEdition changes a setting that outlives the test; without this, later tests would run with
  // the edition set last.
  void TearDown() override { SetEdition(TEdition::VierAchsen); }
};

TEST_F(EditionTest, StandardEditionKnowsPuPdPaWa) {
  SetEdition(TEdition::Standard);
  // DL, RA1, PZ and RB1 leave no step, though the low spindle echo would let RA1 toggle. The m
  // marks millimetres, so 10 stays 10.
  PruefeFall({"standard", "DL 1\nRA1\nPZ -1\nRB1\nWA\nPAm10,0", fraesen,
              [](TJobAufbau& a) { a.maschine.echo[cOutSpindel] = cLow; a.maschine.input[cInWarte] = cHigh; },
              BinOben, 0, true, {S(cWarte, 0, 0, 10), S(cSchnell, 10, 0, 10), S(cfertig)}});
}

TEST_F(EditionTest, EarlierEditionKnowsPuPdPaInFileUnits) {
  SetEdition(TEdition::Frueher);
  // WA is skipped as well and the m has no effect: 10 / 40 = 0.25.
  PruefeFall({"earlier", "PZ -1\nWA\nDL 2\nPAm10,0", fraesen, nullptr, BinOben, 0, false,
              {S(cSchnell, 0.25, 0, 10), S(cfertig)}});
  // Every reset takes the relay wishes from the software switches.
  TJobAufbau a("PU0,0");
  // InitRelais is not called, so the wish can only come from the reset.
  a.host.boSpindelCheck = true;
  a.prog.ResetProgramm(fraesen);
  EXPECT_TRUE(a.prog.boSpindelSollAn);
}

}  // namespace
