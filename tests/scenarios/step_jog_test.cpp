// The step jog: with a step chosen, a click or a key moves exactly that
// distance in whole motor steps, the remainder carried, backlash compensated.
#include "bench.h"

namespace {
// Items of the step choice: continuous, 0.01, 0.1, 1, 10 mm.
constexpr int ciSchritt001 = 1, ciSchritt01 = 2, ciSchritt1 = 3, ciSchritt10 = 4;
}  // namespace

class SchrittJog : public Werkbank {
 protected:
  void SetUp() override {
    Werkbank::SetUp();
    StarteVerbunden();
    // The box's steps are the step's steps; one test sets a backlash of its own.
    for (auto& P : form->MyMachine->areMotorParameter) P[cEditUmkehr] = 0;
  }
  void Waehle(int i) { form->ComboBoxSchritt.UserSelect(i); }
  // A short click: press, release and the move after it at once.
  void Klicke(TButton& b) {
    DrueckeMaus(b);
    LasseMausLos(b);
    ASSERT_TRUE(boLaufBis([&] { return boIdle() && b.Enabled(); }, 60000));
  }
};

TEST_F(SchrittJog, ContinuousIsTheDefaultAndListsTheSteps) {
  EXPECT_EQ(form->ComboBoxSchritt.ItemIndex(), 0);
  EXPECT_EQ(form->ComboBoxSchritt.Items(),
            (std::vector<std::string>{"kontinuierlich", "0,01 mm", "0,1 mm", "1 mm", "10 mm"}));
}

TEST_F(SchrittJog, TenHundredthsMakeATenthExactly) {
  Waehle(ciSchritt001);
  for (int i = 0; i < 10; ++i) Klicke(form->ButtonR);
  // 0.01 mm is half a motor step at 50 steps/mm: every second click moves one.
  EXPECT_EQ(box->loPosition(0), 5);
  EXPECT_DOUBLE_EQ(form->MyMachine->rPosition()[0], 0.1);
  for (int i = 0; i < 10; ++i) Klicke(form->ButtonL);
  EXPECT_EQ(box->loPosition(0), 0);
}

TEST_F(SchrittJog, EachButtonMovesItsAxesByTheStep) {
  struct TFall {
    TButton TForm1::*pButton;
    int iSchritt;
    std::array<int64_t, 3> aloSoll;  // motor steps on the box
  };
  const TFall aFaelle[] = {
      {&TForm1::ButtonR, ciSchritt01, {5, 0, 0}},      {&TForm1::ButtonVS, ciSchritt1, {0, -50, 0}},
      {&TForm1::ButtonHR, ciSchritt1, {50, 50, 0}},    {&TForm1::ButtonU, ciSchritt01, {0, 0, -5}},
      {&TForm1::ButtonLS, ciSchritt10, {-500, 0, 0}},  {&TForm1::ButtonOS, ciSchritt1, {0, 0, 50}},
  };
  for (const TFall& f : aFaelle) {
    std::array<int64_t, 3> aloVor{box->loPosition(0), box->loPosition(1), box->loPosition(2)};
    Waehle(f.iSchritt);
    Klicke(form.get()->*f.pButton);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(box->loPosition(i) - aloVor[i], f.aloSoll[i]) << (form.get()->*f.pButton).Name << " axis " << i;
  }
}

TEST_F(SchrittJog, FastStepIsQuickerThanSlow) {
  Waehle(ciSchritt10);
  uint64_t luStart = clock.NowMicros();
  Klicke(form->ButtonR);
  const uint64_t luLangsam = clock.NowMicros() - luStart;
  luStart = clock.NowMicros();
  Klicke(form->ButtonRS);
  const uint64_t luSchnell = clock.NowMicros() - luStart;
  EXPECT_EQ(box->loPosition(0), 1000);
  // 10 mm at 1 mm/s against 5 mm/s.
  EXPECT_GT(luLangsam, 9900000u);
  EXPECT_LT(luSchnell, luLangsam / 2);
}

TEST_F(SchrittJog, ReleaseDoesNotCutTheStepButStopDoes) {
  Waehle(ciSchritt10);
  DrueckeMaus(form->ButtonR);
  EXPECT_FALSE(form->ButtonL.Enabled());
  Lauf(200);
  LasseMausLos(form->ButtonR);
  EXPECT_FALSE(form->ButtonR.Enabled());  // until the step has ended
  Lauf(1000);
  EXPECT_TRUE(box->boFaehrt());
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 20000));
  EXPECT_EQ(box->loPosition(0), 500);
  // Esc during a step: the box stops it short.
  DrueckeMaus(form->ButtonR);
  LasseMausLos(form->ButtonR);
  Lauf(1000);
  form->UserKeyDown(VK_ESCAPE, 0);
  ASSERT_TRUE(boLaufBis([&] { return !box->boFaehrt() && boIdle(); }, 20000));
  Lauf(2000);
  EXPECT_LT(box->loPosition(0), 1000 - 100);
  EXPECT_EQ(box->loPosition(2), 0);  // a stopped step is a stopped jog: no lift follows
}

TEST_F(SchrittJog, KeyPressMakesOneStepWhateverItsRepeats) {
  Waehle(ciSchritt1);
  form->UserKeyDown(VK_UP, 0);
  for (int i = 0; i < 5; ++i) form->UserKeyDown(VK_UP, 0);  // repeats of the held key
  Lauf(300);
  form->UserKeyUp(VK_UP, 0);
  ASSERT_TRUE(boLaufBis([&] { return boIdle(); }, 20000));
  EXPECT_EQ(box->loPosition(1), 50);
}

TEST_F(SchrittJog, ReversalIsPrecededByTheBacklashMove) {
  for (auto& P : form->MyMachine->areMotorParameter) P[cEditUmkehr] = 7;
  Waehle(ciSchritt1);
  Klicke(form->ButtonR);
  const int64_t loNachVor = box->loPosition(0);
  Klicke(form->ButtonL);
  // The slack first, then the step: the box turns 7 + 50 steps back, and the
  // position shown is the start again.
  EXPECT_EQ(loNachVor - box->loPosition(0), 57);
  EXPECT_DOUBLE_EQ(form->MyMachine->rPosition()[0], 0);
  Klicke(form->ButtonL);  // same direction: no slack move
  EXPECT_EQ(loNachVor - box->loPosition(0), 107);
}

TEST_F(SchrittJog, CarryFollowsStepsAndIsDroppedAfterAContinuousJog) {
  Waehle(ciSchritt001);
  Klicke(form->ButtonR);  // half a step waits in the carry
  EXPECT_EQ(box->loPosition(0), 0);
  Waehle(ciSchritt1);
  Klicke(form->ButtonL);  // -49.5 steps: -50 moved, the half carried on
  Waehle(ciSchritt001);
  Klicke(form->ButtonR);  // 0.01 - 1 + 0.01 mm = -49 steps
  EXPECT_EQ(box->loPosition(0), -49);
  Klicke(form->ButtonR);  // half a step in the carry again
  Waehle(0);
  DrueckeMaus(form->ButtonL);
  Lauf(500);
  LasseMausLos(form->ButtonL);
  ASSERT_TRUE(boLaufBis([&] { return boIdle() && form->ButtonR.Enabled(); }, 5000));
  const int64_t loNachJog = box->loPosition(0);
  Waehle(ciSchritt001);
  Klicke(form->ButtonR);  // a new half step, not the old one's second half
  EXPECT_EQ(box->loPosition(0), loNachJog);
}
