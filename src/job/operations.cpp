// The eight built-in operation programs: reference run, tool-length measuring,
// zero point, X/Y/Z to 0, park position and the safety height after Stop.
#include <algorithm>
#include <cmath>
#include <limits>

#include "job/program.h"

namespace {

// Reference order by order number (0 "keine" to 7 "alle gleichzeitig"), step
// 0 to 2, axes X, Y, Z, A: 1 = the axis takes part.
constexpr int aiRefReihe[8][3][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
    {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}},
    {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}},
    {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}},
    {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
    {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}},
    {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},
};
constexpr int ciAlleGleichzeitig = 7;
constexpr int ciNurZ = 6;  // "Z, dann Y, dann X": its first step is Z alone

template <typename T>
void Weiter(T& i) {
  if (i < std::numeric_limits<T>::max()) ++i;
}

}  // namespace

void TFraesprogramm::OperationSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  areZiel = maschine_.rPosition();
  switch (iJetztArt) {
    case Referenz:
      ReferenzSchritt(areZiel, iBewegart);
      break;
    case WLaenge:
      WLaengeSchritt(areZiel, iBewegart);
      break;
    case NachNull:
      iBewegart = loAktuellerIndex <= 1 ? cSchnell : cfertig;
      if (loAktuellerIndex == 0) areZiel[0] = areZiel[1] = 0;
      if (loAktuellerIndex == 1) areZiel[2] = 0;
      Weiter(loAktuellerIndex);
      break;
    case NachX0:
    case NachY0:
    case NachZ0:
      iBewegart = loAktuellerIndex == 0 ? cSchnell : cfertig;
      if (loAktuellerIndex == 0) areZiel[iJetztArt - NachX0] = 0;
      Weiter(loAktuellerIndex);
      break;
    case NachPark:
      ParkSchritt(areZiel, iBewegart);
      break;
    default:  // InSicherHoehe
      SicherHoeheSchritt(areZiel, iBewegart);
      break;
  }
  // The move layer reads the A of an absolute step as a displacement: the A axis
  // keeps its place during the operation programs.
  if (iBewegart == cSchnell) areZiel[3] = 0;
}

TPunkt TFraesprogramm::SetzeSuchFahrt(int iIndexSuchart, int iSuchSchritt) const {
  TPunkt t{};
  for (int a = 0; a < cAchsen; ++a) {
    if (aiRefReihe[iIndexSuchart][iSuchSchritt][a] == 0) continue;
    // An axis without its drive parameters cannot step: it does not search.
    if (maschine_.reParameter(a, cEditMicroSr) * maschine_.reParameter(a, cEditSrProUm) == 0) continue;
    const double reAchse = maschine_.reParameter(a, cEditAchse);
    const double reWeg = reAchse + maschine_.reParameter(a, cEditReferenzFreiStrecke) +
                         std::max(creSuchZugabeMin, creSuchZugabeAnteil * reAchse);
    t[a] = maschine_.boReferenzGrosseZahl(a) ? reWeg : -reWeg;
  }
  return t;
}

TPunkt TFraesprogramm::SetzeFreiFahrt(int iIndexSuchart, int iSuchSchritt) const {
  TPunkt t{};
  for (int a = 0; a < cAchsen; ++a) {
    if (aiRefReihe[iIndexSuchart][iSuchSchritt][a] == 0) continue;
    const double reWeg = maschine_.reParameter(a, cEditReferenzFreiStrecke);
    t[a] = maschine_.boReferenzGrosseZahl(a) ? -reWeg : reWeg;
  }
  return t;
}

// The first axis of a finished search whose switch reads open (-1: all found,
// or a switch the program cannot read). With one switch common to all axes the
// searches run one axis at a time, so an open common switch names that axis.
int TFraesprogramm::iSchalterFehlt(const TPunkt& areSuche) const {
  const TLeitung iGemeinsam = maschine_.iInputPegel(cInRefXYZ);
  for (int a = 0; a < 3; ++a) {
    if (areSuche[a] == 0) continue;
    const TLeitung i = iGemeinsam != cNoC ? iGemeinsam : maschine_.iInputPegel(cInRefX + a);
    if (i == cLow) return a;
  }
  return -1;
}

