// Timing and encoding of one move. Worked number (800 steps/mm, 10 mm/s, start
// speed 1 mm/s, 200 ramp steps): X +10 mm = 8000 steps in 1.0 s, 1500 ticks per
// step -> power-of-two divider 2 ("B"), soft divider 1500 / (2 x 130) = 5, hard
// divider 1500 / (5 x 2) = 150 = 0x96; 7999 x 5 + 1 = 39996 interrupts; ramp
// 39996 x 0.075 / 3 = 1000 interrupts -> exponent 10, mantissa 1024 x 256 / 1000
// mod 256 = 6, or 0x80 = 134, field 6 + 10 x 128 = 0x506; skip value
// (1 / 10)^1.5 x 32768 / 134 x 7 / 8 = 6.77 -> 7:
// "P96B5060705B001F40M000000M000000M000000".
#include "machine/move_plan.h"

#include <cmath>
#include <cstdlib>

namespace {

bool boEndlich(double re) { return std::isfinite(re); }

// Step 10: the time the move takes at the speeds of its code, s.
double reFahrzeit(const TPunkt& d, uint8_t byCode, const TAchsParameter& P, double reVorschub) {
  if (byCode == cEditVarbeit) {
    // The path in the X/Y plane runs at X's milling speed, Z at Z's drilling speed;
    // A follows and does not count. A feed below either speed slows that part.
    double reVXY = P[0][cEditVarbeit], reVZ = P[2][cEditVarbeit];
    if (reVorschub > 0) {
      reVXY = std::fmin(reVXY, reVorschub);
      reVZ = std::fmin(reVZ, reVorschub);
    }
    const double reWeg = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    const double reXY = reWeg != 0 ? reWeg / reVXY : 0;
    const double reZ = d[2] != 0 ? std::fabs(d[2]) / reVZ : 0;
    const double reZeit = reXY > reZ ? reXY : reZ;
    if (reZeit > 0 || d[3] == 0) return reZeit;
    // A alone (also its backlash move): timed by its own working speed, or by
    // its start speed where it has none (the settings give A no working speed).
    const double reVA = P[3][cEditVarbeit] > 0 ? P[3][cEditVarbeit] : P[3][cEditVstart];
    return std::fabs(d[3]) / reVA;
  }
  double reZeit = 0;
  const uint8_t byIndex = byTempoIndex(byCode);
  for (int i = 0; i < cMotorZahl; ++i) {
    if (d[i] == 0) continue;
    const double reHier = std::fabs(d[i]) / P[i][byIndex];
    if (reHier > reZeit || !boEndlich(reHier)) reZeit = reHier;
  }
  return reZeit;
}

// Step 11: the longest time an axis needs to ramp up to its share of its
// maximum speed: 3 x sqrt(share) x ramp length in mm / maximum speed.
double reBeschleunigungszeit(const TPunkt& d, double reZeit, const TAchsParameter& P) {
  double reMax = 0;
  for (int i = 0; i < cMotorZahl; ++i) {
    if (d[i] == 0) continue;  // contributes 0; skipping it avoids 0 / 0 on unused axes
    const double reHier = std::sqrt(std::fabs(d[i]) / reZeit / P[i][cEditVmax]) / P[i][cEditVmax] * 3 *
                          P[i][cEditRampe] / (P[i][cEditSrProUm] * P[i][cEditMicroSr]) * P[i][cEditSpindelSt];
    if (reHier > reMax || !boEndlich(reHier)) reMax = reHier;
  }
  return reMax;
}

// Step 12: pulse time of the leading axis as three cascaded dividers. The timer
// interrupt comes every hard x power-of-two ticks, the leading axis steps every
// soft-divider interrupts. With 520 ticks or more the soft divider is 4 or more
// and the hard divider 130..162.
bool boTeiler(double reZeit, uint32_t lwN, TFahrtPlan& plan) {
  const double reTicks = std::nearbyint(creBoxTakt * reZeit / lwN);
  if (!(reTicks < creMaxZeitProPuls)) return false;  // too slow for two soft-divider digits
  plan.lwZeitProPuls = static_cast<uint32_t>(reTicks);
  if (plan.lwZeitProPuls < clwMinZeitProPuls) plan.lwZeitProPuls = clwMinZeitProPuls;
  uint32_t lwBinaerMax = plan.lwZeitProPuls / clwMinZeitProPuls;
  if (lwBinaerMax > clwBinaerTeilerMax) lwBinaerMax = clwBinaerTeilerMax;
  plan.lwBinaerTeiler = 1;
  plan.cBinaerTeiler = 'A';
  while (2 * plan.lwBinaerTeiler <= lwBinaerMax) {
    plan.lwBinaerTeiler *= 2;
    ++plan.cBinaerTeiler;
  }
  plan.lwSoftTeiler = plan.lwZeitProPuls / (plan.lwBinaerTeiler * clwTicksProSoftSchritt);
  plan.byHardTeiler = static_cast<uint8_t>(plan.lwZeitProPuls / (plan.lwSoftTeiler * plan.lwBinaerTeiler));
  return plan.lwSoftTeiler <= clwSoftTeilerMax;
}

// Step 13: a jog or search runs "endless": about 16,000,000 interrupts at the
// same pulse rate and axis ratio, ended by an input or by a stop. Z -250 mm at
// 800 steps/mm and 1 mm/s: 200000 steps, soft divider 7, factor 16e6 / 1.4e6 =
// 11.43 -> 2285714 steps, 15999992 interrupts.
bool boStreckeEndlos(TPunkt& d, TFahrtPlan& plan) {
  const uint32_t lwN = static_cast<uint32_t>(std::abs(plan.aloSchritte[plan.byFahrtInKoord[0]]));
  const double reFaktor = creEndlosInterrupts / static_cast<uint32_t>(lwN * plan.lwSoftTeiler);
  for (int i = 0; i < cMotorZahl; ++i) {
    int64_t lo = 0;
    if (!boRunde(plan.aloSchritte[i] * reFaktor, lo) || std::llabs(lo) > cloMaxSchritte) return false;
    plan.aloSchritte[i] = static_cast<int32_t>(lo);
    d[i] *= reFaktor;
  }
  plan.reZeit *= reFaktor;
  return true;
}

// Step 15: ramp length in interrupts as mantissa and exponent: the ramp is
// 2^exponent x 256 / mantissa interrupts, the mantissa's top bit always set.
void KodiereRampe(TFahrtPlan& plan) {
  int64_t lo = 0;
  const double reRampe = plan.loInterrupts * plan.reAcceltimeMax / (plan.reZeit * 3);
  if (!boRunde(reRampe, lo)) lo = reRampe > 0 ? INT64_MAX : 0;
  if (lo < 0) lo = 0;
  plan.lwInterruptsFuerRampe = static_cast<uint64_t>(lo);
  uint64_t lwTest = 1;
  plan.byExponent = 0;
  while (plan.byExponent < cbyExponentMax && plan.lwInterruptsFuerRampe > lwTest) {
    ++plan.byExponent;
    lwTest *= 2;
  }
  plan.byMantisse = 0;
  if (plan.lwInterruptsFuerRampe > 0) {
    plan.byMantisse = static_cast<uint8_t>((lwTest * 256) / plan.lwInterruptsFuerRampe % 256);
  }
  plan.byMantisse |= 0x80;
}

// Step 16: how far into the ramp the box may jump at once. A move that no axis
// runs faster than its start speed gets no ramp at all ("07F", skip 0).
void KodiereStart(const TPunkt& d, const TAchsParameter& P, TFahrtPlan& plan) {
  double reStartIntervall = 0;
  for (int i = 0; i < cMotorZahl; ++i) {
    if (d[i] == 0) continue;
    const double reVhier = std::fabs(d[i]) / P[i][cEditVstart];
    if (reVhier > reStartIntervall || !boEndlich(reVhier)) reStartIntervall = reVhier;
  }
  if (plan.reZeit >= reStartIntervall) {
    plan.byUeberspringe = 0;
    plan.byMantisse = 255;
    plan.byExponent = 0;
    return;
  }
  int64_t lo = 0;
  const double reSkip = std::pow(plan.reZeit / reStartIntervall, 1.5) * (32768.0 / plan.byMantisse) * 7 / 8;
  if (!boRunde(reSkip, lo)) lo = 0;  // an axis with start speed 0: no jump
  plan.byUeberspringe = static_cast<uint8_t>(lo & 0xFF);
}

void HaengeHexAn(std::string& s, uint64_t lw, int iMinStellen) {
  static const char acZiffer[] = "0123456789ABCDEF";
  char ac[16];
  int n = 0;
  do {
    ac[n++] = acZiffer[lw & 0xF];
    lw >>= 4;
  } while (lw != 0 && n < 16);
  for (int k = n; k < iMinStellen; ++k) s += '0';
  while (n > 0) s += ac[--n];
}

}  // namespace

