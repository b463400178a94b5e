// The import's own number reading and writing, which stand in for the standard
// library's for speed and must give the same results to the last bit, and the
// line block the converters write through.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "job/import.h"
#include "job/import_intern.h"

namespace {

std::string DezimalText(std::mt19937_64& r) {
  std::string s;
  if (r() % 4 == 0) s += '-';
  const int nVor = static_cast<int>(r() % 10), nNach = static_cast<int>(r() % 12);
  for (int k = 0; k < nVor; ++k) s += static_cast<char>('0' + r() % 10);
  if (nNach > 0 || r() % 2) s += '.';
  for (int k = 0; k < nNach; ++k) s += static_cast<char>('0' + r() % 10);
  return s;
}

}  // namespace

// Every value, the end and the error as std::from_chars gives them: the quick
// path (up to 15 digits) divides two exact doubles, so it rounds once, as
// from_chars does; 0.1 + 0.2 style errors would show in the last bit.
TEST(ImportZahlen, DecimalsReadAsTheStandardLibraryReadsThem) {
  std::vector<std::string> as = {"0",     "-0",    "0.0",   "-0.0",  ".5",    "-.5",   "5.",    "1.2.3", ".",
                                 "-",     "",      "007",   "0.1",   "0.3",   "2.675", "1e5",   "12a",   "-12.5x",
                                 "999999999999999", "999999999999999.9", "1234567.89012345", "0.000000000000001",
                                 "9007199254740993", "0.12345678901234567890", "123456789012345678901234"};
  std::mt19937_64 r(20);
  for (int k = 0; k < 20000; ++k) as.push_back(DezimalText(r));
  for (const std::string& s : as) {
    SCOPED_TRACE(s);
    double reIst = -1, reSoll = -1;
    const char* const e = s.data() + s.size();
    const auto ist = LiesDezimal(s.data(), e, reIst);
    const auto soll = std::from_chars(s.data(), e, reSoll);
    EXPECT_EQ(ist.ec, soll.ec);
    EXPECT_EQ(ist.ptr, soll.ptr);
    if (soll.ec == std::errc()) {
      EXPECT_EQ(std::memcmp(&reIst, &reSoll, sizeof reIst), 0) << reIst << " " << reSoll;
    }
  }
}

// The writer's length guess (bit width times log10 2) is off by one just below
// each power of ten; every such edge, and a sweep, against std::to_chars.
TEST(ImportZahlen, WholeNumbersWriteAsTheStandardLibraryWritesThem) {
  std::vector<int64_t> a = {0, 4294967295, -2147483648, 2147483647};
  for (int64_t p = 1; p <= 1000000000; p *= 10)
    for (int64_t v : {p - 1, p, p + 1}) a.insert(a.end(), {v, -v});
  for (int b = 0; b < 32; ++b)
    for (int64_t v : {(int64_t{1} << b) - 1, int64_t{1} << b}) a.insert(a.end(), {v, -v});
  for (int64_t v = -20000; v <= 20000; ++v) a.push_back(v);
  std::mt19937_64 r(32);
  for (int k = 0; k < 20000; ++k) a.push_back(static_cast<int32_t>(r()));
  for (int64_t v : a) {
    char acIst[24], acSoll[24];
    char* e = SchreibeZahl(acIst, v);
    const auto soll = std::to_chars(acSoll, acSoll + sizeof acSoll, v);
    ASSERT_EQ(std::string(acIst, e), std::string(+acSoll, soll.ptr)) << v;
  }
}

// Half units go to the even neighbour, as nearbyint in the default mode.
TEST(ImportZahlen, RoundingGoesToTheEvenNeighbourAsNearbyint) {
  for (double re : {0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 0.49999999999999994, 4503599627370495.5, 4503599627370497.0,
                    -4503599627370495.5, 1e300, 2147483647.5, -2147483648.5, 0.0, 1.0 / 3})
    EXPECT_EQ(Rund(re), std::nearbyint(re)) << re;
}

