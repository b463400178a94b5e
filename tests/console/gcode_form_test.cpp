// A G-code job in the window: a refused file names its line on loading and
// starts nothing; the main tab says depth and repeat do not apply.
#include "form_fixture.h"
#include "machine/messages.h"

TEST_F(Fenster, RefusedGcodeFileNamesItsLineAndStartsNothing) {
  SchreibeDatei("teil.ngc", "G21 G90\nG0 X1 Y1\nG43 H1\nG1 X5\n");
  dialogs.ChooseOpen(Pfad("teil.ngc"));
  form->ButtonladeProgramm.Click();
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, Message85 + "3: " + Message88 + "G43");
  EXPECT_EQ(dialogs.aMessages[0].iType, TMsgDlgType::mtError);
  const size_t iVorher = dialogs.aMessages.size();
  form->ButtonStartClick(&form->ButtonStart);
  ASSERT_EQ(dialogs.aMessages.size(), iVorher + 1);
  EXPECT_EQ(dialogs.aMessages.back().sText, Message85 + "3: " + Message88 + "G43");
  EXPECT_EQ(form->MyMachine->iFahrzustand(), cKeineFahrt);
  form->ButtonEmulClick(&form->ButtonEmul);
  EXPECT_EQ(form->MyMachine->iEmul, cNoEmul);
}

TEST_F(Fenster, MainTabSaysDepthAndRepeatDoNotApplyToGcode) {
  const std::string sTiefe = form->LabelFraesTiefe.Caption(), sRepeat = form->LabelRepeat.Caption();
  SchreibeDatei("teil.ngc", "G21\nG0 X1 Y1\nG1 Z-0.2 F60\nG1 X5\n");
  dialogs.ChooseOpen(Pfad("teil.ngc"));
  form->ButtonladeProgramm.Click();
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  EXPECT_EQ(form->LabelFraesTiefe.Caption(), Message98);
  EXPECT_EQ(form->LabelRepeat.Caption(), Message98);
  SchreibeDatei("teil.plt", "PU0,0;\r\nPD400,0;\r\n");
  dialogs.ChooseOpen(Pfad("teil.plt"));
  form->ButtonladeProgramm.Click();
  EXPECT_EQ(form->LabelFraesTiefe.Caption(), sTiefe);
  EXPECT_EQ(form->LabelRepeat.Caption(), sRepeat);
}

// The main tab shows the spindle speed a G-code job asks for, in both
// languages, and the load says once that the box cannot set it.
TEST_F(Fenster, MainTabShowsTheSpindleSpeedOfAGcodeJob) {
  for (const tLanguage iSprache : {cDeutsch, cEnglisch}) {
    SetzeMeldungen(iSprache);
    dialogs.aMessages.clear();
    SchreibeDatei("teil.ngc", "G21\nM3 S12000\nG0 X1 Y1\nG1 Z-0.2 F60\n");
    dialogs.ChooseOpen(Pfad("teil.ngc"));
    form->ButtonladeProgramm.Click();
    ASSERT_EQ(dialogs.aMessages.size(), 1u);
    EXPECT_EQ(dialogs.aMessages[0].sText, Message85 + "2: " + Message160 + "12000" + Message161 + "\r\n");
    EXPECT_EQ(form->LabelJobDrehzahl.Caption(), Message162 + "12000");
    SchreibeDatei("teil.plt", "PU0,0;\r\nPD400,0;\r\n");
    dialogs.ChooseOpen(Pfad("teil.plt"));
    form->ButtonladeProgramm.Click();
    EXPECT_EQ(form->LabelJobDrehzahl.Caption(), "");
  }
  SetzeMeldungen(cDeutsch);
}

// The steps are those of the text shown after every change of the job memo,
// also one that keeps the text's length: typed, and set whole from a file.
TEST_F(Fenster, EveryChangeOfTheJobTextReadsTheStepsAgain) {
  SchreibeDatei("a.ngc", "G0 X1 Y1\nG1 X100\n");
  SchreibeDatei("b.ngc", "G0 X1 Y1\nG1 X900\n");
  auto fnFehler = [&] { return form->MyProgramm->sGcodeFehler(); };
  dialogs.ChooseOpen(Pfad("a.ngc"));
  form->ButtonladeProgramm.Click();
  ASSERT_EQ(fnFehler(), "");
  const size_t i = form->Memo1.Text().find("X100") + 1;
  form->Memo1.UserReplace(i, 1, "9");  // X900: beyond the travel
  EXPECT_NE(fnFehler().find(Message85 + "2:"), std::string::npos) << fnFehler();
  form->Memo1.UserReplace(i, 1, "1");
  EXPECT_EQ(fnFehler(), "");
  dialogs.ChooseOpen(Pfad("b.ngc"));
  dialogs.iDefaultAnswer = TModalResult::mrOk;
  form->ButtonladeProgramm.Click();
  EXPECT_NE(fnFehler().find(Message85 + "2:"), std::string::npos) << fnFehler();
}
