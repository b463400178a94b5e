/*
 * Turns the axis lines of a settings text into switch and sensor positions counted in steps. The
 * text is split into lines, its header is checked, and one running line number is then carried
 * through the axes in the order X, Y, Z, A. Because the axes write different numbers of lines, an
 * axis with bad values must still be counted through, or the following ones would be read from the
 * wrong place.
 */
#include "boxsim/box_placement.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <vector>

namespace {

// Field indices the placement needs.
constexpr int cFeldSrProUm = 0, cFeldMicroSr = 1, cFeldSpindelSt = 2, cFeldAchse = 12;
constexpr int cErsteAchsZeile = 36;  // after the header, 12 output and 5 input pins of two lines each
constexpr const char* cAchsBuchstaben = "XYZA";

// A field as the settings tab stores it: digits with at most one decimal comma.
bool boFeldWert(const std::string& s, double& re) {
  std::string t = s;
  for (char& c : t)
    if (c == ',') c = '.';
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), re);
  // The whole field must be used up, so "1,5" passes and "1,5,0" fails. Requiring a value above 0
  // also keeps the lead from being a zero divisor.
  return !t.empty() && ec == std::errc() && p == t.data() + t.size() && std::isfinite(re) && re > 0;
}

struct TAchsWerte {
  double reSchritteProMm = 0, reWegMm = 0;
  bool boGross = true;
};

bool boLeseAchse(const std::vector<std::string>& as, int iAchse, size_t& iNr, TAchsWerte& a) {
  std::array<double, cBoxConfigFelder> are{};
  bool boOk = true;
  for (int i = 0; i < cBoxConfigFelder; ++i) {
    if (!aboBoxConfigFeld[iAchse][i]) continue;
    const bool boGebraucht = i == cFeldSrProUm || i == cFeldMicroSr || i == cFeldSpindelSt || i == cFeldAchse;
    if (boGebraucht && (iNr > as.size() || !boFeldWert(as[iNr - 1], are[i]))) boOk = false;
    ++iNr;
  }
  ++iNr;  // reversal line
  const std::string sSeite = iNr <= as.size() ? as[iNr - 1] : std::string();
  ++iNr;
  // iNr is already one past the side line, so this demands that the side line exists.
  if (!boOk || iNr - 1 > as.size()) return false;
  a.reSchritteProMm = are[cFeldSrProUm] * are[cFeldMicroSr] / are[cFeldSpindelSt];
  a.reWegMm = are[cFeldAchse];
  a.boGross = sSeite.empty() || !(sSeite[0] >= '1' && sSeite[0] <= '9');
  return true;
}

}  // namespace

bool boPlatziereNachConfigText(const std::string& sText, TBoxWerte& w, std::string& sOhne) {
  std::vector<std::string> as = asBoxConfigZeilen(sText);
  if (as.empty() || as[0] != cBoxConfigKopf) return false;
  size_t iNr = cErsteAchsZeile;
  for (int iAchse = 0; iAchse < cBoxAchsen; ++iAchse) {
    TAchsWerte a;
    const bool boOk = boLeseAchse(as, iAchse, iNr, a);
    if (iAchse == 3) break;  // A has no reference input
    if (!boOk) {
      // Letters are appended and sOhne is not cleared here, so earlier content stays in front.
      sOhne.push_back(cAchsBuchstaben[iAchse]);
      continue;
    }
    // E.g. 100 steps x 1 / 2 mm lead = 50 steps/mm: the switch 500 steps away.
    const double reAbstandMm = std::min(cBoxSchalterAbstandMm, a.reWegMm / 2);
    // At least one step, so that rounding cannot put the switch on the start position. A travel of
    // 12 mm at 50 steps/mm gives 6 mm, or 300 steps.
    const int64_t loAbstand = std::max<int64_t>(1, std::llround(reAbstandMm * a.reSchritteProMm));
    w.aboSchalterGross[iAchse] = a.boGross;
    w.aloSchalterPos[iAchse] = a.boGross ? loAbstand : -loAbstand;
    if (iAchse == 2) w.loSensorZ = -loAbstand;
  }
  return true;
}

bool boPlatziereNachConfig(const std::string& sDateiName, TBoxWerte& w, std::string& sOhne) {
  std::string sText;
  return boLiesBoxConfigDatei(sDateiName, sText) && boPlatziereNachConfigText(sText, w, sOhne);
}
