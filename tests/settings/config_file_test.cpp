// The settings file: its 112 lines, the round trip, the reading rules for bad
// lines, damaged files, and the three buttons.
#include <algorithm>
#include <random>
#include <sstream>

#include "als_nobody.h"
#include "platform/edition.h"
#include "tab_fixture.h"
#include "support/edition_fixture.h"

namespace {

// Splits file text into lines without their ends. One trailing CR is dropped, so "9\r\n" and "9\n"
// both give "9", while a second CR would stay in the line. The end of the last line adds no empty
// entry: 112 closed lines give exactly 112 strings.
std::vector<std::string> Zeilen(const std::string& s) {
  std::vector<std::string> a;
  std::string z;
  std::istringstream in(s);
  while (std::getline(in, z)) {
    if (!z.empty() && z.back() == '\r') z.pop_back();
    a.push_back(z);
  }
  return a;
}

// Most tests here go the same way: StartZeilen gives a good file, Zeile changes single lines of
// it, SchreibeDatei puts it back at sDatei, and NeuerTab builds a tab that has read it. The
// messages of that reading are then found in t->dialogs.
class ConfigTest : public SettingsTest {
 protected:
  // The lines a tab with the start values writes (nothing assigned).
  std::vector<std::string> StartZeilen() {
    // The tab reads sDatei first if it is there, so the start values come out only while no other
    // settings have been written. The saved file stays behind at sDatei, and a test that needs no
    // file there must not call this.
    auto t = NeuerTab();
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(t->SaveConfig());
    return Zeilen(sLiesRoh(sDatei));
  }
  // Line numbers as the file counts them, from 1.
  static std::string& Zeile(std::vector<std::string>& a, int iNummer) { return a[iNummer - 1]; }
  // Texts alone, in the order they were shown, so that one comparison checks both what was
  // reported and that nothing else was.
  std::vector<std::string> Meldungen(const TTestTab& t) {
    std::vector<std::string> a;
    for (const auto& m : t.dialogs.aMessages) a.push_back(m.sText);
    return a;
  }
  // Looks for the whole text, not a part of it; other messages may stand before or after.
  bool boGemeldet(const TTestTab& t, const std::string& s) {
    for (const auto& m : t.dialogs.aMessages)
      if (m.sText == s) return true;
    return false;
  }
};

TEST_F(ConfigTest, NoFileKeepsTheStartValues) {
  auto t = NeuerTab();
  EXPECT_TRUE(t->dialogs.aMessages.empty());
  // No entry is selected although the box shows "Deutsch". That is why saving the start values
  // writes -1 in the language line and not 0.
  EXPECT_EQ(t->ComboBoxSprache.ItemIndex(), -1);
  EXPECT_EQ(t->ComboBoxSprache.Text(), "Deutsch");
  EXPECT_EQ(t->Edit11.Text(), "9");
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[1][cEditReferenzFreiStrecke], 8);
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[2][cEditAchse], 50);
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[3][cEditSensorSuch], 2);
  // A field's Tag holds its place in areMotorParameter as axis * 256 + index: this one is axis 1,
  // index 12. The 526 below is 2 * 256 + 14, so axis 2, index 14.
  // DamagedLineIsReportedWithTheValueUsed takes the Tag apart the same way.
  EXPECT_EQ(t->Edit33.Tag(), 1 * 256 + 12);
  EXPECT_EQ(t->EditFraesTiefe.Tag(), 526);
}

TEST_F(ConfigTest, SavingTheStartValuesWrites112Lines) {
  auto t = NeuerTab();
  ASSERT_TRUE(t->SaveConfig());
  const std::string s = sLiesRoh(sDatei);
  const auto a = Zeilen(s);
  ASSERT_EQ(a.size(), 112u);
  size_t iCrLf = 0;
  // Zeilen also accepts a bare LF, so the CR LF pairs are counted in the raw text. 112 pairs for
  // 112 lines means that each line has one, the last included.
  for (size_t i = s.find("\r\n"); i != std::string::npos; i = s.find("\r\n", i + 2)) ++iCrLf;
  EXPECT_EQ(iCrLf, 112u);
  EXPECT_EQ(a[0], "Maschinenparameter V1.00");
  EXPECT_EQ(a[1], "11");
  EXPECT_EQ(a[2], "0");
  // An input without a signal is written as 9, an output without one as 11 (a[1] above): the two
  // lists differ in length, and "none" is the number after the last signal.
  EXPECT_EQ(a[25], "9");
  EXPECT_EQ(a[35], "100");   // X steps per revolution
  EXPECT_EQ(a[51], "2");     // X sensor position
  EXPECT_EQ(a[52], "0");     // reversal flag
  EXPECT_EQ(a[68], "0");
  EXPECT_EQ(a[87], "0");
  EXPECT_EQ(a[103], "2");    // EditSensorZ
  EXPECT_EQ(a[108], "-1");   // no language selected
}

