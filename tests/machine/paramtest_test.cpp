// boTesteParameter: the limits, the first failure only, and the warning texts
// in both languages with the system's decimal separator.
#include <gtest/gtest.h>

#include <functional>

#include "machine/messages.h"
#include "machine/move_plan.h"
#include "moves_fixture.h"

namespace {

using namespace movestest;

// The speed's code is its bit number, so sets are joined with | as in
// FirstFailureOnlySpeedBeforeAxis, and 0 is the set that tests no speed.
constexpr TTemposet Tempo(int i) { return TTemposet{1} << i; }
// Bit n stands for axis index n: A has index 3, hence 8.
constexpr TRichtungSet cX = 1, cY = 2, cA = 8;

// Holds everything after the number, so it fits only a German too-fast warning for X at cEditVmax.
// It must stay defined above aFaelle, whose entries append it to their number while they are
// initialized, in order of definition.
const std::string csDeutschZuViel =
    " Schritte pro Sekunde in x-Richtung ist zu viel. Zulässig sind 23076 Schritte pro Sekunde. Bitte ändern Sie "
    "die Maximalgeschwindigkeit, die Spindelsteigung, Schritte pro Umdrehung oder die Mikroschritte.";

// One call of boTesteParameter and what it must return and say. Language and separator come last
// with defaults, so a case names them only where it departs from German with a comma.
struct TParamFall {
  const char* sName;
  // Runs on the values of SetzeGutachsen, so a case states only its departures from a set that
  // passes.
  std::function<void(TAchsParameter&)> setze;
  TTemposet seTempo;
  TRichtungSet seRichtung;
  bool boErgebnis;
  std::string sText;  // the one warning expected; empty: none
  tLanguage iSprache = cDeutsch;
  char cTrenner = ',';
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TParamFall; without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TParamFall& f, std::ostream* os) { *os << f.sName; }

// Every axis: 100 steps/rev, 1 microstep, 1 mm lead, every speed 10 mm/s
// (1000 steps/s), travel 200 mm (20000 steps): everything passes.
void SetzeGutachsen(TAchsParameter& P) {
  for (auto& a : P) {
    // Overwrites every entry, the fixture's example axes included. It has to come first, or it
    // would wipe the geometry set below.
    a.fill(10);
    a[cEditSrProUm] = 100;
    a[cEditMicroSr] = 1;
    a[cEditSpindelSt] = 1;
    a[cEditAchse] = 200;
  }
}

class ParamTest : public MovesTest, public ::testing::WithParamInterface<TParamFall> {
 protected:
  // The language outlives the fixture, and ParamTestSpeedNames expects German without setting it,
  // so an English case must not leave its texts behind.
  void TearDown() override { SetzeMeldungen(cDeutsch); }
};

TEST_P(ParamTest, Case) {
  const TParamFall& f = GetParam();
  // The case's changes go on top of the passing values; the other way round, SetzeGutachsen would
  // erase them.
  SetzeGutachsen(m.areMotorParameter);
  f.setze(m.areMotorParameter);
  SetzeMeldungen(f.iSprache);
  system.cDecimalSeparator = f.cTrenner;
  EXPECT_EQ(m.boTesteParameter(f.seTempo, f.seRichtung), f.boErgebnis);
  if (f.sText.empty()) {
    EXPECT_TRUE(dialogs.aMessages.empty());
    return;
  }
  // Exactly one warning, even where several pairs fail; the assertion also guards the index 0
  // below.
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, f.sText);
  EXPECT_EQ(dialogs.aMessages[0].iType, TMsgDlgType::mtWarning);
  EXPECT_EQ(dialogs.aMessages[0].iButtons, TMsgDlgButtons::mbOK);
}