// Number forms as the writing programs and odd files use them, each with the
// line form it has always converted to: signs, points without digits on one
// side, an exponent or a letter after the digits, leading zeros, halves (to
// the even neighbour), the 32-bit edges; Excellon decimals beyond fifteen
// digits and implied-decimal digits of every length.
TEST(ImportZahlen, NumberFormsConvertToTheirLines) {
  struct TFall {
    const char* sText;
    std::vector<std::string> asSoll;
  };
  const TFall aFaelle[] = {
      {"PA-0,+5;PD.5,5.;PD1e3,-1E2;PD3e,4;PD7e+2,1;\n", {"PU;", "PU0,5;", "PD0,5;", "PD1000,-100;", "PU;"}},
      {"PA2.5,3.5;PD-2.5,-0.5;PD0.1234567890123456789,1.5;PD00012,-00;PD-2147483648.4,2147483647.4;\n",
       {"PU;", "PU2,4;", "PD-2,0;", "PD0,2;", "PD12,0;", "PD-2147483648,2147483647;", "PU;"}},
      {"M48\nMETRIC\nT1C0.8\n%\nT1\nX0.0005Y-0.0015\nX.5Y-.25\nX5.Y+3\nX1.2.3Y4\nX1.234567890123456Y0.1\n"
       "X1234567.89012345Y-0.000001\nX000000000000000001.5Y-0.0000000000000000001\nM30\n",
       {"%", "M71", "T01C0.8", "T01", "X1Y-2", "X500Y-250", "X5000Y3", "X1200Y4", "X1235Y100", "X1234567890Y0",
        "X1500Y0", "M30"}},
      {"M48\nINCH,LZ\nT1C0.8\n%\nT1\nX1Y12\nX123Y1234\nX12345Y123456\nX1234567Y12345678\nM30\n",
       {"%", "M71", "T01C0.8", "T01", "X254000Y304800", "X312420Y313436", "X313563Y313578", "X313580Y313580", "M30"}},
      // Implied decimals finer than thousandths: whole ones and others, rounded (halves away from 0).
      {"M48\n;FILE_FORMAT=3:4\nMETRIC\nT1C0.8\n%\nT1\nX0012346Y-0012340\nX0012345Y0000001\nM30\n",
       {"%", "M71", "T01C0.8", "T01", "X1235Y-1234", "X1235Y0", "M30"}},
      {"M48\n;FILE_FORMAT=2:6\nMETRIC\nT1C0.8\n%\nT1\nX01234567Y-00120000\nM30\n",
       {"%", "M71", "T01C0.8", "T01", "X1235Y-120", "M30"}},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sText);
    EXPECT_EQ(WandleUm(f.sText).Zeilen(), f.asSoll);
  }
}

// Whether a file needs the import hangs on the form of its numbers too: "+5"
// is a decimal to the line reader's eyes, a 19-digit integer is not (it is
// refused later, as too large, with its line).
TEST(ImportZahlen, TheCheckSeesDecimalsWhereTheyAre) {
  EXPECT_EQ(iImportNoetig("PA+5,0;\n"), TImportArt::Hpgl);
  EXPECT_EQ(iImportNoetig("PA9999999999999999999,0;\n"), TImportArt::keine);
  EXPECT_EQ(iImportNoetig("PA1234567890123456789,0;\n"), TImportArt::keine);
  const TImportErgebnis e = WandleHpglUm("PA0,0;\nPD9999999999999999999,0;\n");
  EXPECT_EQ(e.iAblehnung, TImportAblehnung::ZahlZuGross);
  EXPECT_EQ(e.iFehlerZeile, 2);
}

// The converters write through a block of their own; lines longer than its
// room for one line (a kept line of the program's own commands) and more lines
// than one block holds must come out whole and in their order.
TEST(ImportAusgabe, LongLinesAndFullBlocksKeepTheirOrder) {
  const std::string sLang = "PZ -1" + std::string(120, ' ');
  std::string s, sSoll = "PU;\n";
  for (int i = 0; i < 3000; ++i) {
    const std::string sPunkt = std::to_string(i * 7) + "," + std::to_string(-i);
    s += "PA" + sPunkt + ";";
    sSoll += "PU" + sPunkt + ";\n";
    if (i % 1000 == 999) {
      s += "\n" + sLang + "\n";
      sSoll += sLang + "\n";
    }
  }
  const TImportErgebnis e = WandleHpglUm(s);
  EXPECT_EQ(e.sText, sSoll);
  EXPECT_EQ(e.iZeilenZahl(), static_cast<size_t>(std::count(sSoll.begin(), sSoll.end(), '\n')));
}