TEST_F(ConfigTest, ExampleBeginningWithTaktXInverted) {
  auto t = NeuerTab();
  t->ComboBox2.UserSelect(t->ComboBox2.IndexOf("Takt X"));
  t->CheckBox32.UserClick();
  ASSERT_TRUE(t->SaveConfig());
  const auto a = Zeilen(sLiesRoh(sDatei));
  const std::vector<std::string> aAnfang(a.begin(), a.begin() + 7);
  EXPECT_EQ(aAnfang, (std::vector<std::string>{"Maschinenparameter V1.00", "11", "0", "0", "1", "11", "0"}));
}

// Everything the tab holds goes through the file into an identical tab and
// identical machine parameters.
TEST_F(ConfigTest, RoundTripOfEveryValue) {
  auto t = NeuerTab();
  int iWert = 1;
  // Each field gets a number of its own (11,5, then 12,5 and so on), so two fields swapped in
  // writing or reading would show. The decimal comma goes through the file as well.
  for (auto& achse : t->aEditAchsenParameter)
    for (TEdit* e : achse)
      if (e) e->SetText(std::to_string(10 + iWert++) + ",5");
  // These four get whole numbers from 1 to 30 in place of the halves set above; Edit2 among them
  // holds the microsteps.
  for (TEdit* e : {&t->Edit2, &t->Edit15, &t->Edit36, &t->Edit50}) e->SetText(std::to_string(iWert++ % 30 + 1));
  t->EditRepeat.SetText("7");
  // Signals are dealt out backwards, pin 1 gets signal 10 and pin 11 gets signal 0, so a pin
  // number mistaken for a signal number is noticed. The twelfth box is left without a signal and
  // takes that case through the file too.
  for (int i = 0; i < 11; ++i) {
    TComboBox& c = *t->aComboAusgangsPin[i];
    // The entry is looked up by its text, so the test does not rely on where a signal stands in
    // this box's list.
    c.UserSelect(c.IndexOf(asAusgaenge[cDeutsch][10 - i]));
  }
  // Index 11 is the pin without a signal: its inversion must survive the file all the same.
  for (int i : {0, 3, 7, 11}) t->aCheckAusgang[i]->UserClick();
  const char* asEin[] = {"Referenzschalter X", "Referenzschalter Y", "Referenzschalter Z", "Start", "Sensor"};
  for (int i = 0; i < 5; ++i) t->aComboEingangsPin[i]->UserSelect(t->aComboEingangsPin[i]->IndexOf(asEin[i]));
  for (int i : {1, 4}) t->aCheckEingang[i]->UserClick();
  t->ComboBox18.UserSelect(1);
  t->ComboBox21.UserSelect(1);
  t->ComboBoxWoNull.UserSelect(3);
  t->ComboBoxReihenfolgeRef.UserSelect(5);
  // SetItemIndex and not UserSelect: a pick by the user brings up the restart reminder, and the
  // check below wants no message at all.
  t->ComboBoxSprache.SetItemIndex(0);
  // CheckBoxKuehlung stays unticked between two ticked ones, so a mix-up among these flags would
  // be seen further down.
  t->CheckBoxSpindel.UserClick();
  t->CheckBoxDauerstrom.UserClick();
  // SetText only fills the field. Leaving it through Edit1Exit checks the text and hands the
  // number to the machine, whose parameters are compared with those of the second tab.
  for (auto& achse : t->aEditAchsenParameter)
    for (TEdit* e : achse)
      if (e) t->Edit1Exit(e);
  ASSERT_TRUE(t->dialogs.aMessages.empty()) << t->dialogs.LastText();
  ASSERT_TRUE(t->SaveConfig());

  // The second tab knows nothing of the first but the file at sDatei, so whatever matches below
  // has gone through it.
  auto u = NeuerTab();
  EXPECT_TRUE(u->dialogs.aMessages.empty()) << u->dialogs.LastText();
  for (int a = 0; a < cMotorZahl; ++a) {
    for (int i = 0; i < cEditGrenzen; ++i) {
      // Not every axis has a field at every index; such slots are null in both tabs.
      if (!t->aEditAchsenParameter[a][i]) continue;
      EXPECT_EQ(u->aEditAchsenParameter[a][i]->Text(), t->aEditAchsenParameter[a][i]->Text()) << a << " " << i;
    }
  }
  // Whole arrays are compared, so slots without a field must agree as well.
  EXPECT_EQ(u->MyMachine->areMotorParameter, t->MyMachine->areMotorParameter);
  EXPECT_EQ(u->MyMachine->aboReferenzGrosseZahl, t->MyMachine->aboReferenzGrosseZahl);
  EXPECT_EQ(u->aiAusgangsSelect, t->aiAusgangsSelect);
  EXPECT_EQ(u->aiEingangsSelect, t->aiEingangsSelect);
  for (int i = 0; i < 12; ++i) {
    // The lists themselves are compared, not just the selection, since what a box offers must also
    // be the same after reading.
    EXPECT_EQ(u->aComboAusgangsPin[i]->Items(), t->aComboAusgangsPin[i]->Items()) << i;
    EXPECT_EQ(u->aCheckAusgang[i]->Checked(), t->aCheckAusgang[i]->Checked()) << i;
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(u->aComboEingangsPin[i]->Items(), t->aComboEingangsPin[i]->Items()) << i;
    EXPECT_EQ(u->aCheckEingang[i]->Checked(), t->aCheckEingang[i]->Checked()) << i;
  }
  // These are never assigned directly here; they follow from the pin choices and must come out the
  // same when the choices are read from a file.
  EXPECT_EQ(u->MyMachine->acBefehle, t->MyMachine->acBefehle);
  EXPECT_EQ(u->MyMachine->abyFilter, t->MyMachine->abyFilter);
  EXPECT_EQ(u->MyMachine->byInverter, t->MyMachine->byInverter);
  EXPECT_EQ(u->ComboBox18.ItemIndex(), 1);
  EXPECT_EQ(u->ComboBox21.ItemIndex(), 1);
  EXPECT_EQ(u->ComboBoxWoNull.ItemIndex(), 3);
  EXPECT_EQ(u->ComboBoxReihenfolgeRef.Text(), "Z, dann X, dann Y");
  EXPECT_EQ(u->ComboBoxSprache.ItemIndex(), 0);
  EXPECT_TRUE(u->CheckBoxSpindel.Checked());
  EXPECT_FALSE(u->CheckBoxKuehlung.Checked());
  EXPECT_TRUE(u->CheckBoxDauerstrom.Checked());
  EXPECT_EQ(Zeilen(sLiesRoh(sDatei)).size(), 112u);
}

