// G-code jobs: recognition, the steps of each word of the dialect, the
// refusals naming their line, the flattening of arcs, and pause inside a cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "fakes.h"
#include "job/gcode.h"
#include "machine/messages.h"

namespace {

std::vector<std::string> Zeilen(std::string_view s) {
  std::vector<std::string> a;
  size_t i = 0;
  while (i <= s.size()) {
    const size_t e = s.find('\n', i);
    a.emplace_back(s.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
    if (e == std::string_view::npos) break;
    i = e + 1;
  }
  return a;
}

bool boErkannt(std::string_view s) {
  const auto a = Zeilen(s);
  return boIstGcode([&](int32_t n) { return std::string_view(a[n]); }, static_cast<int32_t>(a.size()));
}

TEST(GcodeErkennung, FirstCommandLineDecides) {
  struct TFall {
    const char* sText;
    bool boGcode;
  } const aFaelle[] = {
      {"G21\nG0 X1", true},
      {"%\n(made by a CAM tool)\n; more\nG90", true},
      {"N10 G0 X0\nN20 M30", true},
      {"#100=0.5  (safe Z)\nG0 Z#100", true},
      {"M3 S1000\nG0 X1", true},
      {"T1 M6\nG0 X1", true},
      {"g0 x1 y2", true},
      {"IN;\nPU0,0;", false},
      {"PU0,0;\nPD100,0;", false},
      {"%\nT01C0.0236\n%\nT01\nX1000Y2000", false},
      {"M48\nMETRIC\nT01C0.8\n%", false},
      {"%\nM71\nT01\nX100Y200\nM30", false},
      {"M72\nT01", false},
      {"M03 S1000", true},
      {"T01\nX100Y200", false},
      {"", false},
      {"(only a comment)", false},
  };
  for (const auto& f : aFaelle) EXPECT_EQ(boErkannt(f.sText), f.boGcode) << f.sText;
}

// A job set up as the golden cases are: safety height 10, milling speed 5 mm/s
// X/Y, drilling speed 2 mm/s Z, no travel limit unless a case sets one.
struct TGAufbau : TJobAufbau {
  explicit TGAufbau(std::string_view s) : TJobAufbau(s) {
    maschine.par[0][cEditVarbeit] = 5;
    maschine.par[2][cEditVarbeit] = 2;
  }
};

struct TStepFall {
  const char* sName;
  const char* sText;
  std::vector<TSchritt> aErwartet;
  TProgrammArt iArt = fraesen;
};

void PruefeSchritte(const TStepFall& f) {
  TGAufbau a(f.sText);
  const auto aIst = a.Lauf(f.iArt, static_cast<int>(f.aErwartet.size()) + 5);
  EXPECT_EQ(a.prog.sGcodeFehler(), "") << f.sName;
  EXPECT_EQ(aIst, f.aErwartet) << f.sName << "\nexpected:\n" << sSchritte(f.aErwartet) << "got:\n" << sSchritte(aIst);
}

const TSchritt cEnde = S(cfertig);

TEST(GcodeSchritte, EachWordGivesItsSteps) {
  const TStepFall aFaelle[] = {
      {"first the safety height, then G0 and G1 in absolute millimetres",
       "G21 G90\nG0 X10 Y20\nG1 Z-1 F60\nG1 X30",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 10, 20, 10), S(cFraes, 10, 20, -1), S(cFraes, 30, 20, -1), cEnde}},
      {"G20 inches",
       "G20\nG0 X1 Y0.5",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 25.4, 12.7, 10), cEnde}},
      {"G91 moves relative to the last point; modal G1 and lines without a G",
       "G0 X10 Y10 Z1\nG91\nG1 X5\nY-2 Z-1.5",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 10, 10, 1), S(cFraes, 15, 10, 1), S(cFraes, 15, 8, -0.5), cEnde}},
      {"numbered parameters and bracketed expressions as converters write them",
       "#100=0.5\n#1003=0.25\nG0 Z#100\nG0 X[#1003*72] Y[[1+2]*-[4/2]]\nG1 Z-#100",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 0, 0, 0.5), S(cSchnell, 18, -6, 0.5), S(cFraes, 18, -6, -0.5), cEnde}},
      {"N numbers, comments, % lines and S change nothing",
       "%\nN10 G0 X1 (to one) Y2 ; rest\nN20 S12000\n%",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 1, 2, 10), cEnde}},
      {"G4: P with a point or below 100 is seconds, an integer P of 100 or more milliseconds, S seconds",
       "G0 X1 Y1\nG4 P2\nG4 P0.5\nG4 P1500\nG4 S3",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 1, 1, 10), S(cWarte, 1, 1, 10, 2), S(cWarte, 1, 1, 10, 0.5),
        S(cWarte, 1, 1, 10, 1.5), S(cWarte, 1, 1, 10, 3), cEnde}},
      {"G81 from the safety height with G98: over the hole, down to R, drill, back up",
       "G0 X0 Y0\nG98 G81 X5 Y6 R1 Z-2 F30\nX7",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cSchnell, 5, 6, 10), S(cSchnell, 5, 6, 1),
        S(cFraes, 5, 6, -2), S(cSchnell, 5, 6, 10), S(cSchnell, 7, 6, 10), S(cSchnell, 7, 6, 1),
        S(cFraes, 7, 6, -2), S(cSchnell, 7, 6, 10), cEnde}},
      {"G82 with G99 dwells at the bottom and retracts to R",
       "G0 X0 Y0\nG99 G82 X5 Y5 R2 Z-1 P0.5",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cSchnell, 5, 5, 10), S(cSchnell, 5, 5, 2),
        S(cFraes, 5, 5, -1), S(cWarte, 5, 5, -1, 0.5), S(cSchnell, 5, 5, 2), cEnde}},
      {"G83 pecks of Q, back to R after each and down to 0.25 mm above the last depth",
       "G0 X0 Y0 Z5\nG99 G83 X1 Y1 R1 Z-2.5 Q1.5",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 0, 0, 5), S(cSchnell, 1, 1, 5), S(cSchnell, 1, 1, 1),
        S(cFraes, 1, 1, -0.5), S(cSchnell, 1, 1, 1), S(cSchnell, 1, 1, -0.25), S(cFraes, 1, 1, -2),
        S(cSchnell, 1, 1, 1), S(cSchnell, 1, 1, -1.75), S(cFraes, 1, 1, -2.5), S(cSchnell, 1, 1, 1), cEnde}},
      {"G80 ends the cycle: a bare X afterwards is a rapid again only with G0",
       "G0 X0 Y0\nG81 X1 Y1 R1 Z-1\nG80\nX3\nG0 X4",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cSchnell, 1, 1, 10), S(cSchnell, 1, 1, 1),
        S(cFraes, 1, 1, -1), S(cSchnell, 1, 1, 10), S(cSchnell, 4, 1, 10), cEnde}},
      {"the preview joins the holes of a cycle",
       "G0 X0 Y0\nG99 G81 X2 Y0 R1 Z-1",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 0, 0, 10), S(cFraes, 2, 0, 10), S(cFraes, 2, 0, 1), S(cFraes, 2, 0, -1),
        S(cFraes, 2, 0, 1), cEnde},
       Vorschau},
      {"G40 G49 G64 G94 G17 G90.1 G91.1 are taken without a step",
       "G17 G40 G49 G64 P0.01 G94 G90.1 G91.1\nG0 X1",
       {S(cSchnell, 0, 0, 10), S(cSchnell, 1, 0, 10), cEnde}},
  };
  for (const auto& f : aFaelle) PruefeSchritte(f);
}

