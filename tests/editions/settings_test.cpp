// The settings tab of each edition: the input table, the hidden A column, the
// settings buttons, English captions, and where the files are read and written.
#include <fstream>

#include "edition_bank.h"
#include "settings/tables.h"

namespace {

namespace fs = std::filesystem;

bool boVier(TEdition e) { return e == TEdition::VierAchsen; }
bool boFrueher(TEdition e) { return e == TEdition::Frueher; }

// The edition's save button, answered Yes.
void Speichere(TForm1& f) {
  if (boFrueher(Edition())) f.Button45.Click();
  else f.ButtonSp.Click();
}

using EditionEinstellung = TJedeEdition;

// PIN 15 set to signal 6: "Start" where nine signals exist, none in the
// earlier edition, where 6 is the no-signal number.
TEST_P(EditionEinstellung, InputPinLineSixReadByTheEditionsTable) {
  const TEdition e = GetParam().iEdition;
  einstellung.aiEingang = {0, 1, 2, 4, 6};
  StarteVerbunden();
  TComboBox& c = *form->aComboEingangsPin[4];
  EXPECT_EQ(c.Text(), boFrueher(e) ? "Nicht belegt" : "Start");
  EXPECT_EQ(form->aiEingangsSelect[4], 6);
  EXPECT_EQ(form->MyMachine->iInputPegel(cInStartPause) == cNoC, boFrueher(e));
  // The lists offer the edition's signals; a signal on another pin is not offered.
  EXPECT_EQ(c.IndexOf("Pause") >= 0, !boFrueher(e));
  EXPECT_EQ(c.IndexOf("fortsetzen") >= 0, !boFrueher(e));
  EXPECT_GE(c.IndexOf(e == TEdition::Standard ? "Schneiddraht ok" : "Not Aus"), 0);
  EXPECT_EQ(form->aPegelEingang[6]->Visible(), !boFrueher(e));
  // Saving keeps the number as this edition reads it.
  Speichere(*form);
  std::ifstream f(dir / "config.cfg", std::ios::binary);
  std::string s;
  for (int i = 0; i < 34; ++i) std::getline(f, s);
  EXPECT_EQ(s, "6\r");
}

// The machine object takes no input signal beyond the edition's six.
TEST_P(EditionEinstellung, MachineIgnoresSignalsBeyondTheEditionsInputs) {
  StarteVerbunden();
  TMachine& m = *form->MyMachine;
  m.VarInit();
  for (int s = 0; s < cInZahl; ++s) m.SetzeInput(s, s % 4, false);
  for (int s = 0; s < cInZahl; ++s)
    EXPECT_EQ(m.iInputPegel(s) == cNoC, boFrueher(GetParam().iEdition) && s >= 6) << s;
}

// The A column is hidden in the three-axis editions, but its fields are
// saved, read and handed to the machine as in the four-axis edition.
TEST_P(EditionEinstellung, AColumnKeptThroughSaveAndLoad) {
  const TEdition e = GetParam().iEdition;
  StarteVerbunden();
  EXPECT_EQ(form->GroupBoxAchseA.Visible(), boVier(e));
  TEdit& a = *form->aEditAchsenParameter[3][cEditAchse];
  a.SetText("123");
  form->Edit1Exit(&a);
  EXPECT_DOUBLE_EQ(form->MyMachine->areMotorParameter[3][cEditAchse], 123);
  Speichere(*form);
  a.SetText("77");
  form->Edit1Exit(&a);
  // Load again: the dialog of the two editions that have one, "Abbrechen" in the earlier.
  if (boFrueher(e)) {
    form->Button46.Click();
  } else {
    dialogs.ChooseOpen((dir / "config.cfg").string(), TTextEncoding::Windows1252);
    form->ButtonOeffnen.Click();
  }
  EXPECT_EQ(a.Text(), "123");
  EXPECT_DOUBLE_EQ(form->MyMachine->areMotorParameter[3][cEditAchse], 123);
  // And a new start reads it too.
  Schliesse();
  Starte();
  EXPECT_EQ(form->aEditAchsenParameter[3][cEditAchse]->Text(), "123");
  EXPECT_DOUBLE_EQ(form->MyMachine->areMotorParameter[3][cEditAchse], 123);
}

// The window of each edition: buttons, start tab, zoom text, keys, indicators.
TEST_P(EditionEinstellung, WindowOfTheEdition) {
  const TEdition e = GetParam().iEdition;
  StarteVerbunden();
  for (TButton* b : {&form->ButtonSp, &form->ButtonUnter, &form->ButtonOeffnen})
    EXPECT_EQ(b->Visible(), !boFrueher(e)) << b->Name;
  for (TButton* b : {&form->Button45, &form->Button46}) EXPECT_EQ(b->Visible(), boFrueher(e)) << b->Name;
  EXPECT_EQ(form->Button45.Caption(), "Speichern");
  EXPECT_EQ(form->Button46.Caption(), "Abbrechen");
  EXPECT_EQ(form->PageControl1.ActivePageIndex(), EditionOptionen().iStartSeite);
  EXPECT_EQ(form->RadioGroup2.Items()[3], EditionOptionen().sZoom4);  // entry 4
  EXPECT_TRUE(form->KeyPreview && form->OnKeyDown);  // Esc stops in every edition
  for (int i = EditionOptionen().iEingaenge; i < cInZahl; ++i) EXPECT_FALSE(form->aPegelEingang[i]->Visible()) << i;
  EXPECT_EQ(form->CheckBoxPegel5.Caption(), boFrueher(e) ? "NotAus" : "Schneiddraht ok");
  // The hidden go-to-0 buttons answer a click from code only where they exist.
  form->MyMachine->SetzeKoord(0, 5);
  form->ButtonGotoX0.Click();
  EXPECT_EQ(form->MyMachine->iFahrzustand() != cKeineFahrt, !boFrueher(e));
}

// English: the indicator captions and the wire warning of each edition.
TEST_P(EditionEinstellung, EnglishCaptionsAndMessages) {
  const TEdition e = GetParam().iEdition;
  einstellung.iSprache = 1;
  StarteVerbunden();
  EXPECT_EQ(form->CheckBoxPegel4.Caption(), boFrueher(e) ? "Tool-lenght sensor" : "Tool-length sensor");
  EXPECT_EQ(form->CheckBoxPegel5.Caption(), boVier(e) ? "Emergency Stop" : "Hot wire ok");
  EXPECT_EQ(Message32, boVier(e) ? "Emergency Stop interrupted. Please replace and press ok."
                                 : "Hot wire interrupted. Please replace and press ok.");
  EXPECT_EQ(form->Button45.Caption(), "Save settings");
  EXPECT_EQ(form->Button46.Caption(), "Cancel");
  // The earlier edition's list texts in English.
  EXPECT_GE(form->aComboEingangsPin[0]->IndexOf(boVier(e) ? "Emergency Stop" : "Cutting wire"), 0);
}

// The earlier edition's files follow the current directory, which the job
// dialogs move; the others keep the start directory's full paths.
TEST_P(EditionEinstellung, SaveAfterAJobFromAnotherFolder) {
  const TEdition e = GetParam().iEdition;
  StarteVerbunden();
  const fs::path jobs = dir / "jobs";
  fs::create_directories(jobs);
  {
    std::ofstream f(jobs / "teil.plt", std::ios::binary);
    f << "PU0,0\r\nPD40,0\r\n";
  }
  dialogs.ChooseOpen((jobs / "teil.plt").string());
  form->ButtonladeProgramm.Click();
  EXPECT_EQ(form->Memo2.LinesAsVector().size(), 2u);
  EXPECT_EQ(fs::equivalent(fs::current_path(), jobs), boFrueher(e));
  fs::remove(dir / "config.cfg");
  Speichere(*form);
  Schliesse();
  const fs::path ziel = boFrueher(e) ? jobs : dir;
  const fs::path anders = boFrueher(e) ? dir : jobs;
  EXPECT_TRUE(fs::exists(ziel / "config.cfg"));
  EXPECT_TRUE(fs::exists(ziel / "position.cfg"));
  EXPECT_FALSE(fs::exists(anders / "config.cfg"));
  EXPECT_FALSE(fs::exists(anders / "position.cfg"));
  fs::current_path(dir);
}

INSTANTIATE_TEST_SUITE_P(Editionen, EditionEinstellung, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

// A settings file and a position file written by one edition, read by another.
struct TDateiFall {
  TEdition iEdition;  // the reader
  TEdition iSchreiber;
};
std::ostream& operator<<(std::ostream& o, const TDateiFall& f) {
  return o << sEditionsName(f.iSchreiber) << " to " << sEditionsName(f.iEdition);
}
using EditionDateien = TBankMit<TDateiFall>;

TEST_P(EditionDateien, FilesOfOneEditionReadByAnother) {
  const TDateiFall& f = GetParam();
  // The file's PIN 15 says 7 ("Pause"), which the earlier edition does not know.
  einstellung.aiEingang = {0, 1, 2, 4, 7};
  WechsleEdition(f.iSchreiber);
  StarteVerbunden();
  form->aEditAchsenParameter[0][cEditAchse]->SetText("150");
  form->aEditAchsenParameter[3][cEditAchse]->SetText("123");
  form->EditFlugHoehe.SetText("12");
  form->MyMachine->SetzeKoord(0, 12.5);
  form->MyMachine->SetzeKoord(3, -7.5);
  Speichere(*form);
  Schliesse();

  WechsleEdition(f.iEdition);
  Starte();
  TMachine& m = *form->MyMachine;
  EXPECT_NEAR(m.rPosition()[0], 12.5, 1e-9);
  EXPECT_NEAR(m.rPosition()[3], -7.5, 1e-9);
  EXPECT_EQ(form->aEditAchsenParameter[0][cEditAchse]->Text(), "150");
  EXPECT_EQ(form->aEditAchsenParameter[3][cEditAchse]->Text(), "123");
  EXPECT_DOUBLE_EQ(m.areMotorParameter[0][cEditAchse], 150);
  EXPECT_DOUBLE_EQ(m.areMotorParameter[3][cEditAchse], 123);
  EXPECT_EQ(form->EditFlugHoehe.Text(), "12");
  // The writer kept 7 unless it was the earlier edition, which saved its 6.
  // The reader reads that number by its own table.
  const int iZeile = boFrueher(f.iSchreiber) ? 6 : 7;
  const char* sErwartet = boFrueher(f.iEdition) ? "Nicht belegt" : iZeile == 6 ? "Start" : "Pause";
  EXPECT_EQ(form->aComboEingangsPin[4]->Text(), sErwartet);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->aComboEingangsPin[i]->Text(), sEingang(cDeutsch, einstellung.aiEingang[i]));
}

const TDateiFall aDateiFaelle[] = {
    {TEdition::VierAchsen, TEdition::Standard}, {TEdition::VierAchsen, TEdition::Frueher},
    {TEdition::Standard, TEdition::VierAchsen}, {TEdition::Standard, TEdition::Frueher},
    {TEdition::Frueher, TEdition::VierAchsen},  {TEdition::Frueher, TEdition::Standard},
};
INSTANTIATE_TEST_SUITE_P(Editionen, EditionDateien, ::testing::ValuesIn(aDateiFaelle),
                         [](const ::testing::TestParamInfo<TDateiFall>& i) {
                           return std::string(sEditionsName(i.param.iSchreiber)) + "_zu_" +
                                  sEditionsName(i.param.iEdition);
                         });

}  // namespace
