// A G-code job in the interpreter: the steps the reader made are handed out
// one per NextMove, with the relays synchronised before each motion, the
// program stop and the tool change as prompts, and the end as a park.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "job/program.h"
#include "machine/messages.h"

namespace {

// A 64-bit key over the job text and the limits the reader used: a change of
// either reads the text again; the same text keeps the steps already read.
// The text goes in 8 bytes at a time, word k into lane k % 4, so that four
// multiply chains run side by side (a byte-wise hash took 25 ms on a 24 MB
// job, this about 3). Each step is a bijection of its lane for a given word,
// so texts that differ in one word (one edit) never share a key.
class TSchluessel {
 public:
  void Dazu(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t lw;
      std::memcpy(&lw, p, 8);
      Wort(lw);
    }
    uint64_t lw = 0;
    std::memcpy(&lw, p, n);
    // The line's length too: "ab" + "c" differs from "a" + "bc".
    Wort(lw ^ (static_cast<uint64_t>(s.size()) << 56) ^ 0x0A);
  }
  void Dazu(double re) {
    uint64_t lw;
    std::memcpy(&lw, &re, sizeof re);
    Wort(lw);
  }
  uint64_t lw() const {
    uint64_t lwSumme = luWorte_;
    for (const uint64_t l : alw_) Mische(lwSumme, l);
    return lwSumme;
  }

 private:
  static void Mische(uint64_t& l, uint64_t lw) {
    l = (l ^ lw) * 0x9E3779B97F4A7C15ULL;
    l ^= l >> 29;
  }
  void Wort(uint64_t lw) { Mische(alw_[luWorte_++ & 3], lw); }
  uint64_t alw_[4] = {14695981039346656037ULL, 1, 2, 3};
  uint64_t luWorte_ = 0;
};

const std::string csLeer;

}  // namespace

const std::string& TFraesprogramm::sGcodeFehler() const {
  return boIstGcode_ && gcode_ ? gcode_->sFehler : csLeer;
}

float TFraesprogramm::reGcodeDurchmesser() const {
  if (!boIstGcode_ || !gcode_ || iGWerkzeug_ < 0) return 0;
  // The prompt's text: "T01", or "T01  0.8" with the diameter.
  const std::string& s = gcode_->asWerkzeug[static_cast<size_t>(iGWerkzeug_)];
  const size_t i = s.find("  ");
  float re = 0;
  if (i == std::string::npos || std::from_chars(s.data() + i + 2, s.data() + s.size(), re).ec != std::errc() ||
      !(re > 0) || re > 1000)
    return 0;
  return re;
}

const std::string& TFraesprogramm::sGcodeHinweis() const {
  return boIstGcode_ && gcode_ ? gcode_->sHinweis : csLeer;
}