bool boRunde(double re, int64_t& lo) {
  const double reR = std::nearbyint(re);
  if (!(reR >= -9.2e18 && reR <= 9.2e18)) return false;
  lo = static_cast<int64_t>(reR);
  return true;
}

bool boSchritteVon(TPunkt& d, const TAchsParameter& P, const std::array<bool, cMotorZahl>& boOhneTakt,
                   std::array<int32_t, cMotorZahl>& aloSchritte) {
  for (int i = 0; i < cMotorZahl; ++i) {
    if (boOhneTakt[i]) d[i] = 0;
    int64_t lo = 0;
    if (!boRunde(d[i] * P[i][cEditSrProUm] * P[i][cEditMicroSr] / P[i][cEditSpindelSt], lo)) return false;
    if (std::llabs(lo) > cloMaxSchritte) return false;
    aloSchritte[i] = static_cast<int32_t>(lo);
  }
  return true;
}

TPunkt RelativZiel(const TPunkt& areIst, const TPunkt& areZiel, uint8_t byCode) {
  TPunkt d = areZiel;
  if (byCode == cEditVmax || byCode == cEditVarbeit || byCode == cEditSensorFrei) {
    for (int i = 0; i < 3; ++i) d[i] = areZiel[i] - areIst[i];
  } else if (byCode == cNoEditBohr || byCode == cNoEditUnbohr) {
    d[2] = areZiel[2] - areIst[2];
  }
  return d;
}

