// The pin assignment: a signal on at most one pin, the coupled reference
// switches, the order list, inversion and the level indicators.
#include <algorithm>

#include "platform/edition.h"
#include "tab_fixture.h"
#include "support/edition_fixture.h"

namespace {

// These texts must match the list entries exactly, because the pick helpers look them up with
// IndexOf.
const std::string sRefX = "Referenzschalter X", sRefY = "Referenzschalter Y", sRefZ = "Referenzschalter Z";
const std::string sRefXYZ = "Referenzschalter XYZ";

// Each test gets a freshly loaded tab and picks through UserSelect, as an operator would, so the
// tab's own change handling does the work that is checked. The pin arguments count from 0.
class PinTest : public SettingsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because it fills sDatei, which NeuerTab hands to the tab.
    SettingsTest::SetUp();
    t = NeuerTab();
  }
  // The operator picks a signal by its text on a pin's list.
  void WaehleAus(int i, const std::string& s) {
    TComboBox& c = *t->aComboAusgangsPin[i];
    // A missing text leaves the helper before UserSelect could get -1. The ASSERT returns only
    // from this helper, so the calling test still runs on.
    ASSERT_GE(c.IndexOf(s), 0) << s;
    c.UserSelect(c.IndexOf(s));
  }
  void WaehleEin(int i, const std::string& s) {
    TComboBox& c = *t->aComboEingangsPin[i];
    ASSERT_GE(c.IndexOf(s), 0) << s;
    c.UserSelect(c.IndexOf(s));
  }
  // Counts instead of asking for presence, so that a signal put back twice shows up as 2.
  int iZaehle(const TComboBox& c, const std::string& s) {
    return static_cast<int>(std::count(c.Items().begin(), c.Items().end(), s));
  }
  std::unique_ptr<TTestTab> t;
};

TEST_F(PinTest, NothingAssignedOffersEverySignal) {
  for (TComboBox* c : t->aComboAusgangsPin) {
    // Eleven signals and "Nicht belegt".
    EXPECT_EQ(c->ItemCount(), 12);
    EXPECT_EQ(c->Text(), "Nicht belegt");
  }
  for (TComboBox* c : t->aComboEingangsPin) {
    EXPECT_EQ(c->ItemCount(), 10);
    EXPECT_EQ(c->Text(), "Nicht belegt");
  }
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Items(), std::vector<std::string>{"keine"});
  for (TCheckBox* c : t->aPegelEingang) EXPECT_FALSE(c->Visible());
}

TEST_F(PinTest, OutputSignalMovesBetweenLists) {
  WaehleAus(1, "Takt X");
  EXPECT_EQ(t->aiAusgangsSelect[1], cOutTaktX);
  // The command letter is 'A' plus the pin index: pin 1 gives 'B', pin 3 'D', pin 4 'E'.
  EXPECT_EQ(t->MyMachine->acBefehle[cOutTaktX], 'B');
  for (int j = 0; j < 12; ++j) {
    if (j == 1) continue;
    EXPECT_FALSE(TTestTab::boHat(*t->aComboAusgangsPin[j], "Takt X")) << j;
    EXPECT_EQ(t->aComboAusgangsPin[j]->ItemCount(), 11);
  }
  // A second pick on the same pin must release the first signal: its command goes back to 0 and
  // the other lists get it back at their head, where it stood before.
  WaehleAus(1, "Richtung X");
  EXPECT_EQ(t->MyMachine->acBefehle[cOutTaktX], 0);
  EXPECT_EQ(t->MyMachine->acBefehle[cOutRichtungX], 'B');
  for (int j = 0; j < 12; ++j) {
    if (j == 1) continue;
    EXPECT_EQ(t->aComboAusgangsPin[j]->Items()[0], "Takt X") << j;
    EXPECT_FALSE(TTestTab::boHat(*t->aComboAusgangsPin[j], "Richtung X")) << j;
  }
}

TEST_F(PinTest, ChoosingTheSameSignalAgainChangesNothing) {
  WaehleAus(3, "Spindel");
  std::vector<std::vector<std::string>> aVorher;
  for (TComboBox* c : t->aComboAusgangsPin) aVorher.push_back(c->Items());
  WaehleAus(3, "Spindel");
  // Compares whole lists, so that a signal given back and taken again in another place or twice
  // would be noticed.
  for (int j = 0; j < 12; ++j) EXPECT_EQ(t->aComboAusgangsPin[j]->Items(), aVorher[j]) << j;
  EXPECT_EQ(t->MyMachine->acBefehle[cOutSpindel], 'D');
}