void TFraesprogramm::LadeGcode() {
  const TZeilenQuelle zeile = [this](int32_t n) { return oMyMemo.Line(n); };
  const int32_t iZeilen = oMyMemo.LineCount();
  boIstGcode_ = boIstGcode(zeile, iZeilen);
  iGSchritt_ = 0;
  iGLetzter_ = 0;
  boGBewegung_ = false;
  boGAbbruch_ = false;
  iGMarkiert_ = -1;
  // Not the position here: reading it acknowledges the display's change flag.
  boGPos_ = false;
  boGZyklus_ = boGLoch_ = false;
  iGLochZeile_ = -1;
  iGWerkzeug_ = -1;
  if (!boIstGcode_) return;
  TGcodeGrenzen g;
  for (int a = 0; a < 3; ++a) {
    g.areWeg[a] = maschine_.reParameter(a, cEditAchse);
    if (maschine_.boWegAnfang(a, g.areWegAb[a])) g.byWegAb |= static_cast<uint8_t>(1 << a);
  }
  g.reFraesMax = maschine_.reParameter(0, cEditVarbeit);
  g.reSicherHoehe = maschine_.reParameter(0, cEditHoeheTiefe);
  const TPunkt park = maschine_.rParkPos();
  g.boParkGesetzt = park[0] != 0 || park[1] != 0 || park[2] != 0;
  g.boWarten = pOptionen_->boWarten;
  // The key of what the steps were read from. The memo's change count spares a
  // pass over the text, which a window's load asks for about six times (a
  // 25 MB job: 3.4 ms each).
  TSchluessel k;
  const std::string_view sText = oMyMemo.Text();
  uint32_t iStand = 0;
  if (oMyMemo.boTextStand(iStand)) {
    k.Dazu(static_cast<double>(iStand));
  } else if (!sText.empty()) {
    k.Dazu(sText);
  } else {
    for (int32_t n = 0; n < iZeilen; ++n) k.Dazu(zeile(n));
  }
  for (double re : {g.areWeg[0], g.areWeg[1], g.areWeg[2], g.areWegAb[0], g.areWegAb[1], g.areWegAb[2],
                    static_cast<double>(g.byWegAb), g.reFraesMax, g.reSicherHoehe,
                    g.boParkGesetzt ? 1.0 : 0.0, g.boWarten ? 1.0 : 0.0})
    k.Dazu(re);
  // The refusal and the notes are in the language of the messages.
  k.Dazu(static_cast<double>(iMeldungsSprache()));
  if (gcode_ && k.lw() == lwGcodeSchluessel_) return;
  gcode_ = std::make_shared<const TGcodeJob>(LeseGcode(zeile, iZeilen, g, sText));
  lwGcodeSchluessel_ = k.lw();
}

uint8_t TFraesprogramm::byGcodeProzent() const {
  if (!gcode_ || gcode_->aSchritte.empty()) return 0;
  const size_t n = gcode_->aSchritte.size();
  return static_cast<uint8_t>(std::min<size_t>(iGSchritt_, n) * 100 / n);
}

// The line of the step: the progress and, outside the preview, the highlight,
// set once per line (an arc is many steps of one line).
void TFraesprogramm::GcodeZeile(int32_t iZeile) {
  loAktuellerIndex = iZeile;
  if (iJetztArt == Vorschau || iZeile == iGMarkiert_) return;
  iGMarkiert_ = iZeile;
  loAktuellesByte = oMyMemo.LineStart(iZeile);
  oMyMemo.Select(loAktuellesByte, static_cast<int32_t>(oMyMemo.Line(iZeile).size()));
}

// Axes the file has not given stay where the tool is: on the machine and in
// the emulation that is the position, in the preview the last target.
void TFraesprogramm::GcodeZiel(const TGSchritt& s, TPunkt& areZiel, TBewegart& iBewegart) {
  if (!boGPos_) areGPos_ = maschine_.rPosition();
  boGPos_ = true;
  TPunkt p = iJetztArt == Vorschau ? areGPos_ : maschine_.rPosition();
  p[3] = 0;
  if (s.iArt == TGArt::Warte) {
    p[3] = s.reWert;
    iBewegart = cWarte;
  } else {
    if (s.byAchsen & cbyGX) p[0] = s.x;
    if (s.byAchsen & cbyGY) p[1] = s.y;
    if (s.byAchsen & cbyGZ) p[2] = s.z;
    iBewegart = s.iArt == TGArt::Eil ? cSchnell : cFraes;
    // The preview joins the holes of a drilling cycle, as for a drill file.
    if (iJetztArt == Vorschau && s.boZyklus && iBewegart == cSchnell) iBewegart = cFraes;
    reVorschub_ = s.iArt == TGArt::Schnitt ? s.reWert : 0;
    areGPos_ = p;
  }
  boGZyklus_ = s.boZyklus;
  boGLoch_ = s.boZyklus && s.iArt == TGArt::Schnitt && s.iZeile != iGLochZeile_;
  if (boGLoch_) iGLochZeile_ = s.iZeile;
  areZiel = p;
}

