// The earlier edition's differences that the main window carries.
#include <algorithm>

#include "form_fixture.h"
#include "job/preview.h"
#include "platform/edition.h"

class FruehereAusgabe : public Fenster {
 protected:
  // The edition must be set before the base set-up runs, so that it is already in force there.
  void SetUp() override {
    SetEdition(TEdition::Frueher);
    Fenster::SetUp();
  }
  // Puts the four-axis edition back, which tests on the plain Fenster fixture in the same process
  // rely on.
  void TearDown() override {
    Fenster::TearDown();
    SetEdition(TEdition::VierAchsen);
  }
};

// Page 0 is selected before the key press, so the ignored key does not hinge on the tab shown at
// the start. The position file is a bare name here, without the start directory.
TEST_F(FruehereAusgabe, NoJogKeysNoGoToZeroButtonsSettingsTabFirst) {
  EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
  EXPECT_EQ(form->RadioGroup2.Items()[cZoomStart], "Real (100%)");
  form->PageControl1.SetActivePageIndex(0);
  Word k = VK_RIGHT;
  form->FormKeyDown(form.get(), k, 0);
  EXPECT_EQ(form->pButtonOfShort, nullptr);
  form->EnableDisableOutput(nullptr);
  EXPECT_FALSE(form->ButtonGotoX0.Enabled());
  EXPECT_EQ(form->Splash.aFakten[0].second, "v 1.2 - 01.07.2014");
  EXPECT_EQ(form->Splash.aFakten[2].second, "X Y Z");
  EXPECT_EQ(form->PositionFileName, "position.cfg");
}

TEST_F(Fenster, FourAxisEditionUsesTheStartDirectory) {
  EXPECT_EQ(form->MotorConfigFileName, (dir / "config.cfg").string());
  EXPECT_EQ(form->PositionFileName, (dir / "position.cfg").string());
  EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
  EXPECT_EQ(form->RadioGroup2.ItemIndex(), cZoomStart);
}

// Sorting the pointers puts a control listed twice side by side, where adjacent_find sees it.
// Names are checked for being present, not for being unique.
TEST_F(Fenster, EveryControlIsListedOnceWithAName) {
  std::vector<TControl*> a = form->Steuerelemente();
  std::sort(a.begin(), a.end());
  EXPECT_EQ(std::adjacent_find(a.begin(), a.end()), a.end());
  for (TControl* c : a) EXPECT_FALSE(c->Name.empty());
  for (const char* s : {"ButtonStart", "Memo1", "ImageVorschauS3", "Edit1", "ButtonR2", "Label45", "Panel8"})
    EXPECT_NE(form->FindControl(s), nullptr) << s;
}
