// The one report after reading a settings file: which lines could not be used,
// what the field or pin is called on the tab, and what it was set to instead.
#include <charconv>

#include "settings/settings_tab.h"

namespace {
// At most this many lines are listed; the head line gives the full count.
constexpr size_t ciBefundeGezeigt = 10;

// Connector pins of the output and input channels.
constexpr int aiAusgangsPin[cAusgangscombo] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 16, 17};
constexpr int aiEingangsPin[cEingangscombo] = {10, 11, 12, 13, 15};

// Limits as the fields show numbers: decimal comma, no trailing zeros (0,01; 1001).
std::string sZahlText(double re) {
  char a[32];
  auto [p, ec] = std::to_chars(a, a + sizeof a, re);
  std::string s(a, ec == std::errc() ? p : a);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string sOhneRand(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
}  // namespace

std::string TSettingsTab::sOrtName(const TBefund& b) const {
  switch (b.iOrt) {
    case TOrt::Ausgang:
      return GroupBoxLpt.Caption() + ", PIN " + std::to_string(aiAusgangsPin[b.iA]);
    case TOrt::Eingang:
      return GroupBoxLpt.Caption() + ", PIN " + std::to_string(aiEingangsPin[b.iA]);
    case TOrt::Nullpunkt:
      return Label70.Caption();
    case TOrt::Feld:
      break;
  }
  // The row captions of the axis grid, index 0 .. 12, and the labels of the
  // job and sensor fields; the two hidden sensor fields are named by their group.
  const TLabel* const apZeile[] = {&Label51, &Label63, &Label53, &Label60, &Label54, &Label61, &Label56,
                                   &Label57, &Label58, &Label59, &Label6,  &Label71, &Label62};
  const TGroupBox* const apAchse[] = {&GroupBoxAchseX, &GroupBoxAchseY, &GroupBoxAchseZ, &GroupBoxAchseA};
  if (b.iB <= cEditAchse) return apAchse[b.iA]->Caption() + ", " + sOhneRand(apZeile[b.iB]->Caption());
  const TLabel* pLabel = nullptr;
  if (b.iA == 0) pLabel = b.iB == 13 ? &Label49 : b.iB == 14 ? &Label72 : b.iB == 15 ? &Label48 : &Label23;
  if (b.iA == 1) pLabel = &Label11;
  if (b.iA == 2) pLabel = b.iB == 13 ? &Label50 : b.iB == 14 ? &Label73 : b.iB == 16 ? &Label44 : &Label25;
  const TGroupBox& g = b.iB >= 16 ? GroupBoxLaengensensor : GroupBoxWeitere;
  if (!pLabel) return g.Caption() + ", " + apAchse[b.iA]->Caption();
  return g.Caption() + ", " + sOhneRand(pLabel->Caption());
}

std::string TSettingsTab::sErsatz(const TBefund& b) const {
  switch (b.iOrt) {
    case TOrt::Ausgang:
      return asAusgaenge[iSprache][cKeinAusgang];
    case TOrt::Eingang:
      return sEingang(iSprache, iEingangsZahl());
    case TOrt::Nullpunkt:
      return asNullpunkt[iSprache][0];
    case TOrt::Feld:
      break;
  }
  return asStartText[b.iA][b.iB];
}

void TSettingsTab::MeldeBefunde(size_t iZeilenZahl) {
  const bool boZuLang = iZeilenZahl > static_cast<size_t>(ciKonfigZeilen);
  if (aBefunde_.empty() && !boZuLang) return;
  const size_t n = aBefunde_.size() + (boZuLang ? 1 : 0);
  std::string s = sMitWerten(Message68, {sMotorConfigFileName(), std::to_string(n)});
  for (size_t i = 0; i < aBefunde_.size() && i < ciBefundeGezeigt; ++i) {
    const TBefund& b = aBefunde_[i];
    const std::string* pMuster = &Message72;
    if (b.iMangel == TMangel::keineZahl) pMuster = &Message69;
    if (b.iMangel == TMangel::ausserhalb) pMuster = &Message70;
    if (b.iMangel == TMangel::nichtTippbar) pMuster = &Message71;
    std::string sMin = "0", sMax;
    if (b.iOrt == TOrt::Ausgang) sMax = std::to_string(cKeinAusgang + 1);
    if (b.iOrt == TOrt::Eingang) sMax = std::to_string(iEingangsZahl() + 1);
    if (b.iOrt == TOrt::Nullpunkt) sMax = std::to_string(ComboBoxWoNull.ItemCount());
    if (b.iOrt == TOrt::Feld) {
      sMin = sZahlText(arEditMin[b.iB]);
      sMax = sZahlText(arEditMax[b.iB]);
    }
    s += "\n" + sMitWerten(*pMuster, {std::to_string(b.iZeile), sOrtName(b), b.sText, sErsatz(b), sMin, sMax});
  }
  if (aBefunde_.size() > ciBefundeGezeigt) s += "\n…";
  if (boZuLang) s += "\n" + sMitWerten(Message73, {std::to_string(iZeilenZahl), std::to_string(ciKonfigZeilen)});
  aBefunde_.clear();
  Warnung(s);
}