// Refusals: one message naming the line (1-based) and the reason; nothing runs.
TEST(GcodeFehler, BadFilesAreRefusedNamingTheLine) {
  struct TFall {
    const char* sText;
    int iZeile;
    const std::string* psGrund;
    const char* sWort = "";
    std::function<void(TFakeMaschine&)> Aufbau = nullptr;
  } const aFaelle[] = {
      {"G0 X1\nG43 H1", 2, &Message88, "G43"},
      {"G0 X1\nG1 X2 K3", 2, &Message88, "K"},
      {"G0 X1\nM98 P100", 2, &Message92},
      {"G21\nO100 sub", 2, &Message92},
      {"G21\n#<depth>=1", 2, &Message92},
      {"G21\nWHILE [#1 LT 3]", 2, &Message92},
      {"G0 X[SIN[30]]", 1, &Message92},
      {"G0 X1\nG18", 2, &Message91},
      {"G0 X1\nG19 G2 X1 Z1 I1", 2, &Message91},
      {"G0 X1 (no end", 1, &Message86},
      {"G0 X1\nG0 X#7", 2, &Message86},
      {"G0 X1\nG0 X[1/0]", 2, &Message87},
      {"G0 X99999999", 1, &Message87},
      {"G0 X1 X2", 1, &Message86},
      {"G0 X1.2.3", 1, &Message86},
      {"G0 X0 Y0\nG2 X10 Y0 I4 J0", 2, &Message89},
      {"G0 X0 Y0\nG2 X10 Y0 R4", 2, &Message89},
      {"G91\nG1 X5", 2, &Message95},
      {"G2 X1 Y1 I1", 1, &Message95},
      {"G28", 1, &Message93},
      {"G53 G0 X0", 1, &Message94},
      {"G55", 1, &Message94},
      {"T1 M6\nT200 M6", 2, &Message87},
      {"M6", 1, &Message95},
      {"G0 X1\nM48", 2, &Message88, "M48"},
      {"G0 X0 Y0\nG81 X1 Y1 R-2 Z1", 2, &Message86},
      {"G0 X0 Y0\nG83 X1 Y1 R1 Z-1", 2, &Message86},
  };
  for (const auto& f : aFaelle) {
    TGAufbau a(f.sText);
    if (f.Aufbau) f.Aufbau(a.maschine);
    const auto aSchritte = a.Lauf(fraesen);
    const std::string sErwartet = Message85 + std::to_string(f.iZeile) + ": " + *f.psGrund + f.sWort;
    EXPECT_EQ(a.prog.sGcodeFehler(), sErwartet) << f.sText;
    ASSERT_EQ(aSchritte.size(), 1u) << f.sText;
    EXPECT_EQ(aSchritte[0].iArt, cfertig) << f.sText;
  }
}