TEST_F(ConfigTest, FileEndingAfterTheOrderLineIsComplete) {
  auto a = StartZeilen();
  Zeile(a, 110) = Zeile(a, 111) = Zeile(a, 112) = "1";
  a.resize(108);
  SchreibeDatei(a);
  auto t = NeuerTab();
  EXPECT_TRUE(t->dialogs.aMessages.empty()) << t->dialogs.LastText();
  EXPECT_EQ(t->iSprache, cDeutsch);
  EXPECT_EQ(t->ComboBoxSprache.ItemIndex(), 0);
  EXPECT_FALSE(t->CheckBoxSpindel.Checked());
  EXPECT_FALSE(t->CheckBoxKuehlung.Checked());
  EXPECT_FALSE(t->CheckBoxDauerstrom.Checked());
}

TEST_F(ConfigTest, WrongVersionUsesNothingOfTheFile) {
  auto a = StartZeilen();
  Zeile(a, 1) = "Maschinenparameter V1.01";
  // This line and the next would be valid under the right header. They make sure the start values
  // seen below come from refusing the file and not from its contents.
  Zeile(a, 2) = "0";     // Takt X on pin 1
  Zeile(a, 36) = "400";  // X steps per revolution
  SchreibeDatei(a);
  auto t = NeuerTab();
  ASSERT_EQ(t->dialogs.aMessages.size(), 1u);
  EXPECT_EQ(t->dialogs.aMessages[0].sText, "Falsche Version beim Lesen der Maschinenparameter");
  EXPECT_EQ(t->dialogs.aMessages[0].iType, TMsgDlgType::mtWarning);
  for (int s : t->aiAusgangsSelect) EXPECT_EQ(s, cKeinAusgang);
  EXPECT_EQ(t->Edit1.Text(), "100");
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[0][cEditSrProUm], 100);
}

// One pair of lines for pin 1 and what the tab makes of it. iSignal is also the index of the text
// shown, because asAusgaenge has an entry for cKeinAusgang too.
struct TZeilenFall {
  const char* sName;
  const char* sSignal;  // line 2: signal of pin 1
  const char* sInvert;  // line 3
  int iSignal;
  bool boInvertiert;
  size_t iMeldungen = 0;  // a signal line that cannot be used is reported
};

class ZeilenTest : public ConfigTest, public ::testing::WithParamInterface<TZeilenFall> {};

