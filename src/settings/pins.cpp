// The pin assignment: each signal sits on at most one pin, the combined and
// the single reference switches exclude each other, and the order list offers
// the orders the assigned switches allow. Every change goes to the machine.
#include "platform/edition.h"
#include "platform/edition_options.h"
#include "settings/settings_tab.h"

namespace {
// A text the list does not hold is skipped, so callers may remove a signal that is already gone.
void Loesche(TComboBox& c, const std::string& s) {
  const int i = c.IndexOf(s);
  if (i >= 0) c.DeleteItem(i);
}
}  // namespace

// The count also serves as the number for "no signal": signals are 0 .. count - 1, and the text
// table has one more entry at the count itself.
int iEingangsZahl() { return EditionOptionen().iEingaenge; }

const char* sEingang(tLanguage iSprache, int i) {
  switch (EditionOptionen().iEingangsTexte) {
    case 2:
      return asEingaengeFrueher[iSprache][i];
    case 1:
      return asEingaengeStandard[iSprache][i];
    default:
      return asEingaenge[iSprache][i];
  }
}

// Compares with the texts of the current language, so the lists must be in that language too. A
// text that matches no signal counts as cKeinAusgang.
int TSettingsTab::iAusgangsNummer(const std::string& s) const {
  for (int k = 0; k < cKeinAusgang; ++k)
    if (s == asAusgaenge[iSprache][k]) return k;
  return cKeinAusgang;
}

int TSettingsTab::iEingangsNummer(const std::string& s) const {
  for (int k = 0; k < iEingangsZahl(); ++k)
    if (s == sEingang(iSprache, k)) return k;
  return iEingangsZahl();
}

// After the nearest signal before it that the list holds, else at the top.
void TSettingsTab::InsertInAusDrop(int iRaus, int iCombo) {
  TComboBox& c = *aComboAusgangsPin[iCombo];
  // Keeps the list in table order although it has gaps: to put back signal 3 into a list holding
  // 0, 1 and 5, 2 is not found, 1 is at index 1, so 3 goes to index 2. There is no check for a
  // duplicate; the list must not hold iRaus yet.
  for (int k = iRaus - 1; k >= 0; --k) {
    const int i = c.IndexOf(asAusgaenge[iSprache][k]);
    if (i >= 0) {
      c.InsertItem(i + 1, asAusgaenge[iSprache][iRaus]);
      return;
    }
  }
  c.InsertItem(0, asAusgaenge[iSprache][iRaus]);
}

void TSettingsTab::InsertInDrop(int iRein, int iCombo) {
  TComboBox& c = *aComboEingangsPin[iCombo];
  for (int k = iRein - 1; k >= 0; --k) {
    const int i = c.IndexOf(sEingang(iSprache, k));
    if (i >= 0) {
      c.InsertItem(i + 1, sEingang(iSprache, iRein));
      return;
    }
  }
  c.InsertItem(0, sEingang(iSprache, iRein));
}

void TSettingsTab::SetzeReiheZurueck() { FuelleReihe(1); }

// Offers the first iAnzahl rows of the table, so an item index is also the row number the settings
// file stores. The selection returns to the first row.
void TSettingsTab::FuelleReihe(int iAnzahl) {
  ComboBoxReihenfolgeRef.ClearItems();
  for (int k = 0; k < iAnzahl; ++k) ComboBoxReihenfolgeRef.AddItem(asReihe[iSprache][k]);
  ComboBoxReihenfolgeRef.SetItemIndex(0);
}

// Every list full, every pin "Nicht belegt", no indicator, order "keine".
void TSettingsTab::LeereBelegung() {
  for (TCheckBox* c : aPegelEingang) c->SetVisible(false);
  // The last entry is the text for "no signal", so in a full list the item index equals the signal
  // number.
  std::vector<std::string> asAus(std::begin(asAusgaenge[iSprache]), std::end(asAusgaenge[iSprache]));
  for (int i = 0; i < cAusgangscombo; ++i) {
    aComboAusgangsPin[i]->SetItems(asAus);
    aComboAusgangsPin[i]->SetItemIndex(cKeinAusgang);
    // Set directly and not through ComboAusChange: the next change then finds no old signal to
    // give back, which would put duplicates into the full lists.
    aiAusgangsSelect[i] = cKeinAusgang;
  }
  std::vector<std::string> asEin;
  for (int k = 0; k <= iEingangsZahl(); ++k) asEin.push_back(sEingang(iSprache, k));
  for (int i = 0; i < cEingangscombo; ++i) {
    aComboEingangsPin[i]->SetItems(asEin);
    aComboEingangsPin[i]->SetItemIndex(iEingangsZahl());
    aiEingangsSelect[i] = iEingangsZahl();
  }
  SetzeReiheZurueck();
}

