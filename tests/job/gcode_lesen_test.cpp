// Reading G-code fast: plain lines take a short path that must read exactly
// as the full reader does, numbers must be the nearest double, and the key
// that keeps steps already read must change with any edit of the text.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

#include "fakes.h"
#include "job/gcode.h"
#include "job/gcode_zeile.h"

namespace {

std::string sBeschreibung(const TGZeile& z) {
  std::string s = "G";
  for (int k = 0; k < z.iGZahl; ++k) s += " " + std::to_string(z.aiG[k]);
  s += " M";
  for (int k = 0; k < z.iMZahl; ++k) s += " " + std::to_string(z.aiM[k]);
  for (int k = 0; k < 26; ++k) {
    if (!((z.lwDa >> k) & 1)) continue;
    char ac[32];
    const auto r = std::to_chars(ac, ac + sizeof ac, z.areWert[k]);
    s += " " + std::string(1, static_cast<char>('A' + k)) + std::string(ac, r.ptr) + (((z.lwPunkt >> k) & 1) ? "p" : "");
  }
  s += " fault " + std::to_string(static_cast<int>(z.iFehler)) + " '" + z.sWort + "' (" + z.sKommentar + ")";
  return s;
}

// Lines at the edges of the short path: where it must give up and where it
// must agree (digit counts, the range limit, codes, signs, letters in a row).
TEST(GcodeZeile, PlainLinesReadAsTheFullReaderReadsThem) {
  const char* const asZeilen[] = {
      "G1 X30.85 Y12.5 Z-0.5 F600",
      "g0x1y2",
      "\tG1  X1\r",
      "",
      "   ",
      "%",
      "N10 G90.1 G91.1 M03 S12000",
      "G1.5 X1",
      "G1.05 X1",
      "G-1 X1",
      "M-0",
      "G0 G1 G2 G3 G4 G17 G20 G21 G90 G91 G94 G98 G99 G80",
      "G1 X999999.9 Y-999999",
      "G1 X1000000 Y1000000.0",
      "G1 X1000000.5",
      "G1 X0000001.5",
      "X123456789012345",
      "X1234567890123456",
      "X.123456789012345",
      "X0.1234567890123456",
      "X-.5 Y.25 Z-0.",
      "X.",
      "X-",
      "X- 1",
      "X 1",
      "G0 Z  15.000 ",
      "X\t-2 Y \t3",
      "X - 1",
      "X ",
      "X\r1",
      "X+1",
      "X1.2.3",
      "X1-2",
      "X1 X2",
      "XY1",
      "O100",
      "G1 X1 (comment) Y2",
      "G1 X1 ; rest",
      "G1 X[1+2]",
      "#1=2 G1 X#1",
      "G1 X1#",
      "G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1",
      "M3 M3 M3 M3 M3 M3 M3",
      "G1 X1 \x80",
  };
  std::vector<double> aPar(ciGParameterZahl, std::numeric_limits<double>::quiet_NaN());
  std::vector<double> aParVoll = aPar;
  for (const char* s : asZeilen) {
    TGZeile z, zVoll;
    LeseGZeile(s, aPar, z);
    LeseGZeileVoll(s, aParVoll, zVoll);
    EXPECT_EQ(sBeschreibung(z), sBeschreibung(zVoll)) << s;
  }
  // A line read after another leaves nothing of the first behind.
  TGZeile z, zVoll;
  LeseGZeile("G1 X1 Y2 (a) M3", aPar, z);
  LeseGZeile("Z3", aPar, z);
  LeseGZeileVoll("Z3", aParVoll, zVoll);
  EXPECT_EQ(sBeschreibung(z), sBeschreibung(zVoll));
}

// Numbers of up to 15 digits are read without from_chars; each must still be
// the double nearest to its decimal text.
TEST(GcodeZeile, NumbersAreTheNearestDouble) {
  std::mt19937_64 zufall(18);
  std::vector<double> aPar(ciGParameterZahl);
  TGZeile z;
  for (int n = 0; n < 20000; ++n) {
    const int iZiffern = 1 + static_cast<int>(zufall() % 15);
    const int iGanz = static_cast<int>(zufall() % 7);  // whole digits, below the limit of 1e6
    std::string sZahl;
    for (int k = 0; k < iZiffern; ++k) {
      if (k == std::min(iGanz, iZiffern)) sZahl += '.';
      sZahl += static_cast<char>('0' + zufall() % 10);
    }
    LeseGZeile("X" + sZahl, aPar, z);
    double reErwartet = 0;
    std::from_chars(sZahl.data(), sZahl.data() + sZahl.size(), reErwartet, std::chars_format::fixed);
    ASSERT_EQ(z.iFehler, TGFehler::keiner) << sZahl;
    ASSERT_EQ(z.areWert['X' - 'A'], reErwartet) << sZahl;
  }
}

// The steps read are kept while the text stays the same; any edit must read
// it again, so that the steps are those a fresh reading of the new text gives:
// a digit in a line's first 8 bytes or in its tail, a character moved across
// a line break, a line added.
TEST(GcodeSchluessel, AnyEditReadsTheTextAgain) {
  const char* const csAlt = "G0 X1\nG0 X2.5 Y3.125\nG0 X5";
  const char* const asNeu[] = {
      "G0 X1\nG0 X2.75 Y3.125\nG0 X5",
      "G0 X1\nG0 X2.5 Y3.135\nG0 X5",
      "G0 X1\nG0 X2.5 Y3.1\n25G0 X5",
      "G0 X1\nG0 X2.5 Y3.12\nG0 X5",
      "G0 X1\nG0 X2.5 Y3.125\nG0 X5\nG0 X6",
  };
  // The key is taken line by line, or over the whole text where the host
  // holds it in one piece (the window's job memo).
  for (const bool boGanz : {false, true})
    for (const char* sNeu : asNeu) {
      TJobAufbau a(csAlt);
      a.host.boGanzerText = boGanz;
      a.prog.ResetProgramm(fraesen);
      a.host.SetzeText(sNeu);
      TJobAufbau frisch(sNeu);
      EXPECT_EQ(a.Lauf(fraesen), frisch.Lauf(fraesen)) << sNeu << (boGanz ? " (whole text)" : "");
      EXPECT_EQ(a.prog.sGcodeFehler(), frisch.prog.sGcodeFehler()) << sNeu;
    }
}

}  // namespace
