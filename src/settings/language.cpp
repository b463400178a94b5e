// The language: German is built in, English is laid over the window by the
// settings reader. Choosing a language on the tab only reminds to restart.
#include "platform/edition.h"
#include "platform/edition_options.h"
#include "settings/captions.h"
#include "settings/settings_tab.h"

namespace {
// The memo's placeholder, whether or not a line break follows it.
bool boIstPlatzhalter(const std::string& s, std::string_view sPlatzhalter) {
  std::string_view v = s;
  while (!v.empty() && (v.back() == '\r' || v.back() == '\n')) v.remove_suffix(1);
  return v == sPlatzhalter;
}

// Texts in place by the table of the old language, keeping the selected item.
template <size_t N>
void Uebersetze(TComboBox& c, const char* const (&asAlt)[N], const char* const (&asNeu)[N]) {
  const int iAuswahl = c.ItemIndex();
  for (int k = 0; k < c.ItemCount(); ++k) {
    for (size_t t = 0; t < N; ++t) {
      if (c.Items()[k] == asAlt[t]) {
        c.SetItem(k, asNeu[t]);
        break;
      }
    }
  }
  c.SetItemIndex(iAuswahl);
}
}  // namespace

void TSettingsTab::ComboBoxSpracheChange(TObject*) {
  const int i = ComboBoxSprache.ItemIndex();
  if (i != cDeutsch && i != cEnglisch) return;
  tabServices_.dialogs->MessageDlg(i == cEnglisch ? csNeustartEnglisch : csNeustartDeutsch,
                                   TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK);
}

// Rows iVon .. iBis - 1 of the caption table; a memo only while it shows the
// German placeholder, so a loaded job is never replaced.
void TSettingsTab::SetzeBeschriftungen(int iVon, int iBis, tLanguage iSprach) {
  for (int i = iVon; i < iBis; ++i) {
    const TBeschriftung& b = Beschriftung(i);
    TControl* c = FindControl(b.sName);
    if (!c) continue;
    const std::string sText(iSprach == cEnglisch ? b.sEnglisch : b.sDeutsch);
    if (auto* memo = dynamic_cast<TMemo*>(c)) {
      if (iSprach == cEnglisch && boIstPlatzhalter(memo->Text(), b.sDeutsch)) memo->SetText(sText);
      continue;
    }
    c->SetCaption(sText);
  }
}

void TSettingsTab::AendereSprache(tLanguage iAltSprach, tLanguage iNeuSprach) {
  for (TComboBox* c : aComboAusgangsPin) Uebersetze(*c, asAusgaenge[iAltSprach], asAusgaenge[iNeuSprach]);
  for (TComboBox* c : aComboEingangsPin) {
    switch (EditionOptionen().iEingangsTexte) {
      case 2:
        Uebersetze(*c, asEingaengeFrueher[iAltSprach], asEingaengeFrueher[iNeuSprach]);
        break;
      case 1:
        Uebersetze(*c, asEingaengeStandard[iAltSprach], asEingaengeStandard[iNeuSprach]);
        break;
      default:
        Uebersetze(*c, asEingaenge[iAltSprach], asEingaenge[iNeuSprach]);
    }
  }
  Uebersetze(ComboBoxReihenfolgeRef, asReihe[iAltSprach], asReihe[iNeuSprach]);
}

void TSettingsTab::SchalteAufEnglisch() {
  const TEditionOptionen& o = EditionOptionen();
  if (o.boEnglischeDialoge) {
    SaveDialogSetting.sFilter = OpenDialogSetting.sFilter = csFilterEnglisch;
    OpenDialogSetting.sTitle = csTitelLadenEnglisch;
  }
  if (TControl* c = FindControl("RichEdit1")) c->SetVisible(false);
  if (TControl* c = FindControl("RichEdit2")) c->SetVisible(true);
  SetzeBeschriftungen(0, iErsterBlockEnde(), cEnglisch);
  AendereSprache(iSprache, cEnglisch);
  iSprache = cEnglisch;
  SetzeBeschriftungen(iErsterBlockEnde(), iBeschriftungZahl(), cEnglisch);
  CheckBoxPegel4.SetCaption(o.sPegel4Englisch);
  CheckBoxPegel5.SetCaption(o.sPegel5Englisch);
  for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse)
    for (int k = 0; k < 2; ++k) aBoolComboAchsenParameter[iAchse]->SetItem(k, asReferenzSeite[cEnglisch][iAchse][k]);
  for (int k = 0; k < 5; ++k) ComboBoxWoNull.SetItem(k, asNullpunkt[cEnglisch][k]);
  SetzeMeldungen(cEnglisch);
}