TEST_P(ZeilenTest, OutputLinesOfPin1) {
  const TZeilenFall& f = GetParam();
  auto a = StartZeilen();
  Zeile(a, 2) = f.sSignal;
  Zeile(a, 3) = f.sInvert;
  SchreibeDatei(a);
  auto t = NeuerTab();
  // Only the signal line can be reported. In the case EmptyIsNone both lines are empty, yet one
  // message is expected.
  EXPECT_EQ(t->dialogs.aMessages.size(), f.iMeldungen);
  EXPECT_EQ(t->aiAusgangsSelect[0], f.iSignal);
  EXPECT_EQ(t->ComboBox1.Text(), asAusgaenge[cDeutsch][f.iSignal]);
  EXPECT_EQ(t->CheckBox11.Checked(), f.boInvertiert);
}

// A signal must be a number from the list, otherwise the pin gets none and a message appears. For
// the inversion only the first character counts: "1x" inverts, while "x1", "0" and an empty line
// do not.
INSTANTIATE_TEST_SUITE_P(Settings, ZeilenTest,
                         ::testing::Values(TZeilenFall{"Signal0", "0", "0", 0, false},
                                           TZeilenFall{"Signal10", "10", "1", 10, true},
                                           TZeilenFall{"TwelveIsNone", "12", "0", cKeinAusgang, false, 1},
                                           TZeilenFall{"MinusOneIsNone", "-1", "0", cKeinAusgang, false, 1},
                                           TZeilenFall{"NoNumberIsNone", "Takt", "0", cKeinAusgang, false, 1},
                                           TZeilenFall{"EmptyIsNone", "", "", cKeinAusgang, false, 1},
                                           TZeilenFall{"InvertFirstCharacter", "2", "1x", 2, true},
                                           TZeilenFall{"InvertNotFirstCharacter", "2", "x1", 2, false},
                                           TZeilenFall{"InvertZero", "2", "0", 2, false}),
                         [](const auto& info) { return std::string(info.param.sName); });

// A signal can sit on one pin only. Lines are read from the top, so the lower pin keeps it and the
// later one is set to none, for outputs (pins 1 and 3) and inputs (pins 10 and 11) alike.
TEST_F(ConfigTest, DuplicateSignalKeepsTheFirstPin) {
  auto a = StartZeilen();
  Zeile(a, 2) = "4";   // pin 1
  Zeile(a, 6) = "4";   // pin 3
  Zeile(a, 26) = "6";  // pin 10
  Zeile(a, 28) = "6";  // pin 11
  SchreibeDatei(a);
  auto t = NeuerTab();
  EXPECT_EQ(t->aiAusgangsSelect[0], cOutTaktZ);
  EXPECT_EQ(t->aiAusgangsSelect[2], cKeinAusgang);
  EXPECT_EQ(t->ComboBox3.Text(), "Nicht belegt");
  // The command letter must belong to the pin that kept the signal; the refused line of pin 3 may
  // not overwrite it.
  EXPECT_EQ(t->MyMachine->acBefehle[cOutTaktZ], 'A');
  EXPECT_EQ(t->aiEingangsSelect[0], cInStartPause);
  EXPECT_EQ(t->aiEingangsSelect[1], iEingangsZahl());
}

// The entry "alle gleichzeitig" at index 7 is offered only while inputs 0, 1 and 2 are all
// assigned. Without them the list ends at index 6, and a stored 7 selects nothing rather than a
// neighbouring order.
TEST_F(ConfigTest, StoredOrderSevenNeedsTheSingleSwitches) {
  auto a = StartZeilen();
  Zeile(a, 26) = "0";
  Zeile(a, 28) = "1";
  Zeile(a, 30) = "2";
  Zeile(a, 108) = "7";
  SchreibeDatei(a);
  auto t = NeuerTab();
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Text(), "alle gleichzeitig");

  Zeile(a, 26) = "3";
  Zeile(a, 28) = Zeile(a, 30) = "9";
  SchreibeDatei(a);
  // The same tab reads again, so the eighth entry it offered a moment ago has to go.
  t->LeseFileAufSchirm();
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.ItemCount(), 7);
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.ItemIndex(), -1);
}

TEST_F(ConfigTest, LanguageLine) {
  auto a = StartZeilen();
  // 2 is past the two languages: nothing is selected, and the tab stays German. The second half
  // shows that a valid 1 switches the same tab while it is running.
  Zeile(a, 109) = "2";
  SchreibeDatei(a);
  auto t = NeuerTab();
  EXPECT_EQ(t->ComboBoxSprache.ItemIndex(), -1);
  EXPECT_EQ(t->iSprache, cDeutsch);
  EXPECT_EQ(t->ButtonSp.Caption(), "Speichern");

  Zeile(a, 109) = "1";
  SchreibeDatei(a);
  t->LeseFileAufSchirm();
  EXPECT_EQ(t->ComboBoxSprache.ItemIndex(), 1);
  EXPECT_EQ(t->iSprache, cEnglisch);
  EXPECT_EQ(t->ButtonSp.Caption(), "Save settings");
}