// The travel. Homed, it lies from the stored zero where the machine says: here
// X 0..200 of the machine at -30..170 from the zero, Y 0..100 at -20..80, Z
// 60 mm at -45..15. Inside and just at each end is taken; a hundredth beyond
// either end is refused naming the line and the axis, also by an arc's bulge or
// a cycle's bottom. Not homed (or for an axis not homed), only the job's
// extent, the zero included, is held against the travel, and the message says so.
TEST(GcodeWeg, FromTheStoredZeroWhenHomedElseTheJobsExtent) {
  struct TFall {
    const char* sText;
    uint8_t byWegAb;    // the axes homed
    int iZeile;         // the line refused, 1-based; 0: taken
    const char* sAchse;
  };
  const TFall aFaelle[] = {
      {"G0 X0 Y0\nG0 X170 Y80\nG0 X-30 Y-20", cbyGXYZ, 0, ""},
      {"G0 X0 Y0\nG1 Z-45 F60\nG0 Z15", cbyGXYZ, 0, ""},
      {"G0 X0 Y0\nG0 X170.01", cbyGXYZ, 2, "X"},
      {"G0 X0 Y0\nG0 X-30.01", cbyGXYZ, 2, "X"},
      {"G0 X0 Y0\nG0 Y80.01", cbyGXYZ, 2, "Y"},
      {"G0 X0 Y0\nG0 Y-20.01", cbyGXYZ, 2, "Y"},
      {"G0 X0 Y0\nG1 Z-45.01 F60", cbyGXYZ, 2, "Z"},
      {"G0 X0 Y0 Z15.01", cbyGXYZ, 1, "Z"},
      {"G0 X0 Y0\nG0 X10\nG0 X171", cbyGXYZ, 3, "X"},
      {"G0 X150 Y40\nG2 X150 Y40 I10.5 J0", cbyGXYZ, 2, "X"},
      {"G0 X10 Y10\nG81 X10 Y10 R1 Z-46", cbyGXYZ, 2, "Z"},
      // Beyond the travel from the zero, but narrower than it: taken only unhomed.
      {"G0 X-150 Y0\nG0 X40", 0, 0, ""},
      {"G0 X-150 Y0\nG0 X40", cbyGXYZ, 1, "X"},
      {"G0 X0 Y0\nG0 X200.01", 0, 2, "X"},
      {"G0 X0 Y0\nG0 X-60\nG0 X140.01", 0, 3, "X"},
      {"G0 X0 Y-50\nG0 Y50.01", cbyGX, 2, "Y"},
      {"G0 X0 Y0\nG0 Z-50.01", 0, 2, "Z"},  // with the safety height 10 above the zero
      {"G0 X90 Y50\nG2 X90 Y50 I-110.01", 0, 2, "Y"},
  };
  for (const TFall& f : aFaelle) {
    TGAufbau a(f.sText);
    a.maschine.par[0][cEditAchse] = 200;
    a.maschine.par[1][cEditAchse] = 100;
    a.maschine.par[2][cEditAchse] = 60;
    a.maschine.wegAb = {-30, -20, -45, 0};
    a.maschine.byWegAb = f.byWegAb;
    a.prog.ResetProgramm(fraesen);
    std::string sErwartet;
    if (f.iZeile > 0) {
      const bool boAbNull = f.byWegAb & (1 << (f.sAchse[0] - 'X'));
      sErwartet = Message85 + std::to_string(f.iZeile) + ": " + sMitWerten(boAbNull ? Message250 : Message251, {f.sAchse});
    }
    EXPECT_EQ(a.prog.sGcodeFehler(), sErwartet) << f.sText << " homed " << int(f.byWegAb);
  }
}

