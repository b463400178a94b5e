// Manual jog by mouse and keyboard, and the keyboard shortcuts.
#include "bench.h"

class Jog : public Werkbank {
 protected:
  void SetUp() override {
    Werkbank::SetUp();
    StarteVerbunden();
  }
  int iAnzahlFahrten() { return static_cast<int>(link->Fahrbefehle().size()); }
};

TEST_F(Jog, MouseHeldMovesTheAxisReleaseStopsIt) {
  int64_t loStart = box->loPosition(0);
  DrueckeMaus(form->ButtonR);
  EXPECT_TRUE(form->ButtonR.Tag() & cMaskeGedrueckt);
  EXPECT_TRUE(form->ButtonR.Enabled());  // the held button keeps its state
  EXPECT_FALSE(form->ButtonL.Enabled());
  EXPECT_TRUE(form->ButtonStop.Enabled());
  Lauf(1000);
  // Slow jog: 1 mm/s for X.
  EXPECT_GT(box->loPosition(0), loStart + 30);
  LasseMausLos(form->ButtonR);
  EXPECT_FALSE(form->ButtonR.Tag() & cMaskeGedrueckt);
  EXPECT_FALSE(form->ButtonR.Enabled());  // until the stop has completed
  EXPECT_NE(link->sGesendet.find('p', link->sGesendet.rfind('P')), std::string::npos);  // the stop went at once
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  Lauf(200);
  int64_t loHalt = box->loPosition(0);
  Lauf(1000);
  EXPECT_EQ(box->loPosition(0), loHalt);
  EXPECT_TRUE(form->ButtonR.Enabled());
  EXPECT_EQ(box->loPosition(1), 0);
}

// The ways a hold can end, and which jogs each ends: the release alone (no
// move after it), the focus leaving a button held by the space bar, the window
// deactivated, and the pointer leaving the window, which a key jog survives.
TEST_F(Jog, EachWayTheHoldEndsEndsItsJog) {
  enum THalt { Maus, Leertaste, Taste };
  struct TFall {
    const char* sName;
    THalt iHalt;
    std::function<void(TForm1&, TButton&)> fnEnde;
    bool boEndet;
  };
  const TFall aFaelle[] = {
      {"mouse released, pointer still", Maus, [](TForm1&, TButton& b) { b.UserMouseUp(TMouseButton::mbLeft, 0, 10, 10); }, true},
      {"focus leaves the space-held button", Leertaste, [](TForm1& f, TButton&) { ASSERT_TRUE(f.RadioGroup2.SetFocus()); }, true},
      {"window deactivated, mouse", Maus, [](TForm1& f, TButton&) { f.UserDeactivate(); }, true},
      {"window deactivated, key", Taste, [](TForm1& f, TButton&) { f.UserDeactivate(); }, true},
      {"pointer leaves the window, mouse", Maus, [](TForm1& f, TButton&) { f.UserMouseLeave(); }, true},
      {"pointer leaves the window, key", Taste, [](TForm1& f, TButton&) { f.UserMouseLeave(); }, false},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sName);
    TButton& b = form->ButtonR;
    Word k = VK_SPACE;
    switch (f.iHalt) {
      case Maus: DrueckeMaus(b); break;
      case Leertaste:
        ASSERT_TRUE(b.SetFocus());
        b.UserKeyDown(k, 0);
        break;
      case Taste: form->UserKeyDown(VK_RIGHT, 0); break;
    }
    Lauf(300);
    ASSERT_TRUE(b.Tag() & cMaskeGedrueckt);
    f.fnEnde(*form, b);
    Lauf(500);
    EXPECT_EQ(!(b.Tag() & cMaskeGedrueckt), f.boEndet);
    EXPECT_EQ(boIdle(), f.boEndet);
    if (!f.boEndet) form->UserKeyUp(VK_RIGHT, 0);
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && b.Enabled(); }, 3000));
  }
}

TEST_F(Jog, DiagonalMovesXAndYByEqualMillimetres) {
  DrueckeMaus(form->ButtonHRS);
  Lauf(1000);
  LasseMausLos(form->ButtonHRS);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  EXPECT_GT(box->loPosition(0), 100);
  EXPECT_NEAR(box->loPosition(0), box->loPosition(1), 2);
}

