// Geometry of the main window, by control name: one table per tab. Positions
// are relative to the parent control as the console and the settings tab
// parent them (tab sheet, group box, axis column).
#include "resources/window_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "console/form.h"

namespace {

struct TLage {
  const char* sName;
  int l, t, w, h;
};

constexpr int ciZeile = 24;          // row pitch of the settings groups
constexpr int ciVorschauB = 670, ciVorschauH = 690;
constexpr int ciVorschauLinks = 340;  // program tab: the preview frame's left edge
constexpr int ciRechtsBreite = 236;   // program tab: the right-hand column
constexpr int ciRand = 8;

// ---- program tab. The jog grid and the preview frame are placed by the
// console; everything else here.
constexpr TLage aProgramm[] = {
    {"GroupBox5", 8, 64, 312, 476},
    {"ButtonReferenz", 8, 268, 146, 28},   {"ButtonWerkzeug", 158, 268, 146, 28},
    {"ButtonSetzNull", 8, 300, 146, 28},   {"ButtonGotoNull", 158, 300, 146, 28},
    {"ButtonSetzPark", 8, 332, 146, 28},   {"ButtonGotoPark", 158, 332, 146, 28},
    {"ButtonGotoX0", 8, 364, 96, 24},      {"ButtonGotoY0", 108, 364, 96, 24},
    {"ButtonGotoZ0", 208, 364, 96, 24},
    // the hidden go-to buttons' row holds the step choice and "start here"
    {"LabelSchritt", 8, 368, 82, 16},      {"ComboBoxSchritt", 92, 364, 110, 24},
    {"ButtonStartHier", 208, 364, 96, 24},
    {"ButtonStart", 8, 396, 96, 38},       {"ButtonPause", 108, 396, 96, 38},
    {"ButtonStop", 208, 396, 96, 38},
    // "Zeile 1000000" and "9:59:59 | Rest 9:59:59 +99 WZ-Wechsel" side by side
    {"LabelJobZeile", 6, 436, 80, 16},     {"LabelJobZeit", 86, 436, 222, 16},
    {"LabelJobDrehzahl", 6, 456, 302, 16},
    {"GroupBoxAktuell", 8, 544, 312, 128},
    // values 110 wide: a G-code job shows "gilt nicht (G-Code)" for depth and repeat
    {"LabelFlugHoeheInfo", 10, 20, 180, 16}, {"LabelFlugHoehe", 192, 20, 110, 16},
    {"LabelFraesTiefeInfo", 10, 40, 180, 16}, {"LabelFraesTiefe", 192, 40, 110, 16},
    {"Label20", 10, 60, 180, 16},            {"LabelRepeat", 192, 60, 110, 16},
    {"Label21", 10, 80, 180, 16},            {"LabelFraesTempo", 192, 80, 110, 16},
    {"LabelBohrTempoInfo", 10, 100, 180, 16}, {"LabelBohrTempo", 192, 100, 110, 16},
    {"GroupBoxUsb2", 8, 676, 312, 52},
    {"LabelInfoUsb2", 10, 22, 292, 20},
    // right-hand column (moved as a whole when the window changes size)
    {"GroupBox14", 1018, 8, ciRechtsBreite, 330},
    {"Label45", 8, 18, 220, 16},
    {"Memo1", 8, 36, 220, 190},
    {"ButtonladeProgramm", 8, 232, 108, 26}, {"ButtonSaveProgramm", 120, 232, 108, 26},
    {"ButtonEmul", 8, 264, 220, 26},
    {"Label16", 8, 300, 136, 16},            {"Edit35", 148, 296, 48, 22},
    {"RadioGroup2", 1018, 342, ciRechtsBreite, 110},
    {"Buttonrepaint", 1018, 456, ciRechtsBreite, 26},
    {"GroupBox3", 1018, 486, ciRechtsBreite, 222},
    {"Label2", 36, 18, 192, 36},  {"Label3", 36, 58, 192, 36},
    {"Label4", 36, 98, 192, 36},  {"Label5", 36, 138, 192, 36},
    {"Label1", 8, 180, 100, 16},
    {"ProgressBar1", 8, 198, 220, 16},
};

// ---- settings tab
constexpr TLage aEinstellungen[] = {
    {"GroupBoxLpt", 8, 8, 330, 456},
    {"Label43", 8, 18 + 17 * ciZeile + 4, 314, 16},
    {"GroupBoxUsb", 8, 470, 330, 52},
    {"LabelInfoUsb", 10, 22, 310, 20},
    {"GroupBoxHardware", 8, 528, 330, 180},
    {"GroupBoxMaschine", 346, 8, 640, 384},
    // Axis columns 110 wide: the A selector's "Kleine Zahlen" needs 105 pixels beside its arrow.
    {"GroupBoxAchseX", 196, 14, 110, 362}, {"GroupBoxAchseY", 306, 14, 110, 362},
    {"GroupBoxAchseZ", 416, 14, 110, 362}, {"GroupBoxAchseA", 526, 14, 110, 362},
    {"GroupBoxLaengensensor", 346, 398, 318, 184},
    {"Label23", 8, 23, 128, 16},   {"EditSensorX", 138, 20, 50, 21},
    {"Label11", 8, 47, 128, 16},   {"EditSensorY", 138, 44, 50, 21},
    {"Label25", 8, 71, 128, 16},   {"EditSensorSuchTempo", 138, 68, 50, 21},
    {"Label44", 8, 95, 128, 16},   {"EditSensorFreiTempo", 138, 92, 50, 21},
    {"EditSensorZ", 198, 92, 50, 21}, {"EditSensorA", 254, 92, 50, 21},
    {"LabelPositionX", 198, 23, 60, 16}, {"Label65", 258, 23, 50, 16},
    {"LabelPositionY", 198, 47, 60, 16}, {"Label66", 258, 47, 50, 16},
    {"Button3", 8, 120, 300, 24},
    {"ButtonWerkzeug1", 8, 150, 190, 26}, {"ButtonStop2", 204, 150, 104, 26},
    {"GroupBoxWeitere", 670, 398, 316, 150},
    {"Label72", 8, 23, 200, 16}, {"EditFlugHoehe", 220, 20, 84, 21},
    {"Label73", 8, 47, 200, 16}, {"EditFraesTiefe", 220, 44, 84, 21},
    {"Label48", 8, 71, 200, 16}, {"EditRepeat", 220, 68, 84, 21},
    {"Label49", 8, 95, 200, 16}, {"EditFraesTempo", 220, 92, 84, 21},
    {"Label50", 8, 119, 200, 16}, {"EditBohrTempo", 220, 116, 84, 21},
    {"GroupBox4", 346, 588, 640, 120},
    {"Label70", 8, 23, 150, 16}, {"ComboBoxWoNull", 160, 20, 170, 22},
    {"Label46", 8, 51, 150, 16}, {"ComboBoxReihenfolgeRef", 160, 48, 170, 22},
    {"Label52", 8, 79, 150, 16}, {"ComboBoxSprache", 160, 76, 170, 22},
    {"CheckBoxSpindel", 344, 20, 290, 22},
    {"CheckBoxKuehlung", 344, 48, 290, 22},
    {"CheckBoxDauerstrom", 344, 76, 290, 22},
    {"GroupBox9", 994, 8, 260, 174},
    {"ButtonH2", 57, 18, 49, 49},   {"ButtonL2", 8, 67, 49, 49},  {"ButtonSpindel2", 57, 67, 49, 49},
    {"ButtonR2", 106, 67, 49, 49},  {"ButtonV2", 57, 116, 49, 49},
    {"ButtonO2", 190, 18, 49, 49},  {"ButtonKuehl2", 190, 67, 49, 49}, {"ButtonU2", 190, 116, 49, 49},
    {"GroupBoxeingaenge", 994, 188, 260, 226},
    {"Label22", 8, 18, 240, 16},
    {"GroupBoxPort", 994, 420, 260, 94},
    {"LabelPort", 8, 20, 244, 16}, {"EditPort", 8, 40, 244, 22}, {"LabelPortHinweis", 8, 68, 244, 16},
    {"ButtonSp", 994, 640, 126, 30}, {"ButtonUnter", 1128, 640, 126, 30}, {"ButtonOeffnen", 994, 676, 260, 30},
    {"Button45", 994, 676, 126, 30}, {"Button46", 1128, 676, 126, 30},
};

// ---- editor tab (the preview frame is placed by the console)
constexpr int ciEditorRechts = 686;
constexpr TLage aEditor[] = {
    {"GroupBox12", ciEditorRechts, 8, 568, 470},
    {"Label64", 8, 18, 552, 16},
    {"Memo2", 8, 36, 552, 426},
    {"GroupBox10", ciEditorRechts, 484, 280, 184},
    {"Button13", 8, 20, 128, 26},  {"Button8", 144, 20, 128, 26},
    {"Button5", 8, 52, 264, 26},   {"Button7", 8, 84, 264, 26},
    {"ButtonRepaint3", 8, 116, 128, 26}, {"ButtonEmul3", 144, 116, 128, 26},
    {"Label24", 8, 155, 136, 16},  {"Edit24", 148, 151, 48, 22},
    {"GroupBox13", ciEditorRechts + 288, 484, 280, 88},
    {"Button12", 8, 20, 128, 26},  {"Button11", 144, 20, 128, 26},
    {"Button10", 8, 52, 128, 26},  {"Button9", 144, 52, 128, 26},
    {"GroupBoxBefehl", ciEditorRechts + 288, 580, 280, 88},
    {"ProgressBar2", ciEditorRechts, 676, 568, 18},
};

// ---- picture tabs and the version tab's change logs
constexpr TLage aBilder[] = {
    {"ImageAnschluss1", 8, 8, 1246, 700},
    {"ImageAnschluss2", 8, 8, 1246, 700},
    {"RichEdit1", 8, 20, 600, 310},
    {"RichEdit2", 8, 20, 600, 310},
};

// Right-hand columns that follow the right edge, with their design left edge.
constexpr const char* asProgrammRechts[] = {"GroupBox14", "RadioGroup2", "Buttonrepaint", "GroupBox3"};
constexpr const char* asEditorRechts[] = {"GroupBox12", "GroupBox10", "GroupBox13", "GroupBoxBefehl",
                                          "ProgressBar2"};

// Jog button pictures: slow set, then the fast set at +10.
constexpr const char* asJogBild[] = {"ButtonR", "ButtonL", "ButtonH",  "ButtonV", "ButtonHR",
                                     "ButtonHL", "ButtonVR", "ButtonVL", "ButtonO", "ButtonU"};
constexpr const char* asJogBildTest[] = {"ButtonR2", "ButtonL2", "ButtonH2", "ButtonV2", nullptr,
                                         nullptr,    nullptr,    nullptr,    "ButtonO2", "ButtonU2"};

std::map<std::string_view, TControl*> NamensListe(TForm1& f) {
  std::map<std::string_view, TControl*> a;
  for (TControl* c : f.Steuerelemente())
    if (!c->Name.empty()) a.emplace(c->Name, c);
  return a;
}

template <size_t N>
void Setze(const std::map<std::string_view, TControl*>& a, const TLage (&aLage)[N]) {
  for (const TLage& l : aLage) {
    auto it = a.find(l.sName);
    if (it != a.end()) it->second->SetBounds(l.l, l.t, l.w, l.h);
  }
}

int iLinksVon(std::string_view s) {
  for (const TLage& l : aProgramm)
    if (s == l.sName) return l.l;
  for (const TLage& l : aEditor)
    if (s == l.sName) return l.l;
  return 0;
}

}  // namespace

