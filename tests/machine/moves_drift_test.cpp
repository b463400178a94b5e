// No drift between the program's step count and the simulated box: thousands
// of seeded random moves (targets, speed codes, backlash on and off, four axes)
// with stops at random times, run through Kontakt on a virtual clock. At the
// end every axis's aloMotorPos equals the box's step position exactly, and the
// backlash side of every axis is the direction of its last backlash move.
#include <gtest/gtest.h>

#include <random>

#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "moves_fixture.h"

namespace {

using namespace movestest;

class MovesDriftTest : public ::testing::Test {
 protected:
  VirtualClock clock{1000000};
  ScriptedDialogs dialogs;
  FixedSystem system{','};
  TServices services{&clock, &dialogs, nullptr, &system};
  TBoxSim box{clock};
  InProcLink link{box};
  ZaehlHost host;
  TMachine m{services, link, host, "/nonexistent-moves-drift-test/position.cfg"};
  std::mt19937_64 rng{20261220};

  void SetUp() override {
    SetzeBeispielAchsen(m);
    // Different resolutions per axis: X 800, Y 400, Z 1600, A 200 steps/mm.
    m.areMotorParameter[1][cEditMicroSr] = 4;
    m.areMotorParameter[2][cEditMicroSr] = 16;
    m.areMotorParameter[3][cEditMicroSr] = 2;
    SetzeStandardPins(m);
    for (int i = 0; i < 200 && !(m.boIsConnect && m.byPicVersion >= 4 && m.sSollEmpf.find('v') == std::string::npos);
         ++i) {
      m.Kontakt();
      clock.AdvanceMillis(10);
    }
    ASSERT_TRUE(m.boIsConnect);
  }

  double Zufall(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  bool boJa(double p) { return Zufall(0, 1) < p; }

  uint8_t ZufallsCode() {
    static const uint8_t aby[] = {cEditVmax, cEditVmax, cEditVarbeit, cEditVarbeit, cEditSensorFrei,
                                  cEditReferenzFreiTempo, cEditManuellSchnell, cEditManuellLangsam,
                                  cEditReferenzSuchTempo, cEditSensorSuch, cNoEditBohr, cNoEditUnbohr,
                                  cNoEditWarte};
    return aby[rng() % (sizeof aby)];
  }

  TPunkt ZufallsZiel(uint8_t byCode) {
    const TPunkt areIst = m.rPosition();
    TPunkt p{};
    for (int i = 0; i < 4; ++i) {
      const bool boAbsolut = i < 3 && (byCode == cEditVmax || byCode == cEditVarbeit || byCode == cEditSensorFrei ||
                                       (i == 2 && (byCode == cNoEditBohr || byCode == cNoEditUnbohr)));
      if (boJa(0.3)) {
        p[i] = boAbsolut ? areIst[i] : 0;  // this axis stands still
      } else if (boAbsolut) {
        p[i] = Zufall(-20, 20);
      } else {
        p[i] = Zufall(-5, 5) - 0.2 * areIst[i];  // relative, drawn back towards 0
      }
    }
    if (byCode == cNoEditWarte) p[3] = Zufall(0, 0.3);
    return p;
  }

  // Runs Kontakt until the step's end procedure has run; stops it at luStopAt
  // when boStop is set. The clock moves by main-loop steps, or straight to the
  // box's next event when nothing can happen before it.
  void BisZumEnde(bool& boFertig, const TErgebnis& pr, bool boStop, uint64_t luStopAt) {
    for (int it = 0; !boFertig; ++it) {
      ASSERT_LT(it, 200000) << "step never ended";
      if (boStop && clock.NowMicros() >= luStopAt) {
        m.boBrecheFahrtAb(pr);
        boStop = false;
      }
      m.Kontakt();
      if (boFertig) break;
      const uint64_t luJetzt = clock.NowMicros();
      uint64_t luNaechst = luJetzt + 1000 + rng() % 54000;  // up to one main-loop tick
      const uint64_t luEreignis = box.luNaechstesEreignis();
      if (luEreignis != UINT64_MAX && luEreignis > luNaechst) luNaechst = luEreignis;
      if (m.boSollWarten) luNaechst = std::max(luNaechst, uint64_t{m.lwWarteBisTick} * 1000);
      if (boStop && luStopAt < luNaechst) luNaechst = std::max(luStopAt, luJetzt + 1);
      clock.SetMicros(luNaechst);
    }
  }

  // Runs iZahl random steps and checks the step count and backlash side
  // against the box.
  void FahreZufaellig(int iZahl) {
    std::array<bool, 4> aboSpielSoll = m.boMotorAnAnschlagGross;
    int iGestartet = 0, iGestoppt = 0, iSpiel = 0;
    for (int k = 0; k < iZahl; ++k) {
      if (k % 500 == 0) {
        for (auto& P : m.areMotorParameter) P[cEditUmkehr] = boJa(0.6) ? static_cast<double>(rng() % 300) : 0;
      }
      const uint8_t byCode = ZufallsCode();
      const TPunkt areZiel = ZufallsZiel(byCode);
      bool boFertig = false;
      const TErgebnis pr = [&boFertig] { boFertig = true; };
      if (!m.boMacheFahrt(areZiel, byCode, pr)) continue;
      ++iGestartet;
      if (m.boSpielFahrt) {
        ++iSpiel;
        for (int i = 0; i < 4; ++i) {
          if (m.aloFahrtJetzt[i] != 0) aboSpielSoll[i] = m.aloFahrtJetzt[i] > 0;
        }
      }
      // Jogs and searches run endless and are always stopped; other steps now and then.
      const bool boEndlos = byCode == cEditManuellSchnell || byCode == cEditManuellLangsam ||
                            byCode == cEditReferenzSuchTempo || byCode == cEditSensorSuch;
      const bool boStop = boEndlos || boJa(0.3);
      const uint64_t luStopAt = clock.NowMicros() + (boJa(0.5) ? rng() % 50000 : rng() % 2000000);
      iGestoppt += boStop;
      BisZumEnde(boFertig, pr, boStop, luStopAt);
      if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 5; ++i) {
      m.Kontakt();
      clock.AdvanceMillis(10);
    }

    EXPECT_GT(iGestartet, iZahl * 7 / 10);
    EXPECT_GT(iGestoppt, iZahl / 5);
    EXPECT_GT(iSpiel, iZahl / 20);
    EXPECT_EQ(m.iFahrzustand(), cKeineFahrt);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(m.aloMotorPos[i], box.loPosition(i)) << "axis " << i;
      EXPECT_EQ(m.boMotorAnAnschlagGross[i], aboSpielSoll[i]) << "axis " << i;
    }
    EXPECT_EQ(box.iAbgelehnt(), 0u);
    EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  }
};

TEST_F(MovesDriftTest, TenThousandRandomMovesWithStopsKeepStepCountExact) { FahreZufaellig(10000); }

// Switches and sensor within reach: reference and sensor searches now also end
// on their inputs (the machine stops them itself when the input responds).
TEST_F(MovesDriftTest, SearchesEndingOnInputsKeepStepCountExact) {
  box.Werte().aloSchalterPos = {4000, 2000, 8000, 0};
  box.Werte().loSensorZ = -8000;
  FahreZufaellig(3000);
}

}  // namespace
