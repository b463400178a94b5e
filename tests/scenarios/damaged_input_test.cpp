// One damaged bit in one poll reply's input byte (the wire has no checksum):
// nothing starts or goes on from it and no position is set from it. A switch
// or sensor read once stops a search at once, but is taken only when a later
// poll reads it alike; a real key or switch still works, a poll period later.
#include "bench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "machine/messages.h"

namespace {
const std::vector<std::string> asLinie = {"IN;", "PU0,0;", "PD400,0;", "PD400,400;", "PU0,0;"};

// The bench's input pins: bits 0x01 X, 0x02 Y, 0x04 Z switch, 0x08 sensor, 0x20 start key.
struct TBitFall {
  const char* sName;
  uint8_t byMaske;
};
const TBitFall aBits[] = {{"RefX", 0x01}, {"RefY", 0x02}, {"RefZ", 0x04}, {"Sensor", 0x08}, {"StartKey", 0x20}};

// The n-th input byte cByte ("@": nothing active) from now on has the bits of the mask flipped.
TBoxStoerung EinBitFalsch(uint8_t byMaske, uint64_t luNtes = 1, char cByte = '@') {
  TBoxStoerung st;
  st.cNurBei = cByte;
  st.luBeschaedigeNtes = luNtes;
  st.byBitMaske = byMaske;
  return st;
}

// One poll period of the window's timer, us: a search at 2 mm/s goes 0.11 mm
// (5.5 steps) in it, which is how far apart two runs' switch points may lie.
constexpr int64_t cloStreuungSchritte = 6;
}  // namespace

class Gestoert : public Werkbank {
 protected:
  TMachine& M() { return *form->MyMachine; }
  TFraesprogramm& P() { return *form->MyProgramm; }
  bool boFertig() { return boIdle() && P().iJetztArt == fraesen && form->ButtonR.Enabled(); }
  // Damages the next input byte once the condition holds (a search under way,
  // a few millimetres before its switch).
  void StoereWenn(const std::function<bool()>& boWann, uint8_t byMaske) {
    ASSERT_TRUE(boLaufBis(boWann, 400000));
    luVorher_ = box->luGestoert();
    box->SetzeStoerung(EinBitFalsch(byMaske));
  }
  uint64_t luGestoertSeither() const { return box->luGestoert() - luVorher_; }
  void Referenzfahrt() {
    form->ButtonReferenz.Click();
    ASSERT_TRUE(boLaufBis([&] { return boFertig() && P().loAktuellerIndex == 0; }, 400000));
  }
  // Per axis, the box's steps at the program's zero: where the homing put it.
  std::array<int64_t, 3> NullImKasten() {
    std::array<int64_t, 3> alo{};
    const bool bo = M().boPosAnders;
    for (int a = 0; a < 3; ++a) alo[a] = box->loPosition(a) - std::llround(M().rPosition()[a] * creSchritteProMm);
    M().boPosAnders = bo;
    return alo;
  }
  static void ErwarteNahe(const std::array<int64_t, 3>& alo, const std::array<int64_t, 3>& aloSoll) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(alo[a], aloSoll[a], cloStreuungSchritte) << "axis " << a;
  }
  void Starte() {
    StarteVerbunden();
    dialogs.iDefaultAnswer = TModalResult::mrOk;
  }
  uint64_t luVorher_ = 0;
};

class EinBitFalschImLeerlauf : public Gestoert, public ::testing::WithParamInterface<TBitFall> {};

