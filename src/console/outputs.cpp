// EnableDisableOutput: the one routine that enables and disables every
// motion-related control from the machine's state, after every console action.
#include <algorithm>

#include "console/form.h"
#include "platform/edition_options.h"
#include "platform/edition.h"
#include "settings/tables.h"

// A jog button that caused the call keeps its state: the button being held is
// not disabled under the operator's mouse. A held one keeps it also in a
// refresh it did not cause: a disabled button takes no release, and its jog
// would run on.
void TForm1::Setze(TControl& c, bool boEnabled, TObject* Sender) {
  auto jog = JogButtons();
  if (std::find(jog.begin(), jog.end(), &c) != jog.end()) {
    if (Sender == &c || (static_cast<TButton&>(c).Tag() & cMaskeGedrueckt)) return;
  }
  c.SetEnabled(boEnabled);
}

void TForm1::EnableDisableOutput(TObject* Sender) {
  if (!MyMachine) return;  // the position file is read before the window is complete
  TMachine& m = *MyMachine;
  const bool boIdle = m.iFahrzustand() == cKeineFahrt;
  const bool boKeineEmul = m.iEmul == cNoEmul;
  const bool boBereit = boIdle && m.boIsConnect && boKeineEmul;
  auto boAchse = [&](uint16_t wTakt, uint16_t wRichtung) {
    return boBereit && m.iEchoAusgabe(wTakt) != cNoC && m.iEchoAusgabe(wRichtung) != cNoC;
  };
  const bool boX = boAchse(cOutTaktX, cOutRichtungX);
  const bool boY = boAchse(cOutTaktY, cOutRichtungY);
  const bool boZ = boAchse(cOutTaktZ, cOutRichtungZ);
  const bool boXYZ = boX && boY && boZ;
  const bool boSpindel = boBereit && m.iEchoAusgabe(cOutSpindel) != cNoC;
  const bool boKuehl = boBereit && m.iEchoAusgabe(cOutKuehlung) != cNoC;
  const bool boSensor = boBereit && m.iInputPegel(cInSensor) != cNoC;
  const bool boStrom = m.iEchoAusgabe(cOutBereit) != cNoC;
  const bool boJob = Memo1.LineCount() > 1;
  const bool boWerkzeug =
      boXYZ && boSensor && ComboBoxReihenfolgeRef.ItemCount() >= 2 && ComboBox20.ItemIndex() == 0;
  const bool boReferenz = boXYZ && ComboBoxReihenfolgeRef.Text() != asReihe[iSprache][0];

  for (TControl* c : {&ButtonR, &ButtonRS, &ButtonR2, &ButtonL, &ButtonLS, &ButtonL2}) Setze(*c, boX, Sender);
  for (TControl* c : {&ButtonV, &ButtonVS, &ButtonV2, &ButtonH, &ButtonHS, &ButtonH2}) Setze(*c, boY, Sender);
  for (TControl* c : {&ButtonO, &ButtonOS, &ButtonO2, &ButtonU, &ButtonUS, &ButtonU2}) Setze(*c, boZ, Sender);
  for (TControl* c : {&ButtonVR, &ButtonHR, &ButtonVL, &ButtonHL, &ButtonVRS, &ButtonHRS, &ButtonVLS, &ButtonHLS})
    Setze(*c, boX && boY, Sender);
  Setze(ButtonWerkzeug, boWerkzeug, Sender);
  Setze(ButtonReferenz, boReferenz, Sender);
  Setze(ButtonWerkzeug1, boWerkzeug, Sender);
  Setze(ButtonGotoNull, boXYZ, Sender);
  if (EditionOptionen().boFahreAchseNull) {
    Setze(ButtonGotoX0, boX, Sender);
    Setze(ButtonGotoY0, boY, Sender);
    Setze(ButtonGotoZ0, boZ, Sender);
  }
  Setze(ButtonGotoPark, boXYZ, Sender);
  Setze(ButtonStart, boXYZ && boJob, Sender);
  Setze(ButtonStartHier, boXYZ && boJob, Sender);
  Setze(ComboBoxSchritt, boIdle && boKeineEmul, Sender);
  for (TControl* c : {static_cast<TControl*>(&ButtonSpindel), static_cast<TControl*>(&ButtonSpindel2),
                      static_cast<TControl*>(&CheckBoxSpindel)})
    Setze(*c, boSpindel, Sender);
  for (TControl* c : {static_cast<TControl*>(&ButtonKuehl), static_cast<TControl*>(&ButtonKuehl2),
                      static_cast<TControl*>(&CheckBoxKuehlung)})
    Setze(*c, boKuehl, Sender);
  Setze(CheckBoxDauerstrom, boStrom, Sender);
  Setze(ButtonPause, !boIdle && Sender == &ButtonStart, Sender);
  Setze(ButtonStop, !boIdle, Sender);
  Setze(ButtonStop2, !boIdle, Sender);
  Setze(ButtonSetzNull, boIdle && boKeineEmul, Sender);
  Setze(ButtonSetzPark, boKeineEmul, Sender);
  Setze(Memo1, boIdle && boKeineEmul, Sender);
  Setze(RadioGroup2, boKeineEmul, Sender);
  for (TControl* c : {&ButtonladeProgramm, &ButtonSaveProgramm, &Buttonrepaint}) Setze(*c, boIdle && boKeineEmul, Sender);
  Setze(ButtonEmul, boIdle && boJob, Sender);
  for (TControl* c : {static_cast<TControl*>(&GroupBoxLpt), static_cast<TControl*>(&GroupBoxMaschine),
                      static_cast<TControl*>(&EditSensorX), static_cast<TControl*>(&EditSensorY),
                      static_cast<TControl*>(&EditSensorZ), static_cast<TControl*>(&EditSensorSuchTempo),
                      static_cast<TControl*>(&EditSensorFreiTempo), static_cast<TControl*>(&EditSensorA),
                      static_cast<TControl*>(&GroupBoxWeitere)})
    Setze(*c, boIdle, Sender);
  // Loading would clear the pin assignment under the move; saving waits with it.
  for (TControl* c : {&ButtonOeffnen, &ButtonSp, &ButtonUnter, &Button45, &Button46}) Setze(*c, boIdle, Sender);
  EditorKnoepfeFreigeben(boIdle && boKeineEmul);
  ZeigeGcodeJobArt();
}