// The preview's path through a G-code job: the steps that move (rapids, cuts,
// dwells) outside drilling cycles, copied out of the step list in a run, with
// the state GcodeSchritt leaves after each. The checkboxes are asked once a
// run, as the plain HPGL lines' path asks its host once. A cycle (whose first
// feed down the preview draws as a hole), a stop, a tool change, a park and
// the end are left to NextMove.
size_t TFraesprogramm::GcodeVorschauSchritte(TVorschauSchritt* a, size_t n) {
  if (iJetztArt != Vorschau || !gcode_ || byEinstieg_ != 0 || boGAbbruch_) return 0;
  const TGcodeJob& job = *gcode_;
  if (!job.sFehler.empty()) return 0;
  const bool boSpindelBox = oMyMemo.boCheckBoxSpindel(), boKuehlBox = oMyMemo.boCheckBoxKuehlung();
  // The state the loop changes, in locals (the steps written through a could
  // alias the fields), written back at the end.
  size_t i = iGSchritt_;
  TPunkt p = areGPos_;
  double reVorschub = 0;
  size_t k = 0;
  for (; k < n && i < job.aSchritte.size(); ++k, ++i) {
    const TGSchritt& s = job.aSchritte[i];
    if (s.boZyklus || (s.iArt != TGArt::Eil && s.iArt != TGArt::Schnitt && s.iArt != TGArt::Warte)) break;
    if (k == 0 && !boGPos_) {
      p = maschine_.rPosition();
      boGPos_ = true;
    }
    TVorschauSchritt& t = a[k];
    if (s.iArt == TGArt::Warte) {
      t.areZiel = {p[0], p[1], p[2], s.reWert};
      t.iBewegart = cWarte;
      reVorschub = 0;
    } else {
      // The target built in registers and stored once: stored first and then
      // patched axis by axis, each step's copy back into p waited for the stores.
      p = {(s.byAchsen & cbyGX) ? s.x : p[0], (s.byAchsen & cbyGY) ? s.y : p[1],
           (s.byAchsen & cbyGZ) ? s.z : p[2], 0};
      t.areZiel = p;
      t.iBewegart = s.iArt == TGArt::Eil ? cSchnell : cFraes;
      reVorschub = s.iArt == TGArt::Schnitt ? s.reWert : 0;
    }
  }
  if (k == 0) return 0;
  // As NextMove and GcodeSchritt leave them after the run's last step.
  const TGSchritt& sLetzter = job.aSchritte[i - 1];
  boUnberuehrt_ = false;
  reVorschub_ = reVorschub;
  loAktuellerIndex = sLetzter.iZeile;
  boSpindelSollAn = (sLetzter.byRelais & cbyGSpindel) || boSpindelBox;
  boKuehlSollAn = (sLetzter.byRelais & cbyGKuehl) || boKuehlBox;
  boGZyklus_ = boGLoch_ = false;
  areGPos_ = p;
  iGLetzter_ = i - 1;
  iGSchritt_ = i;
  boGBewegung_ = true;
  return k;
}

// M0/M1 on the machine: relays off, then the prompt. False when it is done
// (continue) or the job is to end.
bool TFraesprogramm::boGcodeHalt(TPunkt& areZiel, TBewegart& iBewegart) {
  if (boRelaisAus(areZiel, iBewegart)) return true;
  TModalResult iAntwort = TModalResult::mrCancel;
  if (services_.dialogs)
    iAntwort = services_.dialogs->MessageDlg(Message97, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo);
  if (iAntwort != TModalResult::mrYes) boGAbbruch_ = true;
  return false;
}

// M6 on the machine: the spindle stops before the prompt (also for the first
// tool, which is neither parked for nor measured), then the tool change of a
// drill file. boWeiter: the change is done.
bool TFraesprogramm::boGcodeWerkzeug(const TGSchritt& s, TPunkt& areZiel, TBewegart& iBewegart, bool& boWeiter) {
  boWeiter = false;
  if (byStepInZeile == 0 && !boHatWerkzeug && boRelaisAus(areZiel, iBewegart)) return true;
  iX = static_cast<int32_t>(s.reWert);
  asWerkzeug[iX] = gcode_->asWerkzeug[iX];
  bool boNochmal = false;
  if (boWerkzeugWechsel(areZiel, iBewegart, boNochmal)) return true;
  if (!boNochmal) {
    byStepInZeile = 0;
    boWeiter = true;
  }
  return false;
}