void LegeFensterAus(TForm1& f) {
  const auto a = NamensListe(f);
  Setze(a, aProgramm);
  Setze(a, aEinstellungen);
  Setze(a, aEditor);
  Setze(a, aBilder);

  f.RadioGroup2.SetColumns(2);

  // " Maschineneinstellungen": one row per parameter cell 0 .. 12, with the
  // reference side between rows 3 and 4; the row labels left of the axis columns.
  constexpr int ciSeitenZeile = 4;
  auto iZeile = [](int r) { return r < ciSeitenZeile ? r : r + 1; };
  TLabel* aZeilenText[] = {&f.Label51, &f.Label63, &f.Label53, &f.Label60, &f.Label54, &f.Label61, &f.Label56,
                           &f.Label57, &f.Label58, &f.Label59, &f.Label6,  &f.Label71, &f.Label62};
  for (int r = 0; r < 13; ++r) aZeilenText[r]->SetBounds(8, 14 + 18 + iZeile(r) * ciZeile + 3, 186, 16);
  f.Label55.SetBounds(8, 14 + 18 + ciSeitenZeile * ciZeile + 3, 186, 16);
  for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
    for (int r = 0; r < 13; ++r)
      if (TEdit* e = f.aEditAchsenParameter[iAchse][r]) e->SetBounds(6, 18 + iZeile(r) * ciZeile, 98, 21);
    f.aBoolComboAchsenParameter[iAchse]->SetBounds(2, 18 + ciSeitenZeile * ciZeile, 106, 22);
  }

  // "LPT Belegung": PIN n has ComboBox<n> and its invert box.
  TCheckBox* aInvert[17] = {&f.CheckBox11, &f.CheckBox32, &f.CheckBox33, &f.CheckBox34, &f.CheckBox35,
                            &f.CheckBox14, &f.CheckBox15, &f.CheckBox12, &f.CheckBox16, &f.CheckBox17,
                            &f.CheckBox18, &f.CheckBox19, &f.CheckBox20, &f.CheckBox21, &f.CheckBox22,
                            &f.CheckBox23, &f.CheckBox24};
  for (int i = 0; i < 17; ++i) {
    const int y = 18 + i * ciZeile;
    f.aLabelPin[i].SetBounds(10, y + 3, 46, 16);
    if (auto it = a.find("ComboBox" + std::to_string(i + 1)); it != a.end()) it->second->SetBounds(58, y, 166, 22);
    aInvert[i]->SetBounds(232, y + 1, 92, 20);
  }

  // "Eingangssignale": one indicator per input signal; "Referenzschalter Z" and
  // "Referenzschalter XYZ" share one place, since the two are never assigned together.
  for (int i = 0; i < cInZahl; ++i) {
    const int iPlatz = i <= cInRefZ ? i : i - 1;
    f.aPegelEingang[i]->SetBounds(12, 36 + iPlatz * 20, 236, 20);
  }

  // Pictures of the jog buttons; the test group's spindle and coolant buttons
  // start with the same pictures as the program tab's.
  for (int i = 0; i < 10; ++i) {
    if (auto it = a.find(asJogBild[i]); it != a.end())
      static_cast<TButton*>(it->second)->SetImageIndex(ciBildJogLangsam + i);
    if (auto it = a.find(std::string(asJogBild[i]) + "S"); it != a.end())
      static_cast<TButton*>(it->second)->SetImageIndex(ciBildJogSchnell + i);
    if (asJogBildTest[i])
      if (auto it = a.find(asJogBildTest[i]); it != a.end())
        static_cast<TButton*>(it->second)->SetImageIndex(ciBildJogLangsam + i);
  }
  if (f.ButtonSpindel2.ImageIndex() < 0) f.ButtonSpindel2.SetImageIndex(ciBildSpindelAus);
  if (f.ButtonKuehl2.ImageIndex() < 0) f.ButtonKuehl2.SetImageIndex(ciBildKuehlAus);
}

