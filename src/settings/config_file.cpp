// The settings file: 112 lines, one value per line, the meaning of a value is
// its line number. Reading rebuilds the tab from a blank pin assignment and
// hands everything to the machine; writing stores what the tab shows.
#include "job/editor_file.h"
#include "platform/edition.h"
#include "settings/settings_tab.h"

// The lines of a file in order; a missing line reads as empty.
class TZeilenLeser {
 public:
  explicit TZeilenLeser(const std::vector<std::string>& a) : a_(a) {}
  bool boAmEnde() const { return i_ >= a_.size(); }
  // Number of the line read next, from 1.
  int iNummer() const { return static_cast<int>(i_) + 1; }
  std::string sZeile() { return boAmEnde() ? std::string() : a_[i_++]; }
  // The first character as a digit: "1x" is 1, "x1" is none (0).
  bool boErstesZeichen() {
    const std::string s = sZeile();
    return !s.empty() && s[0] >= '1' && s[0] <= '9';
  }

 private:
  const std::vector<std::string>& a_;
  size_t i_ = 0;
};

// A whole-number line 0 .. iMax; anything else gives iStandard and is reported.
int TSettingsTab::iZahlZeile(TZeilenLeser& z, TOrt iOrt, int iA, int iMax, int iStandard) {
  const int iZeile = z.iNummer();
  const bool boFehlt = z.boAmEnde();
  const std::string s = z.sZeile();
  int i = 0;
  if (!boFehlt && boGanzzahl(s, i) && i >= 0 && i <= iMax) return i;
  const TMangel m = boFehlt ? TMangel::fehlt : boGanzzahl(s, i) ? TMangel::ausserhalb : TMangel::keineZahl;
  aBefunde_.push_back({iZeile, iOrt, iA, 0, s, m});
  return iStandard;
}

// A field line: a text the field could hold by typing, else the field's start
// text (never 0, which for a speed or a travel is no safe stand-in), reported.
void TSettingsTab::FeldZeile(TZeilenLeser& z, int iAchse, int iIndex) {
  const int iZeile = z.iNummer();
  const bool boFehlt = z.boAmEnde();
  const std::string s = z.sZeile();
  TEdit& e = *aEditAchsenParameter[iAchse][iIndex];
  const TFeldPruefung p = iPruefeGeladenenText(s, iIndex);
  if (!boFehlt && p == TFeldPruefung::gut) {
    e.SetText(s);
    return;
  }
  TMangel m = TMangel::fehlt;
  if (!boFehlt && p == TFeldPruefung::keineZahl) m = TMangel::keineZahl;
  if (!boFehlt && p == TFeldPruefung::ausserhalb) m = TMangel::ausserhalb;
  if (!boFehlt && p == TFeldPruefung::nichtTippbar) m = TMangel::nichtTippbar;
  aBefunde_.push_back({iZeile, TOrt::Feld, iAchse, iIndex, s, m});
  e.SetText(asStartText[iAchse][iIndex]);
}

void TSettingsTab::Warnung(const std::string& s) {
  tabServices_.dialogs->MessageDlg(s, TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

bool TSettingsTab::LeseFileAufSchirm() {
  SetzeMeldungen(cDeutsch);
  if (TMachine* m = pMaschine()) m->VarInit();
  iSprache = cDeutsch;
  LeereBelegung();

  bool boOk = true;
  const std::string& sName = sMotorConfigFileName();
  std::vector<std::string> asZeilen;
  if (!boDateiExistiert(sName)) {
    // no file: the fields keep their texts
  } else if (TTextEncoding iEnc = TTextEncoding::Windows1252;
             iLeseTextDatei(sName, iEnc, asZeilen) != TLeseFehler::keiner) {
    Warnung(Message3);
    boOk = false;
  } else if (asZeilen.empty() || asZeilen[0] != cMotorVersion) {
    Warnung(Message2);
    boOk = false;
  } else {
    TZeilenLeser z(asZeilen);
    z.sZeile();
    for (int i = 0; i < cAusgangscombo; ++i) {
      const int s = iZahlZeile(z, TOrt::Ausgang, i, cKeinAusgang, cKeinAusgang);
      aComboAusgangsPin[i]->SetItemIndex(aComboAusgangsPin[i]->IndexOf(asAusgaenge[iSprache][s]));
      aCheckAusgang[i]->SetChecked(z.boErstesZeichen());
      ComboAusChange(i);
    }
    const int iKein = iEingangsZahl();
    for (int i = 0; i < cEingangscombo; ++i) {
      const int s = iZahlZeile(z, TOrt::Eingang, i, iKein, iKein);
      aComboEingangsPin[i]->SetItemIndex(aComboEingangsPin[i]->IndexOf(sEingang(iSprache, s)));
      aCheckEingang[i]->SetChecked(z.boErstesZeichen());
      ComboEinChange(i);
    }
    for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
      for (int iIndex = 0; iIndex < cEditGrenzen; ++iIndex)
        if (aEditAchsenParameter[iAchse][iIndex]) FeldZeile(z, iAchse, iIndex);
      z.sZeile();  // the reversal flag, always 0
      aBoolComboAchsenParameter[iAchse]->SetItemIndex(z.boErstesZeichen() ? 1 : 0);
    }
    ComboBoxWoNull.SetItemIndex(iZahlZeile(z, TOrt::Nullpunkt, 0, ComboBoxWoNull.ItemCount() - 1, 0));
    // The input pins have rebuilt the order list, so the stored order finds its
    // item; an order these switches do not offer leaves none selected.
    int iReihe = 0;
    ComboBoxReihenfolgeRef.SetItemIndex(boGanzzahl(z.sZeile(), iReihe) ? iReihe : 0);
    // A line that is no number selects no language.
    int iSprachZeile = 0;
    if (!z.boAmEnde() && !boGanzzahl(z.sZeile(), iSprachZeile)) iSprachZeile = -1;
    ComboBoxSprache.SetItemIndex(iSprachZeile);
    if (iSprachZeile == cEnglisch) SchalteAufEnglisch();
    for (TCheckBox* c : {&CheckBoxSpindel, &CheckBoxKuehlung, &CheckBoxDauerstrom}) {
      int i = 0;
      c->SetChecked(!z.boAmEnde() && boGanzzahl(z.sZeile(), i) && i != 0);
    }
  }
  WendeEinstellungenAn();
  MeldeBefunde(boOk ? asZeilen.size() : 0);
  return boOk;
}

// Whatever happened before, every value reaches the machine object.
void TSettingsTab::WendeEinstellungenAn() {
  for (TComboBox* c : aBoolComboAchsenParameter) ComboBoxReferenzChange(c);
  for (int iIndex = 0; iIndex < cEditGrenzen; ++iIndex) {
    for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
      TEdit* e = aEditAchsenParameter[iAchse][iIndex];
      if (!e) continue;
      e->SetTag(iAchse * 256 + iIndex);
      Edit1Exit(e);
    }
  }
}