void TFraesprogramm::GcodeSchritt(TPunkt& areZiel, TBewegart& iBewegart) {
  const TGcodeJob& job = *gcode_;
  boGZyklus_ = boGLoch_ = false;
  for (;;) {
    if (!job.sFehler.empty() || boGAbbruch_ || iGSchritt_ >= job.aSchritte.size()) {
      JobEnde(areZiel, iBewegart);
      return;
    }
    const TGSchritt& s = job.aSchritte[iGSchritt_];
    GcodeZeile(s.iZeile);
    boSpindelSollAn = (s.byRelais & cbyGSpindel) || oMyMemo.boCheckBoxSpindel();
    boKuehlSollAn = (s.byRelais & cbyGKuehl) || oMyMemo.boCheckBoxKuehlung();
    const bool boMaschine = iJetztArt == fraesen;
    switch (s.iArt) {
      case TGArt::Eil:
      case TGArt::Schnitt:
      case TGArt::Warte:
        if (boRelaisAbgleich(iBewegart)) {
          areZiel = maschine_.rPosition();
          areZiel[3] = 0;
          return;
        }
        GcodeZiel(s, areZiel, iBewegart);
        iGLetzter_ = iGSchritt_++;
        boGBewegung_ = true;
        return;
      case TGArt::Halt:
        boGBewegung_ = false;
        if (boMaschine && boGcodeHalt(areZiel, iBewegart)) return;
        ++iGSchritt_;
        break;
      case TGArt::Werkzeug: {
        boGBewegung_ = false;
        iGWerkzeug_ = static_cast<int>(s.reWert);
        bool boWeiter = true;
        if (boMaschine && boGcodeWerkzeug(s, areZiel, iBewegart, boWeiter)) return;
        if (boWeiter) ++iGSchritt_;
        break;
      }
      case TGArt::Park: {
        boGBewegung_ = false;
        // The park program in every mode, without relay steps outside a run.
        const TProgrammArt iArt = iJetztArt;
        boParkOhneRelais_ = !boMaschine;
        iJetztArt = NachPark;
        OperationSchritt(areZiel, iBewegart);
        iJetztArt = iArt;
        if (iBewegart != cfertig) {
          if (iBewegart == cSchnell) areGPos_ = areZiel;
          return;
        }
        byStepInZeile = 0;
        ++iGSchritt_;
        break;
      }
      case TGArt::Ende: {
        // A pause in the end's lift or park does not cut the last block again.
        boGBewegung_ = false;
        const TPunkt park = maschine_.rParkPos();
        if (park[0] != 0 || park[1] != 0 || park[2] != 0) {
          EndPark(areZiel, iBewegart);
          return;
        }
        // No park position stored: parking would take the tool down to Z 0,
        // the work surface, and across it. It lifts to the safety height instead.
        if (byStepInZeile++ == 0) {
          areZiel = iJetztArt == Vorschau ? areGPos_ : maschine_.rPosition();
          areZiel[2] = maschine_.reParameter(0, cEditHoeheTiefe);
          areZiel[3] = 0;
          iBewegart = cSchnell;
          return;
        }
        iGSchritt_ = job.aSchritte.size();
        break;
      }
    }
  }
}

// Pause: the interrupted block runs again from its start (a cut, all pieces
// of an arc, a dwell), with the lead-in of a run from its line; inside a
// drilling cycle the whole cycle of that line is repeated from its own first
// rapid, which starts from any height. A tool change goes on where it stood.
void TFraesprogramm::GcodeZurueck() {
  if (!gcode_ || !boGBewegung_ || iGLetzter_ >= gcode_->aSchritte.size()) return;
  const auto& a = gcode_->aSchritte;
  boGBewegung_ = false;
  if (!a[iGLetzter_].boZyklus) {
    GcodeBlockNochmal(iGLetzter_);
    return;
  }
  size_t i = iGLetzter_;
  while (i > 0 && a[i - 1].boZyklus && a[i - 1].iZeile == a[i].iZeile) --i;
  iGSchritt_ = i;
}
