// The language: the restart reminder, the English switch of a settings file
// with every caption, the lists and the messages.
#include "platform/edition.h"
#include "settings/captions.h"
#include "tab_fixture.h"
#include "support/edition_fixture.h"

namespace {

// Tests reach the English state through a file, since picking a language in the box alone switches
// nothing. Controls of other tabs are members here, registered only where a test needs them.
class SpracheTest : public SettingsTest {
 protected:
  // A settings file that says English, with "Takt X" on pin 1.
  void SchreibeEnglisch(int iSprache = 1) {
    auto t = NeuerTab();
    t->ComboBox1.UserSelect(t->ComboBox1.IndexOf("Takt X"));
    t->ComboBoxWoNull.UserSelect(1);
    // Set without a user's pick, so no restart reminder appears. With 0 the helper writes a German
    // file instead.
    t->ComboBoxSprache.SetItemIndex(iSprache);
    // A failure here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(t->SaveConfig());
  }
  // Controls of the other tabs, as the main window registers them.
  void RegistriereFremde(TTestTab& t) {
    // Captions are assigned by control name, so each control needs the name the caption table
    // uses.
    Memo1.Name = "Memo1";
    Memo2.Name = "Memo2";
    ButtonStart.Name = "ButtonStart";
    TabSheet2.Name = "TabSheet2";
    RichEdit1.Name = "RichEdit1";
    RichEdit2.Name = "RichEdit2";
    // Starts hidden, so the test can see that switching to English shows it and hides RichEdit1.
    RichEdit2.SetVisible(false);
    // The casts give the list one element type; pointers to different control classes would not
    // form one.
    for (TControl* c : {static_cast<TControl*>(&Memo1), static_cast<TControl*>(&Memo2),
                        static_cast<TControl*>(&ButtonStart), static_cast<TControl*>(&TabSheet2),
                        static_cast<TControl*>(&RichEdit1), static_cast<TControl*>(&RichEdit2)})
      t.RegisterControl(*c);
  }
  // The tab is given references to these. As fixture members they outlive the tab, which is local
  // to the test.
  TMemo Memo1, Memo2;
  TRichEdit RichEdit1, RichEdit2;
  TButton ButtonStart;
  TTabSheet TabSheet2;
};

TEST_F(SpracheTest, PickingALanguageOnlyReminds) {
  auto t = NeuerTab();
  // The reminder comes in the language just picked, while captions and lists stay as they are
  // until a file is read.
  t->ComboBoxSprache.UserSelect(1);
  ASSERT_EQ(t->dialogs.aMessages.size(), 1u);
  EXPECT_EQ(t->dialogs.aMessages[0].sText, "Please save Configuration and restart Vellomat.");
  EXPECT_EQ(t->dialogs.aMessages[0].iType, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(t->ButtonSp.Caption(), "Speichern");
  EXPECT_EQ(t->ComboBox1.Text(), "Nicht belegt");
  t->ComboBoxSprache.UserSelect(0);
  EXPECT_EQ(t->dialogs.LastText(), "Bitte speichern Sie die Konfiguration und starten Sie Vellomat neu.");
}

TEST_F(SpracheTest, EnglishFileSwitchesListsCaptionsAndMessages) {
  SchreibeEnglisch();
  // Built directly and not by NeuerTab, which would have read the file already. The foreign
  // controls and their texts must be there before the switch.
  auto t = std::make_unique<TTestTab>(sDatei);
  RegistriereFremde(*t);
  Memo1.SetText("PU0,0;\r\nPD100,0;\r\n");
  Memo2.SetText("Keine Datei geladen");
  t->LeseFileAufSchirm();

  EXPECT_EQ(t->iSprache, cEnglisch);
  EXPECT_EQ(t->ComboBox1.Text(), "Step X");
  EXPECT_EQ(t->ComboBox2.Text(), "not used");
  EXPECT_EQ(t->ComboBox10.Text(), "not used");
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Text(), "none");
  // The helper stored index 1, which is "vorne rechts" in German: the number is kept and the text
  // follows the language.
  EXPECT_EQ(t->ComboBoxWoNull.Text(), "Right Front");
  EXPECT_EQ(t->ComboBox18.Items(), (std::vector<std::string>{"Right", "Left"}));
  EXPECT_EQ(t->ComboBox21.Items(), (std::vector<std::string>{"Up", "Down"}));
  EXPECT_EQ(t->ComboBox18.ItemIndex(), 0);

  EXPECT_EQ(t->Label51.Caption(), "Steps per revolution");
  EXPECT_EQ(t->CheckBox24.Caption(), "Invert");
  EXPECT_EQ(t->GroupBoxMaschine.Caption(), "CNC Router setting");
  EXPECT_EQ(t->CheckBoxPegel5.Caption(), "Emergency Stop");
  EXPECT_EQ(t->LabelBohrTempoInfo.Caption(), "Immersion Speed Z mm/s");
  EXPECT_EQ(t->GroupBoxAchseX.Caption(), "Achse X");
  EXPECT_EQ(t->aLabelPin[16].Caption(), "PIN 17");
  EXPECT_EQ(ButtonStart.Caption(), "Run Program");
  EXPECT_EQ(TabSheet2.Caption(), "Setting");
  EXPECT_FALSE(RichEdit1.Visible());
  EXPECT_TRUE(RichEdit2.Visible());
  // The job text stays; only the placeholder is translated.
  EXPECT_EQ(Memo1.Text(), "PU0,0;\r\nPD100,0;\r\n");
  EXPECT_EQ(Memo2.Text(), "File not loaded");

  // 5 is below the lower limit of 8 and is used to bring up a message, which must be in English by
  // now.
  t->Edit1.SetText("5");
  t->Edit1Exit(&t->Edit1);
  EXPECT_EQ(t->dialogs.LastText(), "Value is too small. Permitted: 8,00");

  // No file name has been laid down for this dialog or the next; only the wording of the request
  // matters.
  t->ButtonUnter.Click();
  ASSERT_EQ(t->dialogs.aSaveRequests.size(), 1u);
  EXPECT_EQ(t->dialogs.aSaveRequests[0].sFilter,
            "Machine settings (config.cfg)|config*.cfg|Settings (*.cfg)|*.cfg|All Files (*.*)|*.*");
  t->ButtonOeffnen.Click();
  ASSERT_EQ(t->dialogs.aOpenRequests.size(), 1u);
  EXPECT_EQ(t->dialogs.aOpenRequests[0].sTitle, "Machine settings. Warning: Changes will be discarded!");
}

// The stored order and the language survive a save in English.
TEST_F(SpracheTest, EnglishTabSavesTheSameNumbers) {
  SchreibeEnglisch();
  auto t = NeuerTab();
  t->ComboBox10.UserSelect(t->ComboBox10.IndexOf("Reference switch XYZ"));
  // Chosen after the input, because the orders on offer depend on the reference switches assigned.
  t->ComboBoxReihenfolgeRef.UserSelect(t->ComboBoxReihenfolgeRef.IndexOf("Y, then Z, then X"));
  ASSERT_TRUE(t->SaveConfig());
  auto u = NeuerTab();
  // The file holds numbers, not texts, so a choice made by its English name comes back as the same
  // signal and the same order.
  EXPECT_EQ(u->aiEingangsSelect[0], cInRefXYZ);
  EXPECT_EQ(u->ComboBoxReihenfolgeRef.ItemIndex(), 4);
  EXPECT_EQ(u->ComboBoxReihenfolgeRef.Text(), "Y, then Z, then X");
}

// Loading a German file into an English run: German messages and lists,
// English captions.
TEST_F(SpracheTest, GermanFileInAnEnglishRun) {
  SchreibeEnglisch();
  auto t = NeuerTab();
  ASSERT_EQ(t->iSprache, cEnglisch);
  // Written by a second tab; the open one notices nothing until it reads the file itself.
  SchreibeEnglisch(0);
  t->dialogs.Clear();
  t->LeseFileAufSchirm();
  EXPECT_EQ(t->iSprache, cDeutsch);
  EXPECT_EQ(t->ComboBox1.Text(), "Takt X");
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Text(), "keine");
  // Captions are switched towards English only, so going back to German leaves them, while lists
  // and messages do change.
  EXPECT_EQ(t->ButtonSp.Caption(), "Save settings");
  EXPECT_EQ(Message30, "Zahl ist zu klein. Zulässig: ");
}

