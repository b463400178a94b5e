// A stop whose reply the box sent but the program never read whole (the "u"
// lost, or damaged into "U"): the link gets back in step, the steps the box
// made are unknown. The window must end the stopped motion as a stop does,
// flag the position with one warning, move nothing from the unknown
// position, and leave every control usable, homing included.
#include "bench.h"

#include <algorithm>

#include "machine/messages.h"

namespace {
// 10 mm side, back up: HPGL units of 0.025 mm.
const std::vector<std::string> asLinie = {"IN;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"};

enum class TFehler { Verloren, Beschaedigt };
// The motion under way, and how the operator stops it.
enum class TBewegung { Job, Jog, Referenz };
enum class THalt { Stop, Pause, Loslassen };

struct TUnbekanntFall {
  const char* sName;
  TFehler iFehler;
  TBewegung iBewegung;
  THalt iHalt;
  bool boRelaisAus;       // spindle and coolant off afterwards (a jog leaves them)
  int32_t loZeileDanach;  // the job's line afterwards: 0 after Stop, the interrupted line after Pause (-1)
};
}  // namespace

class UnbekannterStop : public Werkbank, public ::testing::WithParamInterface<TUnbekanntFall> {
 protected:
  void Beginne(TBewegung i) {
    if (i == TBewegung::Job) MitteImSchnitt();
    if (i == TBewegung::Jog) JogRechts();
    if (i == TBewegung::Referenz) Referenzfahrt();
  }
  void Halte(THalt i) {
    if (i == THalt::Stop) form->ButtonStop.Click();
    if (i == THalt::Pause) form->ButtonPause.Click();
    if (i == THalt::Loslassen) LasseMausLos(form->ButtonR);
  }
  void MitteImSchnitt() {
    form->ButtonStart.Click();
    ASSERT_TRUE(boLaufBis([&] {
      return form->MyMachine->byFahrtTempo == cEditVarbeit && form->MyMachine->rPosition()[0] > 3 &&
             form->MyMachine->rPosition()[2] < -1;
    }));
    iZeile = form->MyProgramm->loAktuellerIndex;
  }
  void JogRechts() {
    form->ButtonSpindel.Click();  // the jog's relays stay as they are
    ASSERT_TRUE(boLaufBis([&] { return box->boAusgangAktiv(cBoxOutSpindel); }, 2000));
    DrueckeMaus(form->ButtonR);
    ASSERT_TRUE(boLaufBis([&] { return box->boFaehrt(); }, 2000));
    Lauf(500);
  }
  void Referenzfahrt() {
    form->ButtonReferenz.Click();
    ASSERT_TRUE(boLaufBis([&] { return box->boFaehrt(); }, 5000));
    Lauf(500);
  }
  size_t iWarnungen(const std::string& s) {
    return static_cast<size_t>(std::count_if(dialogs.aMessages.begin(), dialogs.aMessages.end(),
                                             [&](const auto& m) { return m.sText == s; }));
  }
  int32_t iZeile = 0;
};

TEST_P(UnbekannterStop, EndsAsAStopFlagsOnceMovesNothingAndCanHome) {
  const TUnbekanntFall& f = GetParam();
  StarteVerbunden();
  LadeJob(asLinie);  // Start is usable only with a job
  Beginne(f.iBewegung);
  if (HasFatalFailure()) return;
  const bool boSpindelVorher = box->boAusgangAktiv(cBoxOutSpindel);
  TBoxStoerung st;
  st.cNurBei = 'u';
  if (f.iFehler == TFehler::Verloren) {
    st.luVerliereNtes = 1;
  } else {
    st.luBeschaedigeNtes = 1;
    st.byBitMaske = 0x20;  // "u" becomes "U", a stop that found no move
  }
  box->SetzeStoerung(st);
  dialogs.aMessages.clear();
  Halte(f.iHalt);
  ASSERT_TRUE(boLaufBis([&] { return !box->boFaehrt(); }, 2000));
  const size_t iMarke = link->sGesendet.size();
  Lauf(5000);

  EXPECT_TRUE(form->MyMachine->boPositionUnbekannt);
  EXPECT_EQ(iWarnungen(Message37), 1u) << dialogs.LastText();
  EXPECT_TRUE(boIdle());
  EXPECT_FALSE(form->boKetteLaeuft());
  // Nothing moved from a position nobody knows (no lift, no next step).
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_FALSE(box->boFaehrt());
  EXPECT_EQ(box->boAusgangAktiv(cBoxOutSpindel), f.boRelaisAus ? false : boSpindelVorher);
  if (f.boRelaisAus) {
    EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  }
  EXPECT_EQ(form->MyProgramm->iJetztArt, fraesen);
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, f.loZeileDanach < 0 ? iZeile : f.loZeileDanach);
  for (TButton* b : {&form->ButtonStart, &form->ButtonReferenz, &form->ButtonR, &form->ButtonL, &form->ButtonSpindel,
                     &form->ButtonKuehl})
    EXPECT_TRUE(b->Enabled()) << b->Name;
  EXPECT_FALSE(form->ButtonStop.Enabled());

  // Homing clears the flag, and asks nothing.
  dialogs.aMessages.clear();
  form->ButtonReferenz.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->MyProgramm->iJetztArt == fraesen; }, 300000));
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, UnbekannterStop,
    ::testing::Values(
        TUnbekanntFall{"JobStopReplyLost", TFehler::Verloren, TBewegung::Job, THalt::Stop, true, 0},
        TUnbekanntFall{"JobStopReplyDamaged", TFehler::Beschaedigt, TBewegung::Job, THalt::Stop, true, 0},
        TUnbekanntFall{"JobPauseReplyLost", TFehler::Verloren, TBewegung::Job, THalt::Pause, true, -1},
        TUnbekanntFall{"JogReleaseReplyLost", TFehler::Verloren, TBewegung::Jog, THalt::Loslassen, false, 0},
        TUnbekanntFall{"JogReleaseReplyDamaged", TFehler::Beschaedigt, TBewegung::Jog, THalt::Loslassen, false, 0},
        TUnbekanntFall{"HomingStopReplyLost", TFehler::Verloren, TBewegung::Referenz, THalt::Stop, true, 0}),
    [](const auto& info) { return std::string(info.param.sName); });
