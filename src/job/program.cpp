// Life cycle of the interpreter: creation, reset, relay wishes, pause, progress
// and the dispatch of NextMove.
#include <algorithm>
#include <cmath>

#include "job/program.h"
#include "platform/edition.h"

namespace {

std::string sWerkzeugName(int n) {
  std::string s = "T";
  if (n < 10) s += '0';
  s += std::to_string(n);
  return s;
}

}  // namespace

TFraesprogramm::TFraesprogramm(IJobHost& host, IJobMaschine& maschine, TServices& services)
    : oMyMemo(host), maschine_(maschine), services_(services) {
  ResetProgramm(fraesen);
}

// The repeat count as stored, rounded, and kept within the byte of the pass
// counter (whose "count + 1" must still fit).
int TFraesprogramm::iWiederholungen() const {
  double re = std::round(maschine_.reParameter(0, cEditRepeat));
  if (!(re >= 0)) return 0;
  return static_cast<int>(std::min<double>(re, ciMaxWiederholung));
}

void TFraesprogramm::ResetProgramm(TProgrammArt iArt) {
  loAktuellerIndex = 0;
  loAktuellesByte = 0;
  boZeileBeendet = false;
  byAktuelleWiederholung = 1;
  if (iArt == emulieren || iArt == Vorschau) byAktuelleWiederholung = static_cast<uint8_t>(iWiederholungen());
  iX = 0;
  iY = 0;
  iIstHoehe = BinVariabel;
  iJetztArt = iArt;
  boWerkzeugBleibt = false;
  boIstExcellon = false;
  boErstLinie = true;
  boHatWerkzeug = false;
  MMproExcellonUnit = creZollTausendstel;
  for (int n = 0; n < ciWerkzeugZahl; ++n) asWerkzeug[n] = sWerkzeugName(n);
  byStepInZeile = (iArt == WLaenge) ? cbyMessenStart : 0;
  boEndPark_ = false;
  boParkOhneRelais_ = false;
  iReferenzNichtGefunden = -1;
  boSensorNichtGefunden = false;
  boSuchBegonnen_ = false;
  boUnberuehrt_ = true;
  byEinstieg_ = 0;
  pOptionen_ = &EditionOptionen();
  if (iArt == fraesen || iArt == emulieren || iArt == Vorschau) LadeGcode();
  // Without InitRelais at Start, every reset takes the wishes from the two
  // software switches.
  if (!pOptionen_->boInitRelais) {
    boSpindelSollAn = oMyMemo.boCheckBoxSpindel();
    boKuehlSollAn = oMyMemo.boCheckBoxKuehlung();
  }
}

void TFraesprogramm::InitRelais() {
  boSpindelSollAn = oMyMemo.boCheckBoxSpindel() || maschine_.iEchoAusgabe(cOutSpindel) == cHigh;
  boKuehlSollAn = oMyMemo.boCheckBoxKuehlung() || maschine_.iEchoAusgabe(cOutKuehlung) == cHigh;
}

// A drill line runs its whole cycle again (rapid to the hole, plunge, retract):
// its second step alone would plunge wherever the rapid was stopped. A tool
// line goes back to a step that does not depend on where a move was stopped:
// park step 1, the Z search (measuring steps 3 to 5 again), the sensor search
// (a search that was stopped must not set Z from the height it stopped at), or
// the rapid to X/Y 0.
void TFraesprogramm::MoveBack() {
  if (boIstGcode_) GcodeZurueck();
  boZeileBeendet = false;
  iIstHoehe = BinVariabel;
  // A lead-in cut short starts again from its lift (a drill already asked for is not asked again).
  if (byEinstieg_ != 0) byEinstieg_ = 1;
  if (!boIstExcellon) return;
  const std::string_view s = oMyMemo.Line(loAktuellerIndex);
  if (s.empty()) return;
  if (s[0] == 'X') {
    byStepInZeile = 0;
  } else if (s[0] == 'T') {
    // byStepInZeile is the step after the one that was running.
    if (byStepInZeile == cbyWechselFrage) byStepInZeile = 1;
    else if (byStepInZeile > cbyMessenStart && byStepInZeile <= 6) byStepInZeile = cbyMessenStart;
    else if (byStepInZeile >= 7 && byStepInZeile <= 9) byStepInZeile = 6;
    else if (byStepInZeile == 10) byStepInZeile = 9;
  }
}