// The rate is steps per revolution times microsteps, divided by the lead, times the speed; it may
// run from 0.25 to 23076, both included. ExampleGerman: 100 * 16 / 1 * 20 = 32000, too much.
// Travel is the same steps per mm times the axis length, at most 2000000.
// RateExactlyAtMaximumPasses therefore shortens the axis to 10 mm, 230760 steps, as the default
// 200 mm would give 4615200 and fail. RateShownRoundedTiesToEven has 46153 / 2 = 23076.5, over the
// limit but shown as 23076.
const TParamFall aFaelle[] = {
    {"RateExactlyAtMaximumPasses",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 23076, P[0][cEditVmax] = 1, P[0][cEditAchse] = 10; },
     Tempo(cEditVmax), cX, true, ""},
    {"RateOneAboveMaximumFails", [](TAchsParameter& P) { P[0][cEditSrProUm] = 23077, P[0][cEditVmax] = 1; },
     Tempo(cEditVmax), cX, false, "23077" + csDeutschZuViel},
    {"RateShownRoundedTiesToEven",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 46153, P[0][cEditSpindelSt] = 2, P[0][cEditVmax] = 1; },
     Tempo(cEditVmax), cX, false, "23076" + csDeutschZuViel},
    {"RateExactlyAtMinimumPasses",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 1, P[0][cEditVmax] = 0.25, P[0][cEditAchse] = 10; },
     Tempo(cEditVmax), cX, true, ""},
    {"RateBelowMinimumShowsTwoDecimalsWithComma",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 1, P[0][cEditVmax] = 0.2499; }, Tempo(cEditVmax), cX, false,
     "0,25 Schritte pro Sekunde in x-Richtung ist zu wenig. Der Mindestwert ist 0,25 Schritte pro Sekunde. Bitte "
     "ändern Sie die Maximalgeschwindigkeit, die Spindelsteigung, Schritte pro Umdrehung oder die Mikroschritte."},
    {"RateBelowMinimumWithPointSeparator",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 1, P[0][cEditVmax] = 0.1; }, Tempo(cEditVmax), cX, false,
     "0.10 Stepps per second to x- Direction is not enough. The minimum value is 0.25 Steps per second. Please "
     "change Maximalgeschwindigkeit, Distance per revolution, steps per revolution or microstep setting.",
     cEnglisch, '.'},
    {"ZeroSpeedFailsAsTooSlow", [](TAchsParameter& P) { P[0][cEditSensorFrei] = 0; }, Tempo(cEditSensorFrei), cX,
     false,
     "0,00 Schritte pro Sekunde in x-Richtung ist zu wenig. Der Mindestwert ist 0,25 Schritte pro Sekunde. Bitte "
     "ändern Sie die Freifahrgeschwindigkeit nach Werkzeugvermessung, die Spindelsteigung, Schritte pro Umdrehung "
     "oder die Mikroschritte."},
    {"TravelExactlyAtMaximumPasses",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 1000, P[0][cEditVmax] = 1, P[0][cEditAchse] = 2000; },
     Tempo(cEditVmax), cX, true, ""},
    {"TravelAboveMaximumFails",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 1000, P[0][cEditVmax] = 1, P[0][cEditAchse] = 2001; },
     Tempo(cEditVmax), cX, false,
     "2001000 Schritte für den Achsfahrweg in x-Richtung ist zu viel. Der Maximalwert ist 2000000 Schritte. Bitte "
     "ändern Sie die Maximalgeschwindigkeit, die Spindelsteigung, Schritte pro Umdrehung, die Mikroschritte oder "
     "den Achsfahrweg."},
    {"TravelFailureNamesTheSpeedUnderTest",
     [](TAchsParameter& P) { P[0][cEditSrProUm] = 1000, P[0][cEditVarbeit] = 1, P[0][cEditAchse] = 2001; },
     Tempo(cEditVarbeit), cX, false,
     "2001000 Steps for the axis to x-Direction is too much. The maximum value is 2000000 Steps. Please change the "
     "Fräs- und Bohrgeschwindigkeit, leadscrew, steps per revolution, the microsteps or axis lenght",
     cEnglisch},
    {"FirstFailureOnlySpeedBeforeAxis",
     [](TAchsParameter& P) {
       // 0.001 mm/s * 100 steps/mm = 0.1 steps/s, below 0.25. With the axes in the outer loop this
       // failure would be met first, since X passes at cEditVmax with 1000 steps/s.
       P[0][cEditVarbeit] = 0.001;  // X fails at the working speed
       P[1][cEditVmax] = 300;       // Y fails at the maximum speed: tested first
     },
     Tempo(cEditVmax) | Tempo(cEditVarbeit), cX | cY, false,
     "30000 Schritte pro Sekunde in y-Richtung ist zu viel. Zulässig sind 23076 Schritte pro Sekunde. Bitte ändern "
     "Sie die Maximalgeschwindigkeit, die Spindelsteigung, Schritte pro Umdrehung oder die Mikroschritte."},
    {"RateBeforeTravelOnOnePair", [](TAchsParameter& P) { P[0][cEditVmax] = 300, P[0][cEditAchse] = 30000; },
     Tempo(cEditVmax), cX, false, "30000" + csDeutschZuViel},
    {"AxisAIsNamedA", [](TAchsParameter& P) { P[3][cEditManuellSchnell] = 300; }, Tempo(cEditManuellSchnell), cA,
     false,
     "30000 Schritte pro Sekunde in a-Richtung ist zu viel. Zulässig sind 23076 Schritte pro Sekunde. Bitte ändern "
     "Sie die Geschwindigkeit manuall schnell, die Spindelsteigung, Schritte pro Umdrehung oder die Mikroschritte."},
    {"UntestedAxisAndSpeedAreIgnored", [](TAchsParameter& P) { P[1][cEditVmax] = 300, P[0][cEditVarbeit] = 300; },
     Tempo(cEditVmax), cX, true, ""},
    {"EmptySetsPass", [](TAchsParameter& P) { P[0][cEditVmax] = 300; }, 0, cX, true, ""},
    {"EmptyAxisSetPasses", [](TAchsParameter& P) { P[0][cEditVmax] = 300; }, Tempo(cEditVmax), 0, true, ""},
    {"ExampleGerman",
     [](TAchsParameter& P) { P[0][cEditMicroSr] = 16, P[0][cEditVmax] = 20; }, Tempo(cEditVmax), cX, false,
     "32000 Schritte pro Sekunde in x-Richtung ist zu viel. Zulässig sind 23076 Schritte pro Sekunde. Bitte ändern "
     "Sie die Maximalgeschwindigkeit, die Spindelsteigung, Schritte pro Umdrehung oder die Mikroschritte."},
    {"ExampleEnglish",
     [](TAchsParameter& P) { P[0][cEditMicroSr] = 16, P[0][cEditVmax] = 20; }, Tempo(cEditVmax), cX, false,
     "32000 Stepps per second to x- Direction is too much. are allowed 23076 Steeps per second. Please change "
     "Maximalgeschwindigkeit, Distance per revolution, steps per revolution or microstep setting.",
     cEnglisch},
    {"GermanSpeedNameInEnglishMessage", [](TAchsParameter& P) { P[0][cEditVarbeit] = 300; }, Tempo(cEditVarbeit), cX,
     false,
     "30000 Stepps per second to x- Direction is too much. are allowed 23076 Steeps per second. Please change "
     "Fräs- und Bohrgeschwindigkeit, Distance per revolution, steps per revolution or microstep setting.",
     cEnglisch},
};