TEST_F(SpracheTest, ZeroCornerInBothLanguages) {
  auto t = NeuerTab();
  t->ComboBoxWoNull.UserSelect(1);
  EXPECT_EQ(t->ComboBoxWoNull.Text(), "vorne rechts");
  // Switches the texts in place, without a file; the selected index must stay 1.
  t->SchalteAufEnglisch();
  EXPECT_EQ(t->ComboBoxWoNull.Text(), "Right Front");
}

// Every row of the caption table that names a control of this tab reaches it.
TEST_F(SpracheTest, EveryOwnCaptionIsSwitched) {
  auto t = NeuerTab();
  t->SchalteAufEnglisch();
  int iEigene = 0;
  for (int i = 0; i < iBeschriftungZahl(); ++i) {
    const TBeschriftung& b = Beschriftung(i);
    TControl* c = t->FindControl(b.sName);
    // The table also names controls of other tabs. They are not registered here, so FindControl
    // returns null and the row is passed over.
    if (!c) continue;
    ++iEigene;
    EXPECT_EQ(c->Caption(), b.sEnglisch) << b.sName;
  }
  // Without this the test would also pass if no name were found at all.
  EXPECT_GT(iEigene, 0);
}

TEST_F(SpracheTest, TranslatedListsKeepContentAndSelection) {
  auto t = NeuerTab();
  t->ComboBox11.UserSelect(t->ComboBox11.IndexOf("Start"));
  // A copy taken before the switch, so the length of the translated list can be compared with it.
  const auto aVorher = t->ComboBox12.Items();
  t->AendereSprache(cDeutsch, cEnglisch);
  // "Start" reads the same in both languages, so this shows that the selection survived the
  // rebuilt list.
  EXPECT_EQ(t->ComboBox11.Text(), "Start");
  ASSERT_EQ(t->ComboBox12.ItemCount(), static_cast<int>(aVorher.size()));
  EXPECT_EQ(t->ComboBox12.Items()[0], "Reference switch X");
  EXPECT_EQ(t->ComboBox12.Items().back(), "not used");
  EXPECT_EQ(t->ComboBox12.Text(), "not used");
}