TEST_F(ConfigTest, SaveAsThenSaveWriteTheChosenFile) {
  auto t = NeuerTab();
  const std::string sAnders = sVerzeichnis + "/config_werkstatt.cfg";
  // The answer is laid down before the click, since the dialog is asked within Click.
  t->dialogs.ChooseSave(sAnders);
  t->ButtonUnter.Click();
  ASSERT_EQ(t->dialogs.aSaveRequests.size(), 1u);
  EXPECT_EQ(t->dialogs.aSaveRequests[0].sFileName, sDatei);
  EXPECT_EQ(t->dialogs.aSaveRequests[0].sFilter,
            "Maschineneinstellungen (config*.cfg)|config*.cfg|Einstellungen (*.cfg)|*.cfg|Alle Dateien (*.*)|*.*");
  EXPECT_EQ(Zeilen(sLiesRoh(sAnders)).size(), 112u);
  // Saving under another name must not touch the file the tab started with. From here on the
  // chosen file is the current one, so the plain save below goes there too.
  EXPECT_FALSE(std::filesystem::exists(sDatei));

  t->Edit1.SetText("250");
  t->dialogs.Answer(TModalResult::mrYes);
  t->ButtonSp.Click();
  EXPECT_EQ(t->dialogs.LastText(), "ACHTUNG! Bisher gespeicherte Einstellungen werden überschrieben!");
  EXPECT_EQ(Zeilen(sLiesRoh(sAnders))[35], "250");
  EXPECT_FALSE(std::filesystem::exists(sDatei));
}

TEST_F(ConfigTest, SaveAnsweredNoWritesNothing) {
  auto t = NeuerTab();
  t->dialogs.Answer(TModalResult::mrNo);
  t->ButtonSp.Click();
  EXPECT_FALSE(std::filesystem::exists(sDatei));
}

TEST_F(ConfigTest, LoadReadsTheChosenFile) {
  // StartZeilen also leaves a file with 100 at sDatei, which the new tab reads first. The 400 can
  // therefore come only from the file chosen later.
  auto a = StartZeilen();
  Zeile(a, 36) = "400";
  const std::string sAnders = sVerzeichnis + "/config2.cfg";
  {
    // The block closes the stream, so the file is complete before it is opened for reading. Binary
    // mode keeps the CR LF as written.
    std::ofstream f(sAnders, std::ios::binary);
    for (const auto& z : a) f << z << "\r\n";
  }
  auto t = NeuerTab();
  t->dialogs.ChooseOpen(sAnders);
  t->ButtonOeffnen.Click();
  ASSERT_EQ(t->dialogs.aOpenRequests.size(), 1u);
  EXPECT_EQ(t->dialogs.aOpenRequests[0].sTitle, "Maschineneinstellungen. Achtung: Änderungen wreden verworfen!");
  EXPECT_EQ(t->Edit1.Text(), "400");
  // Loading also makes the chosen file the current one.
  EXPECT_EQ(t->sMotorConfigFileName(), sAnders);
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[0][cEditSrProUm], 400);
}

// The old file stays whole when the new one cannot be written (the disk is
// full); a write-protected file is not replaced, and the message says why.
TEST_F(ConfigTest, FailedSaveLeavesTheOldFile) {
  auto t = NeuerTab();
  ASSERT_TRUE(t->SaveConfig());
  const std::string sAlt = sLiesRoh(sDatei);
  t->Edit1.SetText("250");
  // The lambda folds its checks into one number, 0 if all hold. SaveConfig comes first in the
  // chain because the message to be checked exists only after it has failed.
  const int iVoll = iMitGrenze(100, [&] {
    return !t->SaveConfig() && t->dialogs.LastText() == "Fehler bei Schreiben der Parameter" &&
                   t->dialogs.aMessages.back().iType == TMsgDlgType::mtWarning
               ? 0
               : 1;
  });
  EXPECT_EQ(iVoll, 0);
  // Compared byte for byte: a file cut short or emptied by the failed attempt would differ.
  EXPECT_EQ(sLiesRoh(sDatei), sAlt);

  ::chmod(sDatei.c_str(), 0444);
  // Mode 0444 does not stop root from writing, so this save has to run as an unprivileged user.
  const int iGeschuetzt = iAlsNobody([&] {
    return !t->SaveConfig() && t->dialogs.LastText() == Message74 + sDatei ? 0 : 1;
  });
  // Where the user cannot be changed, the test ends here as skipped; the full-disk half above has
  // been checked by then.
  if (iGeschuetzt == ciNichtMoeglich) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(iGeschuetzt, 0);
  EXPECT_EQ(sLiesRoh(sDatei), sAlt);
}

