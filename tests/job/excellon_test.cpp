// Excellon: detection, units, tool table, drill cycle, preview rule, the tool
// change with its prompt, park and measuring, and "M30".
#include <gtest/gtest.h>

#include "fakes.h"
#include "machine/messages.h"

namespace {

// Without M71 the numbers are thousandths of an inch: X1000Y2000 is 1000 * 0.0254 = 25.4 mm and
// 50.8 mm. Holes 1 and 2 belong to T01, hole 3 to T02, so there is one real tool change, between
// 38.1,50.8 and 76.2,12.7.
constexpr const char* csBohrdatei =
    "%\nT01C0.0236\nT02C0.0354\n%\nT01\nX1000Y2000\nX1500Y2000\nT02\nX3000Y500\nM30";

// The first tool line only asks to check the drill already in the machine. The tool text is the
// table line with its fourth character replaced by two blanks: "T01C0.0236" becomes "T01  0.0236".
const std::string csFrageErstes =
    "Bitte überprüfen Sie, daß Bohrer T01  0.0236 in richtiger Höhe in der Maschine eingespannt ist.\r\n\r\n"
    " Möchten Sie bei weiteren Änderungen des Bohrdurchmessers einen Werkzeugwechsel durchführen?";
const std::string csFrageWechsel =
    "Bitte Bohrer T02  0.0354 einsetzten\r\n\r\n"
    " Möchten Sie bei weiteren Änderungen des Bohrdurchmessers einen Werkzeugwechsel durchführen?";

// Holds a job set up with csBohrdatei on a fake machine where parking and measuring are both
// possible. Tests that need other conditions change single values of it or build their own
// TJobAufbau.
class Excellon : public ::testing::Test {
 protected:
  TJobAufbau a{csBohrdatei};
  void SetUp() override {
    SetzeMeldungen(cDeutsch);
    // X, Y, Z and A of the park place. A park is two moves: first up to Z 30 where the tool
    // stands, then across to 100,200 at that height.
    a.maschine.park = {100, 200, 30, 5};
    a.maschine.input[cInSensor] = cHigh;  // touched when its search ends
    for (int k = 0; k < 3; ++k) {
      a.maschine.par[k][cEditReferenzSuchTempo] = 2;
      a.maschine.par[k][cEditReferenzFreiStrecke] = 9;
      a.maschine.par[k][cEditAchse] = 29;  // a search of 29 + 9 + 2 = 40 mm
    }
    // X and Y of the sensor; the change moves to 50,60 before it searches downwards.
    a.maschine.par[0][cEditSensorSuch] = 50;
    a.maschine.par[1][cEditSensorSuch] = 60;
  }
  // Answers are used up in the order of the prompts, so a test gives one for each prompt it
  // expects.
  void Antworten(std::vector<TModalResult> aA) { a.dialogs.aAntworten = std::move(aA); }
};

// The approach gives the full target at Z 10. The strokes down to -1 and back up to 10 carry 0 for
// X and Y, which do not move.
const std::vector<TSchritt> caLoch1 = {S(cSchnell, 25.4, 50.8, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10)};
const std::vector<TSchritt> caLoch2 = {S(cSchnell, 38.1, 50.8, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10)};
const std::vector<TSchritt> caLoch3 = {S(cSchnell, 76.2, 12.7, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10)};

// Joins step lists into one expected sequence, so that a test can name holes, parks and endings as
// blocks.
std::vector<TSchritt> Folge(std::initializer_list<std::vector<TSchritt>> aTeile) {
  std::vector<TSchritt> r;
  for (const auto& t : aTeile) r.insert(r.end(), t.begin(), t.end());
  return r;
}

TEST_F(Excellon, YesAtBothPromptsParksMeasuresAndParksAtTheEnd) {
  Antworten({TModalResult::mrYes, TModalResult::mrYes});
  const auto aIst = a.Lauf(fraesen);
  // The heights add up: from the park at 30 the reference search gives +40 and freeing the switch
  // -9, hence 61 over the sensor. The touch sets Z to 0, and the second reference gives 0 + 40 - 9
  // = 31.
  const std::vector<TSchritt> aWechsel = {
      S(cSchnell, 38.1, 50.8, 30), S(cSchnell, 100, 200, 30),  // park (A keeps its place)
      S(cReferenzSuch, 0, 0, 40), S(cReferenzFrei, 0, 0, -9), S(cSchnell, 50, 60, 61), S(cSensorSuch, 0, 0, -250),
      S(cReferenzSuch, 0, 0, 40), S(cReferenzFrei, 0, 0, -9), S(cSchnell, 0, 0, 31), S(cSchnell, 0, 0, 0)};
  // M30 parks as well, starting above the last hole, and only then does the job end.
  const std::vector<TSchritt> aEnde = {S(cSchnell, 76.2, 12.7, 30), S(cSchnell, 100, 200, 30), S(cfertig)};
  EXPECT_EQ(aIst, Folge({caLoch1, caLoch2, aWechsel, caLoch3, aEnde})) << sSchritte(aIst);
  ASSERT_EQ(a.dialogs.asFragen.size(), 2u);
  EXPECT_EQ(a.dialogs.asFragen[0], csFrageErstes);
  EXPECT_EQ(a.dialogs.asFragen[1], csFrageWechsel);
  // The sensor was calibrated (offset 0): Z took the stored height on touching it.
  ASSERT_EQ(a.maschine.aKoord.size(), 1u);
  EXPECT_EQ(a.maschine.aKoord[0], (std::pair<int, double>{2, 0.0}));
}

// The sensor never responds: its search goes its whole 250 mm, and the bottom
// is not taken as the touch. No coordinate is set and the job ends there
// (job control tells the operator), rather than drilling on unmeasured.
TEST_F(Excellon, ASensorNeverTouchedEndsTheJobWithNothingMeasured) {
  a.maschine.input[cInSensor] = cLow;
  Antworten({TModalResult::mrYes, TModalResult::mrYes});
  const auto aIst = a.Lauf(fraesen);
  const std::vector<TSchritt> aWechsel = {
      S(cSchnell, 38.1, 50.8, 30), S(cSchnell, 100, 200, 30), S(cReferenzSuch, 0, 0, 40),
      S(cReferenzFrei, 0, 0, -9),  S(cSchnell, 50, 60, 61),   S(cSensorSuch, 0, 0, -250)};
  // Hole 3 and the second reference run are both missing: cfertig follows the failed search
  // directly.
  EXPECT_EQ(aIst, Folge({caLoch1, caLoch2, aWechsel, {S(cfertig)}})) << sSchritte(aIst);
  EXPECT_TRUE(a.prog.boSensorNichtGefunden);
  EXPECT_TRUE(a.maschine.aKoord.empty());
}

TEST_F(Excellon, NoAtTheFirstPromptSkipsLaterToolChanges) {
  // One answer is enough, because T02 no longer asks. No declines only the changes: hole 3 is
  // still drilled and M30 still parks.
  Antworten({TModalResult::mrNo});
  const auto aIst = a.Lauf(fraesen);
  const std::vector<TSchritt> aEnde = {S(cSchnell, 76.2, 12.7, 30), S(cSchnell, 100, 200, 30), S(cfertig)};
  EXPECT_EQ(aIst, Folge({caLoch1, caLoch2, caLoch3, aEnde})) << sSchritte(aIst);
  EXPECT_EQ(a.dialogs.asFragen.size(), 1u);
}

// One way to cancel: the answers in prompt order, whether the spindle relay is on beforehand, and
// all steps up to the end.
struct TAbbruchFall {
  const char* sName;
  std::vector<TModalResult> aAntworten;
  bool boSpindelAn;
  std::vector<TSchritt> aErwartet;
};

// Cancel (also closing the dialog) ends the job: relays off, cfertig.
TEST_F(Excellon, CancelEndsTheJob) {
  // The park comes before the second prompt, so cancelling there still leaves the tool at the park
  // place.
  const std::vector<TSchritt> aPark = {S(cSchnell, 38.1, 50.8, 30), S(cSchnell, 100, 200, 30)};
  const TAbbruchFall aFaelle[] = {
      {"cancel at the first prompt", {TModalResult::mrCancel}, false, {S(cfertig)}},
      {"closed at the first prompt", {TModalResult::mrNone}, false, {S(cfertig)}},
      {"cancel with the spindle on", {TModalResult::mrCancel}, true, {S(cSpindelToggle), S(cfertig)}},
      {"cancel at the second prompt", {TModalResult::mrYes, TModalResult::mrCancel}, false,
       Folge({caLoch1, caLoch2, aPark, {S(cfertig)}})},
  };
  // Each case needs a fresh setup, since answers, relay state and job position would carry over.
  // The relay's echo is set before InitRelais, which takes the wish from it; a spindle found on
  // therefore needs one toggle to go off.
  for (const auto& f : aFaelle) {
    TJobAufbau b(csBohrdatei);
    b.maschine.park = a.maschine.park;
    b.maschine.echo[cOutSpindel] = f.boSpindelAn ? cHigh : cLow;
    b.dialogs.aAntworten = f.aAntworten;
    b.prog.ResetProgramm(fraesen);
    b.prog.InitRelais();
    const auto aIst = b.Weiter(100);
    EXPECT_EQ(aIst, f.aErwartet) << f.sName << "\n" << sSchritte(aIst);
    EXPECT_EQ(b.Einer().iArt, cfertig) << f.sName;  // and it stays ended
  }
}

// After a park with the spindle wished on, the next hole switches it on again.
TEST_F(Excellon, ToolChangeParksWithRelaysOffAndSwitchesThemBackOn) {
  // The same hole twice with a tool change between, so that only the relay steps and the park
  // differ. A toggle only reverses the relay, so the order on, off, on, off has to be exact. With
  // no M30, the end switches off without parking.
  a.host.SetzeText("%\nT01\nX1000Y2000\nT02\nX1000Y2000");
  a.host.iReiheZahl = 1;  // no measuring
  a.host.boSpindelCheck = true;
  a.maschine.echo[cOutSpindel] = cLow;
  Antworten({TModalResult::mrYes, TModalResult::mrYes});
  a.prog.ResetProgramm(fraesen);
  a.prog.InitRelais();
  const auto aIst = a.Weiter();
  const std::vector<TSchritt> aErwartet = Folge({
      {S(cSpindelToggle, 0, 0, 0)},  // height still open: Z of the position
      caLoch1,
      {S(cSpindelToggle), S(cSchnell, 25.4, 50.8, 30), S(cSchnell, 100, 200, 30), S(cSpindelToggle, 0, 0, 10)},
      caLoch1,
      {S(cSpindelToggle), S(cfertig)},
  });
  EXPECT_EQ(aIst, aErwartet) << sSchritte(aIst);
}

// The three conditions for measuring: an assigned sensor input, more than one reference order, and
// the Z switch at the top. Each row spoils one of them.
struct TMessFall {
  const char* sName;
  TLeitung iSensor;
  int iReiheZahl;
  bool boZOben;
};

// Without a usable sensor the change only asks for the new drill.
TEST_F(Excellon, NoMeasuringWithoutAUsableSensor) {
  const TMessFall aFaelle[] = {
      {"sensor unassigned", cNoC, 8, true},
      {"one reference order", cLow, 1, true},
      {"Z switch at the bottom", cLow, 8, false},
  };
  for (const auto& f : aFaelle) {
    TJobAufbau b("%\nT01\nT02\nX0Y0");
    b.maschine.input[cInSensor] = f.iSensor;
    b.host.iReiheZahl = f.iReiheZahl;
    b.host.boZOben = f.boZOben;
    b.dialogs.aAntworten = {TModalResult::mrYes, TModalResult::mrYes};
    const auto aIst = b.Lauf(fraesen);
    // T01 as the first tool gives no step. The two moves to 0,0,0 are the park for T02, as this
    // setup sets no park place; the hole follows without any reference or sensor search.
    const std::vector<TSchritt> aErwartet = {S(cSchnell, 0, 0, 0), S(cSchnell, 0, 0, 0),
                                             S(cSchnell, 0, 0, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10),
                                             S(cfertig)};
    EXPECT_EQ(aIst, aErwartet) << f.sName << "\n" << sSchritte(aIst);
  }
}

TEST_F(Excellon, UnitsAndDetection) {
  // M71 counts only after the percent line: X1000 is then 1 mm, otherwise 25.4 mm. With two passes
  // the whole file runs again one step deeper, to -1 and then to -2. T100 and T-1 give neither a
  // step nor a prompt.
  const TFall aFaelle[] = {
      {"M71 after the percent line", "%\nM71\nX1000Y2000", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 1, 2, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10), S(cfertig)}},
      {"M71 before the percent line", "M71\n%\nX1000Y2000", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 25.4, 50.8, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10), S(cfertig)}},
      {"X lines before the percent line are comments", "X1000Y2000\n%", fraesen, nullptr, BinOben, 0, false,
       {S(cfertig)}},
      {"one number drills at Y 0; a Y line is a comment", "%\nX1000\nY2000", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 25.4, 0, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10), S(cfertig)}},
      {"PU lines are holes too", "%\nPU1000,2000", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 25.4, 50.8, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10), S(cfertig)}},
      {"two passes without M30", "%\nX1000Y0", fraesen, [](TJobAufbau& a) { a.maschine.par[0][cEditRepeat] = 2; },
       BinOben, 0, false,
       {S(cSchnell, 25.4, 0, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10), S(cSchnell, 25.4, 0, 10),
        S(cBohr, 0, 0, -2), S(cUnbohr, 0, 0, 10), S(cfertig)}},
      {"tool lines out of range are finished", "%\nT100\nT-1\nX0Y0", fraesen, nullptr, BinOben, 0, false,
       {S(cSchnell, 0, 0, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10), S(cfertig)}},
  };
  for (const auto& f : aFaelle) PruefeFall(f);
}

