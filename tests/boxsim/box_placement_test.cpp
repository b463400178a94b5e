// The switches and the sensor placed from a settings file's axis lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "boxsim/box_placement.h"

namespace {

// A settings file: header, 34 pin lines, then per axis its fields (each "1"
// unless given), the reversal line and the side line.
struct TAchse {
  std::string sSchritte = "100", sMikro = "1", sSteigung = "2", sWeg = "200", sSeite = "0";
};
std::string sConfig(const std::array<TAchse, cBoxAchsen>& a, size_t iAbschneiden = 0) {
  std::vector<std::string> as{cBoxConfigKopf};
  for (int i = 0; i < 34; ++i) as.push_back("0");
  for (int iAchse = 0; iAchse < cBoxAchsen; ++iAchse) {
    for (int i = 0; i < cBoxConfigFelder; ++i) {
      if (!aboBoxConfigFeld[iAchse][i]) continue;
      const TAchse& x = a[iAchse];
      as.push_back(i == 0 ? x.sSchritte : i == 1 ? x.sMikro : i == 2 ? x.sSteigung : i == 12 ? x.sWeg : "1");
    }
    as.insert(as.end(), {"0", a[iAchse].sSeite});
  }
  as.resize(as.size() - iAbschneiden);
  std::string s;
  for (const std::string& z : as) s += z + "\r\n";
  return s;
}

struct TFall {
  const char* sName;
  TAchse x;
  int64_t loErwartet;  // X switch, steps from the start (negative: small end)
  bool boGross;
};

class Platzierung : public ::testing::TestWithParam<TFall> {};

TEST_P(Platzierung, XSwitchSitsTenMillimetresAwayOnTheFilesSide) {
  const TFall& f = GetParam();
  TBoxWerte w;
  std::string sOhne;
  ASSERT_TRUE(boPlatziereNachConfigText(sConfig({f.x, TAchse{}, TAchse{}, TAchse{}}), w, sOhne));
  EXPECT_EQ(sOhne, "");
  EXPECT_EQ(w.aloSchalterPos[0], f.loErwartet);
  EXPECT_EQ(w.aboSchalterGross[0], f.boGross);
}

INSTANTIATE_TEST_SUITE_P(
    Achse, Platzierung,
    ::testing::Values(
        // 100 steps x 1 / 2 mm = 50 steps/mm: 10 mm = 500 steps.
        TFall{"Standard", {}, 500, true},
        TFall{"KleineSeite", {"100", "1", "2", "200", "1"}, -500, false},
        // 200 x 8 / 1.5 = 1066.67 steps/mm: 10666.7 rounds to 10667.
        TFall{"MikroschritteUndKomma", {"200", "8", "1,5", "200", "0"}, 10667, true},
        // 12 mm of travel: half of it, 6 mm = 300 steps, so the start is inside.
        TFall{"KurzerWeg", {"100", "1", "2", "12", "0"}, 300, true}),
    [](const auto& info) { return std::string(info.param.sName); });

TEST(PlatzierungZ, SensorSitsAsFarBelowTheStartAsTheTopSwitchAbove) {
  TBoxWerte w;
  std::string sOhne;
  TAchse z;
  z.sWeg = "50";
  ASSERT_TRUE(boPlatziereNachConfigText(sConfig({TAchse{}, TAchse{}, z, TAchse{}}), w, sOhne));
  EXPECT_EQ(w.aloSchalterPos[2], 500);
  EXPECT_TRUE(w.aboSchalterGross[2]);
  EXPECT_EQ(w.loSensorZ, -500);
  EXPECT_FALSE(w.aboSchalterDa[3]) << "A has no reference input";
}

TEST(PlatzierungFehler, AnAxisWithoutUsableLinesKeepsItsPlaceAndIsNamed) {
  const TBoxWerte vorher;
  {
    TBoxWerte w;
    std::string sOhne;
    TAchse y;
    y.sSteigung = "0";  // would divide by zero
    ASSERT_TRUE(boPlatziereNachConfigText(sConfig({TAchse{}, y, TAchse{}, TAchse{}}), w, sOhne));
    EXPECT_EQ(sOhne, "Y");
    EXPECT_EQ(w.aloSchalterPos[1], vorher.aloSchalterPos[1]);
    EXPECT_EQ(w.aloSchalterPos[0], 500);
  }
  {
    TBoxWerte w;
    std::string sOhne;
    TAchse x;
    x.sWeg = "abc";
    // Cut off after X's side line: Y, Z missing (A's lines too, but A has no switch).
    const size_t iOhneYZA = (13 + 2) + (17 + 2) + (15 + 2);
    ASSERT_TRUE(boPlatziereNachConfigText(sConfig({x, TAchse{}, TAchse{}, TAchse{}}, iOhneYZA), w, sOhne));
    EXPECT_EQ(sOhne, "XYZ");
    EXPECT_EQ(w.aloSchalterPos, vorher.aloSchalterPos);
    EXPECT_EQ(w.loSensorZ, vorher.loSensorZ);
  }
  TBoxWerte w;
  std::string sOhne;
  EXPECT_FALSE(boPlatziereNachConfigText("Maschinenparameter V1.01\r\n", w, sOhne));
  EXPECT_FALSE(boPlatziereNachConfig("/nonexistent/config.cfg", w, sOhne));
}

}  // namespace