TEST(GcodeFehler, TheSameMovesWithinTheTravelAreTaken) {
  TGAufbau a("G0 X-50 Y0\nG0 X50\nG0 Z-40");
  a.maschine.par[0][cEditAchse] = 100;
  a.maschine.par[2][cEditAchse] = 50;
  a.prog.ResetProgramm(fraesen);
  EXPECT_EQ(a.prog.sGcodeFehler(), "");
}

// Every piece of a flattened arc lies within 0.005 mm of the true arc, its
// ends on it, the last exactly at the end point; Z climbs evenly on a helix.
TEST(GcodeBogen, FlattenedWithinTheTolerance) {
  struct TFall {
    const char* sText;
    double cx, cy, r, reZ0, reZ1;
    double reWinkel;  // swept, rad (sign: direction)
  } const aFaelle[] = {
      {"G0 X10 Y0 Z0\nG3 X10 Y0 I-10 J0", 0, 0, 10, 0, 0, 2 * M_PI},
      {"G0 X10 Y0 Z0\nG2 X0 Y10 I-10 J0", 0, 0, 10, 0, 0, -1.5 * M_PI},
      {"G0 X10 Y0 Z0\nG3 X0 Y10 R10", 0, 0, 10, 0, 0, 0.5 * M_PI},
      {"G0 X10 Y0 Z0\nG3 X0 Y-10 R-10", 0, 0, 10, 0, 0, 1.5 * M_PI},
      {"G0 X10 Y0 Z0\nG90.1 G2 X-10 Y0 I0 J0 Z-2", 0, 0, 10, 0, -2, -M_PI},
      {"G0 X100 Y50 Z1\nG3 X100 Y50 I-80 Z-1", 20, 50, 80, 1, -1, 2 * M_PI},
      {"G0 X0.5 Y0 Z0\nG3 X0.5 Y0 I-0.5", 0, 0, 0.5, 0, 0, 2 * M_PI},
  };
  for (const auto& f : aFaelle) {
    SCOPED_TRACE(f.sText);
    TGAufbau a(f.sText);
    const auto aSchritte = a.Lauf(fraesen, 100000);
    ASSERT_EQ(a.prog.sGcodeFehler(), "");
    ASSERT_GE(aSchritte.size(), 4u);
    const double a0 = std::atan2(aSchritte[1].ziel[1] - f.cy, aSchritte[1].ziel[0] - f.cx);
    TPunkt p = aSchritte[1].ziel;
    double reMaxAbweichung = 0;
    size_t nStuecke = 0;
    for (size_t k = 2; k + 1 < aSchritte.size(); ++k) {
      const TPunkt& q = aSchritte[k].ziel;
      ASSERT_EQ(aSchritte[k].iArt, cFraes);
      EXPECT_NEAR(std::hypot(q[0] - f.cx, q[1] - f.cy), f.r, 1e-9);
      // The chord's middle is where it lies furthest from the arc.
      const double mx = (p[0] + q[0]) / 2, my = (p[1] + q[1]) / 2;
      reMaxAbweichung = std::max(reMaxAbweichung, f.r - std::hypot(mx - f.cx, my - f.cy));
      p = q;
      ++nStuecke;
    }
    EXPECT_LE(reMaxAbweichung, creBogenToleranz + 1e-12);
    // Not needlessly fine either: at most one piece more than the tolerance needs.
    const double reStueck = 2 * std::acos(1 - creBogenToleranz / f.r);
    EXPECT_LE(nStuecke, static_cast<size_t>(std::ceil(std::fabs(f.reWinkel) / reStueck)) + 1);
    EXPECT_GT(static_cast<double>(nStuecke), std::fabs(f.reWinkel) / reStueck - 1);
    // Direction: the first piece turns the expected way.
    const TPunkt& e1 = aSchritte[2].ziel;
    const double a1 = std::atan2(e1[1] - f.cy, e1[0] - f.cx);
    double d = a1 - a0;
    if (d > M_PI) d -= 2 * M_PI;
    if (d < -M_PI) d += 2 * M_PI;
    EXPECT_EQ(d > 0, f.reWinkel > 0);
    EXPECT_DOUBLE_EQ(p[2], f.reZ1);
    const TPunkt& mitte = aSchritte[1 + nStuecke / 2].ziel;
    EXPECT_NEAR(mitte[2], f.reZ0 + (f.reZ1 - f.reZ0) * (nStuecke / 2) / static_cast<double>(nStuecke), 1e-9);
  }
}

