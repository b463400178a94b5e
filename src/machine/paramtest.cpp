// boTesteParameter: before anything moves, each speed the action will use must
// give a step rate the box can produce on each axis it moves (23076 steps/s =
// 12 MHz / 520 ticks at most, 0.25 steps/s = soft divider 180 at least), and each
// axis must fit its travel into 2,000,000 steps. The first violation is shown as
// one warning in the interface language.
#include <charconv>
#include <cmath>
#include <string>

#include "machine/machine.h"
#include "machine/messages.h"

namespace {

// Name of the speed under test; German in both languages.
const char* sTempoart(int iTempo) {
  switch (iTempo) {
    case cEditVmax: return "Maximalgeschwindigkeit";
    case cEditManuellSchnell: return "Geschwindigkeit manuall schnell";
    case cEditManuellLangsam: return "Geschwindigkeit manuall langsam";
    case cEditReferenzSuchTempo: return "Suchgeschwindigkeit für den Referenzschalter";
    case cEditReferenzFreiTempo: return "Freifahrgeschwindigkeit vom Referenzschalter";
    case cEditVarbeit: return "Fräs- und Bohrgeschwindigkeit";
    case cEditSensorFrei: return "Freifahrgeschwindigkeit nach Werkzeugvermessung";
    default: return "Suchgeschwindigkeit für Werkzeuglänge";
  }
}

char cRichtung(int iRichtung) {
  static const char ac[] = "xyz";
  return iRichtung < 3 ? ac[iRichtung] : 'a';
}

// Round to nearest (ties to even), in decimal without grouping. Formatted from
// the double itself so that an infinite rate (lead 0) prints instead of overflowing.
std::string sGanzzahl(double re) {
  char ac[400];
  const auto r = std::to_chars(ac, ac + sizeof ac, std::nearbyint(re), std::chars_format::fixed, 0);
  return std::string(ac, r.ptr);
}

// Fixed point, two decimals, the system's decimal separator; independent of
// the C locale, which the window library may have set.
std::string sZweiStellen(double re, char cTrenner) {
  char ac[400];
  const auto r = std::to_chars(ac, ac + sizeof ac, re, std::chars_format::fixed, 2);
  std::string s(ac, r.ptr);
  for (char& c : s) {
    if (c == '.') c = cTrenner;
  }
  return s;
}

// The message for one speed on one axis, empty when it passes: the rate tests
// before the travel test.
std::string sPruefeTempo(const std::array<double, cEditGrenzen>& P, int iTempo, int iRichtung, char cTrenner) {
  const std::string sAchse(1, cRichtung(iRichtung));
  const std::string sArt = sTempoart(iTempo);
  const double reIstTempo = P[iTempo] * P[cEditSrProUm] * P[cEditMicroSr] / P[cEditSpindelSt];
  if (reIstTempo > cMaxStepProSec) {
    return sGanzzahl(reIstTempo) + Message5 + sAchse + Message5a + sGanzzahl(cMaxStepProSec) + Message6 + sArt +
           Message6a;
  }
  if (!(reIstTempo >= cMinStepProSec)) {
    return sZweiStellen(reIstTempo, cTrenner) + message7 + sAchse + message7a + sZweiStellen(cMinStepProSec, cTrenner) +
           message8 + sArt + message8a;
  }
  const double reMaxSteps = P[cEditSrProUm] * P[cEditMicroSr] / P[cEditSpindelSt] * P[cEditAchse];
  if (reMaxSteps > cMaxStepProAchse) {
    return sGanzzahl(reMaxSteps) + message9 + sAchse + message9a + sGanzzahl(cMaxStepProAchse) + message10 + sArt +
           message10a;
  }
  return "";
}

}  // namespace

bool TMachine::boTesteParameter(TTemposet seTempo, TRichtungSet seRichtung) {
  for (int iTempo = cEditVmax; iTempo <= cEditSensorSuch; ++iTempo) {
    if ((seTempo & (1u << iTempo)) == 0) continue;
    for (int iRichtung = 0; iRichtung < cMotorZahl; ++iRichtung) {
      if ((seRichtung & (1u << iRichtung)) == 0) continue;
      const char cTrenner = services_.system != nullptr ? services_.system->DecimalSeparator() : '.';
      const std::string sFehler = sPruefeTempo(areMotorParameter[iRichtung], iTempo, iRichtung, cTrenner);
      if (sFehler.empty()) continue;
      if (services_.dialogs != nullptr) {
        services_.dialogs->MessageDlg(sFehler, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
      }
      return false;
    }
  }
  return true;
}