void TSettingsTab::ComboAusChange(int i) {
  TComboBox& c = *aComboAusgangsPin[i];
  TMachine* m = pMaschine();
  // Happens when a settings file gives one signal to two pins: the first pin took it out of the
  // second one's list, so IndexOf gave -1. The pin goes back to its last accepted signal.
  if (c.ItemIndex() < 0) {
    c.SetItemIndex(c.IndexOf(asAusgaenge[iSprache][aiAusgangsSelect[i]]));
    EnableDisableOutput(nullptr);
    return;
  }
  // The combo already shows the new choice; the array holds the old signal until it is overwritten
  // below. The old one goes back to the other lists first, so choosing the same signal again adds
  // and removes it without a net change.
  const int p = aiAusgangsSelect[i];
  if (p != cKeinAusgang) {
    if (m) m->SetzeOutput(p, KeinPin, false);
    for (int j = 0; j < cAusgangscombo; ++j)
      if (j != i) InsertInAusDrop(p, j);
  }
  const std::string sNeu = c.Text();
  // "No signal" stays in every list, since several pins may be free at once.
  if (sNeu != asAusgaenge[iSprache][cKeinAusgang]) {
    for (int j = 0; j < cAusgangscombo; ++j)
      if (j != i) Loesche(*aComboAusgangsPin[j], sNeu);
  }
  aiAusgangsSelect[i] = iAusgangsNummer(sNeu);
  if (m) {
    m->SetzeOutput(aiAusgangsSelect[i], i, aCheckAusgang[i]->Checked());
    m->MotorstromWieCheck();
  }
  EnableDisableOutput(nullptr);
}

void TSettingsTab::ComboEinChange(int i) {
  TComboBox& c = *aComboEingangsPin[i];
  TMachine* m = pMaschine();
  const int iKein = iEingangsZahl();
  if (c.ItemIndex() < 0) {
    c.SetItemIndex(c.IndexOf(sEingang(iSprache, aiEingangsSelect[i])));
    EnableDisableOutput(nullptr);
    return;
  }
  auto boEinzel = [](int s) { return s == cInRefX || s == cInRefY || s == cInRefZ; };
  const int p = aiEingangsSelect[i];
  if (p != iKein) {
    aPegelEingang[p]->SetVisible(false);
    if (m) m->SetzeInput(p, KeinPin, false);
    for (int j = 0; j < cEingangscombo; ++j) {
      if (j == i) continue;
      InsertInDrop(p, j);
      // Taking the combined switch had removed the three single ones from the other lists as well,
      // so all four come back together.
      if (p == cInRefXYZ) {
        for (int s : {cInRefX, cInRefY, cInRefZ}) InsertInDrop(s, j);
        SetzeReiheZurueck();
      } else if (boEinzel(p)) {
        TComboBox& cj = *aComboEingangsPin[j];
        // The combined switch returns only to a list that holds all three single ones. With X on
        // pin A and Y on pin B, releasing Y completes A's list (its own X, Y, Z), but a third pin
        // still lacks X and gets no combined switch.
        bool boAlle = true;
        for (int s : {cInRefX, cInRefY, cInRefZ}) boAlle = boAlle && cj.IndexOf(sEingang(iSprache, s)) >= 0;
        if (boAlle) InsertInDrop(cInRefXYZ, j);
        SetzeReiheZurueck();
      }
    }
  }
  const std::string sNeu = c.Text();
  const int iNeu = iEingangsNummer(sNeu);
  if (iNeu != iKein) {
    for (int j = 0; j < cEingangscombo; ++j) {
      if (j == i) continue;
      TComboBox& cj = *aComboEingangsPin[j];
      Loesche(cj, sNeu);
      if (iNeu == cInRefXYZ)
        for (int s : {cInRefX, cInRefY, cInRefZ}) Loesche(cj, sEingang(iSprache, s));
      if (boEinzel(iNeu)) Loesche(cj, sEingang(iSprache, cInRefXYZ));
    }
    if (iNeu == cInRefXYZ) FuelleReihe(cReiheOhneGleichzeitig);
    // 1 for a switch another pin carries, 0 for this pin's, 10 for a free one:
    // 2 means all three single switches are assigned.
    int iSumme = 0;
    // X here, Y and Z elsewhere give 0 + 1 + 1 = 2; X here, Y elsewhere, Z free give 0 + 1 + 10 =
    // 11. A sum of 3 means this pin carries none of them, and the order list stays as it is.
    for (int s : {cInRefX, cInRefY, cInRefZ}) {
      const int k = c.IndexOf(sEingang(iSprache, s));
      iSumme += k < 0 ? 1 : (k == c.ItemIndex() ? 0 : 10);
    }
    if (iSumme == 2) FuelleReihe(cReiheZahl);
  }
  aiEingangsSelect[i] = iNeu;
  if (iNeu != iKein) aPegelEingang[iNeu]->SetVisible(true);
  // The no-signal number is ignored by the machine; not handed on at all, as
  // the earlier edition's number 6 would otherwise mean "Start" there.
  if (m && iNeu != iKein) m->SetzeInput(iNeu, i, aCheckEingang[i]->Checked());
  EnableDisableOutput(nullptr);
}

void TSettingsTab::ClickAusInvertChange(int i) {
  TMachine* m = pMaschine();
  if (!m) return;
  m->SetzeOutput(aiAusgangsSelect[i], i, aCheckAusgang[i]->Checked());
  m->MotorstromWieCheck();
}

// For a pin without a signal the flag just stays in the check box; ComboEinChange reads it there
// once a signal is chosen.
void TSettingsTab::ClickEinInvertChange(int i) {
  TMachine* m = pMaschine();
  if (m && aiEingangsSelect[i] != iEingangsZahl()) m->SetzeInput(aiEingangsSelect[i], i, aCheckEingang[i]->Checked());
}

void TSettingsTab::CheckBoxDauerstromClick(TObject*) {
  if (TMachine* m = pMaschine()) m->MotorstromWieCheck();
}