// The feed goes with each cut (F mm/min to mm/s, inches too); rapids carry none.
TEST(GcodeVorschub, EachCutCarriesItsFeed) {
  TGAufbau a("G21 G0 X1\nG1 X2 F120\nG20 G1 X1 F10\nG0 X0");
  a.prog.ResetProgramm(fraesen);
  std::vector<double> aF;
  for (int k = 0; k < 5; ++k) {
    a.Einer();
    aF.push_back(a.prog.reVorschub());
  }
  const std::vector<double> aErwartet{0, 0, 2, 25.4 * 10 / 60, 0};
  for (size_t k = 0; k < aF.size(); ++k) EXPECT_NEAR(aF[k], aErwartet[k], 1e-6) << k;
}

TEST(GcodeVorschub, AFeedAboveTheMillingSpeedIsNotedOnceWithItsLine) {
  TGAufbau a("G0 X1\nG1 X2 F600\nG1 X3 F900");
  a.prog.ResetProgramm(fraesen);
  EXPECT_EQ(a.prog.sGcodeHinweis(), Message85 + "2: " + Message96 + "\r\n");
}

// Relays: M3/M5 and M7/M9 are wishes switched before the next motion, spindle
// first; the end switches both off. M4 (the other turning sense) is the spindle
// relay as M3 is, M7 (mist) the coolant relay as M8 is: the box has one of each.
TEST(GcodeRelais, SpindleAndCoolantFollowTheWords) {
  for (const std::string sAn : {"M3 M8", "M4 M7", "M4\nM7"}) {
    TGAufbau a("G0 X1\n" + sAn + "\nG4 P1\nG1 X2\nM5 M9\nG0 X3");
    a.maschine.echo[cOutSpindel] = cLow;
    a.maschine.echo[cOutKuehlung] = cLow;
    std::vector<TBewegart> aArt;
    for (const auto& s : a.Lauf(fraesen)) aArt.push_back(s.iArt);
    EXPECT_EQ(aArt, (std::vector<TBewegart>{cSchnell, cSchnell, cSpindelToggle, cKuehlToggle, cWarte, cFraes,
                                             cSpindelToggle, cKuehlToggle, cSchnell, cfertig}))
        << sAn;
  }
}