TEST_F(Excellon, ToolTable) {
  // T01 and T1 mean the same entry, so the later line wins. T02 has no table line and keeps its
  // bare name, which is also what the prompt shows.
  a.host.SetzeText("%\nT01C0.0236\nT1C0.8\nT7C1,2\nT100C1.0\nT02");
  a.dialogs.aAntworten = {TModalResult::mrYes};
  a.Lauf(fraesen);
  // The first three characters, two blanks, then the text from the fifth character on: "T1C0.8"
  // loses its 0.
  EXPECT_EQ(a.prog.asWerkzeug[1], "T1C  .8");
  EXPECT_EQ(a.prog.asWerkzeug[7], "T7C  ");  // its fifth character is the comma
  EXPECT_EQ(a.prog.asWerkzeug[2], "T02");
  ASSERT_EQ(a.dialogs.asFragen.size(), 1u);
  EXPECT_NE(a.dialogs.asFragen[0].find("Bohrer T02 in richtiger"), std::string::npos);
  // Tables and tool changes are comments in the emulation and the preview.
  a.dialogs.asFragen.clear();
  a.Lauf(Vorschau);
  // The new run has put the plain name back, and the table lines did not fill it again.
  EXPECT_EQ(a.prog.asWerkzeug[1], "T01");
  EXPECT_TRUE(a.dialogs.asFragen.empty());
}