std::array<bool, cMotorZahl> SpielAchsen(const TAchsParameter& P, const std::array<bool, cMotorZahl>& boAnschlagGross,
                                         const std::array<int32_t, cMotorZahl>& alo) {
  std::array<bool, cMotorZahl> bo{};
  for (int i = 0; i < cMotorZahl; ++i) bo[i] = alo[i] != 0 && P[i][cEditUmkehr] != 0 && (alo[i] > 0) != boAnschlagGross[i];
  return bo;
}

TPunkt SpielWeg(const TAchsParameter& P, const std::array<int32_t, cMotorZahl>& alo,
                const std::array<bool, cMotorZahl>& bo) {
  TPunkt d{};
  for (int i = 0; i < cMotorZahl; ++i) {
    if (!bo[i]) continue;
    d[i] = (alo[i] > 0 ? 1 : -1) * P[i][cEditUmkehr] * P[i][cEditSpindelSt] / (P[i][cEditSrProUm] * P[i][cEditMicroSr]);
  }
  return d;
}

std::array<uint8_t, cMotorZahl> FahrtReihenfolge(const std::array<int32_t, cMotorZahl>& aloSchritte) {
  std::array<uint8_t, cMotorZahl> by{0, 1, 2, 3};
  for (int i = 0; i < cMotorZahl; ++i) {
    if (std::abs(aloSchritte[i]) > std::abs(aloSchritte[by[0]])) {
      const uint8_t byTausch = by[i];
      by[i] = by[0];
      by[0] = byTausch;
    }
  }
  return by;
}

bool boPlaneZeiten(TPunkt& d, uint8_t byCode, bool boSpielFahrt, const TAchsParameter& P, TFahrtPlan& plan,
                   double reVorschub) {
  const bool boEndlos = boEndlosCode(byCode);
  uint32_t lwN = static_cast<uint32_t>(std::abs(plan.aloSchritte[plan.byFahrtInKoord[0]]));
  plan.iAblehnung = cAblehnungKeine;
  if (lwN == 0) return false;

  // Move time; a speed of 0 gives none and the move is refused.
  plan.reZeit = reFahrzeit(d, byCode, P, reVorschub);
  plan.iAblehnung = cAblehnungTempo;
  if (!(plan.reZeit > 0) || !boEndlich(plan.reZeit)) return false;
  // The leading axis never steps faster than 23076 steps/s (520 ticks): a
  // faster request, which the parameter test does not cover for every axis and
  // code, is slowed to that rate.
  const double reMinZeit = static_cast<double>(lwN) * clwMinZeitProPuls / creBoxTakt;
  if (plan.reZeit < reMinZeit) plan.reZeit = reMinZeit;

  plan.reAcceltimeMax = reBeschleunigungszeit(d, plan.reZeit, P);
  if (!boEndlich(plan.reAcceltimeMax)) return false;
  if (!boEndlos && plan.reAcceltimeMax > plan.reZeit) {
    // Too short to reach its speed: slowed so that the ramp takes the whole move.
    plan.reZeit = std::cbrt(plan.reAcceltimeMax * plan.reAcceltimeMax * plan.reZeit);
    plan.reAcceltimeMax = plan.reZeit;
  }

  plan.iAblehnung = cAblehnungTeiler;
  if (!boTeiler(plan.reZeit, lwN, plan)) return false;
  if (boEndlos && !boSpielFahrt) {
    plan.iAblehnung = cAblehnungZahl;
    if (!boStreckeEndlos(d, plan)) return false;
    lwN = static_cast<uint32_t>(std::abs(plan.aloSchritte[plan.byFahrtInKoord[0]]));
  }
  plan.iAblehnung = cAblehnungKeine;
  plan.loInterrupts = static_cast<int32_t>((static_cast<int64_t>(lwN) - 1) * plan.lwSoftTeiler + 1);
  KodiereRampe(plan);
  KodiereStart(d, P, plan);
  return true;
}

std::string sFahrBefehl(const TFahrtPlan& plan, const std::array<char, cMotorZahl>& acTakt) {
  std::string s;
  s.reserve(ciFahrBefehlLaenge + 4);
  s += 'P';
  HaengeHexAn(s, plan.byHardTeiler, 2);
  s += plan.cBinaerTeiler;
  HaengeHexAn(s, (plan.byMantisse & 0x7Fu) + (static_cast<uint32_t>(plan.byExponent) << 7), 3);
  HaengeHexAn(s, plan.byUeberspringe, 2);
  HaengeHexAn(s, plan.lwSoftTeiler, 2);
  for (int k = 0; k < cMotorZahl; ++k) {
    const int i = plan.byFahrtInKoord[k];
    const int32_t lo = plan.aloSchritte[i];
    s += lo != 0 ? acTakt[i] : cBefehlKeinKanal;
    HaengeHexAn(s, static_cast<uint64_t>(lo < 0 ? -static_cast<int64_t>(lo) : lo), 6);
  }
  return s;
}
