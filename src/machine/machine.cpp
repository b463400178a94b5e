// TMachine core: creation, the signal and protocol start states, the change
// flags, the position arithmetic and the two send queues.
#include "machine/machine.h"

#include <cmath>
#include <limits>

#include "platform/edition_options.h"

namespace {

// Millimetres per step of axis i: lead / microsteps / steps per revolution.
double reMmProSchritt(const std::array<double, 18>& areP) {
  return areP[cEditSpindelSt] / areP[cEditMicroSr] / areP[cEditSrProUm];
}

// Nearest integer, ties to even, held inside the 32-bit range.
int32_t loRundeBegrenzt(double re) {
  double reR = std::nearbyint(re);
  if (!(reR >= static_cast<double>(std::numeric_limits<int32_t>::min()))) {
    return std::isnan(reR) ? 0 : std::numeric_limits<int32_t>::min();
  }
  if (reR > static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(reR);
}

}  // namespace

TMachine::TMachine(TServices& services, ISerialLink& link, IMachineHost& host, std::string sPositionFile)
    : services_(services), link_(link), host_(host), sPositionFile_(std::move(sPositionFile)) {
  VarInit();
  iEmul = cNoEmul;
  iStatus = iAltStatus = NoInit;
  boIsConnect = boConnectChange = false;
  InitKontaktVar();
  byTempoZuPosition = byFahrtTempo = 0;
  for (int i = 0; i < cMotorZahl; ++i) {
    aloMotorPos[i] = 0;
    areParkPos[i] = 0;
    areSensorPosOffs[i] = 0;
    boMotorAnAnschlagGross[i] = false;
  }
  ReadPositionFile();
  boSollWarten = false;
}

void TMachine::VarInit() {
  abyFilter.fill(0);
  byInverter = 0;
  byInput = byInputBestaetigt = 0;
  boInputAnders = false;
  acBefehle.fill(0);
  aboLastAusgabe.fill(false);
}

// Stop whatever the box may still be doing ("p"), then ask its version ("v");
// the earlier edition never asks for the version.
void TMachine::InitKontaktVar() {
  const bool boVersion = EditionOptionen().boVersionFragen;
  sWerdeSenden = boVersion ? "pv" : "p";
  sSollEmpf = boVersion ? "uv" : "u";
  iTagsUngeschrieben_ = sSollEmpf.size();
  boAbgleich_ = boSondeFaellig_ = boSondeOffen_ = boPollOffen_ = false;
  sSuchFenster_.clear();
  sUnerwartet_.clear();
  boBuchstabeAufgegeben_ = false;
  lwLatenzMs_ = 0;
  iFahrtWiederholt_ = 0;
  boStopGefragt_ = boStopGesendet_ = boStopGemeldet_ = boStopOhneFahrt_ = boStopAntwortVerloren_ = false;
  boEndeImAbgleich_ = boEndeBestaetigen_ = boInputLetzteGueltig_ = false;
  boStopPaar_ = boStopZweifel_ = boStopMitSonde_ = false;
  iFahre = cKeineFahrt;
  boFahrtRaus_ = false;
  // A move the box still ran when the link was lost is stopped by the "p"
  // above; its stop and end reports must not add its planned steps.
  aloFahrtJetzt.fill(0);
  prErgebnis = LeerProc;
  boKontaktfrei = true;
  lwEmpfangen = 0;
  boPosAnders = false;
  loGesamtInterrupts = loNextInterrupts = 1;
  loRestInterrupts = 0;
}

bool TMachine::boConnect() {
  boConnectChange = false;
  return boIsConnect;
}

TPunkt TMachine::rPosition() {
  boPosAnders = false;
  if (iEmul != cNoEmul) return areEmulPos;
  TPunkt areErg{};
  for (int i = 0; i < cMotorZahl; ++i) {
    double reSchonGefahren = 0;
    if (iFahre == cVolleFahrt && !boSpielFahrt) {
      // After a stop report that dropped every interrupt the running length is
      // 0 (or below): the recounted steps are then all the move will make.
      if (loGesamtInterrupts > 0) {
        reSchonGefahren = (1.0 - static_cast<double>(loRestInterrupts) / loGesamtInterrupts) * aloFahrtJetzt[i];
      } else {
        reSchonGefahren = aloFahrtJetzt[i];
      }
    }
    if (boMotorAnAnschlagGross[i]) reSchonGefahren -= areMotorParameter[i][cEditUmkehr];
    areErg[i] = (aloMotorPos[i] + reSchonGefahren) * reMmProSchritt(areMotorParameter[i]);
  }
  return areErg;
}

void TMachine::SetzeKoord(int iKoord, double reNeu) {
  if (iKoord < 0 || iKoord >= cMotorZahl) return;
  const double reDelta = reNeu - rPosition()[iKoord];
  areReferenzVersatz[iKoord] += reDelta;
  areParkPos[iKoord] += reDelta;
  if (iKoord != 2) areSensorPosOffs[iKoord] += reDelta;
  const int64_t loNeu =
      static_cast<int64_t>(aloMotorPos[iKoord]) + loRundeBegrenzt(reDelta / areMotorParameter[iKoord][cEditSpindelSt] *
                                                            areMotorParameter[iKoord][cEditMicroSr] *
                                                            areMotorParameter[iKoord][cEditSrProUm]);
  aloMotorPos[iKoord] = loRundeBegrenzt(static_cast<double>(loNeu));
}

void TMachine::Referenziert() {
  areReferenzVersatz = {};
  boWegBekannt = true;
}

// The switch lies the backing-off distance beyond the travel's end on its
// side. Travel 200, free 2, zero corner front left: the switch at the left is
// at -2, the travel 0..200; at the right at 202, the travel again 0..200.
bool TMachine::boWegAnfang(int iKoord, double& reAb) const {
  if (!boWegBekannt || boPositionUnbekannt || iKoord < 0 || iKoord > 2) return false;
  const double reWeg = areMotorParameter[iKoord][cEditAchse];
  if (!(reWeg > 0)) return false;
  const double reFrei = areMotorParameter[iKoord][cEditReferenzFreiStrecke];
  const double reRef = reReferenzPos(iKoord);
  reAb = (aboReferenzGrosseZahl[iKoord] ? reRef - reFrei - reWeg : reRef + reFrei) + areReferenzVersatz[iKoord];
  return true;
}

double TMachine::reReferenzPos(int iKoord) const {
  if (iKoord < 0 || iKoord >= cMotorZahl) return 0;
  const double reWeg = areMotorParameter[iKoord][cEditAchse];
  const double reFrei = areMotorParameter[iKoord][cEditReferenzFreiStrecke];
  const bool boGross = aboReferenzGrosseZahl[iKoord];
  const int iEcke = host_.iNullpunktEcke();
  double x = 0;
  if (iKoord == 0) {
    if (iEcke == 1 || iEcke == 3) x = -reWeg;
    else if (iEcke == 4) x = -reWeg / 2;
  } else if (iKoord == 1) {
    if (iEcke == 2 || iEcke == 3) x = -reWeg;
    else if (iEcke == 4) x = -reWeg / 2;
  }
  if (iKoord <= 1 && boGross) x += reWeg;
  return boGross ? x + reFrei : x - reFrei;
}

bool TMachine::boPasstBefehl(size_t iBytes, size_t iTags) const {
  return sWerdeSenden.size() + iBytes <= cWerdeSendenMax && sSollEmpf.size() + iTags <= cSollEmpfMax;
}

bool TMachine::boQueueBefehl(const std::string& sBefehl, const std::string& sTags) {
  if (!boPasstBefehl(sBefehl.size(), sTags.size())) return false;
  sWerdeSenden += sBefehl;
  sSollEmpf += sTags;
  iTagsUngeschrieben_ += sTags.size();
  return true;
}

void TMachine::PositionVerloren(const std::string& sWarnung) {
  if (boPositionUnbekannt) return;
  boPositionUnbekannt = true;
  boWegBekannt = false;
  boPosAnders = true;
  SchreibeUnbekanntMarke();  // at once: the program may not end in order
  if (services_.dialogs) services_.dialogs->MessageDlg(sWarnung, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}
