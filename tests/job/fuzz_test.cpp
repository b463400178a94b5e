// Bounded random job texts from a grammar of plotter and drill tokens mixed with
// random bytes: no crash, no undefined behaviour (under the sanitizers), finite
// targets, and every text ends with cfertig within a bounded number of steps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fakes.h"

namespace {

const char* const asTokens[] = {
    "PU", "PD", "PA", "PZ", "DL", "RA", "RB", "WA", "%", "M30", "M71", "M", "T01", "T1", "T02C0.0236", "T99",
    "T100", "X", "Y", "m", "-", "--", ",", ".", ";", " ", "0", "7", "12", "400", "-800", "2147483647",
    "2147483648", "99999999999999999999999999", "0,5", "1,5,3", "m10,5", "m-3", "IN;", "SP1;", "pu", "\t", "\r"};

std::string sZufallsText(std::mt19937& rng) {
  std::uniform_int_distribution<int> zeilen(0, 25), teile(0, 8), wahl(0, 9);
  std::uniform_int_distribution<size_t> token(0, std::size(asTokens) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s;
  const int n = zeilen(rng);
  for (int z = 0; z < n; ++z) {
    const int k = teile(rng);
    for (int t = 0; t < k; ++t) {
      if (wahl(rng) == 0)
        s += static_cast<char>(byte(rng));
      else
        s += asTokens[token(rng)];
    }
    s += '\n';
  }
  return s;
}

bool boEndlich(const TPunkt& p) {
  for (double v : p)
    if (!std::isfinite(v)) return false;
  return true;
}

TEST(JobFuzz, RandomTextsEndInBoundedSteps) {
  std::mt19937 rng(20261220);
  std::uniform_int_distribution<int> wiederholung(0, 3), antwort(0, 3), pegel(0, 2);
  const TModalResult aAntworten[] = {TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrCancel,
                                     TModalResult::mrNone};
  for (int iText = 0; iText < 20000; ++iText) {
    const std::string s = sZufallsText(rng);
    TJobAufbau a(s);
    a.maschine.par[0][cEditRepeat] = wiederholung(rng);
    a.maschine.echo[cOutSpindel] = static_cast<TLeitung>(pegel(rng));
    a.maschine.echo[cOutKuehlung] = static_cast<TLeitung>(pegel(rng));
    a.maschine.input[cInSensor] = static_cast<TLeitung>(pegel(rng));
    for (int k = 0; k < 4; ++k) a.dialogs.aAntworten.push_back(aAntworten[antwort(rng)]);
    a.host.boSpindelCheck = pegel(rng) == 0;
    // Per line at most a drill cycle, a full tool change or a park with toggles;
    // every pass runs the text once.
    const int iGrenze = (a.host.LineCount() + 2) * 20 * (1 + 3);
    for (TProgrammArt iArt : {Vorschau, emulieren, fraesen}) {
      a.prog.ResetProgramm(iArt);
      if (iArt == fraesen) a.prog.InitRelais();
      int iSchritte = 0;
      TSchritt st;
      do {
        st = a.Einer();
        ASSERT_TRUE(st.iArt == cfertig || boEndlich(st.ziel)) << "text " << iText << ":\n" << s;
        ASSERT_LE(++iSchritte, iGrenze) << "no end, text " << iText << " mode " << int(iArt) << ":\n" << s;
      } while (st.iArt != cfertig);
      const uint8_t by = a.prog.byProzentFertig();
      ASSERT_LE(by, 100);
    }
  }
}

}  // namespace
