// The preview's own path through plain pen lines (VorschauSchritte, pulled in
// blocks by VorschauBlock as the full preview pulls them) against NextMove
// alone: over random jobs mixing plain lines with lines that only look plain,
// other commands, comments and passes, both give the same steps bit for bit and
// leave the interpreter in the same state after every run of steps.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fakes.h"
#include "platform/controls.h"
#include "vorschau_vergleich.h"

namespace {

// The job memo as the window holds it: one text with "\r\n" breaks.
class TMemoHost : public TFakeHost {
 public:
  TMemo memo;
  int32_t LineCount() override { return memo.LineCount(); }
  std::string_view Line(int32_t n) override { return memo.Line(n); }
  int32_t LineStart(int32_t n) override { return static_cast<int32_t>(memo.LineStart(n)); }
  std::string_view Text() override { return memo.Text(); }
};

std::string sZahl(std::mt19937& z) {
  switch (z() % 10) {
    case 0: return z() % 2 ? "0" : "-0";
    case 1: return "-" + std::to_string(z() % 5000);
    case 2: return std::to_string(1000000 + z() % 9000000);      // seven digits
    case 3: return "-" + std::to_string(10000000 + z() % 90000000);  // eight
    case 4: return std::to_string(1000000000 + z() % 1000000000);  // ten: saturates on the line reader
    case 5: return "00" + std::to_string(z() % 100);
    default: return std::to_string(z() % 12000);
  }
}

// A job line: mostly plain pen lines, else one of the shapes around them.
std::string sZeile(std::mt19937& z) {
  static const char* const asBefehl[] = {"PU", "PD", "PA"};
  const std::string b = asBefehl[z() % 3];
  switch (z() % 40) {
    case 0: return b + ";";
    case 1: return b + sZahl(z) + "," + sZahl(z);        // no ";"
    case 2: return b + sZahl(z) + ";";                    // one number
    case 3: return b + " " + sZahl(z) + "," + sZahl(z) + ";";
    case 4: return b + sZahl(z) + "-" + sZahl(z) + "," + sZahl(z) + ";";
    case 5: return b + sZahl(z) + "," + sZahl(z) + ";PU;";
    case 6: return b + "m" + std::to_string(z() % 90) + ",5," + sZahl(z) + ";";
    case 7: return b + "-," + sZahl(z) + ";";
    case 8: return "PZ-" + std::to_string(z() % 3) + ",5;";
    case 9: return "DL1;";
    case 10: return z() % 2 ? "" : "; a comment";
    case 11: return z() % 2 ? "IN;" : "SP1;";
    case 12: return z() % 2 ? "RA1;" : "RB0;";
    case 13: return "pd" + sZahl(z) + "," + sZahl(z) + ";";
    default: return b + sZahl(z) + "," + sZahl(z) + ";";
  }
}

struct TStand {
  int32_t iIndex, iByte, iX, iY;
  uint8_t byPass, byStep, byProzent;
  TIstHoehe iHoehe;
  bool boBeendet, boErst;
  bool operator==(const TStand&) const = default;
};

TStand StandVon(TFraesprogramm& p) {
  return {p.loAktuellerIndex, p.loAktuellesByte, p.iX, p.iY, p.byAktuelleWiederholung, p.byStepInZeile,
          p.byProzentFertig(), p.iIstHoehe, p.boZeileBeendet, p.boErstLinie};
}

TEST(VorschauPfad, PlainLinesGiveTheStepsAndStateOfNextMove) {
  vorschauvergleich::TZaehler zaehler;
  for (unsigned iFall = 0; iFall < 40; ++iFall) {
    std::mt19937 zufall(iFall);
    TMemoHost host;
    std::vector<std::string> asZeilen;
    const int iZeilen = 1 + static_cast<int>(zufall() % 300);
    for (int n = 0; n < iZeilen; ++n) asZeilen.push_back(sZeile(zufall));
    host.memo.SetLines(asZeilen);
    TFakeMaschine maschine;
    maschine.pos = {3, 4, 5.5, 0};  // a height that is not known takes Z from here
    maschine.par[0][cEditRepeat] = 1 + zufall() % 3;
    maschine.par[0][cEditHoeheTiefe] = 2.5 + zufall() % 7;
    maschine.par[2][cEditHoeheTiefe] = 0.1 * (1 + zufall() % 9);
    TFakeDialogs dialogs;
    TServices services{nullptr, &dialogs, nullptr, nullptr};
    TFraesprogramm langsam(host, maschine, services), schnell(host, maschine, services);

    langsam.ResetProgramm(Vorschau);
    vorschauvergleich::VergleicheMitNextMove(langsam, schnell, StandVon, 64, zufall, iFall, zaehler);
  }
  // Most lines are plain: the path must have carried a good share of the steps.
  EXPECT_GT(zaehler.lSchlicht * 3, zaehler.lAlle);
}

// The machine run and the emulation highlight each line, switch relays and
// wait: they never take the preview's path, at any step of a plain job.
TEST(VorschauPfad, OnlyThePreviewTakesIt) {
  for (const TProgrammArt iArt : {fraesen, emulieren}) {
    TJobAufbau a;
    a.host.boGanzerText = true;
    a.host.SetzeText("PU0,0;\nPD40,0;\nPD40,40;\nPU;\nPA80,0;\nPD;\nPA0,0;\n");
    a.prog.ResetProgramm(iArt);
    std::vector<TVorschauSchritt> aBlock(16);
    int iSchritte = 0;
    for (TSchritt s = a.Einer(); s.iArt != cfertig && iSchritte < 100; s = a.Einer(), ++iSchritte) {
      const TStand vorher = StandVon(a.prog);
      EXPECT_EQ(a.prog.VorschauSchritte(aBlock.data(), aBlock.size()), 0u) << iArt << ", step " << iSchritte;
      EXPECT_TRUE(StandVon(a.prog) == vorher);
    }
    EXPECT_GE(iSchritte, 8) << iArt;
  }
}

}  // namespace