TEST_F(Jog, RightButtonStartsAJogThatEndsAtTheFirstMove) {
  DrueckeMaus(form->ButtonO, TMouseButton::mbRight);
  EXPECT_TRUE(form->ButtonO.Tag() & cMaskeGedrueckt);
  Lauf(300);
  form->ButtonO.UserMouseMove(ssRight, 10, 10);
  EXPECT_FALSE(form->ButtonO.Tag() & cMaskeGedrueckt);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
}

TEST_F(Jog, DraggingOffTheButtonEndsTheJogAndComingBackDoesNotRestartIt) {
  DrueckeMaus(form->ButtonV);
  Lauf(300);
  form->ButtonV.UserMouseMove(ssLeft, 60, 10);  // off the 49 pixel button
  EXPECT_FALSE(form->ButtonV.Tag() & cMaskeGedrueckt);
  int iFahrten = iAnzahlFahrten();
  form->ButtonV.UserMouseMove(ssLeft, 10, 10);  // back on, still held
  EXPECT_FALSE(form->ButtonV.Tag() & cMaskeGedrueckt);
  EXPECT_EQ(iAnzahlFahrten(), iFahrten);
}

TEST_F(Jog, KeyboardJogEndsWhenCtrlIsReleasedAndIgnoresRepeats) {
  form->UserKeyDown(VK_RIGHT, 0);
  EXPECT_EQ(form->pButtonOfShort, &form->ButtonR);
  EXPECT_TRUE(form->ButtonR.Tag() & cMaskeGedrueckt);
  Lauf(300);
  int iFahrten = iAnzahlFahrten();
  for (int i = 0; i < 5; ++i) form->UserKeyDown(VK_RIGHT, 0);  // repeats
  form->UserKeyDown(VK_CONTROL, ssCtrl);
  EXPECT_EQ(iAnzahlFahrten(), iFahrten);
  EXPECT_EQ(form->pButtonOfShort, &form->ButtonR);
  form->UserKeyUp(VK_CONTROL, 0);
  EXPECT_EQ(form->pButtonOfShort, nullptr);
  EXPECT_FALSE(form->ButtonR.Tag() & cMaskeGedrueckt);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  EXPECT_GT(box->loPosition(0), 0);
}

TEST_F(Jog, CtrlWithArrowJogsFast) {
  form->UserKeyDown(VK_UP, ssCtrl);
  EXPECT_EQ(form->pButtonOfShort, &form->ButtonHS);
  Lauf(1000);
  form->UserKeyUp(VK_UP, ssCtrl);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
  // Fast jog 5 mm/s against 1 mm/s: well beyond what the slow jog makes in a second.
  EXPECT_GT(box->loPosition(1), 3 * 50);
}

TEST_F(Jog, KeysOnOtherTabsOrInTheJobMemoDoNothing) {
  form->PageControl1.SetActivePageIndex(1);
  form->UserKeyDown(VK_RIGHT, 0);
  EXPECT_EQ(form->pButtonOfShort, nullptr);
  form->UserKeyDown(VK_F8, 0);
  EXPECT_TRUE(boIdle());
  form->PageControl1.SetActivePageIndex(0);
  form->Memo1.SetFocus();
  form->UserKeyDown(VK_RIGHT, 0);
  EXPECT_EQ(form->pButtonOfShort, nullptr);
  EXPECT_EQ(iAnzahlFahrten(), 0);
}

// A jog key is the jog's on the program tab: the focused control does not get
// it as well (its repeats neither), while the job memo and other tabs keep it.
TEST_F(Jog, JogKeysAreConsumedOnTheProgramTabOnly) {
  form->RadioGroup2.SetFocus();
  EXPECT_EQ(form->UserKeyDown(VK_DOWN, 0), 0);
  EXPECT_EQ(form->UserKeyDown(VK_DOWN, 0), 0);  // a repeat while the jog is held
  form->UserKeyUp(VK_DOWN, 0);
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonV.Enabled(); }, 3000));
  EXPECT_EQ(form->UserKeyDown('S', 0), 'S');  // a click key goes on as well
  form->Memo1.SetFocus();
  EXPECT_EQ(form->UserKeyDown(VK_DOWN, 0), VK_DOWN);
  form->PageControl1.SetActivePageIndex(1);
  form->ComboBoxSprache.SetFocus();
  EXPECT_EQ(form->UserKeyDown(VK_DOWN, 0), VK_DOWN);
}

TEST_F(Jog, KeypadFiveAndShiftArrowDoNothing) {
  form->UserKeyDown(VK_NUMPAD0 + 5, 0);
  form->UserKeyDown(VK_RIGHT, ssShift);
  form->UserKeyDown(VK_RIGHT, ssCtrl | ssShift);
  EXPECT_EQ(form->pButtonOfShort, nullptr);
  EXPECT_EQ(iAnzahlFahrten(), 0);
}

