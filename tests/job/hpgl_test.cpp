// The line loop of the plotter commands: whole step sequences from job texts.
#include <gtest/gtest.h>

#include "fakes.h"

namespace {

// Sets how many times the whole job is cut, each pass one depth deeper: with a count of 3 and a
// depth of 1 mm the cuts lie at -1, -2 and -3.
void Wiederholung(TJobAufbau& a, double reR) { a.maschine.par[0][cEditRepeat] = reR; }

// The starting height decides what comes before the first move. At BinOben a PU line gives its
// move alone, and at BinUnten it retracts first. At BinVariabel the height is unknown, so milling
// begins with a retract, while preview and emulation give cZuStart twice. Emulation goes straight
// to the last pass, so three passes of 1 mm show only the cut at -3.
TEST(HpglSchritte, TableOfJobTexts) {
  // Plain numbers are plotter units, 40 to the millimetre: PU100,200 goes to 2.5, 5. An m marks
  // millimetres with a decimal comma, so in PAm10.5;m20 the point ends the 10 and the 5 becomes Y
  // in units, 0.125 mm. Millimetres are rounded to whole units, halves to even: 0,0125 is 0.5
  // units and gives 0, while 0,0375 is 1.5 units and gives 2, or 0.05 mm. Plunges and retracts are
  // expected with X and Y at 0, because only their height counts.
  const TFall aFaelle[] = {
      {"PU up", "PU100,200;", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 2.5, 5, 10), S(cfertig)}},
      {"PU down retracts first", "PU100,200;", fraesen, nullptr, BinUnten, 0, false,
       {S(cUnbohr, 0, 0, 10), S(cSchnell, 2.5, 5, 10), S(cfertig)}},
      {"PD in pass 2 plunges to twice the depth", "PD400,-800",
       fraesen, [](TJobAufbau& a) { Wiederholung(a, 2); a.maschine.par[2][cEditHoeheTiefe] = 1.5; },
       BinOben, 2, false, {S(cBohr, 0, 0, -3), S(cFraes, 10, -20, -3), S(cfertig)}},
      {"minus before a separator", "PU-100,-200;", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, -2.5, -5, 10), S(cfertig)}},
      {"millimetre numbers", "PAm10,5;m20", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 10.5, 20, 10), S(cfertig)}},
      {"a point ends a millimetre number", "PAm10.5;m20", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 10, 0.125, 10), S(cfertig)}},
      {"minus after digits continues the run", "PU100-200", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 2.5, 0, 10), S(cfertig)}},
      {"PA while down cuts", "PA40,80", fraesen, nullptr, BinUnten, 0, false,
       {S(cFraes, 1, 2, -1), S(cfertig)}},
      {"PA without numbers goes to 0, 0", "PA", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 0, 0, 10), S(cfertig)}},
      {"comments", "pu100,200\nIN;SP1;PU0,0;\n\nP\n%", fraesen, nullptr, BinOben, 0, false, {S(cfertig)}},
      {"empty line in the middle", "PU0,0\n\nPU40,0", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 0, 0, 10), S(cSchnell, 1, 0, 10), S(cfertig)}},
      {"PU; while down only retracts", "PU;", fraesen, nullptr, BinUnten, 0, false,
       {S(cUnbohr, 0, 0, 10), S(cfertig)}},
      {"PD; while up only plunges", "PD;", fraesen, nullptr, BinOben, 0, false, {S(cBohr, 0, 0, -1), S(cfertig)}},
      {"PD; while down cuts nowhere", "PD;", fraesen, nullptr, BinUnten, 0, false, {S(cfertig)}},
      {"PU; while up moves nowhere", "PU;", fraesen, nullptr, BinOben, 0, false, {S(cfertig)}},
      {"bare lines between blocks change only the height", "PU40,0;\nPU;\nPD;\nPD;\nPD80,0;\nPU;\nPU;", fraesen,
       nullptr, BinOben, 0, false,
       {S(cSchnell, 1, 0, 10), S(cBohr, 0, 0, -1), S(cFraes, 2, 0, -1), S(cUnbohr, 0, 0, 10), S(cfertig)}},
      {"bare lines in the preview", "PU;\nPU40,0;\nPD;\nPD;\nPD80,0", Vorschau, nullptr, BinOben, 0, false,
       {S(cZuStart, 1, 0, 10), S(cBohr, 0, 0, -1), S(cFraes, 2, 0, -1), S(cfertig)}},
      {"millimetres on a half unit round to even", "PAm0,0125;m0,0375\nPAm1,0125;m-0,0125\nPAm0,0625;m12,5125",
       fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 0, 0.05, 10), S(cSchnell, 1, 0, 10), S(cSchnell, 0.05, 12.5, 10), S(cfertig)}},
      {"preview of two lines", "PU0,0\nPD100,0", Vorschau, nullptr, BinVariabel, 0, false,
       {S(cZuStart, 0, 0, 10), S(cZuStart, 0, 0, 10), S(cBohr, 0, 0, -1), S(cFraes, 2.5, 0, -1), S(cfertig)}},
      {"three passes at depth 1", "PU0,0\nPD40,0\nPU0,0", fraesen, [](TJobAufbau& a) { Wiederholung(a, 3); },
       BinVariabel, 0, false,
       {S(cUnbohr, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cBohr, 0, 0, -1), S(cFraes, 1, 0, -1), S(cUnbohr, 0, 0, 10),
        S(cSchnell, 0, 0, 10),
        S(cSchnell, 0, 0, 10), S(cBohr, 0, 0, -2), S(cFraes, 1, 0, -2), S(cUnbohr, 0, 0, 10), S(cSchnell, 0, 0, 10),
        S(cSchnell, 0, 0, 10), S(cBohr, 0, 0, -3), S(cFraes, 1, 0, -3), S(cUnbohr, 0, 0, 10), S(cSchnell, 0, 0, 10),
        S(cfertig)}},
      {"emulation runs the last pass only", "PU0,0\nPD40,0\nPU0,0", emulieren,
       [](TJobAufbau& a) { Wiederholung(a, 3); }, BinVariabel, 0, false,
       {S(cZuStart, 0, 0, 10), S(cZuStart, 0, 0, 10), S(cBohr, 0, 0, -3), S(cFraes, 1, 0, -3), S(cUnbohr, 0, 0, 10),
        S(cSchnell, 0, 0, 10), S(cfertig)}},
      {"spindle switched on first and off at the end", "PU0,0", fraesen,
       [](TJobAufbau& a) { a.host.boSpindelCheck = true; a.maschine.echo[cOutSpindel] = cLow; }, BinOben, 0, true,
       {S(cSpindelToggle, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cSpindelToggle), S(cfertig)}},
      {"spindle and coolant both on at the end", "PU0,0", fraesen,
       [](TJobAufbau& a) { a.maschine.echo[cOutSpindel] = cHigh; a.maschine.echo[cOutKuehlung] = cHigh; },
       BinOben, 0, true, {S(cSchnell, 0, 0, 10), S(cSpindelToggle), S(cKuehlToggle), S(cfertig)}},
      {"relays are never toggled in the preview", "PU0,0", Vorschau,
       [](TJobAufbau& a) { a.maschine.echo[cOutSpindel] = cHigh; }, BinOben, 0, false,
       {S(cZuStart, 0, 0, 10), S(cfertig)}},
      {"only comments: relays off and done", "IN;\nSP1;", fraesen,
       [](TJobAufbau& a) { a.maschine.echo[cOutKuehlung] = cHigh; }, BinOben, 0, false,
       {S(cKuehlToggle), S(cfertig)}},
      {"repeat count 0 runs nothing", "PU0,0", fraesen, [](TJobAufbau& a) { Wiederholung(a, 0); }, BinOben, 0, false,
       {S(cfertig)}},
      {"an empty job ends at once", "", Vorschau, nullptr, BinVariabel, 0, false, {S(cfertig)}},
  };
  for (const auto& f : aFaelle) PruefeFall(f);
}

