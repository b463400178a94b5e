#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "job/program.h"
#include "job/toolpath.h"

namespace {

using TPunktF = TWerkzeugbahn::TPunktF;

bool boGleich(TPunktF a, TPunktF b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// The plan of the points, every other one a cut, read back three ways: piece
// by piece, point by point, and each piece's last point.
void ExpectPlanGibtZurueck(const std::vector<TPunkt>& aZiele, const std::string& sWas) {
  TWerkzeugbahn w;
  w.NeuePlanung(aZiele.size());
  std::vector<TPunktF> aSoll;
  for (size_t i = 0; i < aZiele.size(); ++i) {
    w.Plane(i % 2 ? cFraes : cSchnell, aZiele[i], false);
    aSoll.push_back(TPunktF{static_cast<float>(aZiele[i][0]), static_cast<float>(aZiele[i][1])});
  }
  ASSERT_EQ(w.PunktZahl(), aSoll.size()) << sWas;
  TPunktF aStueck[TWerkzeugbahn::ciStueck];
  for (size_t k = 0; k < w.Stuecke().size(); ++k) {
    const size_t n = w.LiesStueck(k, aStueck);
    for (size_t j = 0; j < n; ++j)
      ASSERT_TRUE(boGleich(aStueck[j], aSoll[k * TWerkzeugbahn::ciStueck + j]))
          << sWas << ": point " << k * TWerkzeugbahn::ciStueck + j << " is " << aStueck[j].x << ", " << aStueck[j].y;
    ASSERT_TRUE(boGleich(w.StueckEnde(k), aSoll[k * TWerkzeugbahn::ciStueck + n - 1])) << sWas << ", piece " << k;
  }
  for (size_t i = 0; i < aSoll.size(); i += 97) ASSERT_TRUE(boGleich(w.Punkt(i), aSoll[i])) << sWas << ", " << i;
  for (size_t i = 0; i < aSoll.size(); ++i)
    ASSERT_EQ(TWerkzeugbahn::Art(w.Arten()[i]), i % 2 ? TWerkzeugbahn::cSchnitt : TWerkzeugbahn::cEilgang) << sWas;
}

// The kinds go in half a byte a point: each reads back as the byte given,
// whatever its neighbours, also after the last one is changed (a hole).
TEST(Werkzeugbahn, KindsReadBackAsGiven) {
  std::mt19937 rng(11);
  TWerkzeugbahn::TArten a;
  std::vector<uint8_t> aSoll;
  for (int i = 0; i < 1001; ++i) {
    const uint8_t b = static_cast<uint8_t>(rng() % 3 | (rng() % 2 ? 0x40 : 0) | (rng() % 2 ? TWerkzeugbahn::cVorschauLinie : 0));
    a.push_back(b);
    aSoll.push_back(b);
    if (rng() % 5 == 0) {
      const uint8_t c = static_cast<uint8_t>(TWerkzeugbahn::cLoch | (b & 0xC0));
      a.SetzeLetzte(c);
      aSoll.back() = c;
    }
    ASSERT_EQ(a.back(), aSoll.back()) << i;
  }
  EXPECT_EQ(a.ToVector(), aSoll);
  EXPECT_EQ(a.Bytes(), 501u);
}

TEST(Werkzeugbahn, EveryPointReadsBackAsTheFloatItWasGiven) {
  std::mt19937 rng(3);
  auto fnZahl = [&](int iBis) { return static_cast<int>(rng() % (2 * iBis + 1)) - iBis; };
  struct Case {
    std::string sWas;
    std::function<TPunkt(int)> fnZiel;  // the i-th point
  };
  const double creNaN = std::numeric_limits<double>::quiet_NaN();
  int x = 0, y = 0;
  const Case aCases[] = {
      {"plotter units, small steps",
       [&](int) { return TPunkt{(x += fnZahl(60)) * MMproHgglUnit, (y += fnZahl(60)) * MMproHgglUnit, 0, 0}; }},
      {"plotter units, jumps across the table and beyond",
       [&](int) { return TPunkt{fnZahl(2'000'000) * MMproHgglUnit, fnZahl(9000) * MMproHgglUnit, 0, 0}; }},
      {"thousandths of an inch (a drill file)",
       [&](int) { return TPunkt{fnZahl(8000) * creZollTausendstel, fnZahl(6000) * creZollTausendstel, 0, 0}; }},
      {"micrometres (G-code with three decimals)",
       [&](int) { return TPunkt{fnZahl(200000) / 1000.0, fnZahl(150000) / 1000.0, 0, 0}; }},
      {"plotter units, then micrometres from point 1000 on",
       [&](int i) {
         return i < 1000 ? TPunkt{fnZahl(8000) * MMproHgglUnit, fnZahl(8000) * MMproHgglUnit, 0, 0}
                         : TPunkt{fnZahl(200000) / 1000.0, fnZahl(150000) / 1000.0, 0, 0};
       }},
      {"no grid at all",
       [&](int) { return TPunkt{(rng() % 1000000) / 3.7e3, -(rng() % 1000000) / 7.1e3, 0, 0}; }},
      {"far out, zero, minus zero, infinite, NaN",
       [&](int i) {
         const double a[] = {1e12, -3e9, 0.0, -0.0, 1e300, -std::numeric_limits<double>::infinity(), creNaN, 5.0};
         return TPunkt{a[i % 8], a[(i / 8) % 8], 0, 0};
       }},
  };
  for (const Case& c : aCases) {
    x = y = 0;
    std::vector<TPunkt> a;
    for (int i = 0; i < 3000; ++i) a.push_back(c.fnZiel(i));
    ExpectPlanGibtZurueck(a, c.sWas);
  }
}

// A plan takes a few bytes a point (it took 9): two short steps on the job's
// grid and the kind. A G-code job in mm moves the plan on to micrometres after
// its first piece.
TEST(Werkzeugbahn, APlanTakesAFewBytesAPoint) {
  struct Case {
    const char* sWas;
    double reEinheit;  // mm a unit of the job's numbers
    double reHoechstens;  // bytes a point
  };
  const Case aCases[] = {{"a plot file, steps of about 1 mm", MMproHgglUnit, 3.5},
                         {"G-code with three decimals, steps of about 0.1 mm", 0.001, 5.5}};
  for (const Case& c : aCases) {
    TWerkzeugbahn w;
    const int n = 100000;
    w.NeuePlanung(n);
    for (int i = 0; i < n; ++i)
      w.Plane(i % 10 ? cFraes : cSchnell,
              TPunkt{(i * 37 % 12000 + 1) * c.reEinheit, (i * 53 % 9000 + 1) * c.reEinheit, 0, 0}, false);
    EXPECT_LT(w.HeldBytes(), c.reHoechstens * n) << c.sWas;
  }
}

// A hole keeps its point and the mark of a preview line through the plunge
// that makes it one, also where the point lies off the grid.
TEST(Werkzeugbahn, AHoleKeepsItsPointAndItsMarks) {
  TWerkzeugbahn w;
  w.NeuePlanung(4);
  w.Plane(cSchnell, TPunkt{1.0 / 3, 2.5, 0, 0}, true);
  w.Plane(cBohr, TPunkt{1.0 / 3, 2.5, -1, 0}, true);
  w.Plane(cFraes, TPunkt{4 * creZollTausendstel, 2.5, 0, 0}, true);
  w.Plane(cBohr, TPunkt{4 * creZollTausendstel, 2.5, -1, 0}, true);
  ASSERT_EQ(w.Loecher().size(), 2u);
  EXPECT_TRUE(boGleich(w.Loecher()[0].p, TPunktF{1.0f / 3, 2.5f}));
  EXPECT_TRUE(boGleich(w.Punkt(0), TPunktF{1.0f / 3, 2.5f}));
  EXPECT_TRUE(boGleich(w.Punkt(1), w.Loecher()[1].p));
  EXPECT_EQ(TWerkzeugbahn::Art(w.Arten()[1]), TWerkzeugbahn::cLoch);
  EXPECT_TRUE(w.Arten()[1] & TWerkzeugbahn::cVorschauLinie);
}

}  // namespace
