// The parameter fields: what typing may put into a field, what leaving it hands
// to the machine, the preview layout after the travels, the reference sides.
#include "tab_fixture.h"

namespace {

// The field belongs to the tab, so the reference is good only as long as the tab lives.
TEdit& Feld(TTestTab& t, int iAchse, int iIndex) { return *t.aEditAchsenParameter[iAchse][iIndex]; }

// One typing case: the keys go into the text the field has after the first load, so sErwartet
// depends on that default as well as on sGetippt.
struct TTippFall {
  const char* sName;
  int iAchse;
  int iIndex;
  bool boAllesMarkiert;  // typing replaces the whole text, else it goes after it
  const char* sGetippt;
  const char* sErwartet;
};

class TippTest : public SettingsTest, public ::testing::WithParamInterface<TTippFall> {};

TEST_P(TippTest, FieldKeepsOnlyAcceptableText) {
  const TTippFall& f = GetParam();
  auto t = NeuerTab();
  TEdit& e = Feld(*t, f.iAchse, f.iIndex);
  // Selecting everything makes the first accepted character replace the old text. Otherwise the
  // caret goes behind the last character with nothing selected, and the typing is appended.
  if (f.boAllesMarkiert)
    e.SelectAll();
  else
    e.UserSelect(static_cast<int>(e.Text().size()), 0);
  e.UserTypeText(f.sGetippt);
  EXPECT_EQ(e.Text(), f.sErwartet);
  // The flag must be down again once typing is over, also after a refused character.
  EXPECT_FALSE(t->boTestGerade);
}

// Each character is judged on the text it would produce, and a refused one does not stop those
// after it: "3.5" loses only its point and leaves "35", and "200" with ",5" typed behind it
// becomes "2005". Limits include their value: 1000 steps are taken, while "100" plus "1" would be
// 1001 and stays "100". Lower limits are not applied here, so a repetition count of 0 can be typed
// and is reported on leaving.
INSTANTIATE_TEST_SUITE_P(
    Settings, TippTest,
    ::testing::Values(
        TTippFall{"StepsLimitRefused", 0, cEditSrProUm, false, "1", "100"},
        TTippFall{"StepsBelowLimit", 0, cEditSrProUm, true, "1000", "1000"},
        TTippFall{"ThirdDecimalRefused", 0, cEditSpindelSt, false, ",555", "2,55"},
        TTippFall{"PointRefused", 0, cEditSpindelSt, true, "3.5", "35"},
        TTippFall{"SecondCommaRefused", 0, cEditSpindelSt, true, "3,5,", "3,5"},
        TTippFall{"LetterRefused", 0, cEditSpindelSt, false, "x", "2"},
        TTippFall{"LoneCommaRefused", 0, cEditSpindelSt, true, ",", "2"},
        TTippFall{"CommaAfterDigitsTaken", 0, cEditSpindelSt, false, ",", "2,"},
        TTippFall{"CommaRefusedInDigitsField", 0, cEditRampe, false, ",5", "2005"},
        TTippFall{"NinthCharacterRefused", 0, cEditRampe, true, "000000012", "00000001"},
        TTippFall{"RepetitionsZeroTyped", 0, cEditRepeat, true, "0", "0"},
        TTippFall{"RepetitionsLimitRefused", 0, cEditRepeat, true, "11", "1"},
        TTippFall{"SafetyDistanceZero", 0, cEditHoeheTiefe, true, "0", "0"},
        TTippFall{"SensorSpeedLimit", 2, cEditSensorSuch, true, "101", "10"}),
    [](const auto& info) { return std::string(info.param.sName); });

TEST_F(SettingsTest, DeletingTheWholeTextIsRefused) {
  auto t = NeuerTab();
  // The two keys reach the field by different ways, Delete as a key-down and Backspace as the
  // character '\b', so both have to be tried.
  for (Word key : {VK_DELETE, VK_BACK}) {
    t->Edit3.SelectAll();
    if (key == VK_DELETE)
      t->Edit3.UserKeyDown(key, 0);
    else
      t->Edit3.UserKeyPress('\b');
    EXPECT_EQ(t->Edit3.Text(), "2");
  }
}

// Text put in by the program has no undo step: the filter leaves it as it is.
TEST_F(SettingsTest, TextSetByTheProgramIsLeftAlone) {
  auto t = NeuerTab();
  // Three decimals tell the two ways apart: typed into the spindle lead field, the third one is
  // refused.
  t->EditSensorX.SetText("123,456");
  EXPECT_EQ(t->EditSensorX.Text(), "123,456");
}

// One case of leaving a field. For a refused text reMaschine is the value from before, for an
// accepted one the number just entered.
struct TVerlassenFall {
  const char* sName;
  int iAchse;
  int iIndex;
  const char* sText;
  bool boMeldung;
  const char* sMeldung;
  double reMaschine;  // what the machine holds afterwards
};

class VerlassenTest : public SettingsTest, public ::testing::WithParamInterface<TVerlassenFall> {};

TEST_P(VerlassenTest, LeavingAFieldTakesOverOrReports) {
  const TVerlassenFall& f = GetParam();
  auto t = NeuerTab();
  // Drops whatever was reported up to here, so that the count below covers only the leaving.
  t->dialogs.Clear();
  TEdit& e = Feld(*t, f.iAchse, f.iIndex);
  e.SetText(f.sText);
  // The handler is shared by the fields and learns from its sender which one was left.
  t->Edit1Exit(&e);
  if (f.boMeldung) {
    ASSERT_EQ(t->dialogs.aMessages.size(), 1u);
    EXPECT_EQ(t->dialogs.aMessages[0].sText, f.sMeldung);
    EXPECT_EQ(t->dialogs.aMessages[0].iType, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(t->dialogs.aMessages[0].iButtons, TMsgDlgButtons::mbOK);
  } else {
    EXPECT_TRUE(t->dialogs.aMessages.empty());
  }
  // A refused text stays in the field for correction while the machine keeps its old value. Only
  // an empty field is rewritten, to "0".
  EXPECT_EQ(e.Text(), std::string(f.sText).empty() ? "0" : f.sText);
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[f.iAchse][f.iIndex], f.reMaschine);
}

// Text that is no number counts as too small, even where the minimum is 0: a lone comma is
// reported with "0,00". An empty field becomes 0 first and passes where 0 is allowed, as for the
// ramp. A trailing comma is harmless, "4," is read as 4.
INSTANTIATE_TEST_SUITE_P(
    Settings, VerlassenTest,
    ::testing::Values(
        TVerlassenFall{"StepsTooSmall", 0, cEditSrProUm, "5", true, "Zahl ist zu klein. Zulässig: 8,00", 100},
        TVerlassenFall{"StepsAccepted", 1, cEditSrProUm, "400", false, "", 400},
        TVerlassenFall{"LeadWithComma", 2, cEditSpindelSt, "2,5", false, "", 2.5},
        TVerlassenFall{"LeadTrailingComma", 2, cEditSpindelSt, "4,", false, "", 4},
        TVerlassenFall{"SafetyDistanceZero", 0, cEditHoeheTiefe, "0", false, "", 0},
        TVerlassenFall{"RepetitionsZero", 0, cEditRepeat, "0", true, "Zahl ist zu klein. Zulässig: 1,00", 3},
        TVerlassenFall{"SpeedMinimumTwoDecimals", 0, cEditVmax, "0", true, "Zahl ist zu klein. Zulässig: 0,01",
                       10},
        TVerlassenFall{"EmptyBecomesZero", 0, cEditRampe, "", false, "", 0},
        TVerlassenFall{"LoadedTextNoNumber", 0, cEditSensorSuch, "abc", true, "Zahl ist zu klein. Zulässig: 0,01",
                       2},
        TVerlassenFall{"LoadedLoneComma", 3, cEditSensorFrei, ",", true, "Zahl ist zu klein. Zulässig: 0,00", 2}),
    [](const auto& info) { return std::string(info.param.sName); });

TEST_F(SettingsTest, MinimumIsWrittenInTheSystemsNumberFormat) {
  auto t = NeuerTab();
  // Changed after the tab was made, so the separator has to be looked up when the message is
  // built.
  t->system.cDecimalSeparator = '.';
  t->dialogs.Clear();
  t->Edit1.SetText("5");
  t->Edit1Exit(&t->Edit1);
  EXPECT_EQ(t->dialogs.LastText(), "Zahl ist zu klein. Zulässig: 8.00");
}

// On a shown window the refused field gets the focus back; leaving it for
// another field does not move the focus away.
TEST_F(SettingsTest, RefusedFieldKeepsTheFocus) {
  auto t = NeuerTab();
  TForm form;
  form.Show();
  // The focus needs a shown window, so the group with the fields is hung into the form for this
  // test.
  t->GroupBoxMaschine.SetParent(&form);
  t->Edit1.UserEnter();
  ASSERT_TRUE(t->Edit1.Focused());
  t->Edit1.SelectAll();
  // Typing lets "5" through because only the upper limit applies there; the minimum of 8 is
  // checked when Edit14 is entered and Edit1 is left.
  t->Edit1.UserTypeText("5");
  t->Edit14.UserEnter();
  EXPECT_TRUE(t->Edit1.Focused());
  EXPECT_EQ(t->Edit1.Text(), "5");
  EXPECT_DOUBLE_EQ(t->MyMachine->areMotorParameter[0][cEditSrProUm], 100);
  // The form is declared after the tab and so destroyed before it. Without this step the tab's
  // group would still have the destroyed form as its parent.
  t->GroupBoxMaschine.SetParent(nullptr);
}

TEST_F(SettingsTest, JobFieldUpdatesItsDisplayOnlyWhenAccepted) {
  auto t = NeuerTab();
  EXPECT_EQ(t->LabelFlugHoehe.Caption(), "10");
  EXPECT_EQ(t->LabelRepeat.Caption(), "3");
  t->EditFlugHoehe.SetText("7,5");
  t->Edit1Exit(&t->EditFlugHoehe);
  EXPECT_EQ(t->LabelFlugHoehe.Caption(), "7,5");
  // The refused 0 must leave the label at the last accepted value, 3.
  t->EditRepeat.SetText("0");
  t->Edit1Exit(&t->EditRepeat);
  EXPECT_EQ(t->LabelRepeat.Caption(), "3");
  EXPECT_EQ(t->LabelFraesTiefe.Caption(), "2");
  EXPECT_EQ(t->LabelFraesTempo.Caption(), "1");
  EXPECT_EQ(t->LabelBohrTempo.Caption(), "1");
}

TEST_F(SettingsTest, XTravelLaysOutBothPreviews) {
  auto t = NeuerTab();
  t->Edit13.SetText("300");
  t->Edit1Exit(&t->Edit13);
  // The panel of 670 x 690 keeps 4 free on each side, which leaves 662 for the 300 of X. The
  // height 441 is 662 * 200 / 300 cut to a whole number, and the top is (690 - 441) / 2 = 124.
  EXPECT_EQ(t->Panel8.Width(), 662);
  EXPECT_EQ(t->Panel8.Height(), 441);
  EXPECT_EQ(t->Panel8.Left(), 4);
  EXPECT_EQ(t->Panel8.Top(), 124);
  EXPECT_EQ(t->Panel7.Width(), 662);
  EXPECT_EQ(t->Panel7.Top(), 124);
  // The scale is computed from the machine's X travel and not from the field, so the new value
  // must have reached the machine before the previews are laid out.
  EXPECT_DOUBLE_EQ(t->reScale3, 662.0 / 300.0);
}

// Only the X and Y travel lay out the previews, accepted or not.
TEST_F(SettingsTest, OnlyXAndYTravelLayOut) {
  auto t = NeuerTab();
  // Loading may lay out the previews too, so the count starts here.
  const int iVorher = t->iProportioniert;
  t->Edit48.SetText("80");
  t->Edit1Exit(&t->Edit48);
  t->Edit1.SetText("400");
  t->Edit1Exit(&t->Edit1);
  EXPECT_EQ(t->iProportioniert, iVorher);
  t->Edit33.SetText("5");
  t->Edit1Exit(&t->Edit33);
  EXPECT_EQ(t->iProportioniert, iVorher + 1);
}

TEST_F(SettingsTest, ReferenceSideSetsTheMachine) {
  auto t = NeuerTab();
  // After loading every axis has its reference at the large coordinate, which is entry 0 of the
  // lists; entry 1 clears the flag.
  for (int i = 0; i < cMotorZahl; ++i) EXPECT_TRUE(t->MyMachine->aboReferenzGrosseZahl[i]);
  int iVorher = t->iEnableDisable;
  t->ComboBox18.UserSelect(1);
  EXPECT_EQ(t->ComboBox18.Text(), "Links");
  EXPECT_FALSE(t->MyMachine->aboReferenzGrosseZahl[0]);
  // The side of axis 0 leaves the buttons alone, whereas the side of axis 2 below has them
  // evaluated once more.
  EXPECT_EQ(t->iEnableDisable, iVorher);
  t->ComboBox20.UserSelect(1);
  EXPECT_EQ(t->ComboBox20.Text(), "Unten");
  EXPECT_FALSE(t->MyMachine->aboReferenzGrosseZahl[2]);
  EXPECT_EQ(t->iEnableDisable, iVorher + 1);
  t->ComboBox20.UserSelect(0);
  EXPECT_TRUE(t->MyMachine->aboReferenzGrosseZahl[2]);
}

TEST_F(SettingsTest, OrderChoiceReEvaluatesTheButtons) {
  auto t = NeuerTab();
  const int iVorher = t->iEnableDisable;
  // The list holds only "keine" here, so even picking the entry again must trigger the evaluation.
  t->ComboBoxReihenfolgeRef.UserSelect(0);
  EXPECT_EQ(t->iEnableDisable, iVorher + 1);
}

TEST(SettingsNumbers, FieldNumbers) {
  double re = -1;
  EXPECT_TRUE(boFeldZahl(",5", re));
  EXPECT_DOUBLE_EQ(re, 0.5);
  // A field number is digits with at most one comma: no sign, blank, point or exponent. boGanzzahl
  // below is wider and takes a minus and surrounding blanks, but refuses a value beyond the range
  // of int.
  for (const char* s : {"", ",", "1,2,3", "1.5", "-1", " 1", "1e3", "inf"}) EXPECT_FALSE(boFeldZahl(s, re)) << s;
  int i = 0;
  EXPECT_TRUE(boGanzzahl(" -1 ", i));
  EXPECT_EQ(i, -1);
  for (const char* s : {"", "1x", "x1", "1,0", "99999999999"}) EXPECT_FALSE(boGanzzahl(s, i)) << s;
}

}  // namespace