// Idle with a job loaded: no bit of one reply starts the job (the start key's
// bit did, with no message) or sets anything.
TEST_P(EinBitFalschImLeerlauf, NothingStarts) {
  Starte();
  LadeJob(asLinie);
  Lauf(1000);
  dialogs.aMessages.clear();
  const size_t iMarke = link->sGesendet.size();
  const std::array<int64_t, 3> aloNull = NullImKasten();
  box->SetzeStoerung(EinBitFalsch(GetParam().byMaske, 3));
  Lauf(3000);
  ASSERT_EQ(box->luGestoert(), 1u);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_FALSE(form->boKetteLaeuft());
  EXPECT_EQ(NullImKasten(), aloNull);
  EXPECT_FALSE(M().boPositionUnbekannt);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  EXPECT_TRUE(form->ButtonStart.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Bits, EinBitFalschImLeerlauf, ::testing::ValuesIn(aBits),
                         [](const auto& info) { return std::string(info.param.sName); });

// During the homing of each axis, its switch's bit in one reply: the search
// stops there at most and goes on; the zero is a clean run's, nothing flagged.
// (The bench homes X, then Y, then Z; the search of axis a is step 2a.)
class EinBitFalschBeimReferenzieren : public Gestoert, public ::testing::WithParamInterface<int> {};

TEST_P(EinBitFalschBeimReferenzieren, TheZeroIsACleanRunsOne) {
  const int a = GetParam();
  Starte();
  Referenzfahrt();
  Referenzfahrt();  // from the zero, as the run below
  const std::array<int64_t, 3> aloSauber = NullImKasten();
  ASSERT_FALSE(M().boPositionUnbekannt);
  dialogs.aMessages.clear();
  form->ButtonReferenz.Click();
  const int64_t loSchalter = box->Werte().aloSchalterPos[a];
  StoereWenn(
      [&] {
        return P().iJetztArt == Referenz && P().loAktuellerIndex == 2 * a + 1 && M().iFahre == cVolleFahrt &&
               box->loPosition(a) >= loSchalter - 4 * 50;
      },
      static_cast<uint8_t>(1u << a));
  ASSERT_TRUE(boLaufBis([&] { return boFertig() && P().loAktuellerIndex == 0; }, 400000));
  EXPECT_EQ(luGestoertSeither(), 1u);
  ErwarteNahe(NullImKasten(), aloSauber);
  EXPECT_FALSE(M().boPositionUnbekannt);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

INSTANTIATE_TEST_SUITE_P(Achsen, EinBitFalschBeimReferenzieren, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(1, "XYZ"[info.param]); });

// During the tool-length measuring: the sensor's bit while the tool goes down
// to it, the Z switch's bit while Z goes up to its switch. The touch is the
// sensor's, so the work zero moves by nothing; and X and Y move to the sensor
// with Z at the top, as in a clean run.
// The bench's sensor touches at Z -20 mm (box steps -1000), the Z switch at +2 mm (100).
struct TMessFall {
  const char* sName;
  uint8_t byStep;  // byStepInZeile while the search runs (its step + 1)
  uint8_t byMaske;
  int64_t loVon, loBis;  // the box's Z in steps where the damage comes
};
const TMessFall aMessFaelle[] = {{"SensorWhileGoingDown", 7, 0x08, -1000 + 50, -1000 + 250},
                                 {"ZSwitchBeforeMovingToTheSensor", 4, 0x04, 10, 90},
                                 {"ZSwitchAfterTheTouch", 8, 0x04, -200, 50}};

class EinBitFalschBeimMessen : public Gestoert, public ::testing::WithParamInterface<TMessFall> {
 protected:
  // The box's Z while X and Y go to the sensor (step 5) and back (step 9).
  std::array<int64_t, 2> aloZ_{};
  void Beobachte() {
    if (P().iJetztArt != WLaenge) return;
    if (P().byStepInZeile == 6) aloZ_[0] = box->loPosition(2);
    if (P().byStepInZeile == 10) aloZ_[1] = box->loPosition(2);
  }
  std::array<int64_t, 2> Messe() {
    EXPECT_TRUE(boLaufBis(
        [&] {
          Beobachte();
          return boFertig();
        },
        400000));
    return aloZ_;
  }
};

TEST_P(EinBitFalschBeimMessen, TheTouchIsTheSensorsAndZIsAtTheTop) {
  const TMessFall f = GetParam();
  Starte();
  Referenzfahrt();
  form->ButtonWerkzeug.Click();  // calibrates the sensor's height
  Messe();
  form->ButtonWerkzeug1.Click();
  const std::array<int64_t, 2> aloZSauber = Messe();
  const std::array<int64_t, 3> aloSauber = NullImKasten();
  ASSERT_FALSE(M().boPositionUnbekannt);
  dialogs.aMessages.clear();
  aloZ_ = {};
  form->ButtonWerkzeug1.Click();
  StoereWenn(
      [&] {
        Beobachte();
        const int64_t loZ = box->loPosition(2);
        return P().iJetztArt == WLaenge && P().byStepInZeile == f.byStep && M().iFahre == cVolleFahrt &&
               loZ >= f.loVon && loZ <= f.loBis;
      },
      f.byMaske);
  const std::array<int64_t, 2> aloZ = Messe();
  EXPECT_EQ(luGestoertSeither(), 1u);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(aloZ[i], aloZSauber[i], cloStreuungSchritte) << (i ? "back" : "to the sensor");
  ErwarteNahe(NullImKasten(), aloSauber);
  EXPECT_FALSE(M().boPositionUnbekannt);
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
}

INSTANTIATE_TEST_SUITE_P(Faelle, EinBitFalschBeimMessen, ::testing::ValuesIn(aMessFaelle),
                         [](const auto& info) { return std::string(info.param.sName); });

// A paused job waits for Start: one reply with the start key's bit does not
// resume it; the key pressed does.
TEST_F(Gestoert, APausedJobDoesNotResumeFromOneDamagedReply) {
  Starte();
  LadeJob({"IN;", "PU0,0;", "PD4000,0;", "PD4000,4000;", "PU0,0;"});
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return form->boKetteLaeuft() && M().iFahre == cVolleFahrt; }, 5000));
  Lauf(1000);
  form->ButtonPause.Click();
  ASSERT_TRUE(boLaufBis([&] { return !form->boKetteLaeuft() && boIdle() && form->ButtonStart.Enabled(); }, 60000));
  Lauf(1000);
  const size_t iMarke = link->sGesendet.size();
  box->SetzeStoerung(EinBitFalsch(0x20, 3, static_cast<char>(M().byInput)));
  Lauf(3000);
  ASSERT_EQ(box->luGestoert(), 1u) << link->sEmpfangen.substr(link->sEmpfangen.size() - 40) << dialogs.LastText();
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_FALSE(form->boKetteLaeuft());
  box->SetzeSignal(cBoxInStartPause, true);
  EXPECT_TRUE(boLaufBis([&] { return form->boKetteLaeuft(); }, 1000));
  box->SetzeSignal(cBoxInStartPause, false);
}