// Given back after the nearest signal before it that the list still holds.
TEST_F(PinTest, GivenBackSignalKeepsTableOrder) {
  // Pin 1 still holds "Not Aus" when pin 0 gives "Sensor" back. Sensor therefore returns right
  // behind sRefXYZ, and "Start" follows it directly.
  WaehleEin(0, "Sensor");
  WaehleEin(1, "Not Aus");
  WaehleEin(0, "Nicht belegt");
  const std::vector<std::string> aErwartet = {sRefX, sRefY, sRefZ, sRefXYZ, "Sensor",
                                              "Start", "Pause", "fortsetzen", "Nicht belegt"};
  EXPECT_EQ(t->ComboBox12.Items(), aErwartet);
}

TEST_F(PinTest, CombinedSwitchExcludesTheSingleOnes) {
  WaehleEin(0, sRefXYZ);
  // Pin 0 keeps its own choice; the four other lists lose the combined switch and all three single
  // ones.
  for (int j = 1; j < 5; ++j)
    for (const std::string& s : {sRefX, sRefY, sRefZ, sRefXYZ})
      EXPECT_FALSE(TTestTab::boHat(*t->aComboEingangsPin[j], s)) << j << s;
  // One entry less than with three single switches, whose eighth entry is "alle gleichzeitig".
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.ItemCount(), 7);
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Text(), "keine");
  WaehleEin(0, "Nicht belegt");
  for (int j = 1; j < 5; ++j)
    for (const std::string& s : {sRefX, sRefY, sRefZ, sRefXYZ})
      EXPECT_EQ(iZaehle(*t->aComboEingangsPin[j], s), 1) << j << s;
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.ItemCount(), 1);
}

TEST_F(PinTest, SingleSwitchesCompleteAndReleaseTheOrders) {
  // One single switch is enough to take the combined one out of the other lists, but the orders
  // appear only when X, Y and Z are all assigned.
  WaehleEin(0, sRefX);
  for (int j = 1; j < 5; ++j) EXPECT_FALSE(TTestTab::boHat(*t->aComboEingangsPin[j], sRefXYZ)) << j;
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.ItemCount(), 1);
  WaehleEin(1, sRefY);
  WaehleEin(2, sRefZ);
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.ItemCount(), 8);
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Items()[7], "alle gleichzeitig");
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Text(), "keine");
  // Selects the last order, so that releasing Z has to drop a real choice and not just the initial
  // "keine".
  t->ComboBoxReihenfolgeRef.UserSelect(7);

  WaehleEin(2, "Nicht belegt");
  // Z is free again, yet the combined switch stays out as long as X and Y are assigned. Pin 2 is
  // left out because it is the one that changed.
  for (int j : {0, 1, 3, 4}) {
    EXPECT_TRUE(TTestTab::boHat(*t->aComboEingangsPin[j], sRefZ)) << j;
    EXPECT_FALSE(TTestTab::boHat(*t->aComboEingangsPin[j], sRefXYZ)) << j;
  }
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Items(), std::vector<std::string>{"keine"});

  // With the last single switch gone the combined one must return exactly once to every list,
  // although three switches were released one after the other.
  WaehleEin(0, "Nicht belegt");
  WaehleEin(1, "Nicht belegt");
  for (TComboBox* c : t->aComboEingangsPin) {
    EXPECT_EQ(iZaehle(*c, sRefXYZ), 1);
    EXPECT_EQ(c->ItemCount(), 10);
  }
}

TEST_F(PinTest, ReassigningASwitchResetsTheOrder) {
  WaehleEin(0, sRefXYZ);
  // Moves the order off index 0 first; otherwise the final check would hold without any reset.
  t->ComboBoxReihenfolgeRef.UserSelect(3);
  WaehleEin(0, "Sensor");
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.Items(), std::vector<std::string>{"keine"});
  EXPECT_EQ(t->ComboBoxReihenfolgeRef.ItemIndex(), 0);
}