// M0 and M1 (the optional stop, always taken): relays off, then the prompt;
// Yes goes on, No ends the job. The emulation and the preview never stop.
TEST(GcodeHalt, ProgramStopAsksToContinue) {
  for (const std::string sHalt : {"M0", "M1", "M01"}) {
    for (TModalResult iAntwort : {TModalResult::mrYes, TModalResult::mrNo}) {
      TGAufbau a("M3\nG0 X1\n" + sHalt + "\nG0 X2");
      a.maschine.echo[cOutSpindel] = cLow;
      a.dialogs.aAntworten = {iAntwort};
      std::vector<TBewegart> aArt;
      for (const auto& s : a.Lauf(fraesen)) aArt.push_back(s.iArt);
      ASSERT_EQ(a.dialogs.asFragen.size(), 1u) << sHalt;
      EXPECT_EQ(a.dialogs.asFragen[0], Message97);
      if (iAntwort == TModalResult::mrYes)
        EXPECT_EQ(aArt, (std::vector<TBewegart>{cSchnell, cSpindelToggle, cSchnell, cSpindelToggle, cSpindelToggle,
                                                 cSchnell, cSpindelToggle, cfertig}))
            << sHalt;
      else
        EXPECT_EQ(aArt, (std::vector<TBewegart>{cSchnell, cSpindelToggle, cSchnell, cSpindelToggle, cfertig})) << sHalt;
    }
  }
  TGAufbau e("G0 X1\nM0\nG0 X2");
  EXPECT_EQ(e.Lauf(emulieren).size(), 4u);
  EXPECT_TRUE(e.dialogs.asFragen.empty());
}

// T with M6: the tool prompt of a drill file, with the diameter from the
// comment; the next tool parks and measures; after it the safety height.
TEST(GcodeWerkzeug, ToolChangeAsksParksMeasuresAndLifts) {
  TGAufbau a("(T1 D=0.8)\nT1 M6\nG0 X5 Y5\nT2 M6 (drill 1.2 mm)\nG0 X6\nM30");
  a.dialogs.aAntworten = {TModalResult::mrYes, TModalResult::mrYes};
  a.maschine.park = {100, 200, 30, 0};
  a.maschine.input[cInSensor] = cHigh;  // touched when its search ends
  const auto aSchritte = a.Lauf(fraesen);
  ASSERT_EQ(a.dialogs.asFragen.size(), 2u);
  EXPECT_NE(a.dialogs.asFragen[0].find("T01  0.8"), std::string::npos) << a.dialogs.asFragen[0];
  EXPECT_NE(a.dialogs.asFragen[1].find("T02  1.2"), std::string::npos) << a.dialogs.asFragen[1];
  std::vector<TBewegart> aArt;
  for (const auto& s : aSchritte) aArt.push_back(s.iArt);
  const std::vector<TBewegart> aErwartet = {
      cSchnell, cSchnell, cSchnell,                                    // safety height, after T1, X5 Y5
      cSchnell, cSchnell,                                              // T2: park
      cReferenzSuch, cReferenzFrei, cSchnell, cSensorSuch, cReferenzSuch, cReferenzFrei, cSchnell, cSchnell,
      cSchnell, cSchnell,                                              // safety height, X6
      cSchnell, cSchnell, cfertig};                                    // M30: park
  EXPECT_EQ(aArt, aErwartet);
  EXPECT_EQ(aSchritte[1].ziel, (TPunkt{0, 0, 10, 0}));
  EXPECT_EQ(aSchritte[13].ziel[2], 10);  // lifted before the next move
}

TEST(GcodeWerkzeug, CancelAtThePromptEndsTheJob) {
  TGAufbau a("G0 X1\nT1 M6\nG0 X2");
  a.dialogs.aAntworten = {TModalResult::mrCancel};
  const auto aSchritte = a.Lauf(fraesen);
  ASSERT_EQ(aSchritte.size(), 3u);
  EXPECT_EQ(aSchritte.back().iArt, cfertig);
}

// G28 with a park position goes there (via the point given); M2 parks and ends.
TEST(GcodePark, G28AndM2GoToThePark) {
  TGAufbau a("G0 X1 Y1\nG28 Z5\nG0 X2 Y2\nM2\nG0 X99");
  a.maschine.park = {100, 200, 30, 0};
  EXPECT_EQ(a.Lauf(fraesen), (std::vector<TSchritt>{S(cSchnell, 0, 0, 10), S(cSchnell, 1, 1, 10),
                                                    S(cSchnell, 1, 1, 5), S(cSchnell, 1, 1, 30),
                                                    S(cSchnell, 100, 200, 30), S(cSchnell, 2, 2, 30),
                                                    S(cSchnell, 2, 2, 30), S(cSchnell, 100, 200, 30), cEnde}));
  EXPECT_EQ(a.prog.byProzentFertig(), 100);
}

