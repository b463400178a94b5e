// The parameter fields: the keystroke filter, taking over a value when a field
// is left, and the reference-side and order selectors.
#include <charconv>
#include <cmath>

#include "job/preview.h"
#include "settings/settings_tab.h"

namespace {
bool boZiffer(char c) { return c >= '0' && c <= '9'; }

// The character rules of a typed field text: 1 to 8 characters, digits and one
// comma with at most two digits after it; and it must read as a number below
// the field's limit. A lone comma passes the character rules but is no number,
// so it is refused as well: a field never holds a text that is no number.
bool boTextZulaessig(const std::string& s, int iIndex) {
  const int n = static_cast<int>(s.size());
  if (n < 1 || n > ciFeldLaengeMax) return false;
  bool boKomma = false;
  for (int i = n; i >= 1; --i) {
    const char c = s[i - 1];
    if (c == ',') {
      if (boKomma || i + 2 < n) return false;
      boKomma = true;
    } else if (!boZiffer(c)) {
      return false;
    }
  }
  double re = 0;
  if (!boFeldZahl(s, re)) return false;
  return !(iIndex < cEditGrenzen && re >= arEditMax[iIndex]);
}
}  // namespace

TFeldPruefung iPruefeGeladenenText(const std::string& s, int iIndex) {
  double re = 0;
  if (!boFeldZahl(s, re)) return TFeldPruefung::keineZahl;
  if (iIndex < cEditGrenzen && (re < arEditMin[iIndex] || re >= arEditMax[iIndex])) return TFeldPruefung::ausserhalb;
  return boTextZulaessig(s, iIndex) ? TFeldPruefung::gut : TFeldPruefung::nichtTippbar;
}

bool boFeldZahl(const std::string& s, double& re) {
  bool boZiffern = false;
  int iKommas = 0;
  std::string t = s;
  for (char& c : t) {
    if (c == ',') {
      ++iKommas;
      c = '.';
    } else if (boZiffer(c)) {
      boZiffern = true;
    } else {
      return false;
    }
  }
  if (!boZiffern || iKommas > 1) return false;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), re);
  return ec == std::errc() && p == t.data() + t.size() && std::isfinite(re);
}

bool boGanzzahl(const std::string& s, int& i) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t");
  if (a == std::string::npos) return false;
  const char* p = s.data() + a;
  const char* pEnde = s.data() + b + 1;
  if (*p == '+') ++p;
  auto [q, ec] = std::from_chars(p, pEnde, i);
  return ec == std::errc() && q == pEnde;
}

// Step 1 ignores the change made by the undo below.
void TSettingsTab::Edit2NachkommaChange(TObject* Sender) {
  if (boTestGerade) return;
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!edit) return;
  const bool boOk = boTextZulaessig(edit->Text(), edit->Tag() & 255);
  boTestGerade = true;
  if (boOk)
    edit->ClearUndo();
  else
    edit->Undo();
  boTestGerade = false;
}

// A text that is no number (only a loaded one can be) is refused like a number
// below the minimum: the machine keeps its value and the operator is told.
void TSettingsTab::Edit1Exit(TObject* Sender) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!edit) return;
  if (edit->Text().empty()) edit->SetText("0");
  double re = 0;
  const bool boZahl = boFeldZahl(edit->Text(), re);
  const int iIndex = edit->Tag() & 255;
  const int iAchse = edit->Tag() / 256;
  if (iIndex < cEditGrenzen) {
    if (boZahl && re >= arEditMin[iIndex])
      SetzeFeldWert(*edit, iAchse, iIndex, re);
    else
      MeldeZuKlein(*edit, iIndex);
  }
  if (iIndex == cEditAchse && (iAchse == 0 || iAchse == 1)) VorschauNeuProportionieren();
}

void TSettingsTab::SetzeFeldWert(TEdit& edit, int iAchse, int iIndex, double reWert) {
  TMachine* m = pMaschine();
  if (m && iAchse >= 0 && iAchse < cMotorZahl) m->areMotorParameter[iAchse][iIndex] = reWert;
  const std::pair<TEdit*, TLabel*> aAnzeigen[] = {{&EditFlugHoehe, &LabelFlugHoehe},
                                                  {&EditFraesTiefe, &LabelFraesTiefe},
                                                  {&EditRepeat, &LabelRepeat},
                                                  {&EditFraesTempo, &LabelFraesTempo},
                                                  {&EditBohrTempo, &LabelBohrTempo}};
  for (auto [e, l] : aAnzeigen)
    if (e == &edit) l->SetCaption(edit.Text());
}

// The field keeps its text; the focus goes back to it when it can take it (not
// while the window is not shown yet, nor for the hidden sensor fields).
void TSettingsTab::MeldeZuKlein(TEdit& edit, int iIndex) {
  const char cSep = tabServices_.system ? tabServices_.system->DecimalSeparator() : ',';
  tabServices_.dialogs->MessageDlg(Message30 + sFormatZahl(arEditMin[iIndex], 1, 2, cSep),
                                   TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK);
  edit.SetFocus();
}

void TSettingsTab::ComboBoxReferenzChange(TObject* Sender) {
  auto* combo = dynamic_cast<TComboBox*>(Sender);
  if (!combo) return;
  const int t = combo->Tag();
  if (t < 0 || t >= cMotorZahl) return;
  if (TMachine* m = pMaschine()) m->aboReferenzGrosseZahl[t] = combo->ItemIndex() == 0;
  // Tool-length measuring is possible only with the Z switch at the top.
  if (t == 2) EnableDisableOutput(Sender);
}

void TSettingsTab::ComboBoxReihenfolgeRefChange(TObject* Sender) { EnableDisableOutput(Sender); }