TEST_F(PinTest, InputReachesTheMachineWithItsInversion) {
  WaehleEin(2, "Sensor");
  // The filter is a bit mask of the pin: index 2 gives 1 << 2 = 0x04. The inverter byte uses the
  // same bit for this pin.
  EXPECT_EQ(t->MyMachine->abyFilter[cInSensor], 0x04);
  EXPECT_NE(t->MyMachine->iInputPegel(cInSensor), cNoC);
  t->CheckBox19.UserClick();
  EXPECT_EQ(t->MyMachine->byInverter & 0x04, 0x04);
  WaehleEin(2, "Nicht belegt");
  EXPECT_EQ(t->MyMachine->iInputPegel(cInSensor), cNoC);
}

// Upper case stands for a normal output and lower case for an inverted one. The letter has to
// change with the click alone, without a new pick on the pin.
TEST_F(PinTest, OutputInversionIsResentAtOnce) {
  WaehleAus(0, "Takt X");
  EXPECT_EQ(t->MyMachine->acBefehle[cOutTaktX], 'A');
  t->CheckBox11.UserClick();
  EXPECT_EQ(t->MyMachine->acBefehle[cOutTaktX], 'a');
  t->CheckBox11.UserClick();
  EXPECT_EQ(t->MyMachine->acBefehle[cOutTaktX], 'A');
}

TEST_F(PinTest, MotorCurrentFollowsTheBox) {
  WaehleAus(8, "Bereit");
  EXPECT_EQ(t->MyMachine->iEchoAusgabe(cOutBereit), cLow);
  t->CheckBoxDauerstrom.UserClick();
  EXPECT_EQ(t->MyMachine->iEchoAusgabe(cOutBereit), cHigh);
  t->CheckBoxDauerstrom.UserClick();
  EXPECT_EQ(t->MyMachine->iEchoAusgabe(cOutBereit), cLow);
}

// The indicator belongs to the signal and not to the pin: on the same pin 3, Start shows
// CheckBoxPegel6, and Pause hides it and shows CheckBoxPegel7.
TEST_F(PinTest, LevelIndicatorFollowsTheAssignment) {
  WaehleEin(3, "Start");
  EXPECT_TRUE(t->CheckBoxPegel6.Visible());
  WaehleEin(3, "Pause");
  EXPECT_FALSE(t->CheckBoxPegel6.Visible());
  EXPECT_TRUE(t->CheckBoxPegel7.Visible());
}

TEST_F(PinTest, EveryListChangeReEvaluatesTheButtons) {
  // Taken after loading, so that only the two picks count, one evaluation for each.
  const int iVorher = t->iEnableDisable;
  WaehleAus(0, "Takt Y");
  WaehleEin(0, "Start");
  EXPECT_EQ(t->iEnableDisable, iVorher + 2);
}

// A list without a selected item (as the reader leaves it for a signal the
// list lacks) falls back to the pin's previous signal.
TEST_F(PinTest, NoSelectedItemFallsBack) {
  WaehleAus(4, "Takt Z");
  t->ComboBox5.SetItemIndex(-1);
  // Called directly with the pin index, since no operator pick takes place here. The command must
  // still be 'E' afterwards, so the fallback keeps the assignment as well as the text.
  t->ComboAusChange(4);
  EXPECT_EQ(t->ComboBox5.Text(), "Takt Z");
  EXPECT_EQ(t->MyMachine->acBefehle[cOutTaktZ], 'E');
}

// Built on SettingsTest and not on PinTest: PinTest makes its tab in SetUp, which would be before
// TInEdition switches the edition. The tab has to be made in the test body.
class FruehereEditionTest : public TInEdition<SettingsTest, TEdition::Frueher> {};

TEST_F(FruehereEditionTest, SixInputSignals) {
  auto t = NeuerTab();
  const std::vector<std::string> aErwartet = {sRefX, sRefY, sRefZ, sRefXYZ, "Sensor", "Not Aus", "Nicht belegt"};
  for (TComboBox* c : t->aComboEingangsPin) EXPECT_EQ(c->Items(), aErwartet);
  // Index 6 is "Nicht belegt", the entry behind the six signals.
  EXPECT_EQ(t->aiEingangsSelect[0], 6);
  EXPECT_EQ(t->CheckBoxPegel5.Caption(), "NotAus");
  EXPECT_FALSE(t->ButtonSp.Visible());
  EXPECT_TRUE(t->Button45.Visible());
  // Entry 5 is "Not Aus", which is stored as cInDrahtOk.
  t->ComboBox10.UserSelect(5);
  EXPECT_EQ(t->aiEingangsSelect[0], cInDrahtOk);
  EXPECT_TRUE(t->CheckBoxPegel5.Visible());
}

}  // namespace
