// Reading G-code fast: plain lines take a short path that must read exactly
// as the full reader does, plain moves a short path to their step (also read
// ahead on threads) that must give the whole job the full reader gives, numbers must be the nearest
// double, and the key that keeps steps already read must change with any edit
// of the text.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

#include "fakes.h"
#include "job/gcode.h"
#include "job/gcode_intern.h"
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

// Lines near the edges of the short path for moves, "N20 G1 X12.5 Y-3 F600":
// what it takes and where it must leave the line to the full reader (other
// words, signs, digit counts, repeated letters, codes other than G0/G1, a
// cycle or an arc in force, relative moves, inch, travel).
std::string sSchlichtJob(std::mt19937& z) {
  const char* const asGut[] = {
      "G1 X%d.%d Y%d.%d Z-0.%d F%d00", "X%d.%d Y-%d.%d", "N%d G0 X%d Y%d", "n%d g01 x-.%d y%d.", "G1.0 X%d\tY %d",
      "G00 Z  1.%d\r", "G1 X- %d", "X-%d", "G1 F%d Z-%d", "F%d", "N%d", "G1", "G0 G1 X%d", "N-%d X%d",
      "G1 X%d.12345678 Y%d.1234567", "X0.%d234567890123456", "G1 X%d Z-%d.%d G1 G1 G1 G1 G1 G1 G1 G1 G1 G1",
      "G2 X%d Y%d R%d0", "G81 R2 Z-1 X%d Y%d", "X%d Y%d", "G80", "G91\nG1 X%d Y-%d\nG90", "G90", "G21",
      "G1 X%d (a) Y%d", "G1 X%d ; b", "M3 X%d", "S%d000 X%d", "#7=%d X#7", "G1 X[%d*2]", "", "   ",
      "X%d Y%d Z.%d", "G1 X%d.%d F%d000", "G1 X%d.%d Y%d.%d Z-0.%d F%d00", "X%d.%d Y%d.%d Z-0.%d",
      "G20\nG1 X0.%d Y1.%d Z-0.0%d F%d0\nG21",
  };
  // Each a refusal (or beyond the travel).
  const char* const asSchlecht[] = {
      "Y.", "G1 F-%d", "G1 X%d X%d", "N%d N%d X1", "G1 X1234567 Y%d", "G1 X%d G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1 G1",
      "G10 X%d", "G0.5 X%d", "G-1 X%d", "O%d", "G1 X%d A%d", "G1 X%d00 Y%d", "G0 Z-%d0", "G20\nX%d Y%d",
  };
  std::string s = z() % 4 ? "G0 X0 Y0 Z5\n" : "";
  const int iZeilen = 1 + static_cast<int>(z() % 120);
  for (int n = 0; n < iZeilen; ++n) {
    char ac[128];
    const int d[6] = {static_cast<int>(z() % 90) + 1, static_cast<int>(z() % 10), static_cast<int>(z() % 90) + 1,
                      static_cast<int>(z() % 10),     static_cast<int>(z() % 9) + 1, static_cast<int>(z() % 9) + 1};
    const char* sArt = z() % 80 == 0 ? asSchlecht[z() % std::size(asSchlecht)] : asGut[z() % std::size(asGut)];
    std::snprintf(ac, sizeof ac, sArt, d[0], d[1], d[2], d[3], d[4], d[5]);
    s += ac;
    s += '\n';
  }
  return s;
}

