// A job step the box could not run: a count beyond the command's six hex
// digits, a move too slow for the soft divider, a speed of 0. The job stops
// there as Stop leaves it at rest (nothing more is written to the box, the
// relays go off, the job back at its start) and one message names the line
// and the reason; the step is never skipped as if it had been made.
#include "bench.h"

#include <functional>

#include "machine/messages.h"

namespace {

struct TAbgelehntFall {
  const char* sName;
  std::vector<std::string> asJob;
  const char* sDatei;
  int iZeile;                 // the refused step's line, 1-based
  const std::string* psGrund;
  // Run on every timer event while the job runs (the operator's hand on the machine).
  std::function<void(TForm1&)> waehrend;
};

void PrintTo(const TAbgelehntFall& f, std::ostream* os) { *os << f.sName; }

const TAbgelehntFall aFaelle[] = {
    // 16,000,000 HPGL units = 400 m = 20,000,000 steps on X.
    {"CountBeyondSixDigits", {"IN;", "PU0,0;", "PD400,0;", "PD16000000,0;", "PD400,400;", "PU0,0;"}, "job.plt", 4,
     &Message152, nullptr},
    // F0.01 mm/min at 50 steps/mm: 120 s per step.
    {"TooSlowForTheDivider", {"G21 G90", "G0 X1 Y1", "G1 Z-1 F60", "G1 X5 F0.01", "G0 Z5", "M30"}, "job.ngc", 4,
     &Message153, nullptr},
    // The milling speed set to 0 while the first rapid runs: the first cut has no time.
    {"ZeroSpeed", {"IN;", "PU40,0;", "PD400,0;", "PD400,400;", "PU0,0;"}, "job.plt", 3, &Message154,
     [](TForm1& f) {
       if (f.MyProgramm->loAktuellerIndex == 1) f.MyMachine->areMotorParameter[0][cEditVarbeit] = 0;
     }},
};

}  // namespace

class AbgelehnteFahrt : public Werkbank, public ::testing::WithParamInterface<TAbgelehntFall> {};

TEST_P(AbgelehnteFahrt, JobStopsWithOneMessageNamingLineAndReason) {
  const TAbgelehntFall& f = GetParam();
  StarteVerbunden();
  LadeJob(f.asJob, f.sDatei);
  ASSERT_TRUE(form->ButtonStart.Enabled()) << (dialogs.aMessages.empty() ? "" : dialogs.LastText());
  dialogs.aMessages.clear();
  dialogs.iDefaultAnswer = TModalResult::mrYes;
  form->ButtonStart.Click();
  ASSERT_TRUE(form->boKetteLaeuft());
  ASSERT_TRUE(boLaufBis(
      [&] {
        if (f.waehrend) f.waehrend(*form);
        return !dialogs.aMessages.empty();
      },
      600000));
  // Stopped at rest: nothing moves, the relays are off, the job is at its start.
  EXPECT_TRUE(boIdle());
  EXPECT_FALSE(form->boKetteLaeuft());
  EXPECT_FALSE(box->boFaehrt());
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutSpindel));
  EXPECT_FALSE(box->boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(form->MyProgramm->loAktuellerIndex, 0);
  EXPECT_TRUE(form->ButtonStart.Enabled());
  // Nothing more goes to the box: the steps after the refused one are not run.
  const size_t iBefehle = link->Fahrbefehle().size();
  Lauf(5000);
  EXPECT_EQ(link->Fahrbefehle().size(), iBefehle);
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  ASSERT_EQ(dialogs.aMessages.size(), 1u) << dialogs.LastText();
  EXPECT_EQ(dialogs.aMessages[0].sText, sMitWerten(Message150, {std::to_string(f.iZeile), *f.psGrund}));
}

INSTANTIATE_TEST_SUITE_P(Gruende, AbgelehnteFahrt, ::testing::ValuesIn(aFaelle),
                         [](const ::testing::TestParamInfo<TAbgelehntFall>& i) { return std::string(i.param.sName); });

// Outside a job, an operation step the box could not run is told the same
// way, without a line: one message, nothing more is sent to move, and every
// control is usable again (a go-to then runs).
struct TAbgelehntOpFall {
  const char* sName;
  const std::string* psGrund;
  // Made on every timer event from the click on, so that the refused step is
  // planned after the operation's parameter test.
  std::function<void(TForm1&)> waehrend;
};

void PrintTo(const TAbgelehntOpFall& f, std::ostream* os) { *os << f.sName; }

const TAbgelehntOpFall aOpFaelle[] = {
    // 400 m away: 20,000,000 steps on X.
    {"ParkBeyondSixDigits", &Message152, [](TForm1& f) { f.MyMachine->areParkPos[0] = 400000; }},
    // The lift to the park height runs on Z; the move over then has no time on X.
    {"ParkZeroSpeed", &Message154,
     [](TForm1& f) {
       if (f.MyMachine->iFahre != cKeineFahrt) f.MyMachine->areMotorParameter[0][cEditVmax] = 0;
     }},
};

class AbgelehnteOperation : public Werkbank, public ::testing::WithParamInterface<TAbgelehntOpFall> {};

TEST_P(AbgelehnteOperation, OneMessageNothingMovesNotStuck) {
  const TAbgelehntOpFall& f = GetParam();
  StarteVerbunden();
  form->MyMachine->areParkPos = {20, 10, 5, 0};
  const double reVmax = form->MyMachine->areMotorParameter[0][cEditVmax];
  dialogs.aMessages.clear();
  f.waehrend(*form);
  form->ButtonGotoPark.Click();
  ASSERT_TRUE(boLaufBis(
      [&] {
        f.waehrend(*form);
        return !dialogs.aMessages.empty();
      },
      60000));
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && !box->boFaehrt(); }, 5000));
  const size_t iBefehle = link->Fahrbefehle().size();
  Lauf(5000);
  EXPECT_EQ(link->Fahrbefehle().size(), iBefehle);
  EXPECT_EQ(box->loPosition(0), 0);
  ASSERT_EQ(dialogs.aMessages.size(), 1u) << dialogs.LastText();
  EXPECT_EQ(dialogs.aMessages[0].sText, sMitWerten(Message151, {*f.psGrund}));
  EXPECT_FALSE(form->boKetteLaeuft());
  EXPECT_EQ(form->MyProgramm->iJetztArt, fraesen);
  EXPECT_FALSE(form->MyMachine->boPositionUnbekannt);
  for (TButton* b : {&form->ButtonladeProgramm, &form->ButtonReferenz, &form->ButtonGotoPark, &form->ButtonR})
    EXPECT_TRUE(b->Enabled()) << b->Name;

  // With the place and the speed set right, the same button goes there.
  form->MyMachine->areParkPos = {20, 10, 5, 0};
  form->MyMachine->areMotorParameter[0][cEditVmax] = reVmax;
  form->ButtonGotoPark.Click();
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->MyProgramm->iJetztArt == fraesen && box->loPosition(0) > 0; }, 60000));
  EXPECT_NEAR(form->MyMachine->rPosition()[0], 20, 0.05);
  EXPECT_EQ(dialogs.aMessages.size(), 1u) << dialogs.LastText();
}

INSTANTIATE_TEST_SUITE_P(Gruende, AbgelehnteOperation, ::testing::ValuesIn(aOpFaelle),
                         [](const ::testing::TestParamInfo<TAbgelehntOpFall>& i) { return std::string(i.param.sName); });