// Damaged files: nothing crashes, the messages and defaults follow the rules.
TEST_F(ConfigTest, RandomLinesAfterTheHeader) {
  // A fixed seed gives the same files in each run, so a failure can be repeated.
  std::mt19937 zufall(4711);
  for (int iRunde = 0; iRunde < 20; ++iRunde) {
    std::vector<std::string> a = {"Maschinenparameter V1.00"};
    for (int i = 1; i < 112; ++i) {
      std::string z;
      // Lengths run from 0 to 11, so empty lines occur as well.
      const int n = static_cast<int>(zufall() % 12);
      // The literal has twelve characters, and index 12 is its closing zero byte, so NUL turns up
      // in the lines too. There is no line end among them, which keeps the file at 112 lines.
      for (int k = 0; k < n; ++k) z += static_cast<char>(" -+,.019x\t\xE4\xFF"[zufall() % 13]);
      a.push_back(z);
    }
    SchreibeDatei(a);
    auto t = NeuerTab();
    // The header is good, so however bad the rest is, the version warning may not appear; bad
    // lines are dealt with one by one.
    EXPECT_FALSE(boGemeldet(*t, Message2));
    EXPECT_FALSE(boGemeldet(*t, Message3));
    // "None" is the highest number allowed in either list. Anything above it would later be used
    // as an index beyond the signals.
    for (int s : t->aiAusgangsSelect) EXPECT_TRUE(s >= 0 && s <= cKeinAusgang);
    for (int s : t->aiEingangsSelect) EXPECT_TRUE(s >= 0 && s <= iEingangsZahl());
    for (int a2 = 0; a2 < cMotorZahl; ++a2) {
      for (int i = 0; i < cEditGrenzen; ++i) {
        if (t->aEditAchsenParameter[a2][i]) {
          EXPECT_GE(t->MyMachine->areMotorParameter[a2][i], 0);
        }
      }
    }
    // Whatever was read, the tab must end up in a state it can save as a full file again.
    EXPECT_TRUE(t->SaveConfig());
    EXPECT_EQ(Zeilen(sLiesRoh(sDatei)).size(), 112u);
  }
}

// A truncated file: what is missing takes its start value (never 0), and one
// message names the first missing lines and counts them all.
TEST_F(ConfigTest, TruncatedFileGivesOneReportAndTheStartValues) {
  auto a = StartZeilen();
  Zeile(a, 2) = "0";
  a.resize(45);  // ends inside the X fields
  SchreibeDatei(a);
  auto t = NeuerTab();
  ASSERT_EQ(t->dialogs.aMessages.size(), 1u) << t->dialogs.LastText();
  const std::string& s = t->dialogs.aMessages[0].sText;
  EXPECT_EQ(t->dialogs.aMessages[0].iType, TMsgDlgType::mtWarning);
  // Reported: the missing field lines (X 7, Y 14, Z 17, A 15) and the zero corner; the flags,
  // sides and the order have their own reading rules.
  EXPECT_TRUE(s.starts_with("Aus der Einstellungsdatei " + sDatei + " wurden 54 Zeile(n) nicht verwendet:")) << s;
  EXPECT_NE(s.find("\nZeile 46 (Achse X, Referenzfahrt - freifahren mm) fehlt, gesetzt auf 9\n"), std::string::npos)
      << s;
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 11) << s;  // the head, ten lines and "…"
  EXPECT_TRUE(s.ends_with("\n…")) << s;
  EXPECT_EQ(t->aiAusgangsSelect[0], cOutTaktX);
  EXPECT_EQ(t->Edit1.Text(), "100");
  EXPECT_EQ(t->Edit11.Text(), "9");
  EXPECT_EQ(t->Edit14.Text(), "100");
  // Start values belong to the single field, not to the kind of field: this distance is 9 for X
  // but 8 for axis 1.
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[0][cEditReferenzFreiStrecke], 9);
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[1][cEditSrProUm], 100);
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[2][cEditAchse], 50);
  EXPECT_EQ(t->ComboBoxWoNull.ItemIndex(), 0);
  EXPECT_FALSE(t->CheckBoxDauerstrom.Checked());
}

