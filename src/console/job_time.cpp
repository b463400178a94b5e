#include "console/job_time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "machine/move_plan.h"
#include "platform/edition_options.h"

namespace {

// A job whose steps never end (an input that never comes, a relay that cannot
// switch) is cut off: at most this many steps per job line.
constexpr int64_t cloSchritteProZeile = 64;
constexpr int64_t cloSchritteMin = 100000;

// The machine as the copy of the interpreter sees it: moves are planned and
// timed, nothing is sent.
class TZaehlMaschine : public IJobMaschine {
 public:
  explicit TZaehlMaschine(TMachine& m)
      : m_(m), alo_(m.aloMotorPos), aboAnschlag_(m.boMotorAnAnschlagGross), arePark_(m.areParkPos),
        areSensor_(m.areSensorPosOffs), iSpindel_(m.iEchoAusgabe(cOutSpindel)), iKuehl_(m.iEchoAusgabe(cOutKuehlung)) {
    // A move under way is counted from its target: the chain plans the next
    // step when it has ended.
    for (int i = 0; i < cMotorZahl; ++i) alo_[i] += m.aloFahrtJetzt[i];
  }

  TPunkt rPosition() override {
    TPunkt p{};
    for (int i = 0; i < cMotorZahl; ++i) {
      const auto& P = m_.areMotorParameter[i];
      const double reSpiel = aboAnschlag_[i] ? P[cEditUmkehr] : 0;
      p[i] = (static_cast<double>(alo_[i]) - reSpiel) * P[cEditSpindelSt] / P[cEditMicroSr] / P[cEditSrProUm];
    }
    return p;
  }
  double reParameter(int iAchse, int iIndex) const override { return m_.areMotorParameter[iAchse][iIndex]; }
  bool boReferenzGrosseZahl(int iAchse) const override { return m_.aboReferenzGrosseZahl[iAchse]; }
  TLeitung iEchoAusgabe(uint16_t wSignal) const override {
    if (wSignal == cOutSpindel) return iSpindel_;
    if (wSignal == cOutKuehlung) return iKuehl_;
    return m_.iEchoAusgabe(wSignal);
  }
  // A WA line holds only for the operator, whose time no plan knows. A search
  // is not planned: it counts as having met its switch or sensor.
  TLeitung iInputPegel(int iSignal) const override {
    if (iSignal == cInWarte) return cNoC;
    const TLeitung i = m_.iInputPegel(iSignal);
    return i != cNoC && iSignal >= cInRefX && iSignal <= cInSensor ? cHigh : i;
  }
  TPunkt rParkPos() const override { return arePark_; }
  double reSensorPosOffs(int iAchse) const override { return areSensor_[iAchse]; }
  void SetzeSensorPosOffs(int iAchse, double reWert) override { areSensor_[iAchse] = reWert; }
  void SetzeKoord(int iKoord, double reNeu) override {
    if (iKoord < 0 || iKoord >= cMotorZahl) return;
    const double reDelta = reNeu - rPosition()[iKoord];
    arePark_[iKoord] += reDelta;
    if (iKoord != 2) areSensor_[iKoord] += reDelta;
    const auto& P = m_.areMotorParameter[iKoord];
    alo_[iKoord] += std::llround(reDelta / P[cEditSpindelSt] * P[cEditMicroSr] * P[cEditSrProUm]);
  }
  double reReferenzPos(int iKoord) const override { return m_.reReferenzPos(iKoord); }

  // Carries out one step and returns its box time, s. reVorschub: a G-code
  // cut's feed, mm/s (0: none), which caps the working speeds as on the box.
  double reSchritt(const TPunkt& areZiel, uint8_t byCode, double reVorschub) {
    if (byCode == cNoEditSpindelToggle) return Schalte(iSpindel_);
    if (byCode == cNoEditKuehlToggle) return Schalte(iKuehl_);
    if (byCode == cNoEditWarte) {
      if (!EditionOptionen().boWarten) return 0;
      int64_t lo = 0;
      return boRunde(1000 * areZiel[3], lo) && lo > 0 ? static_cast<double>(lo) / 1000 : 0;
    }
    // Jogs and searches end on an input, not at their target: not plannable.
    if (boEndlosCode(byCode) || byCode == cEditReferenzSuchTempo) return 0;
    double re = 0;
    TFahrtPlan plan;
    TPunkt d = RelativZiel(rPosition(), areZiel, byCode);
    if (!boPlane(d, byCode, plan)) return 0;
    const auto boSpiel = SpielAchsen(m_.areMotorParameter, aboAnschlag_, plan.aloSchritte);
    if (boSpiel[0] || boSpiel[1] || boSpiel[2] || boSpiel[3]) {
      TPunkt dSpiel = SpielWeg(m_.areMotorParameter, plan.aloSchritte, boSpiel);
      TFahrtPlan spiel;
      if (boSchritteVon(dSpiel, m_.areMotorParameter, OhneTakt(), spiel.aloSchritte)) {
        spiel.byFahrtInKoord = FahrtReihenfolge(spiel.aloSchritte);
        if (boPlaneZeiten(dSpiel, byZeitCode(byCode), true, m_.areMotorParameter, spiel, reVorschub))
          re += reBoxZeit(spiel);
        for (int i = 0; i < cMotorZahl; ++i) {
          alo_[i] += spiel.aloSchritte[i];
          if (spiel.aloSchritte[i] != 0) aboAnschlag_[i] = spiel.aloSchritte[i] > 0;
        }
      }
      // The requested move again from the position, which the slack move left as it was.
      d = RelativZiel(rPosition(), areZiel, byCode);
      if (!boPlane(d, byCode, plan)) return re;
    }
    if (!boPlaneZeiten(d, byZeitCode(byCode), false, m_.areMotorParameter, plan, reVorschub)) return re;
    for (int i = 0; i < cMotorZahl; ++i) alo_[i] += plan.aloSchritte[i];
    return re + reBoxZeit(plan);
  }