// The same fixture in the standard edition, where axis A is hidden and some texts are different.
class StandardEditionTest : public TInEdition<SpracheTest, TEdition::Standard> {};

TEST_F(StandardEditionTest, HiddenAxisAKeepsItsValuesAndCaptionsDiffer) {
  auto t = NeuerTab();
  EXPECT_FALSE(t->GroupBoxAchseA.Visible());
  EXPECT_EQ(t->ComboBox10.Items()[5], "Schneiddraht ok");
  // The field belongs to the hidden axis A. Its value must still be saved, read back and passed to
  // the machine as axis 3.
  t->Edit62.SetText("333");
  t->ComboBoxSprache.SetItemIndex(1);
  ASSERT_TRUE(t->SaveConfig());
  auto u = NeuerTab();
  EXPECT_EQ(u->Edit62.Text(), "333");
  EXPECT_DOUBLE_EQ(u->MyMachine->areMotorParameter[3][cEditAchse], 333);
  // This caption depends on the edition as well as the language: in
  // EnglishFileSwitchesListsCaptionsAndMessages the same box says "Emergency Stop".
  EXPECT_EQ(u->CheckBoxPegel5.Caption(), "Hot wire ok");
  EXPECT_EQ(u->ComboBox10.Items()[5], "Cutting wire");
}

}  // namespace