// One damaged line: the report names the line, the field and what it was set
// to, and the field and the machine hold that value.
TEST_F(ConfigTest, DamagedLineIsReportedWithTheValueUsed) {
  // An empty sMeldung means that no report is expected. pFeld returns null where the line belongs
  // to a pin or a list and not to an edit field.
  struct Fall {
    int iZeile;
    const char* sInhalt;
    const char* sMeldung;
    TEdit* (*pFeld)(TTestTab&);
    const char* sFeld;  // the field's text afterwards
  };
  // The lower limit is allowed, the upper one is not: 1001 is refused where "kleiner als 1001" is
  // asked. 99999999 has just the eight characters permitted, so it fails on the range and not on
  // the length. 2,555 is a number, but has three decimals where two can be entered.
  const Fall aFaelle[] = {
      {37, "abc", "Zeile 37 (Achse X, Mikroschritte (1,2,4,8,16)): \"abc\" ist keine Zahl, gesetzt auf 1",
       [](TTestTab& t) { return &t.Edit2; }, "1"},
      {37, "", "Zeile 37 (Achse X, Mikroschritte (1,2,4,8,16)): \"\" ist keine Zahl, gesetzt auf 1",
       [](TTestTab& t) { return &t.Edit2; }, "1"},
      {46, "", "Zeile 46 (Achse X, Referenzfahrt - freifahren mm): \"\" ist keine Zahl, gesetzt auf 9",
       [](TTestTab& t) { return &t.Edit11; }, "9"},
      {36, "5", "Zeile 36 (Achse X, Schritte pro Umdrehung): 5 ist nicht zulässig (mindestens 8, kleiner als "
       "1001), gesetzt auf 100", [](TTestTab& t) { return &t.Edit1; }, "100"},
      {36, "1001", "Zeile 36 (Achse X, Schritte pro Umdrehung): 1001 ist nicht zulässig (mindestens 8, kleiner "
       "als 1001), gesetzt auf 100", [](TTestTab& t) { return &t.Edit1; }, "100"},
      {39, "99999999", "Zeile 39 (Achse X, Schritte für Rampe): 99999999 ist nicht zulässig (mindestens 0, "
       "kleiner als 50001), gesetzt auf 200", [](TTestTab& t) { return &t.Edit4; }, "200"},
      {40, "0,001", "Zeile 40 (Achse X, Maximale Geschwindigkeit mm/s): 0,001 ist nicht zulässig (mindestens "
       "0,01, kleiner als 101), gesetzt auf 10", [](TTestTab& t) { return &t.Edit5; }, "10"},
      {38, "2,555", "Zeile 38 (Achse X, Spindelsteigung mm): \"2,555\" lässt sich so nicht eingeben (höchstens "
       "8 Zeichen und 2 Nachkommastellen), gesetzt auf 2", [](TTestTab& t) { return &t.Edit3; }, "2"},
      {50, "2,5", "", [](TTestTab& t) { return &t.EditFlugHoehe; }, "2,5"},  // a good line: no report
      {49, "0", "Zeile 49 (Arbeitsgang, Fräsen mm/s): 0 ist nicht zulässig (mindestens 0,01, kleiner als 101), "
       "gesetzt auf 1", [](TTestTab& t) { return &t.EditFraesTempo; }, "1"},
      {2, "x", "Zeile 2 (LPT Belegung, PIN 1): \"x\" ist keine Zahl, gesetzt auf Nicht belegt",
       [](TTestTab&) -> TEdit* { return nullptr; }, ""},
      {28, "10", "Zeile 28 (LPT Belegung, PIN 11): 10 ist nicht zulässig (mindestens 0, kleiner als 10), gesetzt "
       "auf Nicht belegt", [](TTestTab&) -> TEdit* { return nullptr; }, ""},
      {107, "7", "Zeile 107 (Maschinennullpunkt): 7 ist nicht zulässig (mindestens 0, kleiner als 5), gesetzt "
       "auf vorne links", [](TTestTab&) -> TEdit* { return nullptr; }, ""},
  };
  // Each case starts from a good file and a new tab, so the single message belongs to the one line
  // changed.
  for (const Fall& f : aFaelle) {
    SCOPED_TRACE(f.sMeldung);
    auto a = StartZeilen();
    Zeile(a, f.iZeile) = f.sInhalt;
    SchreibeDatei(a);
    auto t = NeuerTab();
    if (*f.sMeldung) {
      ASSERT_EQ(t->dialogs.aMessages.size(), 1u) << t->dialogs.LastText();
      EXPECT_EQ(t->dialogs.aMessages[0].sText,
                "Aus der Einstellungsdatei " + sDatei + " wurden 1 Zeile(n) nicht verwendet:\n" + f.sMeldung);
    } else {
      EXPECT_TRUE(t->dialogs.aMessages.empty()) << t->dialogs.LastText();
    }
    if (TEdit* e = f.pFeld(*t)) {
      EXPECT_EQ(e->Text(), f.sFeld);
      double re = 0;
      // The expected text is turned into a number, decimal comma included, and must be the one the
      // machine holds. Field and machine could otherwise drift apart when a value is replaced.
      ASSERT_TRUE(boFeldZahl(f.sFeld, re));
      const int iTag = e->Tag();
      EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[iTag / 256][iTag & 255], re);
    }
  }
}

