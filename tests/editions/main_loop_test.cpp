// The inputs of the box in the main loop of each edition: the wire or
// emergency circuit pauses a job everywhere and warns with the edition's text
// once the job waits for Start; the keys exist only in the nine-signal editions.
#include "edition_bank.h"

namespace {

const std::vector<std::string> asQuadrat = {"PU0,0;", "PD400,0;", "PD400,400;", "PD0,400;", "PD0,0;", "PU0,0;"};

class TEingangsBank : public TJedeEdition {
 protected:
  bool boSchneidet() { return !boIdle() && form->MyMachine->byFahrtTempo == cEditVarbeit; }
  bool boJobFertig() {
    return boIdle() && form->MyProgramm->loAktuellerIndex == 0 && form->ButtonStart.Enabled();
  }
};

const char* sMessage32(TEdition e) {
  switch (e) {
    case TEdition::Standard: return "Schneiddraht unterbrochen. Bitte ersetzen und ok drücken.";
    case TEdition::Frueher: return "NotAus unterbrochen. Bitte Einshalten und ok drücken.";
    case TEdition::VierAchsen: break;
  }
  return "Not Aus!. Bitte einschalten und ok drücken.";
}

TEST_P(TEingangsBank, WireInputPausesAndWarnsOnceWithTheEditionsText) {
  const TEdition e = GetParam().iEdition;
  einstellung.aiEingang[4] = cInDrahtOk;
  box->SetzeSignal(cBoxInDrahtOk, true);
  StarteVerbunden();
  LadeJob(asQuadrat);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return boSchneidet(); }));
  dialogs.aMessages.clear();
  int iGezeigt = 0;
  dialogs.OnShow = [&](const TRecordedMessage& m) {
    if (m.sText == sMessage32(e)) ++iGezeigt;
    box->SetzeSignal(cBoxInDrahtOk, true);
    Lauf(110);  // timer events go on while the box is open
  };
  box->SetzeSignal(cBoxInDrahtOk, false);
  if (e == TEdition::Frueher) {
    ASSERT_TRUE(boLaufBis([&] { return form->boMachMessgDraht; }, 2000));
  } else {
    ASSERT_TRUE(boLaufBis([&] { return form->iMachMessgDraht == MessgDraht; }, 2000));
  }
  dialogs.Answer(TModalResult::mrOk);
  ASSERT_TRUE(boLaufBis([&] { return iGezeigt > 0; }, 5000));
  EXPECT_EQ(dialogs.aMessages.back().iButtons, TMsgDlgButtons::mbOKCancel);
  EXPECT_EQ(dialogs.aMessages.back().iType, TMsgDlgType::mtWarning);
  if (e == TEdition::Frueher) EXPECT_FALSE(form->boMachMessgDraht);
  else EXPECT_EQ(form->iMachMessgDraht, MessgKeine);
  ASSERT_TRUE(boLaufBis([&] { return boJobFertig(); }, 400000));
  EXPECT_EQ(iGezeigt, 1);
}

// PIN 15 says 7: the pause key in the nine-signal editions; nothing in the
// earlier edition, whose job runs to its end with the key held.
TEST_P(TEingangsBank, PauseKeyOnlyWhereTheKeysExist) {
  const bool boTasten = GetParam().iEdition != TEdition::Frueher;
  einstellung.aiEingang[4] = cInPause;
  dialogs.iDefaultAnswer = TModalResult::mrCancel;  // the pause warning leaves the job paused
  StarteVerbunden();
  LadeJob(asQuadrat);
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return boSchneidet(); }));
  box->SetzeSignal(cBoxInPause, true);
  if (boTasten) {
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonStart.Enabled(); }, 5000));
    EXPECT_NE(form->MyProgramm->loAktuellerIndex, 0);
  } else {
    ASSERT_TRUE(boLaufBis([&] { return boJobFertig(); }, 400000));
    EXPECT_TRUE(dialogs.aMessages.empty() || dialogs.LastText() != "Pausetaste gedrückt. Bitte ok drücken.");
  }
}

// The start key (PIN 15 = 6) starts a loaded job except in the earlier
// edition, where 6 is no signal.
TEST_P(TEingangsBank, StartKeyOnlyWhereTheKeysExist) {
  const bool boTasten = GetParam().iEdition != TEdition::Frueher;
  StarteVerbunden();
  LadeJob(asQuadrat);
  box->SetzeSignal(cBoxInStartPause, true);
  Lauf(2000);
  EXPECT_EQ(!boIdle() || !form->ButtonStart.Enabled(), boTasten);
}

INSTANTIATE_TEST_SUITE_P(Editionen, TEingangsBank, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

}  // namespace