// Highlighting selects the current line at its offset (CR LF counted), never in the preview.
TEST(HpglMarkierung, SelectsCommandLinesExceptInThePreview) {
  // The third and fourth lines and the lower-case pd are there to show which lines count as
  // commands for the highlighting.
  TJobAufbau a("IN;\nPU0,0\nXY\nTX\npd\nPA4,4");
  a.Lauf(fraesen);
  // Pairs of offset and length. IN; takes 3 characters and its line break 2, so PU0,0 starts at 5,
  // and the next lines at 12, 16, 20 and 24. PU0,0 stands twice because, with the height unknown,
  // it gives two steps, the retract and the move. IN; at 0 and pd at 20 are not selected.
  const std::vector<std::pair<int32_t, int32_t>> aErwartet = {{5, 5}, {5, 5}, {12, 2}, {16, 2}, {24, 5}};
  EXPECT_EQ(a.host.aAuswahl, aErwartet);
  // Emptied so that the check below sees only what the preview run adds.
  a.host.aAuswahl.clear();
  a.Lauf(Vorschau);
  EXPECT_TRUE(a.host.aAuswahl.empty());
}

TEST(HpglLebenslauf, FreshObjectAndReset) {
  TJobAufbau a;
  EXPECT_EQ(a.prog.iJetztArt, fraesen);
  EXPECT_EQ(a.prog.byAktuelleWiederholung, 1);
  EXPECT_EQ(a.prog.loAktuellerIndex, 0);
  EXPECT_EQ(a.prog.iIstHoehe, BinVariabel);
  EXPECT_EQ(a.prog.asWerkzeug[0], "T00");
  EXPECT_EQ(a.prog.asWerkzeug[9], "T09");
  EXPECT_EQ(a.prog.asWerkzeug[99], "T99");
  // Must be set before the reset, which reads the count: a preview starts in the last pass, here
  // 3, where a fresh object starts in pass 1.
  a.maschine.par[0][cEditRepeat] = 3;
  a.prog.ResetProgramm(Vorschau);
  EXPECT_EQ(a.prog.byAktuelleWiederholung, 3);
  a.prog.ResetProgramm(WLaenge);
  // The tool length program enters its step sequence at 3, unlike the modes in the loop below,
  // which start at 0.
  EXPECT_EQ(a.prog.byStepInZeile, 3);
  // These resets follow the one for WLaenge, so the first also shows that the 3 left there is
  // cleared.
  for (TProgrammArt i : {fraesen, emulieren, Vorschau, Referenz, NachNull, NachPark, InSicherHoehe}) {
    a.prog.ResetProgramm(i);
    EXPECT_EQ(a.prog.byStepInZeile, 0) << int(i);
  }
  // An absurd repeat count stays within the pass counter's byte, so the job still ends.
  a.maschine.par[0][cEditRepeat] = 1000;
  a.host.SetzeText("IN;");
  EXPECT_EQ(a.Lauf(fraesen).back().iArt, cfertig);
}

