// A job run from a chosen line: what the lines before it leave, and the
// lead-in that brings the tool there as the job would have.
#include "job/program.h"

namespace {
// The lead-in's steps, in order.
enum : uint8_t { cEinHeben = 1, cEinWerkzeug, cEinRelais, cEinHin, cEinTauchen, cEinFertig };
}  // namespace

// Mirrors the rules the lines would have run by (hpgl.cpp, excellon.cpp,
// extensions.cpp) without a step: PU leaves the tool up at the safety height,
// PD down at the first pass's depth, PZ moves it by its amount, PA and any of
// them with numbers move it to their point.
void TFraesprogramm::LeseVorZeilen(int32_t n) {
  const double reSicher = maschine_.reParameter(0, cEditHoeheTiefe);
  const double reTief = -byAktuelleWiederholung * maschine_.reParameter(2, cEditHoeheTiefe);
  for (int32_t k = 0; k < n; ++k) {
    const TZeile z = LeseZeile(oMyMemo.Line(k));
    const std::string_view s = z.s;
    if (z.iBefehl == bRA) iEinstiegSpindel_ = iX != 0;
    if (z.iBefehl == bRB) iEinstiegKuehl_ = iX != 0;
    if (s == "%") boIstExcellon = true;
    if (boIstExcellon) {
      if (!s.empty() && s[0] == 'M' && iX == 71) MMproExcellonUnit = creMilliTausendstel;
      if (!s.empty() && s[0] == 'T' && iX >= 0 && iX < ciWerkzeugZahl) {
        if (z.byZahlZahlen == 2) WerkzeugTabelle(s);
        if (z.byZahlZahlen == 1) iEinstiegWerkzeug_ = iX;
      }
      continue;
    }
    const bool boPunkt = z.iBefehl == bPA || ((z.iBefehl == bPU || z.iBefehl == bPD) && z.byZahlZahlen > 0);
    if (boPunkt) {
      byEinstiegAchsen_ |= cbyGX | cbyGY;
      reEinstiegX_ = iX * MMproHgglUnit;
      reEinstiegY_ = iY * MMproHgglUnit;
    }
    if (z.iBefehl == bPU) iEinstiegHoehe_ = BinOben, reEinstiegZ_ = reSicher, byEinstiegAchsen_ |= cbyGZ;
    if (z.iBefehl == bPD) iEinstiegHoehe_ = BinUnten, reEinstiegZ_ = reTief, byEinstiegAchsen_ |= cbyGZ;
    if (z.iBefehl == bPZ && (byEinstiegAchsen_ & cbyGZ)) iEinstiegHoehe_ = BinVariabel, reEinstiegZ_ += z.reZ;
  }
}

// A G-code job: the reader's steps tell where the lines before leave the tool,
// the tool last changed to and the relay wishes (the software switches add to
// them, as in the job's own steps); the run goes on from the line's first step.
void TFraesprogramm::LeseGcodeVorZeilen(int32_t n) {
  if (gcode_) NimmGcodeEinstieg(GcodeEinstieg(*gcode_, n));
}

void TFraesprogramm::NimmGcodeEinstieg(const TGEinstieg& e) {
  iEinstiegSpindel_ = (e.byRelais & cbyGSpindel) || oMyMemo.boCheckBoxSpindel();
  iEinstiegKuehl_ = (e.byRelais & cbyGKuehl) || oMyMemo.boCheckBoxKuehlung();
  iEinstiegWerkzeug_ = e.iWerkzeug;
  byEinstiegAchsen_ = e.byAchsen;
  reEinstiegX_ = e.x;
  reEinstiegY_ = e.y;
  reEinstiegZ_ = e.z;
  iGSchritt_ = iGLetzter_ = e.iSchritt;
  boGBewegung_ = false;
}

// A block interrupted by a pause runs again from its start, brought there as
// a run from its line would be: lifted, relays on as the block wants them, a
// rapid at the safety height to where the step before it left the tool, and
// down at the drilling speed. The tool in the spindle is the block's own: not
// asked for again.
void TFraesprogramm::GcodeBlockNochmal(size_t iSchritt) {
  if (!gcode_) return;
  NimmGcodeEinstieg(GcodeBlockEinstieg(*gcode_, iSchritt));
  iEinstiegWerkzeug_ = -1;
  iEinstiegHoehe_ = BinVariabel;
  byEinstieg_ = cEinHeben;
}