 private:
  TMachine& m_;
  std::array<int32_t, cMotorZahl> alo_;
  std::array<bool, cMotorZahl> aboAnschlag_;
  TPunkt arePark_, areSensor_;
  TLeitung iSpindel_, iKuehl_;

  static double Schalte(TLeitung& i) {
    if (i != cNoC) i = i == cHigh ? cLow : cHigh;
    return 0;
  }
  std::array<bool, cMotorZahl> OhneTakt() const {
    std::array<bool, cMotorZahl> bo{};
    for (int i = 0; i < cMotorZahl; ++i) bo[i] = m_.acBefehle[cOutStepMotor * i] == 0;
    return bo;
  }
  bool boPlane(TPunkt& d, uint8_t, TFahrtPlan& plan) const {
    if (!boSchritteVon(d, m_.areMotorParameter, OhneTakt(), plan.aloSchritte)) return false;
    plan.byFahrtInKoord = FahrtReihenfolge(plan.aloSchritte);
    for (int32_t lo : plan.aloSchritte)
      if (lo != 0) return true;
    return false;
  }
};

// The job memo without its highlight: the copy must not move the operator's selection.
class TStilleZeilen : public IJobHost {
 public:
  explicit TStilleZeilen(IJobHost& h) : h_(h) {}
  int32_t LineCount() override { return h_.LineCount(); }
  std::string_view Line(int32_t n) override { return h_.Line(n); }
  int32_t LineStart(int32_t n) override { return h_.LineStart(n); }
  std::string_view Text() override { return h_.Text(); }
  bool boTextStand(uint32_t& iStand) override { return h_.boTextStand(iStand); }
  void Select(int32_t, int32_t) override {}
  bool boCheckBoxSpindel() override { return h_.boCheckBoxSpindel(); }
  bool boCheckBoxKuehlung() override { return h_.boCheckBoxKuehlung(); }
  int iReferenzReihe() override { return h_.iReferenzReihe(); }
  int iReferenzReiheZahl() override { return h_.iReferenzReiheZahl(); }
  bool boZReferenzOben() override { return h_.boZReferenzOben(); }
  void SetzelaengenSensorGeeicht(TSetzeSensor) override {}

 private:
  IJobHost& h_;
};

// Every tool change prompt answered "Yes" without a box on the screen.
class TStilleFragen : public IDialogs {
 public:
  int iFragen = 0;
  TModalResult MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons) override {
    ++iFragen;
    return TModalResult::mrYes;
  }
  TFileDialogResult OpenDialog(const TFileDialogRequest&) override { return {}; }
  TFileDialogResult SaveDialog(const TFileDialogRequest&) override { return {}; }
};

}  // namespace

uint8_t byTempoFuerSchritt(TBewegart iArt) {
  switch (iArt) {
    case cSchnell: return cEditVmax;
    case cBohr: return cNoEditBohr;
    case cUnbohr: return cNoEditUnbohr;
    case cFraes: return cEditVarbeit;
    case cSensorSuch: return cEditSensorSuch;
    case cSensorFrei: return cEditSensorFrei;
    case cReferenzSuch: return cEditReferenzSuchTempo;
    case cReferenzFrei: return cEditReferenzFreiTempo;
    case cZuStart: return cEditVarbeit;
    case cSpindelToggle: return cNoEditSpindelToggle;
    case cKuehlToggle: return cNoEditKuehlToggle;
    case cWarte: return cNoEditWarte;
    case cfertig: break;
  }
  return 0;
}

TJobVorhersage JobVorhersage(const TFraesprogramm& oJetzt, TMachine& m, IJobHost& host, TServices& services,
                             const std::optional<TErsterSchritt>& erster) {
  TZaehlMaschine maschine(m);
  TStilleZeilen zeilen(host);
  TStilleFragen fragen;
  TServices still = services;
  still.dialogs = &fragen;
  TFraesprogramm p(zeilen, maschine, still);
  p.UebernimmZustand(oJetzt);
  TJobVorhersage v;
  // The steps on a tool line are the tool change's: carried out, not timed.
  // The feed of the step the interpreter handed out last (the first one: oJetzt's).
  auto Schritt = [&](const TPunkt& areZiel, TBewegart iArt) {
    const double re = maschine.reSchritt(areZiel, byTempoFuerSchritt(iArt), p.reVorschub());
    if (!p.boWerkzeugZeile()) v.reSekunden += re;
  };
  if (erster && erster->iArt != cfertig) Schritt(erster->areZiel, erster->iArt);
  const int64_t loMax = std::max<int64_t>(cloSchritteMin, cloSchritteProZeile * host.LineCount());
  for (int64_t n = 0; n < loMax; ++n) {
    TPunkt areZiel{};
    TBewegart iArt = cfertig;
    p.NextMove(areZiel, iArt);
    if (iArt == cfertig) break;
    Schritt(areZiel, iArt);
  }
  v.iWerkzeugwechsel = fragen.iFragen;
  return v;
}

std::string sZeitText(double reSekunden) {
  const int64_t lo = reSekunden > 0 ? std::llround(reSekunden) : 0;
  const int64_t h = lo / 3600, min = lo / 60 % 60, s = lo % 60;
  std::string t = std::to_string(h) + ":";
  if (min < 10) t += '0';
  t += std::to_string(min) + ":";
  if (s < 10) t += '0';
  return t + std::to_string(s);
}