uint8_t TFraesprogramm::byProzentFertig() {
  // A finished job shows 100, also in the emulation, whose formula ignores the
  // pass that has just run out and would fall back to line 0.
  const bool boJob = iJetztArt == fraesen || iJetztArt == emulieren || iJetztArt == Vorschau;
  if (boJob && boIstGcode_ && !boEndPark_) return byGcodeProzent();
  if (boEndPark_ || (boJob && byAktuelleWiederholung > iWiederholungen())) return 100;
  const int32_t n = oMyMemo.LineCount();
  if (n <= 0) return 0;
  const double reAnteil = static_cast<double>(loAktuellerIndex) / n;
  double re;
  if (iJetztArt == emulieren || boIstExcellon) {
    re = reAnteil * 100;
  } else {
    const int iR = iWiederholungen();
    if (iR <= 0) return 0;
    re = (reAnteil + byAktuelleWiederholung - 1) * 100 / iR;
  }
  // Operation programs run the formula on their step counters; keep it a
  // percentage, rounded as the library rounds (12.5 gives 12).
  re = std::nearbyint(re);
  if (!(re > 0)) return 0;
  return static_cast<uint8_t>(std::min(re, 100.0));
}

void TFraesprogramm::UebernimmZustand(const TFraesprogramm& o) {
  iX = o.iX;
  iY = o.iY;
  loAktuellerIndex = o.loAktuellerIndex;
  loAktuellesByte = o.loAktuellesByte;
  byAktuelleWiederholung = o.byAktuelleWiederholung;
  byStepInZeile = o.byStepInZeile;
  boSpindelSollAn = o.boSpindelSollAn;
  boKuehlSollAn = o.boKuehlSollAn;
  boHatWerkzeug = o.boHatWerkzeug;
  boWerkzeugBleibt = o.boWerkzeugBleibt;
  boIstExcellon = o.boIstExcellon;
  boErstLinie = o.boErstLinie;
  boZeileBeendet = o.boZeileBeendet;
  iIstHoehe = o.iIstHoehe;
  iJetztArt = o.iJetztArt;
  MMproExcellonUnit = o.MMproExcellonUnit;
  asWerkzeug = o.asWerkzeug;
  boEndPark_ = o.boEndPark_;
  boParkOhneRelais_ = o.boParkOhneRelais_;
  pOptionen_ = o.pOptionen_;
  iZeilenLaenge_ = o.iZeilenLaenge_;
  gcode_ = o.gcode_;
  lwGcodeSchluessel_ = o.lwGcodeSchluessel_;
  boIstGcode_ = o.boIstGcode_;
  iGSchritt_ = o.iGSchritt_;
  iGLetzter_ = o.iGLetzter_;
  boGBewegung_ = o.boGBewegung_;
  boGAbbruch_ = o.boGAbbruch_;
  iGMarkiert_ = o.iGMarkiert_;
  areGPos_ = o.areGPos_;
  boGPos_ = o.boGPos_;
  iGWerkzeug_ = o.iGWerkzeug_;
  iGLochZeile_ = o.iGLochZeile_;
  reVorschub_ = o.reVorschub_;
  byEinstieg_ = o.byEinstieg_;
  iEinstiegSpindel_ = o.iEinstiegSpindel_;
  iEinstiegKuehl_ = o.iEinstiegKuehl_;
  iEinstiegWerkzeug_ = o.iEinstiegWerkzeug_;
  byEinstiegAchsen_ = o.byEinstiegAchsen_;
  reEinstiegX_ = o.reEinstiegX_;
  reEinstiegY_ = o.reEinstiegY_;
  reEinstiegZ_ = o.reEinstiegZ_;
  iEinstiegHoehe_ = o.iEinstiegHoehe_;
}

// "T01": a T and digits only ("T01C0.8" is a row of the tool table).
bool TFraesprogramm::boWerkzeugZeile() {
  // The step handed out last was one of the tool change's (a motion has moved the cursor on).
  if (boIstGcode_)
    return !boGBewegung_ && gcode_ && iGSchritt_ < gcode_->aSchritte.size() &&
           gcode_->aSchritte[iGSchritt_].iArt == TGArt::Werkzeug;
  if (!boIstExcellon || loAktuellerIndex >= oMyMemo.LineCount()) return false;
  const std::string_view s = oMyMemo.Line(loAktuellerIndex);
  if (s.size() < 2 || s[0] != 'T') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

void TFraesprogramm::NextMove(TPunkt& areZiel, TBewegart& iBewegart) {
  boUnberuehrt_ = false;
  reVorschub_ = 0;
  switch (iJetztArt) {
    case fraesen:
    case emulieren:
    case Vorschau:
      if (byEinstieg_ != 0 && boEinstiegSchritt(areZiel, iBewegart)) break;
      if (boIstGcode_)
        GcodeSchritt(areZiel, iBewegart);
      else
        JobSchritt(areZiel, iBewegart);
      break;
    default:
      OperationSchritt(areZiel, iBewegart);
      break;
  }
}