void TFraesprogramm::StarteAbZeile(int32_t n) {
  const int32_t loZeilen = oMyMemo.LineCount();
  if (n <= 0 || n >= loZeilen) return;  // the first line is a plain Start
  iEinstiegSpindel_ = iEinstiegKuehl_ = -1;
  iEinstiegWerkzeug_ = -1;
  byEinstiegAchsen_ = 0;
  iEinstiegHoehe_ = BinVariabel;
  if (boIstGcode_)
    LeseGcodeVorZeilen(n);
  else
    LeseVorZeilen(n);
  loAktuellerIndex = n;
  loAktuellesByte = oMyMemo.LineStart(n);
  byStepInZeile = 0;
  boZeileBeendet = false;
  iIstHoehe = BinVariabel;
  byEinstieg_ = cEinHeben;
}

// One step of the lead-in; false once it is over (the job's lines follow).
bool TFraesprogramm::boEinstiegSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  const double reSicher = maschine_.reParameter(0, cEditHoeheTiefe);
  for (;;) {
    switch (byEinstieg_) {
      case cEinHeben: {
        // Straight up where the tool stands.
        const TPunkt p = maschine_.rPosition();
        areZiel = {p[0], p[1], reSicher, 0};
        iBewegart = cSchnell;
        iIstHoehe = BinOben;
        byEinstieg_ = cEinWerkzeug;
        return true;
      }
      case cEinWerkzeug:
        // The drill or tool the lines before chose, asked for as a job's first
        // one. A G-code tool change stops the spindle before its prompt.
        if ((boIstExcellon || boIstGcode_) && iEinstiegWerkzeug_ >= 0 && !boHatWerkzeug) {
          if (boIstGcode_ && boRelaisAus(areZiel, iBewegart)) return true;
          iX = iEinstiegWerkzeug_;
          if (boIstGcode_ && gcode_) asWerkzeug[iX] = gcode_->asWerkzeug[iX];
          WerkzeugFrage();
          byStepInZeile = 0;
          if (byAktuelleWiederholung > iWiederholungen() || boGAbbruch_) {  // Cancel: the job ends
            byEinstieg_ = 0;
            return false;
          }
        }
        byEinstieg_ = cEinRelais;
        break;
      case cEinRelais:
        if (iEinstiegSpindel_ >= 0) boSpindelSollAn = iEinstiegSpindel_ != 0;
        if (iEinstiegKuehl_ >= 0) boKuehlSollAn = iEinstiegKuehl_ != 0;
        if (boRelaisAbgleich(iBewegart)) {
          areZiel = {0, 0, 0, 0};
          return true;
        }
        byEinstieg_ = cEinHin;
        break;
      case cEinHin:
        byEinstieg_ = cEinTauchen;
        // A drill line starts with its own rapid at the safety height. An axis
        // the G-code lines before left unknown (after G28) stays where it is.
        if (!boIstExcellon && (byEinstiegAchsen_ & (cbyGX | cbyGY))) {
          areZiel = maschine_.rPosition();
          if (byEinstiegAchsen_ & cbyGX) areZiel[0] = reEinstiegX_;
          if (byEinstiegAchsen_ & cbyGY) areZiel[1] = reEinstiegY_;
          areZiel[2] = reSicher;
          areZiel[3] = 0;
          iBewegart = cSchnell;
          return true;
        }
        break;
      case cEinTauchen:
        byEinstieg_ = cEinFertig;
        if (!boIstExcellon && (byEinstiegAchsen_ & cbyGZ) && iEinstiegHoehe_ != BinOben) {
          // A G-code start point above the safety height is gone up to, not plunged to.
          if (boIstGcode_ && reEinstiegZ_ >= reSicher) {
            if (reEinstiegZ_ - reSicher < 1e-6) break;
            areZiel = maschine_.rPosition();
            areZiel[2] = reEinstiegZ_;
            areZiel[3] = 0;
            iBewegart = cSchnell;
            return true;
          }
          areZiel = {0, 0, reEinstiegZ_, 0};
          iBewegart = cBohr;
          return true;
        }
        break;
      default:
        byEinstieg_ = 0;
        iIstHoehe = boIstExcellon ? BinOben : iEinstiegHoehe_;
        return false;
    }
  }
}
