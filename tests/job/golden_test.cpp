// Job files as golden cases: each folder of tests/job/cases holds a job text
// (job.plt, job.exc, job.ngc or job.txt), optional settings (params.txt) and the steps
// expected (steps.txt: a kind name and four numbers per line; "cfertig" alone).
//
// params.txt, one setting per line:
//   mode <program kind>        repeat <n>     height <safety mm>   depth <mm per pass>
//   state oben|unten|variabel  position <x y z a>   park <x y z a>   param <axis> <index> <value>
//   echo spindle|coolant high|low|none   input <signal number> high|low|none
//   check spindle|coolant      answers yes|no|cancel ...   order <n>   orderitems <n>   initrelais
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fakes.h"

namespace {

namespace fs = std::filesystem;

std::string sLiesDatei(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool boLeitung(const std::string& s, TLeitung& i) {
  if (s == "high") i = cHigh;
  else if (s == "low") i = cLow;
  else if (s == "none") i = cNoC;
  else return false;
  return true;
}

const std::map<std::string, TProgrammArt> cArten = {
    {"fraesen", fraesen}, {"emulieren", emulieren}, {"Vorschau", Vorschau}, {"WLaenge", WLaenge},
    {"Referenz", Referenz}, {"NachNull", NachNull}, {"NachX0", NachX0}, {"NachY0", NachY0},
    {"NachZ0", NachZ0}, {"NachPark", NachPark}, {"InSicherHoehe", InSicherHoehe}};

struct TEinstellung {
  TProgrammArt iArt = fraesen;
  TIstHoehe iHoehe = BinVariabel;
  bool boHoeheGesetzt = false;
  bool boInitRelais = false;
};

// Applies params.txt to the set-up; false with a message on a line it does not know.
bool boLiesParameter(const std::string& sText, TJobAufbau& a, TEinstellung& e, std::string& sFehler) {
  std::istringstream in(sText);
  std::string sZeile;
  while (std::getline(in, sZeile)) {
    std::istringstream z(sZeile);
    std::string k;
    if (!(z >> k) || k[0] == '#') continue;
    bool boOk = true;
    if (k == "mode") {
      std::string s;
      z >> s;
      boOk = cArten.count(s) > 0;
      if (boOk) e.iArt = cArten.at(s);
    } else if (k == "repeat") {
      boOk = static_cast<bool>(z >> a.maschine.par[0][cEditRepeat]);
    } else if (k == "height") {
      boOk = static_cast<bool>(z >> a.maschine.par[0][cEditHoeheTiefe]);
    } else if (k == "depth") {
      boOk = static_cast<bool>(z >> a.maschine.par[2][cEditHoeheTiefe]);
    } else if (k == "state") {
      std::string s;
      z >> s;
      e.boHoeheGesetzt = true;
      e.iHoehe = s == "oben" ? BinOben : s == "unten" ? BinUnten : BinVariabel;
    } else if (k == "position" || k == "park") {
      TPunkt& p = k == "position" ? a.maschine.pos : a.maschine.park;
      boOk = static_cast<bool>(z >> p[0] >> p[1] >> p[2] >> p[3]);
    } else if (k == "param") {
      int iAchse = 0, iIndex = 0;
      double re = 0;
      boOk = (z >> iAchse >> iIndex >> re) && iAchse >= 0 && iAchse < 4 && iIndex >= 0 && iIndex < 18;
      if (boOk) a.maschine.par[iAchse][iIndex] = re;
    } else if (k == "echo") {
      std::string sWas, sPegel;
      z >> sWas >> sPegel;
      TLeitung i = cNoC;
      boOk = boLeitung(sPegel, i) && (sWas == "spindle" || sWas == "coolant");
      if (boOk) a.maschine.echo[sWas == "spindle" ? cOutSpindel : cOutKuehlung] = i;
    } else if (k == "input") {
      int n = 0;
      std::string sPegel;
      TLeitung i = cNoC;
      boOk = (z >> n >> sPegel) && n >= 0 && n < cInZahl && boLeitung(sPegel, i);
      if (boOk) a.maschine.input[n] = i;
    } else if (k == "check") {
      std::string s;
      z >> s;
      (s == "spindle" ? a.host.boSpindelCheck : a.host.boKuehlCheck) = true;
    } else if (k == "answers") {
      std::string s;
      while (z >> s)
        a.dialogs.aAntworten.push_back(s == "yes" ? TModalResult::mrYes
                                       : s == "no" ? TModalResult::mrNo : TModalResult::mrCancel);
    } else if (k == "order") {
      boOk = static_cast<bool>(z >> a.host.iReihe);
    } else if (k == "orderitems") {
      boOk = static_cast<bool>(z >> a.host.iReiheZahl);
    } else if (k == "initrelais") {
      e.boInitRelais = true;
    } else {
      boOk = false;
    }
    if (!boOk) {
      sFehler = "params.txt: " + sZeile;
      return false;
    }
  }
  return true;
}

bool boLiesSchritte(const std::string& sText, std::vector<TSchritt>& a, std::string& sFehler) {
  std::istringstream in(sText);
  std::string sZeile;
  while (std::getline(in, sZeile)) {
    std::istringstream z(sZeile);
    std::string sArt;
    if (!(z >> sArt) || sArt[0] == '#') continue;
    TSchritt s;
    if (!boArtAusName(sArt, s.iArt) ||
        (s.iArt != cfertig && !(z >> s.ziel[0] >> s.ziel[1] >> s.ziel[2] >> s.ziel[3]))) {
      sFehler = "steps.txt: " + sZeile;
      return false;
    }
    a.push_back(s);
  }
  return true;
}

TEST(GoldenCases, EveryCaseGivesItsSteps) {
  const fs::path dir = fs::path(VELLOMAT_TEST_DATA) / "job" / "cases";
  int iFaelle = 0;
  for (const auto& eintrag : fs::directory_iterator(dir)) {
    if (!eintrag.is_directory()) continue;
    const fs::path p = eintrag.path();
    SCOPED_TRACE(p.filename().string());
    std::string sJob;
    for (const char* sName : {"job.plt", "job.exc", "job.ngc", "job.txt"})
      if (fs::exists(p / sName)) sJob = sLiesDatei(p / sName);
    std::vector<TSchritt> aErwartet;
    std::string sFehler;
    ASSERT_TRUE(boLiesSchritte(sLiesDatei(p / "steps.txt"), aErwartet, sFehler)) << sFehler;
    // A preview runs also as the full preview pulls it, in blocks through the
    // path of the plain lines, over the text as the job memo holds it.
    for (const bool boBloecke : {false, true}) {
      TJobAufbau a(sJob);
      TEinstellung e;
      if (fs::exists(p / "params.txt")) {
        ASSERT_TRUE(boLiesParameter(sLiesDatei(p / "params.txt"), a, e, sFehler)) << sFehler;
      }
      if (boBloecke && e.iArt != Vorschau) break;
      a.host.boGanzerText = boBloecke;
      a.prog.ResetProgramm(e.iArt);
      if (e.boHoeheGesetzt) a.prog.iIstHoehe = e.iHoehe;
      if (e.boInitRelais) a.prog.InitRelais();
      const int iMax = static_cast<int>(aErwartet.size()) + 10;
      const auto aIst = boBloecke ? a.WeiterInBloecken(3, iMax) : a.Weiter(iMax);
      EXPECT_EQ(a.prog.sGcodeFehler(), "");
      EXPECT_EQ(aIst, aErwartet) << (boBloecke ? "in blocks, " : "") << "expected:\n"
                                 << sSchritte(aErwartet) << "got:\n" << sSchritte(aIst);
    }
    ++iFaelle;
  }
  EXPECT_GT(iFaelle, 0) << "no cases in " << dir;
}

}  // namespace
