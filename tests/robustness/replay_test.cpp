// The fuzz entry functions under the normal build: every file of a target's
// seed corpus, then a bounded, seeded set of inputs made from them (bytes
// changed, inserted, cut, files spliced), so that ctest exercises the readers
// under AddressSanitizer and UBSan without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "machine/messages.h"

namespace {

using TEinstieg = std::string (*)(const uint8_t*, size_t);

struct TZiel {
  const char* sName;  // folder in fuzz/corpus
  TEinstieg Einstieg;
  int iZufallsFaelle;
};

std::vector<std::string> Korpus(const std::string& sName) {
  const std::filesystem::path p = std::filesystem::path(VELLOMAT_TEST_DATA) / ".." / "fuzz" / "corpus" / sName;
  std::vector<std::filesystem::path> aDateien;
  for (const auto& e : std::filesystem::directory_iterator(p))
    if (e.is_regular_file()) aDateien.push_back(e.path());
  std::sort(aDateien.begin(), aDateien.end());
  std::vector<std::string> a;
  for (const auto& d : aDateien) {
    std::ifstream f(d, std::ios::binary);
    a.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  return a;
}

// One input made from the seeds, in the ways a fuzzer's first mutations go.
std::string sMutiert(const std::vector<std::string>& aSaat, std::mt19937& rng) {
  std::string s = aSaat[rng() % aSaat.size()];
  const int iSchritte = 1 + static_cast<int>(rng() % 6);
  static const char acWichtig[] = "pPuUxsv+@0123456789abcdefABCDEF,-m;\r\n%TXYM";
  for (int k = 0; k < iSchritte; ++k) {
    const size_t i = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 6) {
      case 0:  // change a byte to any value
        if (i < s.size()) s[i] = static_cast<char>(rng());
        break;
      case 1:  // change a byte to one the readers look for
        if (i < s.size()) s[i] = acWichtig[rng() % (sizeof acWichtig - 1)];
        break;
      case 2:  // insert a few bytes
        s.insert(i, std::string(1 + rng() % 4, acWichtig[rng() % (sizeof acWichtig - 1)]));
        break;
      case 3:  // cut the rest
        s.resize(i);
        break;
      case 4: {  // drop a run
        const size_t n = std::min<size_t>(1 + rng() % 8, s.size() - std::min(i, s.size()));
        s.erase(std::min(i, s.size()), n);
        break;
      }
      default: {  // splice in a part of another seed
        const std::string& t = aSaat[rng() % aSaat.size()];
        const size_t j = t.empty() ? 0 : rng() % t.size();
        s.insert(i, t.substr(j, 1 + rng() % 24));
        break;
      }
    }
  }
  return s;
}

class ReplayTest : public ::testing::TestWithParam<TZiel> {
 protected:
  void TearDown() override { SetzeMeldungen(cDeutsch); }
  static std::string sLauf(const TZiel& z, const std::string& s) {
    return z.Einstieg(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
};

TEST_P(ReplayTest, SeedCorpusPasses) {
  const TZiel& z = GetParam();
  const std::vector<std::string> a = Korpus(z.sName);
  ASSERT_FALSE(a.empty()) << "no seeds for " << z.sName;
  for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(sLauf(z, a[k]), "") << z.sName << " seed " << k;
  EXPECT_EQ(sLauf(z, ""), "") << "empty input";
}

TEST_P(ReplayTest, SeededMutationsPass) {
  const TZiel& z = GetParam();
  const std::vector<std::string> a = Korpus(z.sName);
  ASSERT_FALSE(a.empty());
  std::mt19937 rng(20261221);
  for (int k = 0; k < z.iZufallsFaelle; ++k) {
    const std::string s = sMutiert(a, rng);
    const std::string sFehler = sLauf(z, s);
    ASSERT_EQ(sFehler, "") << z.sName << " case " << k << ", input (" << s.size() << " bytes): " << ::testing::PrintToString(s);
  }
}

// The file readers write, save and read files on every input, so they get fewer cases.
INSTANTIATE_TEST_SUITE_P(Ziele, ReplayTest,
                         ::testing::Values(TZiel{"protokoll", FuzzProtokoll, 3000}, TZiel{"job", FuzzJob, 3000},
                                           TZiel{"gcode", FuzzGcode, 1500},
                                           TZiel{"import", FuzzImport, 800},
                                           TZiel{"einstellungen", FuzzEinstellungen, 120},
                                           TZiel{"position", FuzzPosition, 150}),
                         [](const ::testing::TestParamInfo<TZiel>& i) { return std::string(i.param.sName); });

}  // namespace