// The rest of a search's way from where it began (areSuchStart_) for the axes
// that searched; false when one of them has gone its whole way (less than
// creSuchRestMin left). A search of 215 mm stopped after 30 mm goes on 185 mm.
bool TFraesprogramm::boSuchRest(const TPunkt& areSuche, TPunkt& areZiel) const {
  const TPunkt areIst = maschine_.rPosition();
  TPunkt areRest{};
  bool boSucht = false;
  for (int a = 0; a < 3; ++a) {
    if (areSuche[a] == 0) continue;
    const double reRest = std::abs(areSuche[a]) - std::abs(areIst[a] - areSuchStart_[a]);
    if (reRest < creSuchRestMin) return false;
    areRest[a] = std::copysign(reRest, areSuche[a]);
    boSucht = true;
  }
  if (boSucht) areZiel = areRest;
  return boSucht;
}

// All axes search together: a search ends at the first switch, and the axes
// still searching go on for what is left of their bound, measured from where
// this run's searching began (X found after 30 mm: Z, bound 55 mm, goes on at
// most 25 mm). False, with the axis in iReferenzNichtGefunden, when an axis
// has gone its whole bound and its switch still reads open.
bool TFraesprogramm::SucheGemeinsam(TPunkt& areZiel) {
  const TPunkt areIst = maschine_.rPosition();
  if (!boSuchBegonnen_) {
    areSuchStart_ = areIst;
    boSuchBegonnen_ = true;
  }
  areZiel = SetzeSuchFahrt(ciAlleGleichzeitig, 0);
  for (int a = 0; a < 3; ++a) {
    if (areZiel[a] == 0) continue;
    if (maschine_.iInputPegel(cInRefX + a) != cLow) {
      areZiel[a] = 0;
      continue;
    }
    const double reRest = std::abs(areZiel[a]) - std::abs(areIst[a] - areSuchStart_[a]);
    if (reRest < creSuchRestMin) {
      iReferenzNichtGefunden = a;
      return false;
    }
    areZiel[a] = std::copysign(reRest, areZiel[a]);
  }
  return true;
}

// At the switch: the axes of the free step get their reference coordinate.
void TFraesprogramm::SetzeReferenzKoord(const TPunkt& areFrei) {
  for (int a = 0; a < cAchsen; ++a) {
    if (areFrei[a] == 0) continue;
    maschine_.SetzeKoord(a, maschine_.reReferenzPos(a));
    if (a == 2)
      oMyMemo.SetzelaengenSensorGeeicht(SetzeUngeeicht);
    else
      maschine_.SetzeSensorPosOffs(a, 0);
  }
}

void TFraesprogramm::ReferenzSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  const int iReihe = oMyMemo.iReferenzReihe();
  const int32_t c = loAktuellerIndex;
  if (iReihe == ciAlleGleichzeitig) {
    if (c == 0) {
      if (!SucheGemeinsam(areZiel)) {
        iBewegart = cfertig;  // a switch not found within its whole way: no coordinates
        return;
      }
      iBewegart = cReferenzSuch;
      const bool boSucht = areZiel[0] != 0 || areZiel[1] != 0 || areZiel[2] != 0;
      if (boSucht) return;  // search again for the axes still searching
      areZiel = SetzeFreiFahrt(ciAlleGleichzeitig, 0);
      SetzeReferenzKoord(areZiel);
      iBewegart = cReferenzFrei;
    } else if (c == 1) {
      areZiel = {0, 0, 0, 0};
      iBewegart = cSchnell;
    } else {
      iBewegart = cfertig;
    }
    Weiter(loAktuellerIndex);
    return;
  }
  const int iIndex = (iReihe >= 0 && iReihe < ciAlleGleichzeitig) ? iReihe : 1;
  if (c < 6 && c % 2 == 0) {
    areZiel = SetzeSuchFahrt(iIndex, c / 2);
    areSuchStart_ = maschine_.rPosition();
    iBewegart = cReferenzSuch;
  } else if (c < 6 && (iReferenzNichtGefunden = iSchalterFehlt(SetzeSuchFahrt(iIndex, c / 2))) >= 0) {
    // Stopped short with its switch open (one damaged reply stopped it): the
    // search goes on for the rest of its way, this step again.
    if (boSuchRest(SetzeSuchFahrt(iIndex, c / 2), areZiel)) {
      iReferenzNichtGefunden = -1;
      iBewegart = cReferenzSuch;
      return;
    }
    iBewegart = cfertig;  // the search ran its whole way: no coordinates from it
    return;
  } else if (c < 6) {
    areZiel = SetzeFreiFahrt(iIndex, c / 2);
    SetzeReferenzKoord(areZiel);
    iBewegart = cReferenzFrei;
  } else if (c == 6) {
    areZiel = {0, 0, 0, 0};
    iBewegart = cSchnell;
  } else {
    iBewegart = cfertig;
  }
  Weiter(loAktuellerIndex);
}