// A WA line waits for the continue input (here on the start key's pin): one
// reply with its bit does not end the wait; the signal does.
TEST_F(Gestoert, AWaitForTheContinueInputDoesNotEndOnOneDamagedReply) {
  einstellung.aiEingang = {0, 1, 2, 4, 8};
  SchreibeKonfig();
  Starte();
  LadeJob({"IN;", "PU0,0;", "PD400,0;", "WA;", "PD400,400;", "PU0,0;"});
  form->ButtonStart.Click();
  // At the end of the first cut (400 units = 10 mm), waiting.
  ASSERT_TRUE(boLaufBis([&] { return box->loPosition(0) >= 10 * 50 && !box->boFaehrt(); }, 60000));
  Lauf(1000);
  ASSERT_TRUE(form->boKetteLaeuft());
  ASSERT_FALSE(box->boFaehrt());
  const size_t iMarke = link->sGesendet.size();
  box->SetzeStoerung(EinBitFalsch(0x20, 3, static_cast<char>(M().byInput)));
  Lauf(3000);
  ASSERT_EQ(box->luGestoert(), 1u);
  EXPECT_TRUE(link->Fahrbefehle(iMarke).empty());
  EXPECT_TRUE(form->boKetteLaeuft());
  box->SetzeSignal(cBoxInWarte, true);
  EXPECT_TRUE(boLaufBis([&] { return !link->Fahrbefehle(iMarke).empty(); }, 1000));
  box->SetzeSignal(cBoxInWarte, false);
}

// A real press of the start key, held as a finger holds it, starts the job
// within two poll periods of the window's timer, plus the one it is seen in.
TEST_F(Gestoert, TheStartKeyPressedStartsTheJobAPollLater) {
  Starte();
  LadeJob(asLinie);
  Lauf(1000);
  const size_t iMarke = link->sGesendet.size();
  box->SetzeSignal(cBoxInStartPause, true);
  const uint64_t luDruck = clock.NowMicros();
  ASSERT_TRUE(boLaufBis([&] { return form->boKetteLaeuft(); }, 1000));
  const uint64_t luVerzug = clock.NowMicros() - luDruck;
  box->SetzeSignal(cBoxInStartPause, false);
  EXPECT_LE(luVerzug, 4u * ciTimerIntervall * 1000u);
  RecordProperty("StartDelayMicros", std::to_string(luVerzug));
  std::printf("start key to chain: %llu us\n", static_cast<unsigned long long>(luVerzug));
  EXPECT_TRUE(boLaufBis([&] { return !link->Fahrbefehle(iMarke).empty(); }, 5000));
}

// A sensor that never responds: the tool goes its whole search way, and the
// bottom is not taken as the touch. Nothing is measured, the operator is told
// and the position is flagged.
TEST_F(Gestoert, ASensorSearchWithoutATouchMeasuresNothing) {
  Starte();
  Referenzfahrt();
  form->ButtonWerkzeug.Click();
  ASSERT_TRUE(boLaufBis([&] { return boFertig(); }, 400000));
  const double reHoehe = M().areSensorPosOffs[2];
  ASSERT_LE(reHoehe, 100000);
  dialogs.aMessages.clear();
  box->Werte().boSensorDa = false;
  M().areMotorParameter[2][cEditSensorSuch] = 40;  // mm/s: the whole way in less box time
  form->ButtonWerkzeug1.Click();
  // The search runs its whole stretched way, hours on the box's clock: the
  // clock goes on in leaps of 5 s, each timer event catching up with it.
  for (int i = 0; i < 10000 && !boFertig(); ++i) {
    clock.AdvanceMillis(5000);
    form->Timer1.Fire();
  }
  ASSERT_TRUE(boFertig())
      << int(P().iJetztArt) << " " << int(P().byStepInZeile) << " " << int(M().iFahrzustand()) << " " << box->loPosition(2)
      << " " << dialogs.LastText() << " " << link->sEmpfangen.substr(link->sEmpfangen.size() - 40);
  EXPECT_EQ(M().areSensorPosOffs[2], reHoehe);
  EXPECT_TRUE(M().boPositionUnbekannt);
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), Message220);
  // Z went down its whole way and was not set to the sensor's height there.
  EXPECT_LT(M().rPosition()[2], reHoehe - 200);
}
