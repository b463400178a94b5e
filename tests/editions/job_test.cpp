// The job commands each edition knows, its millimetre numbers, and WA on the
// machine: the interpreter as the window holds it, then whole jobs on the box.
#include <sstream>

#include "edition_bank.h"
#include "job/program.h"

namespace {

struct TSchritt {
  TBewegart iArt;
  TPunkt z;
};

std::string sSchritte(const std::vector<TSchritt>& a) {
  std::ostringstream o;
  for (const TSchritt& s : a) o << int(s.iArt) << "(" << s.z[0] << "," << s.z[1] << "," << s.z[2] << ") ";
  return o.str();
}

class TJobBank : public TJedeEdition {
 protected:
  // Every step of the job on the machine, and the relay wishes after it.
  std::vector<TSchritt> Schritte(const std::vector<std::string>& asJob) {
    form->Memo1.SetLines(asJob);
    TFraesprogramm& p = *form->MyProgramm;
    p.ResetProgramm(fraesen);
    p.iIstHoehe = BinOben;
    std::vector<TSchritt> a;
    TMachine& m = *form->MyMachine;
    for (int k = 0; k < 200; ++k) {
      TSchritt s{};
      p.NextMove(s.z, s.iArt);
      a.push_back(s);
      if (s.iArt == cfertig) break;
      // Each step done at once: a relay switched, a move arrived.
      if (s.iArt == cSpindelToggle || s.iArt == cKuehlToggle) {
        const uint16_t w = s.iArt == cSpindelToggle ? cOutSpindel : cOutKuehlung;
        m.sWerdeSenden.clear();  // the box took every letter before
        m.sSollEmpf.clear();
        m.GebeSignalAus(w, m.iEchoAusgabe(w) != cHigh);
      } else if (s.iArt != cWarte) {
        for (int i = 0; i < 3; ++i) m.SetzeKoord(i, s.z[i]);
      }
    }
    EXPECT_EQ(a.back().iArt, cfertig) << sSchritte(a);
    boSpindelWunsch = p.boSpindelSollAn;
    boKuehlWunsch = p.boKuehlSollAn;
    return a;
  }
  bool boSpindelWunsch = false, boKuehlWunsch = false;
};

struct TBefehlsFall {
  const char* sZeile;
  bool aboBefehl[3];  // a command in the four-axis, standard, earlier edition
};

// A line that is a comment gives exactly the steps of the job without it and
// leaves the relay wishes alone.
TEST_P(TJobBank, CommandsOfTheEditionAndCommentLines) {
  const TBefehlsFall aFaelle[] = {
      {"PZ -1", {true, false, false}}, {"PZ-1", {true, false, false}},  {"DL 1", {true, false, false}},
      {"RA1", {true, false, false}},   {"RB1", {true, false, false}},   {"WA", {true, true, false}},
      {"WA 2", {true, true, false}},   {"PA40,0", {true, true, true}},
  };
  einstellung.boSpindel = einstellung.boKuehlung = false;
  StarteVerbunden();
  const int iE = static_cast<int>(GetParam().iEdition);
  const std::vector<TSchritt> aOhne = Schritte({"PU0,0", "PU80,0"});
  const bool boSpindelOhne = boSpindelWunsch, boKuehlOhne = boKuehlWunsch;
  for (const TBefehlsFall& f : aFaelle) {
    const std::vector<TSchritt> aMit = Schritte({"PU0,0", f.sZeile, "PU80,0"});
    const bool boGleich =
        sSchritte(aMit) == sSchritte(aOhne) && boSpindelWunsch == boSpindelOhne && boKuehlWunsch == boKuehlOhne;
    EXPECT_EQ(!boGleich, f.aboBefehl[iE]) << f.sZeile << ": " << sSchritte(aMit);
  }
}

// DL and RA are comments in the standard edition: no wait, no relay step, and
// the wish set at Start stays.
TEST_P(TJobBank, DelayAndRelayLinesGiveNoWaitOrToggle) {
  einstellung.boSpindel = einstellung.boKuehlung = false;
  StarteVerbunden();
  const std::vector<TSchritt> a = Schritte({"RA1", "RB1", "DL 2", "PU0,0"});
  int iWarte = 0, iToggle = 0;
  for (const TSchritt& s : a) {
    iWarte += s.iArt == cWarte;
    iToggle += s.iArt == cSpindelToggle || s.iArt == cKuehlToggle;
  }
  const bool boVier = GetParam().iEdition == TEdition::VierAchsen;
  EXPECT_EQ(iWarte > 0, boVier) << sSchritte(a);
  EXPECT_EQ(iToggle > 0, boVier) << sSchritte(a);
  EXPECT_EQ(boSpindelWunsch, boVier);
}

// "m" before a number means millimetres, except in the earlier edition.
TEST_P(TJobBank, MillimetreNumbers) {
  StarteVerbunden();
  const std::vector<TSchritt> a = Schritte({"PUm4,m2", "PU40,80"});
  const double reMm = GetParam().iEdition == TEdition::Frueher ? 0.025 : 1.0;
  std::vector<TSchritt> aSchnell;
  for (const TSchritt& s : a)
    if (s.iArt == cSchnell) aSchnell.push_back(s);
  ASSERT_GE(aSchnell.size(), 2u) << sSchritte(a);
  EXPECT_NEAR(aSchnell[0].z[0], 4 * reMm, 1e-9);
  EXPECT_NEAR(aSchnell[0].z[1], 2 * reMm, 1e-9);
  EXPECT_NEAR(aSchnell[1].z[0], 1.0, 1e-9);
  EXPECT_NEAR(aSchnell[1].z[1], 2.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Editionen, TJobBank, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

// On the machine: WA holds the job until the continue key (PIN 15) is
// pressed, in the editions that know WA; the earlier edition runs through.
using EditionWa = TJedeEdition;
TEST_P(EditionWa, WaHoldsTheJobUntilTheContinueKey) {
  einstellung.aiEingang = {0, 1, 2, 4, 8};
  einstellung.boSpindel = einstellung.boKuehlung = false;
  StarteVerbunden();
  box->SetzeSignal(cBoxInWarte, false);
  LadeJob({"PU0,0", "WA", "PU400,0"});
  ASSERT_TRUE(form->ButtonStart.Enabled());
  form->ButtonStart.Click();
  const bool boWartet = GetParam().iEdition != TEdition::Frueher;
  if (boWartet) {
    ASSERT_TRUE(boLaufBis([&] { return form->MyMachine->iFahrzustand() == cWarten; }, 60000));
    Lauf(5000);
    EXPECT_EQ(box->loPosition(0), 0);
    EXPECT_TRUE(form->ButtonPause.Enabled());
    box->SetzeSignal(cBoxInWarte, true);
  }
  ASSERT_TRUE(boLaufBis([&] { return form->ButtonStart.Enabled(); }, 120000));
  EXPECT_GT(reBoxMm(0), 9.9);  // PU400,0 was reached
}
INSTANTIATE_TEST_SUITE_P(Editionen, EditionWa, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

// A spindle switched on by hand with its software switch off: Start keeps it
// on (InitRelais takes the relay's state) except in the earlier edition, whose
// wishes come from the switches alone at every reset, so the job switches it off.
using EditionRelais = TJedeEdition;
TEST_P(EditionRelais, SpindleOnByHandAtStart) {
  einstellung.boSpindel = einstellung.boKuehlung = false;
  StarteVerbunden();
  form->ButtonSpindel.Click();
  ASSERT_TRUE(boLaufBis([&] { return box->boAusgangAktiv(cBoxOutSpindel); }, 2000));
  LadeJob({"PU0,0", "PU400,0"});
  form->ButtonStart.Click();
  ASSERT_TRUE(boLaufBis([&] { return !boIdle(); }, 5000));
  // On the way to X 10 (the job's end switches the relays off).
  ASSERT_TRUE(boLaufBis([&] { return reBoxMm(0) > 2; }, 120000));
  EXPECT_EQ(form->MyProgramm->boSpindelSollAn, GetParam().iEdition != TEdition::Frueher);
  EXPECT_EQ(box->boAusgangAktiv(cBoxOutSpindel), GetParam().iEdition != TEdition::Frueher);
}
INSTANTIATE_TEST_SUITE_P(Editionen, EditionRelais, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

// The machine object itself has no timed wait in the earlier edition.
using EditionWarteCode = TJedeEdition;
TEST_P(EditionWarteCode, WaitCodeOnlyWhereWaitsExist) {
  StarteVerbunden();
  const bool boWarten = GetParam().iEdition != TEdition::Frueher;
  const bool bo = form->MyMachine->boMacheFahrt(TPunkt{0, 0, 0, 1.0}, cNoEditWarte, [] {});
  EXPECT_EQ(bo, boWarten);
  EXPECT_EQ(form->MyMachine->iFahrzustand(), boWarten ? cWarten : cKeineFahrt);
}
INSTANTIATE_TEST_SUITE_P(Editionen, EditionWarteCode, ::testing::ValuesIn(aAlleEditionen), sZeilenName);

}  // namespace