std::vector<std::string> UnplatzierteSteuerelemente(TForm1& f) {
  std::vector<std::string> a;
  for (TControl* c : f.Steuerelemente()) {
    if (dynamic_cast<TTabSheet*>(c) || c->Align() == TControl::alClient || c == &f) continue;
    if (c->Width() <= 0 || c->Height() <= 0) a.push_back(c->Name.empty() ? "(ohne Namen)" : c->Name);
  }
  return a;
}

double PasseFensterAn(TForm1& f, int iBreite, int iHoehe) {
  iBreite = std::max(iBreite, ciFensterMinBreite);
  iHoehe = std::max(iHoehe, ciFensterMinHoehe);
  // Program tab: the preview takes what the window gains or loses beside and
  // below the fixed columns, so that it is exactly the design size at 1268 x 769.
  const double reB = static_cast<double>(iBreite - ciFensterBreite + ciVorschauB) / ciVorschauB;
  const double reH = static_cast<double>(iHoehe - ciFensterHoehe + ciVorschauH) / ciVorschauH;
  const double reFaktor = std::max(0.3, std::min(reB, reH));
  const int iVorschauB = static_cast<int>(std::lround(ciVorschauB * reFaktor));
  const auto a = NamensListe(f);
  const int dxProgramm = ciVorschauLinks + iVorschauB + ciRand - iLinksVon("GroupBox14");
  for (const char* s : asProgrammRechts)
    if (auto it = a.find(s); it != a.end()) it->second->SetLeft(iLinksVon(s) + dxProgramm);
  // Editor tab: the preview at the left edge, the text and buttons right of it.
  const int dxEditor = ciRand + iVorschauB + ciRand - ciEditorRechts;
  for (const char* s : asEditorRechts)
    if (auto it = a.find(s); it != a.end()) it->second->SetLeft(iLinksVon(s) + dxEditor);
  // The editor's text grows into the width that is left.
  const int iTextB = std::max(280, iBreite - (ciRand + iVorschauB + ciRand) - 2 * ciRand - 6);
  f.GroupBox12.SetWidth(iTextB);
  f.Memo2.SetWidth(iTextB - 16);
  f.Label64.SetWidth(iTextB - 16);
  f.ProgressBar2.SetWidth(iTextB);
  return reFaktor;
}