// Pause (the tool lifted where it stopped): the interrupted block runs again
// whole from its start. The lead-in lifts, switches the relays the block runs
// with, goes at the safety height to where the step before left the tool and
// down at the drilling speed; then the block's own steps follow as an
// uninterrupted run gives them: a ramp, every piece of an arc, a dwell. A
// tool change on the block's line is not asked again; a pause in the end's
// lift ends the job without cutting the last block again.
struct TPauseFall {
  const char* sName;
  const char* sText;
  int iVorher;       // steps handed out before the pause
  TPunkt pos;        // where the pause left the tool
  std::vector<TSchritt> aEinstieg;
  int iBlock;        // the block's first step in an uninterrupted run; -1: the end follows
};

TEST(GcodePause, TheInterruptedBlockRunsAgainFromItsStart) {
  const TPauseFall aFaelle[] = {
      {"a ramp, stopped at X4", "G0 X0 Y0 Z1\nG1 Z-1 F60\nG1 X10 Z-2 F120", 4, {4, 0, 10, 0},
       {S(cSchnell, 4, 0, 10), S(cSchnell, 0, 0, 10), S(cBohr, 0, 0, -1)}, 3},
      {"an arc, stopped in its fifth piece", "G0 X0 Y0\nG1 Z-1 F60\nG2 X20 Y0 I10 J0", 8, {3, 7, 10, 0},
       {S(cSchnell, 3, 7, 10), S(cSchnell, 0, 0, 10), S(cBohr, 0, 0, -1)}, 3},
      {"a dwell in the cut", "G0 X3 Y4\nG1 Z-0.5 F60\nG4 P2\nG1 X6", 4, {3, 4, 10, 0},
       {S(cSchnell, 3, 4, 10), S(cSchnell, 3, 4, 10), S(cBohr, 0, 0, -0.5)}, 3},
      {"the spindle switched on by the block's own line is on before the plunge",
       "G0 X1 Y1\nG1 Z-1 F60\nM3 G1 X5", 5, {3, 1, 10, 0},
       {S(cSchnell, 3, 1, 10), S(cSpindelToggle), S(cSchnell, 1, 1, 10), S(cBohr, 0, 0, -1)}, 4},
      {"a rapid after a tool change on its line: the tool is not asked again", "T1 M6 G0 X5 Y5\nG1 Z-1 F60", 3,
       {2, 2, 10, 0}, {S(cSchnell, 2, 2, 10), S(cSchnell, 2, 2, 10), S(cSchnell, 5, 5, 10), S(cFraes, 5, 5, -1)}, -1},
      {"the end's lift", "G0 X5 Y5\nG1 Z-1 F60\nM30", 4, {5, 5, 10, 0}, {}, -1},
  };
  for (const TPauseFall& f : aFaelle) {
    TGAufbau ganz(f.sText);
    ganz.maschine.echo[cOutSpindel] = cLow;
    ganz.dialogs.aAntworten = {TModalResult::mrYes};
    const auto aGanz = ganz.Lauf(fraesen);
    TGAufbau a(f.sText);
    a.maschine.echo[cOutSpindel] = cLow;
    a.dialogs.aAntworten = {TModalResult::mrYes};
    a.prog.ResetProgramm(fraesen);
    for (int k = 0; k < f.iVorher; ++k) a.Einer();
    const size_t iFragen = a.dialogs.asFragen.size();
    a.prog.MoveBack();
    a.maschine.pos = f.pos;
    a.maschine.echo[cOutSpindel] = cLow;  // the pause switched it off
    std::vector<TSchritt> aErwartet = f.aEinstieg;
    if (f.iBlock >= 0) aErwartet.insert(aErwartet.end(), aGanz.begin() + f.iBlock, aGanz.end());
    else aErwartet.push_back(cEnde);
    const auto aIst = a.Weiter();
    EXPECT_EQ(aIst, aErwartet) << f.sName << "\nexpected:\n" << sSchritte(aErwartet) << "got:\n" << sSchritte(aIst);
    EXPECT_EQ(a.dialogs.asFragen.size(), iFragen) << f.sName;
  }
}