void TFraesprogramm::WLaengeSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  switch (byStepInZeile) {
    case 3:
    case 7:
      if (byStepInZeile == 7) {
        // The touch is taken only from a sensor two polls read alike: a search
        // stopped by one damaged reply goes on for the rest of its way, and one
        // that went its whole way without a touch measures nothing.
        if (maschine_.iInputPegel(cInSensor) == cLow) {
          TPunkt areSuche{0, 0, creSensorSuchWeg, 0};
          if (boSuchRest(areSuche, areSuche)) {
            areZiel = areSuche;
            iBewegart = cSensorSuch;
          } else {
            boSensorNichtGefunden = true;
            iBewegart = cfertig;
          }
          return;
        }
        const double reSensorZ = maschine_.reSensorPosOffs(2);
        if (reSensorZ <= creSensorGeeichtBis)
          maschine_.SetzeKoord(2, reSensorZ);
        else
          oMyMemo.SetzelaengenSensorGeeicht(SetzeAufKoord);
      }
      areZiel = SetzeSuchFahrt(ciNurZ, 0);
      areSuchStart_ = maschine_.rPosition();
      iBewegart = cReferenzSuch;
      break;
    case 4:
    case 8:
      // The Z search stopped with its switch open: it goes on, so that the tool
      // is at the top before X and Y move.
      if (iSchalterFehlt(SetzeSuchFahrt(ciNurZ, 0)) >= 0 && boSuchRest(SetzeSuchFahrt(ciNurZ, 0), areZiel)) {
        iBewegart = cReferenzSuch;
        return;
      }
      areZiel = SetzeFreiFahrt(ciNurZ, 0);
      iBewegart = cReferenzFrei;
      break;
    case 5:
      areZiel[0] = maschine_.reParameter(0, cEditSensorSuch) + maschine_.reSensorPosOffs(0);
      areZiel[1] = maschine_.reParameter(1, cEditSensorSuch) + maschine_.reSensorPosOffs(1);
      iBewegart = cSchnell;
      break;
    case 6:
      areSuchStart_ = maschine_.rPosition();
      areZiel = {0, 0, creSensorSuchWeg, 0};
      iBewegart = cSensorSuch;
      break;
    case 9:
      areZiel[0] = areZiel[1] = 0;
      iBewegart = cSchnell;
      break;
    case 10:
      areZiel[2] = 0;
      iBewegart = cSchnell;
      break;
    default:
      iBewegart = cfertig;
      break;
  }
  Weiter(byStepInZeile);
}

// Spindle first, then coolant: a toggle for an output that echoes high.
bool TFraesprogramm::boRelaisAus(TPunkt& areZiel, TBewegart& iBewegart) const {
  if (maschine_.iEchoAusgabe(cOutSpindel) == cHigh)
    iBewegart = cSpindelToggle;
  else if (maschine_.iEchoAusgabe(cOutKuehlung) == cHigh)
    iBewegart = cKuehlToggle;
  else
    return false;
  areZiel = {0, 0, 0, 0};
  return true;
}

void TFraesprogramm::ParkSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  const TPunkt park = maschine_.rParkPos();
  switch (byStepInZeile) {
    case 0:
      // Waits here until both relays are off; outside a run on the machine the
      // toggles would never be carried out, so they are not asked for.
      if (!boParkOhneRelais_ && boRelaisAus(areZiel, iBewegart)) return;
      areZiel[2] = park[2];
      iBewegart = cSchnell;
      break;
    case 1:
      areZiel = park;
      iBewegart = cSchnell;
      break;
    default:
      iBewegart = cfertig;
      break;
  }
  Weiter(byStepInZeile);
}

void TFraesprogramm::SicherHoeheSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  if (loAktuellerIndex == 0) {
    areZiel[2] = maschine_.reParameter(0, cEditHoeheTiefe);
    iBewegart = cSchnell;
  } else if (!boRelaisAus(areZiel, iBewegart)) {
    iBewegart = cfertig;
  }
  Weiter(loAktuellerIndex);
}