// The preview joins the holes with lines; M30 parks without relay toggles and
// ends; the emulation keeps rapid moves and does not stand still.
TEST_F(Excellon, PreviewAndEmulationOfTheDrillFile) {
  // Both relays report on, so a toggle would have to appear if either mode made one.
  a.maschine.echo[cOutSpindel] = cHigh;
  a.maschine.echo[cOutKuehlung] = cHigh;
  // The steps are not carried out, so the position stays at 0,0 and the park rises there instead
  // of above the last hole.
  a.boAusfuehren = false;
  const auto aVorschau = a.Lauf(Vorschau);
  const std::vector<TSchritt> aErwartet = {
      S(cZuStart, 25.4, 50.8, 10), S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10),
      S(cFraes, 38.1, 50.8, 10),   S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10),
      S(cFraes, 76.2, 12.7, 10),   S(cBohr, 0, 0, -1), S(cUnbohr, 0, 0, 10),
      S(cSchnell, 0, 0, 30),       S(cSchnell, 100, 200, 30), S(cfertig)};
  EXPECT_EQ(aVorschau, aErwartet) << sSchritte(aVorschau);
  const auto aEmul = a.Lauf(emulieren);
  ASSERT_EQ(aEmul.size(), aErwartet.size()) << sSchritte(aEmul);
  // Step 3 is the approach to the second hole, a line in the preview but a rapid move here.
  EXPECT_EQ(aEmul[3], S(cSchnell, 38.1, 50.8, 10));
  EXPECT_EQ(a.prog.byProzentFertig(), 100);
  EXPECT_TRUE(a.dialogs.asFragen.empty());
}

TEST_F(Excellon, M30OnTheMachineSwitchesTheRelaysOffInThePark) {
  a.host.SetzeText("%\nM30\nX1000Y2000");
  a.maschine.echo[cOutSpindel] = cHigh;
  a.maschine.echo[cOutKuehlung] = cHigh;
  // The park rises above this position, 1,2, since no hole was approached before it.
  a.maschine.pos = {1, 2, 3, 4};
  const auto aIst = a.Lauf(fraesen);
  // Both relays go off before the first move. The hole after M30 is never drilled.
  const std::vector<TSchritt> aErwartet = {S(cSpindelToggle), S(cKuehlToggle), S(cSchnell, 1, 2, 30),
                                           S(cSchnell, 100, 200, 30), S(cfertig)};
  EXPECT_EQ(aIst, aErwartet) << sSchritte(aIst);
  EXPECT_EQ(a.prog.iJetztArt, NachPark);
}

}  // namespace