std::string sJobBeschreibung(const TGcodeJob& job) {
  std::string s = job.sFehler + " @" + std::to_string(job.iFehlerZeile) + " | " + job.sHinweis + " |";
  for (const TGSchritt& t : job.aSchritte) {
    // The coordinates bit for bit.
    char ac[160];
    uint64_t alw[3];
    std::memcpy(&alw[0], &t.x, 8);
    std::memcpy(&alw[1], &t.y, 8);
    std::memcpy(&alw[2], &t.z, 8);
    uint32_t lwWert;
    std::memcpy(&lwWert, &t.reWert, 4);
    std::snprintf(ac, sizeof ac, " [%llx %llx %llx %x L%d A%d B%d R%d C%d]", static_cast<unsigned long long>(alw[0]),
                  static_cast<unsigned long long>(alw[1]), static_cast<unsigned long long>(alw[2]), lwWert, t.iZeile,
                  static_cast<int>(t.iArt), t.byAchsen, t.byRelais, t.boZyklus);
    s += ac;
  }
  for (const TGRelaisWechsel& r : job.aRelaisWechsel)
    s += " r" + std::to_string(r.iZeile) + ":" + std::to_string(r.byRelais);
  for (const TGDrehzahl& d : job.aDrehzahl) s += " s" + std::to_string(d.iSchritt) + ":" + sGcodeZahl(d.reS);
  for (const std::string& w : job.asWerkzeug) s += " " + w;
  return s;
}

// The job of the full reader, bit for bit, from the short path for moves, and
// from lines read ahead on threads in blocks of a few lines (the text's lines
// as views into it, as the memo gives them, or copies, which are read line by
// line as before).
TEST(GcodeSchlicht, PlainMovesGiveTheJobOfTheFullReader) {
  struct TWeg {
    const char* sName;
    TGLeseArt art;
    bool boText;
  };
  const TWeg aWege[] = {
      {"short path", {}, false},
      {"read ahead, 3 threads, 4 lines a block", {.iFaeden = 3, .iBlockZeilen = 4}, true},
      {"read ahead, 1 thread, 1 line a block", {.iFaeden = 1, .iBlockZeilen = 1}, true},
      {"read ahead, lines not in the text", {.iFaeden = 2, .iBlockZeilen = 2}, false},
  };
  long lSchritte = 0, lFehler = 0;
  for (unsigned iFall = 0; iFall < 400; ++iFall) {
    std::mt19937 zufall(iFall);
    const std::string sJob = sSchlichtJob(zufall);
    std::vector<std::string_view> aZeilen;
    for (size_t i = 0; i <= sJob.size();) {
      const size_t e = std::min(sJob.find('\n', i), sJob.size());
      aZeilen.push_back(std::string_view(sJob).substr(i, e - i));
      i = e + 1;
    }
    const TZeilenQuelle zeile = [&](int32_t n) { return aZeilen[static_cast<size_t>(n)]; };
    TGcodeGrenzen g;
    g.areWeg = {400, 400, 60};
    if (iFall % 3 == 0) {  // homed: the travel from the stored zero
      g.byWegAb = cbyGXYZ;
      g.areWegAb = {-100, -100, -30};
    }
    g.reFraesMax = 10;  // 600 mm/min: F1000 and up is noted
    g.reSicherHoehe = 10;
    const int32_t iZeilen = static_cast<int32_t>(aZeilen.size());
    const std::vector<std::string> asKopie(aZeilen.begin(), aZeilen.end());
    const TZeilenQuelle kopie = [&](int32_t n) { return std::string_view(asKopie[static_cast<size_t>(n)]); };
    const TGcodeJob voll = LeseGcode(zeile, iZeilen, g, {}, {.boSchlicht = false});
    const std::string sVoll = sJobBeschreibung(voll);
    for (const TWeg& w : aWege) {
      const TGcodeJob job = w.boText ? LeseGcode(zeile, iZeilen, g, sJob, w.art)
                                     : LeseGcode(kopie, iZeilen, g, w.art.iFaeden > 0 ? sJob : "", w.art);
      ASSERT_EQ(sJobBeschreibung(job), sVoll) << w.sName << ", case " << iFall << "\n" << sJob;
    }
    lSchritte += static_cast<long>(voll.aSchritte.size());
    lFehler += !voll.sFehler.empty();
  }
  // The cases reach both steps and refusals.
  EXPECT_GT(lSchritte, 2000);
  EXPECT_GT(lFehler, 100);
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