TEST_F(Jog, HiddenGoToZeroButtonsAreReachedByTheirKeys) {
  form->MyMachine->SetzeKoord(0, 5);
  EXPECT_FALSE(form->ButtonGotoX0.Visible());
  form->UserKeyDown('X', 0);
  EXPECT_FALSE(boIdle());
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled() == false && form->ButtonR.Enabled(); }));
  EXPECT_NEAR(form->MyMachine->rPosition()[0], 0, 0.03);
  EXPECT_NEAR(reBoxMm(0), -5, 0.03);
}

// Stop and Esc during a jog stop the jog and nothing else: no lift (a rapid Z
// move to the safety height), no relay switched, the box quiet afterwards.
// The hold itself is let go afterwards, by mouse or by key.
TEST_F(Jog, StopOrEscDuringAJogStopsOnlyTheJog) {
  struct TFall {
    const char* sName;
    TButton TForm1::*pButton;
    bool boTaste;  // held by its key, else by the mouse
    bool boEsc;    // Esc, else a click on Stop
  };
  const TFall aFaelle[] = {
      {"mouse jog, Esc", &TForm1::ButtonU, false, true},
      {"mouse jog, Stop", &TForm1::ButtonR, false, false},
      {"key jog, Esc", &TForm1::ButtonO, true, true},
  };
  form->UserKeyDown('S', 0);  // the spindle on by hand stays on
  ASSERT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sName);
    TButton& b = (*form).*f.pButton;
    if (f.boTaste)
      form->UserKeyDown(VK_ADD, 0);
    else
      DrueckeMaus(b);
    Lauf(300);
    ASSERT_TRUE(form->ButtonStop.Enabled());
    const int64_t loZ = box->loPosition(2);
    if (f.boEsc)
      form->UserKeyDown(VK_ESCAPE, 0);
    else
      form->ButtonStop.Click();
    EXPECT_FALSE(form->ButtonStop.Enabled());
    ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 3000));
    const size_t iFahrten = link->Fahrbefehle().size();
    const int64_t loHalt = box->loPosition(2);
    // A mouse move over the still-held button does not start the jog again.
    if (!f.boTaste) b.UserMouseMove(ssLeft, 10, 10);
    Lauf(2000);
    EXPECT_EQ(link->Fahrbefehle().size(), iFahrten);
    EXPECT_EQ(box->loPosition(2), loHalt);
    EXPECT_LT(std::abs(loHalt - loZ), 50);  // under 1 mm after the Stop: no lift
    EXPECT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));
    if (f.boTaste)
      form->UserKeyUp(VK_ADD, 0);
    else
      LasseMausLos(b);
    EXPECT_FALSE(b.Tag() & cMaskeGedrueckt);
    EXPECT_EQ(form->pButtonOfShort, nullptr);
    ASSERT_TRUE(boLaufBis([&] { return b.Enabled() && form->ButtonL.Enabled(); }, 3000));
  }
}

TEST_F(Jog, SpindleAndCoolantKeysSwitchTheRelays) {
  form->UserKeyDown('S', 0);
  form->UserKeyUp('S', 0);
  EXPECT_TRUE(box->boAusgangAktiv(cBoxOutSpindel));  // the letter went at once
  EXPECT_EQ(form->ButtonSpindel.ImageIndex(), ciBildSpindelAn);
  EXPECT_EQ(form->ButtonSpindel2.ImageIndex(), ciBildSpindelAn);
  form->UserKeyDown('K', 0);
  EXPECT_TRUE(box->boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(form->ButtonKuehl.ImageIndex(), ciBildKuehlAn);
  form->ButtonSpindel2.Click();
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_EQ(form->ButtonSpindel.ImageIndex(), ciBildSpindelAus);
}

TEST_F(Jog, ButtonLClickDrivesTheXDirectionLow) {
  form->MyMachine->GebeSignalAus(cOutRichtungX, true);
  form->MyMachine->Kontakt();
  ASSERT_EQ(form->MyMachine->iEchoAusgabe(cOutRichtungX), cHigh);
  ASSERT_TRUE(box->boAusgangAktiv(cBoxOutRichtungX));
  form->ButtonL.Click();
  EXPECT_EQ(form->MyMachine->iEchoAusgabe(cOutRichtungX), cLow);
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutRichtungX));  // the letter went at once
}