std::vector<std::string> TSettingsTab::KonfigZeilen() {
  std::vector<std::string> a;
  auto Flag = [](bool bo) { return std::string(bo ? "1" : "0"); };
  a.push_back(cMotorVersion);
  for (int i = 0; i < cAusgangscombo; ++i) {
    a.push_back(std::to_string(aiAusgangsSelect[i]));
    a.push_back(Flag(aCheckAusgang[i]->Checked()));
  }
  for (int i = 0; i < cEingangscombo; ++i) {
    a.push_back(std::to_string(aiEingangsSelect[i]));
    a.push_back(Flag(aCheckEingang[i]->Checked()));
  }
  for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
    for (TEdit* e : aEditAchsenParameter[iAchse])
      if (e) a.push_back(e->Text());
    a.push_back("0");
    a.push_back(Flag(aBoolComboAchsenParameter[iAchse]->ItemIndex() != 0));
  }
  a.push_back(std::to_string(ComboBoxWoNull.ItemIndex()));
  int iReihe = 0;
  for (int k = 0; k < cReiheZahl; ++k)
    if (ComboBoxReihenfolgeRef.Text() == asReihe[iSprache][k]) iReihe = k;
  a.push_back(std::to_string(iReihe));
  a.push_back(std::to_string(ComboBoxSprache.ItemIndex()));
  a.push_back(Flag(CheckBoxSpindel.Checked()));
  a.push_back(Flag(CheckBoxKuehlung.Checked()));
  a.push_back(Flag(CheckBoxDauerstrom.Checked()));
  return a;
}

// Written beside the old file and renamed over it, so a failed save leaves the
// old settings whole; a write-protected file is left as it is, with its name shown.
bool TSettingsTab::SaveConfig() {
  const TSpeichern i = iSchreibeTextDatei(sMotorConfigFileName(), TTextEncoding::Windows1252, KonfigZeilen());
  if (i == TSpeichern::gespeichert) return true;
  Warnung(i == TSpeichern::schreibgeschuetzt ? Message74 + sMotorConfigFileName() : std::string(csSchreibFehler));
  return false;
}

// Loading clears the pin assignment and every parameter under a running move,
// so the file buttons do nothing while one runs; checked again after a dialog,
// since the box's start key can start a job while the dialog is open.
bool TSettingsTab::boKeineFahrt() {
  TMachine* m = pMaschine();
  return !m || m->iFahrzustand() == cKeineFahrt;
}

void TSettingsTab::ButtonSpClick(TObject*) {
  if (!boKeineFahrt()) return;
  if (tabServices_.dialogs->MessageDlg(Message19, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) ==
          TModalResult::mrYes &&
      boKeineFahrt())
    SaveConfig();
}

void TSettingsTab::ButtonUnterClick(TObject*) {
  if (!boKeineFahrt()) return;
  TFileDialogRequest r = SaveDialogSetting;
  r.sFileName = sMotorConfigFileName();
  TFileDialogResult res = tabServices_.dialogs->SaveDialog(r);
  if (!res.boOk || !boKeineFahrt()) return;
  sMotorConfigFileName() = res.sFileName;
  SaveConfig();
}

void TSettingsTab::ButtonOeffnenClick(TObject*) {
  if (!boKeineFahrt()) return;
  TFileDialogRequest r = OpenDialogSetting;
  r.sFileName = sMotorConfigFileName();
  TFileDialogResult res = tabServices_.dialogs->OpenDialog(r);
  if (!res.boOk || !boKeineFahrt()) return;
  sMotorConfigFileName() = res.sFileName;
  LeseFileAufSchirm();
}

// The earlier edition: save without a dialog, and discard the changes by
// reading the file again.
void TSettingsTab::Button45Click(TObject* Sender) { ButtonSpClick(Sender); }

void TSettingsTab::Button46Click(TObject*) {
  if (!boKeineFahrt()) return;
  if (tabServices_.dialogs->MessageDlg(asMessage20[iSprache], TMsgDlgType::mtConfirmation,
                                       TMsgDlgButtons::mbYesNo) == TModalResult::mrYes &&
      boKeineFahrt())
    LeseFileAufSchirm();
}