// Read in English when the file says so (the axis groups keep their German
// captions in both languages); lines past the last are reported too.
TEST_F(ConfigTest, ReportInEnglishAndForExtraLines) {
  auto a = StartZeilen();
  Zeile(a, 109) = "1";
  Zeile(a, 53 + 3) = "x";  // Y microsteps
  a.push_back("0");
  SchreibeDatei(a);
  auto t = NeuerTab();
  ASSERT_EQ(t->dialogs.aMessages.size(), 1u) << t->dialogs.LastText();
  EXPECT_EQ(t->dialogs.aMessages[0].sText,
            "2 line(s) of the settings file " + sDatei + " could not be used:\n"
            "Line 56 (Achse Y, Mcrostepping (2,4,8,16)): \"x\" is not a number, set to 1\n"
            "The file has 113 lines, a settings file at most 112; the lines after those are not used.");
}

// Line ends CR CR LF count once each: the file reads as it was meant.
TEST_F(ConfigTest, CrCrLfIsOneLineEnd) {
  auto a = StartZeilen();
  Zeile(a, 2) = "0";
  Zeile(a, 36) = "400";
  SchreibeDatei(a, "\r\r\n");
  auto t = NeuerTab();
  EXPECT_TRUE(t->dialogs.aMessages.empty()) << t->dialogs.LastText();
  EXPECT_EQ(t->aiAusgangsSelect[0], cOutTaktX);
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[0][cEditSrProUm], 400);
}

// Three files without a valid header: an empty one, ten bytes with zeros among them, and 5000
// bytes with no line end. The length 10 is given because a string made from the literal alone
// would stop at its first zero byte.
TEST_F(ConfigTest, EmptyAndBinaryFilesGiveTheVersionWarning) {
  for (const std::string& sInhalt :
       {std::string(), std::string("\0\x01\xFF\r\n\x80\x81\n\n\0", 10), std::string(5000, '\xAB')}) {
    {
      std::ofstream f(sDatei, std::ios::binary);
      f << sInhalt;
    }
    auto t = NeuerTab();
    // Exactly one message: once the header is refused, no line is reported on top.
    EXPECT_EQ(Meldungen(*t), std::vector<std::string>{Message2});
    for (int s : t->aiAusgangsSelect) EXPECT_EQ(s, cKeinAusgang);
    EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[0][cEditSrProUm], 100);
  }
}

}  // namespace

namespace {

// The same fixture as above, run in the earlier edition, whose buttons and input signals differ.
class FruehereKnoepfeTest : public TInEdition<ConfigTest, TEdition::Frueher> {};

// The earlier edition's two buttons: save after the question, and discard the
// changes by reading the file again.
TEST_F(FruehereKnoepfeTest, SaveAndCancel) {
  auto t = NeuerTab();
  t->dialogs.Answer(TModalResult::mrYes);
  t->Button45.Click();
  EXPECT_EQ(t->dialogs.LastText(), "ACHTUNG! Bisher gespeicherte Einstellungen werden überschrieben!");
  ASSERT_EQ(Zeilen(sLiesRoh(sDatei)).size(), 112u);
  t->Edit1.SetText("400");
  // Brings the 400 into the machine as well, so the last check shows that discarding resets the
  // machine and not just the field.
  t->Edit1Exit(&t->Edit1);
  // No leaves the 400 standing; only Yes reads the saved 100 back.
  t->dialogs.Answer(TModalResult::mrNo);
  t->Button46.Click();
  EXPECT_EQ(t->dialogs.LastText(), "ACHTUNG! Aktuelle Änderungen werden überschrieben!");
  EXPECT_EQ(t->Edit1.Text(), "400");
  t->dialogs.Answer(TModalResult::mrYes);
  t->Button46.Click();
  EXPECT_EQ(t->Edit1.Text(), "100");
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[0][cEditSrProUm], 100);
}

// Input number 6 is "Start" in the four-axis edition and no signal in the earlier one.
TEST_F(FruehereKnoepfeTest, InputSixMeansNothingHere) {
  auto a = StartZeilen();
  Zeile(a, 26) = "6";
  SchreibeDatei(a);
  auto t = NeuerTab();
  // The number 6 is kept but stands for no signal here, so the box shows "Nicht belegt" and no
  // filter bit is set. The same file gives "Start" and bit 0x01 once the edition changes.
  EXPECT_EQ(t->aiEingangsSelect[0], 6);
  EXPECT_EQ(t->ComboBox10.Text(), "Nicht belegt");
  EXPECT_EQ(t->MyMachine->abyFilter[cInStartPause], 0);
  SetEdition(TEdition::VierAchsen);
  auto u = NeuerTab();
  EXPECT_EQ(u->ComboBox10.Text(), "Start");
  EXPECT_EQ(u->MyMachine->abyFilter[cInStartPause], 0x01);
}

}  // namespace
