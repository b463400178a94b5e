// The number readers and the reading of a line into iX, iY.
#include <gtest/gtest.h>

#include <limits>

#include "fakes.h"
#include "job/reader.h"

namespace {

struct TRealFall {
  const char* sText;
  double reWert;
  size_t iEnde;  // position after the number
};

TEST(RealAusString, ReadsDecimalCommaIndependentOfLocale) {
  // Only the comma is a decimal sign, so "0.5" stops at the point with 0 and end 1, while "1,5,3"
  // gives 1.5 and stops at its second comma, end 3. A whole part too large caps at 2147483647, yet
  // all 20 digits are passed over.
  const TRealFall aFaelle[] = {
      {"-1", -1, 2},     {"0,5", 0.5, 3},     {"1,5,3", 1.5, 3}, {"0.5", 0, 1},
      {"12,", 12, 3},    {"-", 0, 1},         {"-x", 0, 1},      {"-,5", -0.5, 3},
      {"10,5;m20", 10.5, 4}, {"007", 7, 3},   {"", 0, 1},
      {"99999999999999999999", 2147483647.0, 20},
      {"1,00000000000000000000000000001", 1, 31},
  };
  for (const auto& f : aFaelle) {
    // No row expects an end of 0, so a reader that leaves iEnd untouched fails.
    size_t iEnd = 0;
    EXPECT_DOUBLE_EQ(RealAusString(f.sText, 0, iEnd), f.reWert) << f.sText;
    EXPECT_EQ(iEnd, f.iEnde) << f.sText;
  }
}

TEST(RealAusString, StartBeyondTheLineReadsZero) {
  size_t iEnd = 0;
  // Start 2 is already the length of "PZ"; the end still moves one past the start, 2 + 1 = 3, just
  // as the empty text above ends at 1.
  EXPECT_EQ(RealAusString("PZ", 2, iEnd), 0);
  EXPECT_EQ(iEnd, 3u);
}

TEST(Ganzzahl, ReadsSignedIntegersAndSaturates) {
  const std::pair<const char*, int32_t> aFaelle[] = {
      {"100,200", 100},
      {"-800", -800},
      {"--5", 0},
      {"-", 0},
      {"x", 0},
      {"2147483647", 2147483647},
      {"2147483648", std::numeric_limits<int32_t>::max()},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
      {"123456789012345678901234567890", std::numeric_limits<int32_t>::max()},
  };
  for (const auto& [s, v] : aFaelle) EXPECT_EQ(iGanzzahlAus(s, 0), v) << s;
  // A start past the end of the text gives 0.
  EXPECT_EQ(iGanzzahlAus("12", 5), 0);
}

TEST(Ganzzahl, MillimetresBeyondTheRangeSaturate) {
  EXPECT_EQ(iMmZuUnits(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(iMmZuUnits(-1e300), std::numeric_limits<int32_t>::min());
  // 40 units make a millimetre: 10.5 * 40 = 420.
  EXPECT_EQ(iMmZuUnits(10.5), 420);
}

struct TZeilenFall {
  const char* sZeile;
  int32_t iX, iY;
};

// The numbers are read from every line; a comment line has them too.
TEST(LeseZeile, NumbersOfALine) {
  // An "m" counts for its own number only: "PAm10.5;m20" gives 10 * 40 = 400, then the 5 after the
  // point as plain units. The first character is never read as a digit, so "1234" gives 234.
  const TZeilenFall aFaelle[] = {
      {"PU100,200;", 100, 200},   {"PU 100 200", 100, 200},  {"PDm12,5;m-3", 500, -120},
      {"PU-100,-200;", -100, -200}, {"PAm10,5;m20", 420, 800}, {"PAm10.5;m20", 400, 5},
      {"PU100-200", 100, 0},      {"1234", 234, 0},           {"PA", 0, 0},
      {"PAm", 0, 0},              {"X1250Y3400", 1250, 3400}, {"T01C0.0236", 1, 0},
      {"PU99999999999,-99999999999", 2147483647, -2147483647 - 1},
      {"PAm99999999999999,0", 2147483647, 0},
  };
  for (const auto& f : aFaelle) {
    TJobAufbau a(std::string(f.sZeile) + "\n");
    a.prog.ResetProgramm(Vorschau);
    // One step is enough to read the line, even one without a pen command.
    a.Einer();
    EXPECT_EQ(a.prog.iX, f.iX) << f.sZeile;
    EXPECT_EQ(a.prog.iY, f.iY) << f.sZeile;
  }
}

}  // namespace