// After a pause in a pen-down line the line starts again: plunge, then the cut.
TEST(HpglLebenslauf, MoveBackRepeatsTheLineWithAPlunge) {
  TJobAufbau a("PD40,0\nPD80,0");
  a.prog.ResetProgramm(fraesen);
  // Set after the reset so that the first line cuts at once. With the height unknown a plunge
  // would have to come first.
  a.prog.iIstHoehe = BinUnten;
  EXPECT_EQ(a.Einer(), S(cFraes, 1, 0, -1));
  a.prog.MoveBack();  // that cut was broken off
  // MoveBack returns to the first line and no longer takes the tool to be down, hence the plunge
  // before the same cut to X 1. The second line then cuts to X 2 without another plunge.
  EXPECT_EQ(a.Einer(), S(cBohr, 0, 0, -1));
  EXPECT_EQ(a.Einer(), S(cFraes, 1, 0, -1));
  EXPECT_EQ(a.Einer(), S(cFraes, 2, 0, -1));
  EXPECT_EQ(a.Einer().iArt, cfertig);
}

TEST(HpglFortschritt, Percentages) {
  TJobAufbau a("PU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0");
  a.maschine.par[0][cEditRepeat] = 2;
  a.prog.ResetProgramm(fraesen);
  // One of two passes is done and 5 of 10 lines of the second: (1 + 0.5) / 2 gives 75 %.
  a.prog.byAktuelleWiederholung = 2;
  a.prog.loAktuellerIndex = 5;
  EXPECT_EQ(a.prog.byProzentFertig(), 75);
  // Emulation runs a single pass, so the repeat count drops out and 5 of 10 lines are 50 %.
  a.prog.iJetztArt = emulieren;
  EXPECT_EQ(a.prog.byProzentFertig(), 50);
  // Halves round to even, as the library rounds: 1 of 8 lines is 12.5 %, 3 of 8 37.5 %.
  a.host.SetzeText("PU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0");
  // Still in emulation, so the lines alone count. 5 of 8 is 62.5 % and goes down to the even 62,
  // whereas 37.5 % goes up to 38.
  for (auto [lo, by] : {std::pair{1, 12}, std::pair{3, 38}, std::pair{5, 62}}) {
    a.prog.loAktuellerIndex = lo;
    EXPECT_EQ(a.prog.byProzentFertig(), by) << lo;
  }
  a.host.SetzeText("PU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0\nPU0,0");
  // The end of a job shows 100 in the emulation too, where the line index is back at 0.
  a.prog.ResetProgramm(emulieren);
  EXPECT_EQ(a.Weiter().back().iArt, cfertig);
  EXPECT_EQ(a.prog.byProzentFertig(), 100);
  // A job without lines must give 0 rather than divide by its line count.
  a.host.SetzeText("");
  a.prog.ResetProgramm(fraesen);
  EXPECT_EQ(a.prog.byProzentFertig(), 0);
  // A repeat count of 0 must not divide by zero.
  a.host.SetzeText("PU0,0");
  // Set before the reset because a preview takes its pass number from this count, so both are 0
  // when the percentage is worked out.
  a.maschine.par[0][cEditRepeat] = 0;
  a.prog.ResetProgramm(Vorschau);
  EXPECT_EQ(a.prog.byProzentFertig(), 0);
}

// A job program's cfertig leaves the target as it was passed in.
TEST(HpglEnde, CfertigLeavesTheTarget) {
  // IN; gives no step, so the very first NextMove already reaches the end of the job.
  TJobAufbau a("IN;");
  a.prog.ResetProgramm(fraesen);
  // Four different values other than zero, so that a target cleared or partly written would show.
  // The kind likewise starts as something other than cfertig.
  TPunkt ziel{1, 2, 3, 4};
  TBewegart iArt = cSchnell;
  a.prog.NextMove(ziel, iArt);
  EXPECT_EQ(iArt, cfertig);
  EXPECT_EQ(ziel, (TPunkt{1, 2, 3, 4}));
}

}  // namespace