// sName becomes the suffix of the test name, so a new case needs one that is unique and made of
// letters, digits or underscores; GoogleTest rejects others at start-up.
INSTANTIATE_TEST_SUITE_P(Limits, ParamTest, ::testing::ValuesIn(aFaelle),
                         [](const ::testing::TestParamInfo<TParamFall>& i) { return std::string(i.param.sName); });

// The name of each speed in the warning, German in both languages.
TEST_F(MovesTest, ParamTestSpeedNames) {
  const std::pair<int, const char*> aNamen[] = {
      {cEditVmax, "Maximalgeschwindigkeit"},
      {cEditManuellSchnell, "Geschwindigkeit manuall schnell"},
      {cEditManuellLangsam, "Geschwindigkeit manuall langsam"},
      {cEditReferenzSuchTempo, "Suchgeschwindigkeit für den Referenzschalter"},
      {cEditReferenzFreiTempo, "Freifahrgeschwindigkeit vom Referenzschalter"},
      {cEditVarbeit, "Fräs- und Bohrgeschwindigkeit"},
      {cEditSensorFrei, "Freifahrgeschwindigkeit nach Werkzeugvermessung"},
      {cEditSensorSuch, "Suchgeschwindigkeit für Werkzeuglänge"},
      {cEditVstart, "Suchgeschwindigkeit für Werkzeuglänge"},
  };
  for (const auto& [iTempo, sName] : aNamen) {
    SetzeGutachsen(m.areMotorParameter);
    m.areMotorParameter[0][iTempo] = 300;
    // Without this the warnings of earlier rounds would pile up and the count of 1 would fail from
    // the second round on.
    dialogs.Clear();
    EXPECT_FALSE(m.boTesteParameter(Tempo(iTempo), cX));
    ASSERT_EQ(dialogs.aMessages.size(), 1u);
    // Searching with the words on both sides pins the name in full, so a longer or shorter one
    // would not match.
    EXPECT_NE(dialogs.LastText().find(std::string("Bitte ändern Sie die ") + sName + ", die Spindelsteigung"),
              std::string::npos)
        << iTempo;
  }
}

}  // namespace