// Inside a drilling cycle the whole cycle of its line runs again, from the
// rapid over the hole.
TEST(GcodePause, RepeatsTheWholeCycle) {
  TGAufbau a("G0 X0 Y0\nG99 G81 X5 Y5 R1 Z-1");
  a.prog.ResetProgramm(fraesen);
  for (int k = 0; k < 5; ++k) a.Einer();  // lift, X0 Y0, over the hole, down to R, drilling
  a.prog.MoveBack();
  EXPECT_EQ(a.Weiter(), (std::vector<TSchritt>{S(cSchnell, 5, 5, 10), S(cSchnell, 5, 5, 1), S(cFraes, 5, 5, -1),
                                               S(cSchnell, 5, 5, 1), cEnde}));
}

// The end without a stored park position lifts to the safety height instead
// of parking at X0 Y0 Z0 on the work surface.
TEST(GcodePark, EndWithoutAParkPositionLifts) {
  TGAufbau a("G0 X5 Y5\nG1 Z-1 F60\nM30");
  EXPECT_EQ(a.Lauf(fraesen), (std::vector<TSchritt>{S(cSchnell, 0, 0, 10), S(cSchnell, 5, 5, 10),
                                                    S(cFraes, 5, 5, -1), S(cSchnell, 5, 5, 10), cEnde}));
}

// Depth and repeat do not apply: no passes, whatever the settings say.
TEST(GcodeTiefe, RepeatAndDepthDoNotApply) {
  TGAufbau a("G0 X1\nG1 Z-0.3 F60");
  a.maschine.par[0][cEditRepeat] = 3;
  a.maschine.par[2][cEditHoeheTiefe] = 2;
  EXPECT_EQ(a.Lauf(fraesen), (std::vector<TSchritt>{S(cSchnell, 0, 0, 10), S(cSchnell, 1, 0, 10),
                                                    S(cFraes, 1, 0, -0.3), cEnde}));
  a.maschine.par[0][cEditRepeat] = 0;
  EXPECT_EQ(a.Lauf(emulieren).size(), 4u);
}

// S is the spindle speed: shown at the step it holds for (the first one before
// it), noted once on loading with its line since the box cannot set it; a dwell
// "G4 S2" is two seconds, not a speed; a negative speed is refused.
TEST(GcodeDrehzahl, ShownAtItsStepAndNotedOnce) {
  TGAufbau a("G0 X1\nM3 S6000\nG0 X2\nS8000.5\nG1 X3 F60\nG4 S2\nG1 X4\nS0\nG1 X5");
  a.prog.ResetProgramm(fraesen);
  EXPECT_EQ(a.prog.reGcodeDrehzahl(), 6000);
  EXPECT_EQ(a.prog.sGcodeHinweis(), Message85 + "2: " + Message160 + "6000" + Message161 + "\r\n");
  std::vector<double> aS;
  std::vector<TBewegart> aArt;
  for (TSchritt s = a.Einer(); s.iArt != cfertig; s = a.Einer()) {
    aS.push_back(a.prog.reGcodeDrehzahl());
    aArt.push_back(s.iArt);
    if (s.iArt == cWarte) {
      EXPECT_EQ(s.ziel[3], 2);
    }
  }
  // lift, X1, X2, X3, the dwell, X4, X5 (no relays wired)
  EXPECT_EQ(aArt, (std::vector<TBewegart>{cSchnell, cSchnell, cSchnell, cFraes, cWarte, cFraes, cFraes}));
  EXPECT_EQ(aS, (std::vector<double>{6000, 6000, 6000, 8000.5, 8000.5, 8000.5, 0}));

  TGAufbau ohne("G0 X1\nG4 S1\nG1 X2 F60");
  ohne.prog.ResetProgramm(fraesen);
  EXPECT_EQ(ohne.prog.reGcodeDrehzahl(), 0);
  EXPECT_EQ(ohne.prog.sGcodeHinweis(), "");

  TGAufbau negativ("G0 X1\nS-100\nG1 X2 F60");
  negativ.prog.ResetProgramm(fraesen);
  EXPECT_EQ(negativ.prog.sGcodeFehler(), Message85 + "2: " + Message87);
}

}  // namespace
