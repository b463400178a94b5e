// The settings file: 112 lines, one value per line, the meaning of a value is
// its line number. Reading rebuilds the tab from a blank pin assignment and
// hands everything to the machine; writing stores what the tab shows.
#include "job/editor_file.h"
#include "platform/edition.h"
#include "settings/settings_tab.h"

namespace {
// The lines of a file in order; a missing line reads as empty.
class TZeilenLeser {
 public:
  explicit TZeilenLeser(const std::vector<std::string>& a) : a_(a) {}
  bool boAmEnde() const { return i_ >= a_.size(); }
  std::string sZeile() { return boAmEnde() ? std::string() : a_[i_++]; }
  // The whole line as an integer, iStandard when it is none.
  int iZahl(int iStandard) {
    int i = 0;
    return boGanzzahl(sZeile(), i) ? i : iStandard;
  }
  // The first character as a digit: "1x" is 1, "x1" is none (0).
  bool boErstesZeichen() {
    const std::string s = sZeile();
    return !s.empty() && s[0] >= '1' && s[0] <= '9';
  }

 private:
  const std::vector<std::string>& a_;
  size_t i_ = 0;
};

int iSignal(int i, int iKein) { return i < 0 || i > iKein ? iKein : i; }
}  // namespace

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
      const int s = iSignal(z.iZahl(cKeinAusgang), cKeinAusgang);
      aComboAusgangsPin[i]->SetItemIndex(aComboAusgangsPin[i]->IndexOf(asAusgaenge[iSprache][s]));
      aCheckAusgang[i]->SetChecked(z.boErstesZeichen());
      ComboAusChange(i);
    }
    const int iKein = iEingangsZahl();
    for (int i = 0; i < cEingangscombo; ++i) {
      const int s = iSignal(z.iZahl(iKein), iKein);
      aComboEingangsPin[i]->SetItemIndex(aComboEingangsPin[i]->IndexOf(sEingang(iSprache, s)));
      aCheckEingang[i]->SetChecked(z.boErstesZeichen());
      ComboEinChange(i);
    }
    for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
      for (TEdit* e : aEditAchsenParameter[iAchse])
        if (e) e->SetText(z.sZeile());
      z.sZeile();  // the reversal flag, always 0
      aBoolComboAchsenParameter[iAchse]->SetItemIndex(z.boErstesZeichen() ? 1 : 0);
    }
    ComboBoxWoNull.SetItemIndex(z.iZahl(0));
    // The input pins have rebuilt the order list, so the stored order finds its item.
    ComboBoxReihenfolgeRef.SetItemIndex(z.iZahl(0));
    // A line that is no number selects no language.
    const int iSprachZeile = z.boAmEnde() ? 0 : z.iZahl(-1);
    ComboBoxSprache.SetItemIndex(iSprachZeile);
    if (iSprachZeile == cEnglisch) SchalteAufEnglisch();
    for (TCheckBox* c : {&CheckBoxSpindel, &CheckBoxKuehlung, &CheckBoxDauerstrom})
      c->SetChecked(!z.boAmEnde() && z.iZahl(0) != 0);
  }
  WendeEinstellungenAn();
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
// old settings whole.
bool TSettingsTab::SaveConfig() {
  if (boSchreibeTextDatei(sMotorConfigFileName(), TTextEncoding::Windows1252, KonfigZeilen())) return true;
  Warnung(csSchreibFehler);
  return false;
}

void TSettingsTab::ButtonSpClick(TObject*) {
  if (tabServices_.dialogs->MessageDlg(Message19, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) ==
      TModalResult::mrYes)
    SaveConfig();
}

void TSettingsTab::ButtonUnterClick(TObject*) {
  TFileDialogRequest r = SaveDialogSetting;
  r.sFileName = sMotorConfigFileName();
  TFileDialogResult res = tabServices_.dialogs->SaveDialog(r);
  if (!res.boOk) return;
  sMotorConfigFileName() = res.sFileName;
  SaveConfig();
}

void TSettingsTab::ButtonOeffnenClick(TObject*) {
  TFileDialogRequest r = OpenDialogSetting;
  r.sFileName = sMotorConfigFileName();
  TFileDialogResult res = tabServices_.dialogs->OpenDialog(r);
  if (!res.boOk) return;
  sMotorConfigFileName() = res.sFileName;
  LeseFileAufSchirm();
}

// The earlier edition: save without a dialog, and discard the changes by
// reading the file again.
void TSettingsTab::Button45Click(TObject* Sender) { ButtonSpClick(Sender); }

void TSettingsTab::Button46Click(TObject*) {
  if (tabServices_.dialogs->MessageDlg(asMessage20[iSprache], TMsgDlgType::mtConfirmation,
                                       TMsgDlgButtons::mbYesNo) == TModalResult::mrYes)
    LeseFileAufSchirm();
}
