// Import of job files from other programs. The golden cases in import_cases/
// hold a source file made by its tool (command.txt), the converted text
// (converted.txt) and the geometry to meet: hp2xx's reading of the HPGL source
// (reference.hpgl), or the drill holes of the board the file was made from
// (holes.txt, or with slots a list of holes and slots). Each case's case.txt
// says how to compare: segments one for one, curves point by point (the
// reference cuts circles at its own chords), holes, or slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "job/import.h"
#include "job/import_intern.h"
#include "job/import_kurven.h"
#include "job/program.h"
#include "platform/scripted_dialogs.h"

namespace fs = std::filesystem;

namespace {

std::string LiesDatei(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct TJobText : IJobHost {
  std::vector<std::string> asZeilen;
  int32_t LineCount() override { return static_cast<int32_t>(asZeilen.size()); }
  std::string_view Line(int32_t n) override { return asZeilen[n]; }
  int32_t LineStart(int32_t) override { return 0; }
  void Select(int32_t, int32_t) override {}
  bool boCheckBoxSpindel() override { return false; }
  bool boCheckBoxKuehlung() override { return false; }
  int iReferenzReihe() override { return 0; }
  int iReferenzReiheZahl() override { return 1; }
  bool boZReferenzOben() override { return true; }
  void SetzelaengenSensorGeeicht(TSetzeSensor) override {}
};

// A machine at 0 with one pass, 5 mm safety height and 1 mm depth.
struct TStillMaschine : IJobMaschine {
  TPunkt rPosition() override { return {}; }
  double reParameter(int iAchse, int iIndex) const override {
    if (iIndex == cEditRepeat) return 1;
    if (iIndex == cEditHoeheTiefe) return iAchse == 0 ? 5 : 1;
    return 0;
  }
  bool boReferenzGrosseZahl(int) const override { return false; }
  TLeitung iEchoAusgabe(uint16_t) const override { return cNoC; }
  TLeitung iInputPegel(int) const override { return cNoC; }
  TPunkt rParkPos() const override { return {}; }
  double reSensorPosOffs(int) const override { return 0; }
  void SetzeSensorPosOffs(int, double) override {}
  void SetzeKoord(int, double) override {}
  double reReferenzPos(int) const override { return 0; }
};

struct TStrecke {
  double x1, y1, x2, y2;
};

// The preview's steps of a job: the cutting lines, and the points a cut or a
// move to the start went to (the holes of a drill file).
struct TVorschau {
  std::vector<TStrecke> aStrecken;
  std::vector<std::pair<double, double>> aPunkte;
};

TVorschau LaufeVorschau(const std::vector<std::string>& asZeilen) {
  TJobText text;
  text.asZeilen = asZeilen;
  TStillMaschine maschine;
  ScriptedDialogs dialogs;
  VirtualClock clock;
  TServices services;
  services.clock = &clock;
  services.dialogs = &dialogs;
  TFraesprogramm p(text, maschine, services);
  p.ResetProgramm(Vorschau);
  TVorschau v;
  double x = 0, y = 0;
  for (long n = 0; n < 10000000; ++n) {
    TPunkt z{};
    TBewegart art = cfertig;
    p.NextMove(z, art);
    if (art == cfertig) break;
    if (art == cFraes) {
      if (z[0] != x || z[1] != y) v.aStrecken.push_back({x, y, z[0], z[1]});
      v.aPunkte.push_back({z[0], z[1]});
    } else if (art == cZuStart) {
      v.aPunkte.push_back({z[0], z[1]});
    }
    if (art == cFraes || art == cSchnell || art == cZuStart) x = z[0], y = z[1];
  }
  return v;
}

// hp2xx's HPGL output: PU/PD with absolute plotter units, one point each.
std::vector<TStrecke> LiesReferenz(const std::string& s) {
  std::vector<TStrecke> a;
  double x = 0, y = 0;
  size_t i = 0;
  while ((i = s.find_first_of("PU", i)) != std::string::npos) {
    if (i + 1 >= s.size() || (s.compare(i, 2, "PU") != 0 && s.compare(i, 2, "PD") != 0)) { ++i; continue; }
    const bool boUnten = s[i + 1] == 'D';
    double nx = 0, ny = 0;
    char* e = nullptr;
    const char* p = s.c_str() + i + 2;
    nx = std::strtod(p, &e);
    if (e == p || *e != ',') { i += 2; continue; }
    ny = std::strtod(e + 1, &e);
    nx *= MMproHgglUnit, ny *= MMproHgglUnit;
    if (boUnten && (nx != x || ny != y)) a.push_back({x, y, nx, ny});
    x = nx, y = ny;
    i = static_cast<size_t>(e - s.c_str());
  }
  return a;
}

struct TRahmen {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void Nimm(double x, double y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
};

TRahmen RahmenVon(const std::vector<TStrecke>& a) {
  TRahmen r;
  for (const TStrecke& s : a) r.Nimm(s.x1, s.y1), r.Nimm(s.x2, s.y2);
  return r;
}

// Moves (and with boForm also scales) a drawing into the unit frame of its own
// extent, as hp2xx places every drawing at 0,0 in its own plotter frame.
std::vector<TStrecke> Normiert(std::vector<TStrecke> a, bool boForm) {
  const TRahmen r = RahmenVon(a);
  const double sx = boForm && r.x1 > r.x0 ? 1 / (r.x1 - r.x0) : 1;
  const double sy = boForm && r.y1 > r.y0 ? 1 / (r.y1 - r.y0) : 1;
  for (TStrecke& s : a) s = {(s.x1 - r.x0) * sx, (s.y1 - r.y0) * sy, (s.x2 - r.x0) * sx, (s.y2 - r.y0) * sy};
  return a;
}

bool boGleich(const TStrecke& a, const TStrecke& b, double tol) {
  auto nah = [tol](double p, double q, double r, double s) { return std::fabs(p - r) <= tol && std::fabs(q - s) <= tol; };
  return (nah(a.x1, a.y1, b.x1, b.y1) && nah(a.x2, a.y2, b.x2, b.y2)) ||
         (nah(a.x1, a.y1, b.x2, b.y2) && nah(a.x2, a.y2, b.x1, b.y1));
}

// Each segment once: hp2xx outlines a filled polygon for its fill and again for
// its edge, and a cut along the same line twice is the same geometry.
std::vector<TStrecke> Einmal(const std::vector<TStrecke>& a, double tol) {
  std::vector<TStrecke> e;
  for (const TStrecke& s : a)
    if (std::none_of(e.begin(), e.end(), [&](const TStrecke& t) { return boGleich(s, t, tol); })) e.push_back(s);
  return e;
}

// hp2xx marks a dot (a pen put down and lifted) as a segment of a few hundredths
// of a plotter unit; the line reader makes a plunge there, no line.
std::vector<TStrecke> OhnePunkte(std::vector<TStrecke> a) {
  std::erase_if(a, [](const TStrecke& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1) < 0.005; });
  return a;
}

// Every reference segment has its own converted segment within the tolerance,
// and the other way round.
void VergleicheStrecken(std::vector<TStrecke> ist, std::vector<TStrecke> soll, double tol) {
  ist = Einmal(ist, tol);
  soll = Einmal(soll, tol);
  ASSERT_EQ(ist.size(), soll.size());
  std::vector<bool> benutzt(ist.size(), false);
  size_t fehlt = 0;
  for (const TStrecke& s : soll) {
    bool gefunden = false;
    for (size_t k = 0; k < ist.size() && !gefunden; ++k)
      if (!benutzt[k] && boGleich(ist[k], s, tol)) benutzt[k] = gefunden = true;
    if (!gefunden && ++fehlt <= 3) ADD_FAILURE() << "no segment for " << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
  }
  EXPECT_EQ(fehlt, 0u);
}

// Distance of a point from a segment.
double reAbstand(double px, double py, const TStrecke& s) {
  const double lx = s.x2 - s.x1, ly = s.y2 - s.y1, l2 = lx * lx + ly * ly;
  const double t = l2 > 0 ? std::clamp(((px - s.x1) * lx + (py - s.y1) * ly) / l2, 0.0, 1.0) : 0;
  return std::hypot(s.x1 + lx * t - px, s.y1 + ly * t - py);
}

// Every point of one drawing's segments (ends and quarter points) lies within
// the tolerance of the other drawing: for curves, whose chords the reference
// reader cuts at its own angle.
double reGroessterAbstand(const std::vector<TStrecke>& a, const std::vector<TStrecke>& b) {
  double re = 0;
  for (const TStrecke& s : a)
    for (int k = 0; k <= 4; ++k) {
      const double px = s.x1 + (s.x2 - s.x1) * k / 4, py = s.y1 + (s.y2 - s.y1) * k / 4;
      double m = 1e300;
      for (const TStrecke& t : b) m = std::min(m, reAbstand(px, py, t));
      re = std::max(re, m);
    }
  return re;
}

// The holes of a drill file with slots against the board's own numbers: each
// "hole x y" drilled, each "slot x0 y0 x1 y1 d" a row of holes from end to end,
// on its line and at most d/4 apart; no hole elsewhere. Lines starting with
// '#' are notes.
void VergleicheSchlitze(const std::vector<std::pair<double, double>>& ist, const std::string& sSoll, double tol) {
  std::istringstream datei(sSoll);
  std::string sZeile, sArt;
  std::vector<bool> benutzt(ist.size(), false);
  auto nah = [&](double x, double y) {
    for (size_t k = 0; k < ist.size(); ++k)
      if (std::fabs(ist[k].first - x) <= tol && std::fabs(ist[k].second - y) <= tol) return static_cast<long>(k);
    return -1L;
  };
  while (std::getline(datei, sZeile)) {
    std::istringstream in(sZeile);
    if (!(in >> sArt) || sArt[0] == '#') continue;
    if (sArt == "hole") {
      double x, y;
      in >> x >> y;
      const long k = nah(x, y);
      EXPECT_GE(k, 0) << "hole " << x << " " << y;
      if (k >= 0) benutzt[static_cast<size_t>(k)] = true;
      continue;
    }
    double x0, y0, x1, y1, d;
    in >> x0 >> y0 >> x1 >> y1 >> d;
    const TStrecke s{x0, y0, x1, y1};
    const long a = nah(x0, y0), e = nah(x1, y1);
    ASSERT_GE(a, 0) << "slot start " << x0 << " " << y0;
    ASSERT_GE(e, 0) << "slot end " << x1 << " " << y1;
    ASSERT_LT(a, e) << "the row runs from start to end";
    for (long k = a; k <= e; ++k) {
      benutzt[static_cast<size_t>(k)] = true;
      EXPECT_LE(reAbstand(ist[k].first, ist[k].second, s), tol) << "hole off the slot";
      if (k > a) {
        EXPECT_LE(std::hypot(ist[k].first - ist[k - 1].first, ist[k].second - ist[k - 1].second), d / 4 + tol);
      }
    }
  }
  for (size_t k = 0; k < ist.size(); ++k)
    EXPECT_TRUE(benutzt[k]) << "hole at " << ist[k].first << " " << ist[k].second << " is neither hole nor slot";
}

std::map<std::string, std::string> LiesFall(const fs::path& p) {
  std::map<std::string, std::string> m;
  std::istringstream in(LiesDatei(p));
  std::string z;
  while (std::getline(in, z)) {
    const size_t d = z.find(':');
    if (d != std::string::npos) m[z.substr(0, d)] = z.substr(z.find_first_not_of(' ', d + 1));
  }
  return m;
}

fs::path FallOrdner() { return fs::path(VELLOMAT_TEST_DATA) / "job" / "import_cases"; }

}  // namespace

TEST(ImportGolden, EveryCaseConvertsAndMatchesItsGeometry) {
  int iFaelle = 0;
  for (const auto& d : fs::directory_iterator(FallOrdner())) {
    if (!fs::exists(d.path() / "case.txt")) continue;
    ++iFaelle;
    SCOPED_TRACE(d.path().filename().string());
    const auto fall = LiesFall(d.path() / "case.txt");
    const std::string sQuelle = LiesDatei(d.path() / fall.at("source"));
    ASSERT_NE(iImportNoetig(sQuelle), TImportArt::keine) << "the source needs the import";
    const TImportErgebnis e = WandleUm(sQuelle);
    const std::string& sUm = e.sText;
    if (std::getenv("VELLOMAT_UPDATE_GOLDEN")) std::ofstream(d.path() / "converted.txt", std::ios::binary) << sUm;
    EXPECT_EQ(sUm, LiesDatei(d.path() / "converted.txt"));
    EXPECT_EQ(iImportNoetig(sUm), TImportArt::keine) << "the converted text is read as it is";

    const TVorschau v = LaufeVorschau(e.Zeilen());
    const double tol = std::stod(fall.at("tolerance"));
    if (fall.at("compare") == "slots") {
      VergleicheSchlitze(v.aPunkte, LiesDatei(d.path() / fall.at("holes")), tol);
    } else if (fall.at("compare") == "curves") {
      const auto soll = Normiert(OhnePunkte(LiesReferenz(LiesDatei(d.path() / "reference.hpgl"))), false);
      const auto ist = Normiert(v.aStrecken, false);
      EXPECT_LE(reGroessterAbstand(ist, soll), tol) << "a cut away from the reference";
      EXPECT_LE(reGroessterAbstand(soll, ist), tol) << "a reference line not cut";
    } else if (fall.at("compare") == "holes") {
      std::vector<std::pair<double, double>> soll;
      std::istringstream in(LiesDatei(d.path() / fall.at("holes")));
      double x, y;
      while (in >> x >> y) soll.push_back({x, y});
      ASSERT_EQ(v.aPunkte.size(), soll.size());
      for (const auto& s : soll) {
        const bool gefunden = std::any_of(v.aPunkte.begin(), v.aPunkte.end(), [&](const auto& p) {
          return std::fabs(p.first - s.first) <= tol && std::fabs(p.second - s.second) <= tol;
        });
        EXPECT_TRUE(gefunden) << "hole " << s.first << " " << s.second;
      }
    } else {
      const bool boForm = fall.at("compare") == "shape";
      const auto soll = Normiert(OhnePunkte(LiesReferenz(LiesDatei(d.path() / "reference.hpgl"))), boForm);
      VergleicheStrecken(Normiert(v.aStrecken, boForm), soll, tol);
    }
  }
  EXPECT_GT(iFaelle, 0) << "no case folders found";
}

struct TErkennung {
  const char* sName;
  const char* sText;
  TImportArt iSoll;
};

class ImportErkennung : public ::testing::TestWithParam<TErkennung> {};

// The converter says how far it has read for good, and never looks back
// there: the text behind that point overwritten with other bytes as soon as
// it is said (the window gives those pages back) converts the same. The
// golden plot files one after the other, again and again, past a few reports.
TEST(ImportGolden, TheTextBehindTheReadPointIsNotReadAgain) {
  std::string sEinmal;
  for (const auto& d : fs::directory_iterator(FallOrdner())) {
    if (!fs::exists(d.path() / "case.txt")) continue;
    const std::string sQuelle = LiesDatei(d.path() / LiesFall(d.path() / "case.txt").at("source"));
    if (iImportNoetig(sQuelle) == TImportArt::Hpgl) sEinmal += sQuelle + "\n";
  }
  ASSERT_FALSE(sEinmal.empty());
  std::string s;
  while (s.size() < 3 * ciGelesenSchritt) s += sEinmal;
  const TImportErgebnis soll = WandleHpglUm(s);
  size_t iVorher = 0;
  int iMeldungen = 0;
  const TImportErgebnis ist = WandleHpglUm(s, [&](size_t iBis) {
    EXPECT_GE(iBis, iVorher + ciGelesenSchritt);
    EXPECT_LE(iBis, s.size());
    std::fill(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(iBis), '7');
    iVorher = iBis;
    ++iMeldungen;
  });
  EXPECT_GE(iMeldungen, 2);
  EXPECT_TRUE(ist.sText == soll.sText);
  EXPECT_EQ(ist.iZeilenZahl(), soll.iZeilenZahl());
}

TEST_P(ImportErkennung, AsksOnlyForFilesTheLineReaderMisreads) {
  EXPECT_EQ(iImportNoetig(GetParam().sText), GetParam().iSoll);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ImportErkennung,
    ::testing::Values(
        TErkennung{"OneCommandPerLine", "IN;\r\nPU100,200;\r\nPD400,-800;\r\nPU;\r\n", TImportArt::keine},
        TErkennung{"OwnCommands", "PZ -1\nDL 1,5\nRA1\nPAm10,5;m20\n", TImportArt::keine},
        TErkennung{"SeveralOnALine", "PU;PA 4072,2958;PD;PA 4072,2900;\n", TImportArt::Hpgl},
        TErkennung{"CoordinateList", "PD10,20,30,40;\n", TImportArt::Hpgl},
        TErkennung{"Relative", "PR100,0;\n", TImportArt::Hpgl},
        TErkennung{"Decimals", "PA10.5,20;\n", TImportArt::Hpgl},
        TErkennung{"LowerCase", "pu100,200;\n", TImportArt::Hpgl},
        TErkennung{"SetupLineOnly", "IN;SP1;PW0.25;\nPU0,0;\n", TImportArt::keine},
        TErkennung{"ExcellonAsRead", "%\nT01C0.0236\n%\nT01\nX1000Y2000\nM30\n", TImportArt::keine},
        TErkennung{"ExcellonMetricAfterPercent", "%\nM71\nT01\nX1000Y2000\nM30\n", TImportArt::keine},
        TErkennung{"ExcellonHeader", "M48\nMETRIC,TZ\nT1C0.600\n%\nT1\nX12.345Y-6.789\nT0\nM30\n", TImportArt::Excellon},
        TErkennung{"ExcellonModalY", "%\nT01\nX1000Y2000\nY3000\nM30\n", TImportArt::Excellon},
        TErkennung{"ExcellonOneDigitTool", "%\nT1\nX1000Y2000\nM30\n", TImportArt::Excellon},
        // A line "%" or "M48" anywhere makes a drill file (read as it is here);
        // only the spaces, tabs and CR after it are not part of the line.
        TErkennung{"PercentLineWithBlanks", "PU0,0;PD10,10;\n%  \t\r\n", TImportArt::keine},
        TErkennung{"PercentAtTheEnd", "PU0,0;PD10,10;\n%", TImportArt::keine},
        TErkennung{"M48WithBlanks", "PU0,0;PD10,10;\nM48 \r\n", TImportArt::keine},
        TErkennung{"M48AtTheEnd", "PU0,0;PD10,10;\nM48", TImportArt::keine},
        TErkennung{"PercentAfterText", "PU0,0;PD10,10;\na%\n", TImportArt::Hpgl},
        TErkennung{"PercentBeforeText", "PU0,0;PD10,10;\n%a\n", TImportArt::Hpgl},
        TErkennung{"PercentAfterCarriageReturn", "PU0,0;PD10,10;\nx\r%\n", TImportArt::Hpgl},
        TErkennung{"M48AfterABlank", "PU0,0;PD10,10;\n M48\n", TImportArt::Hpgl},
        TErkennung{"M48Longer", "PU0,0;PD10,10;\nM481\nXM48\n", TImportArt::Hpgl}),
    [](const auto& info) { return std::string(info.param.sName); });

// The check passes over plain pen lines without reading them as commands; it
// must decide as the reading of every command does, whatever stands around
// them: lines that look plain but are not, and lines after which the reader
// is still inside a command (a list going on, a label with a break in it).
TEST(ImportErkennung, PlainPenLinesDecideAsTheirCommandsDo) {
  const std::vector<std::string> aTeile = {
      "PU;", "PD12,-3;", "PA0,0;", "PU-0,-0;", "PD123456789012345678,1;", "PD1234567890123456789,1;",
      "PD1,2", "PD1,2,3;", "PD1.5,2;", "PD1e3,2;", "PD1,2;PU;", "PD 1,2;", "PD1, 2;", "PD1,2; ", "pd1,2;",
      "PR1,2;", "PE;", "PD;", "PD5;", "PD,5;", "PD-,5;", "PD1,-;", "PD1,2;;", "LB a\nb\x03;", "PD1,\n2;",
      "3,4;", "PZ -1", "SC0,10,0,10;", "IN;SP1;", "", "  ", "\x1b.@;", "CI5;", "PD1,2;\r", "PU",
  };
  std::mt19937 zufall(20);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    const int n = 1 + static_cast<int>(zufall() % 8);
    for (int k = 0; k < n; ++k) {
      s += aTeile[zufall() % aTeile.size()];
      if (k + 1 < n || zufall() % 2) s += zufall() % 2 ? "\r\n" : "\n";
    }
    ASSERT_EQ(boHpglFalsch(s), boHpglFalsch(s, false)) << "\"" << s << "\"";
  }
  // And a few whose answer is known.
  EXPECT_FALSE(boHpglFalsch("PU0,0;\r\nPD10,-5;\r\nPU;\r\n"));
  EXPECT_TRUE(boHpglFalsch("PD1,2\r\n3,4;\r\n"));  // the list goes on: four numbers
  EXPECT_TRUE(boHpglFalsch("PU0,0;\r\nPD1.5,2;\r\n"));
  EXPECT_TRUE(boHpglFalsch("IN;\r\nSC0,10,0,10;\r\nPD1,2;\r\n"));  // scaling it does not know
}

// The converter reads plain pen commands by a shorter way than the command
// reader; every text must convert as when each command is read as a command:
// commands at the edge of plain (ten digits, a full list and one number more,
// "-0", decimals, blanks and breaks inside a list, lower case, the end of the
// text inside a list), in every state the shorter way knows or hands on
// (scaled, relative, polygons, the pen up or down, a cut from a curve's end).
TEST(ImportHpgl, PlainPenCommandsConvertAsTheirCommandsDo) {
  std::string sVoll = "PD";
  for (int k = 0; k < 64; ++k) sVoll += (k ? "," : "") + std::to_string(k * 7);
  const std::vector<std::string> aTeile = {
      "PU;", "PD;", "PA;", "PU0,0;", "PD12,-3;", "PA-0,-0;", "PD999999999,1;", "PD1000000000,1;",
      "PD-999999999,-2;", "PD2147483648,1;", "PD1,2,3;", "PD1,2,3,4,5,6;", "PD1.5,2;", "PD1e3,2;", "PD1,2PU3,4;",
      "PD 1,2;", "PD1, 2;", "PD1,\n2;", "PD1,\r\n2;", "PD,,5,,6;", "PD-,5;", "PD+5,6;", "PD.5,6;", "pd1,2;",
      "pA1,2;", "PR1,2;", "PR1,2,3,4;", "PA", "PD5", "PD5,", "SC0,10,0,10;", "SC;", "IP0,0,100,100;", "IN;",
      "PM0;", "PM1;", "PM2;", "EP;", "CI5;", "AA0,0,90;", "PZ-1;", "SP1;", "LBab\x03", "\x1b.@;", ";", "", sVoll,
      sVoll + ",1;", sVoll + ";", "PD1,2;PD1,2;", "PD007,08;", "PD0,-7;", "PU12345678,-12345678;"};
  std::mt19937 zufall(21);
  const auto Gleich = [](const TImportErgebnis& a, const TImportErgebnis& b) {
    return a.sText == b.sText && a.iZeilenZahl() == b.iZeilenZahl() && a.iVerworfen == b.iVerworfen &&
           a.iNurUmriss == b.iNurUmriss && a.iAblehnung == b.iAblehnung && a.iFehlerZeile == b.iFehlerZeile &&
           a.aUnbekannt.size() == b.aUnbekannt.size();
  };
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    const int n = 1 + static_cast<int>(zufall() % 10);
    for (int k = 0; k < n; ++k) {
      s += aTeile[zufall() % aTeile.size()];
      const unsigned b = zufall() % 4;
      if (k + 1 < n || zufall() % 2) s += b == 0 ? "\r\n" : b == 1 ? "\n" : "";
    }
    ASSERT_TRUE(Gleich(WandleHpglUm(s, true), WandleHpglUm(s, false))) << "\"" << s << "\"";
  }
  // Runs of lines across many of the writer's blocks.
  std::string sLang = "PU0,0;";
  for (int k = 0; k < 400; ++k) sLang += sVoll + ";PU" + std::to_string(k) + ",1;";
  EXPECT_TRUE(Gleich(WandleHpglUm(sLang, true), WandleHpglUm(sLang, false)));
}

TEST(ImportHpgl, ListsSplitIntoOnePointPerLineWithThePenKept) {
  const auto e = WandleHpglUm("IN;SP1;PU0,0;PD10,20,30,40;PA50,60;PU;PR5,5,5,5;\n");
  const std::vector<std::string> soll = {"PU;", "PU0,0;", "PD10,20;", "PD30,40;", "PD50,60;", "PU;", "PU55,65;", "PU60,70;"};
  EXPECT_EQ(e.Zeilen(), soll);
  EXPECT_EQ(e.iVerworfen, 1);  // SP
}

TEST(ImportHpgl, ScalingMapsUserUnitsOntoTheFrame) {
  // 0..100 user units onto P1 0,0 .. P2 4000,4000: 40 units (1 mm) each.
  const auto e = WandleHpglUm("IP0,0,4000,4000;SC0,100,0,100;PU10,10;PD20,10;\n");
  EXPECT_EQ(e.Zeilen(), (std::vector<std::string>{"PU;", "PU400,400;", "PD800,400;", "PU;"}));
}

TEST(ImportHpgl, NeverWritesABarePenLineThatWouldMoveToTheOrigin) {
  // A bare "PU;" while up (or "PD;" while down) is a move to 0,0 for the line reader.
  // The pen starts at 0,0: the tool goes there before it is put down, not
  // wherever the machine happens to stand.
  const auto e = WandleHpglUm("PU;PU;PD;PD;PA10,10;PU;PU;");
  EXPECT_EQ(e.Zeilen(), (std::vector<std::string>{"PU;", "PU0,0;", "PD;", "PD10,10;", "PU;"}));
}

TEST(ImportHpgl, LabelsAndEscapesAreSkipped) {
  const std::string s = std::string("\x1b.Y\x1b.I81;;17:IN;PU0,0;LBPU9,9;PD9,9\x03PD40,0;\n");
  const auto e = WandleHpglUm(s);
  EXPECT_EQ(e.Zeilen(), (std::vector<std::string>{"PU;", "PU0,0;", "PD40,0;", "PU;"}));
}

TEST(ImportExcellon, LeadingAndTrailingZeroFormsAndModalAxes) {
  // LZ keeps the leading zeros (the digits fill from the left): "0125" in 2:4
  // inch is 01.25 inch. TZ keeps the trailing ones: "0125" is 0.0125 inch, no
  // whole thousandth, so that file goes metric; Y "01" is 0.0001 inch there.
  const auto lz = WandleExcellonUm("M48\nINCH,LZ\nT1C0.8\n%\nT1\nX0125Y01\nY02\nM30\n");
  EXPECT_EQ(lz.Zeilen(), (std::vector<std::string>{"%", "T01C0.8", "T01", "X1250Y1000", "X1250Y2000", "M30"}));
  const auto tz = WandleExcellonUm("M48\nINCH,TZ\nT1C0.8\n%\nT1\nX0125Y01\nM30\n");
  EXPECT_EQ(tz.Zeilen(), (std::vector<std::string>{"%", "M71", "T01C0.8", "T01", "X318Y3", "M30"}));
}

TEST(ImportExcellon, MetricDecimalsBecomeThousandthsWithM71) {
  const auto e = WandleExcellonUm("M48\nMETRIC\nT2C1.0\n%\nT2\nX12.3456Y-6.7894\nT0\nM30\n");
  EXPECT_EQ(e.Zeilen(), (std::vector<std::string>{"%", "M71", "T02C1.0", "T02", "X12346Y-6789", "M30"}));
}

TEST(ImportExcellon, InchBeyondThousandthsGoesMetricSoNoHoleMovesMoreThanHalfAMicron) {
  // 0.39370 inch is 9.99998 mm: written as 10000 thousandths of a millimetre.
  const auto e = WandleExcellonUm("M48\nINCH\nT1C0.8\n%\nT1\nX003937Y001000\nM30\n");
  EXPECT_EQ(e.Zeilen(), (std::vector<std::string>{"%", "M71", "T01C0.8", "T01", "X10000Y2540", "M30"}));
}

// The unit and the tool table of the converted job are those of the whole
// file, though the lines are written as the file is read: an inch hole that
// is no whole thousandth, or a unit switch, late in the file turns holes
// already written; a table line in the body goes with the header's.
TEST(ImportExcellon, TheJobsUnitAndTableAreThoseOfTheWholeFile) {
  struct TFall {
    const char *sName, *sDatei;
    std::vector<std::string> asSoll;
  };
  const TFall aFaelle[] = {
      {"InchGoesMetricAtTheThirdHole", "M48\nINCH\nT1C0.8\n%\nT1\nX001000Y002000\nX001000Y002000\nX003937Y001000\nM30\n",
       {"%", "M71", "T01C0.8", "T01", "X2540Y5080", "X2540Y5080", "X10000Y2540", "M30"}},
      {"MetricSwitchInTheBody", "M48\nINCH\nT1C0.8\n%\nT1\nX001000Y002000\nM71\nX004000Y002000\nM30\n",
       {"%", "M71", "T01C0.8", "T01", "X2540Y5080", "X400Y200", "M30"}},
      {"InchSwitchInTheBody", "M48\nMETRIC\nT1C0.8\n%\nT1\nX25.4Y50.8\nM72\nX1.0Y2.0\nM30\n",
       {"%", "T01C0.8", "T01", "X1000Y2000", "X1000Y2000", "M30"}},
      // 1 mm is 39.37 thousandths of an inch: X39 lies 0.0094 mm off, Y79 (2.0066 mm) 0.0066 mm.
      // The last hole keeps the header's 3:3 digits: 1.000 inch.
      {"MetricHolesOfAnInchJobAreRoundedWithANote",
       "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y2.0\nX25.4Y50.8\nM72\nX001000Y002000\nM30\n",
       {"%", "T01C0.8", "T01", "; gerundet um / rounded by 0,0094 mm", "X39Y79", "X1000Y2000", "X1000Y2000", "M30"}},
      {"TableLinesInTheBody", "M48\nINCH\n%\n; first\nT1C0.8\nT1\nX001000Y002000\nT2C1.0\nT2\nX003000Y002000\nM30\n",
       {"%", "T01C0.8", "T02C1.0", "; first", "T01", "T01", "X100Y200", "T02", "T02", "X300Y200", "M30"}},
      {"SlotInAnInchJob", "M48\nINCH\nT1C0.8\n%\nT1\nX001000Y002000\nX001000Y002000G85X002000Y002000\nM30\n",
       {"%", "T01C0.8", "T01", "X100Y200", "; Langloch / slot: 2 Bohrungen / holes", "X100Y200", "X200Y200", "M30"}},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sName);
    const TImportErgebnis e = WandleExcellonUm(f.sDatei);
    EXPECT_EQ(e.Zeilen(), f.asSoll);
    EXPECT_EQ(e.iZeilenZahl(), f.asSoll.size());
  }
}

// ---------------------------------------------------------------- HP-GL/2 polygons, curves, rectangles

namespace {

struct TUmwandlung {
  const char* sName;
  const char* sHpgl;
  std::vector<std::string> asSoll;
};

void PrintTo(const TUmwandlung& f, std::ostream* os) { *os << f.sHpgl; }

class ImportPolygon : public ::testing::TestWithParam<TUmwandlung> {};

// The closing point of a subpolygon takes the pen state of PM1/PM2: a path the
// file lifted the pen for stays open; EP cuts only edges to pen-down points.
TEST_P(ImportPolygon, EdgesAsHpgl2DefinesThem) { EXPECT_EQ(WandleHpglUm(GetParam().sHpgl).Zeilen(), GetParam().asSoll); }

INSTANTIATE_TEST_SUITE_P(
    Faelle, ImportPolygon,
    ::testing::Values(
        TUmwandlung{"OpenPathPenLiftedBeforePM2", "PA0,0;PM0;PD;PA100,0,100,100;PU;PM2;EP;",
                    {"PU;", "PU0,0;", "PD100,0;", "PD100,100;", "PU;"}},
        TUmwandlung{"ClosedWithThePenDown", "PA0,0;PM0;PD;PA100,0,100,100;PM2;EP;",
                    {"PU;", "PU0,0;", "PD100,0;", "PD100,100;", "PD0,0;", "PU;"}},
        TUmwandlung{"FillDrawsNothing", "PA0,0;PM0;PD;PA100,0,100,100;PM2;FP;", {"PU;", "PU0,0;"}},
        TUmwandlung{"BufferKeptForALaterEdge", "PA0,0;PM0;PD;PA100,0,100,100;PU;PM2;FP;PA500,500;EP;",
                    {"PU;", "PU0,0;", "PU500,500;", "PU0,0;", "PD100,0;", "PD100,100;", "PU;"}},
        TUmwandlung{"SubpolygonsClosedEachByItsOwnPenState",
                    "PA0,0;PM0;PD;PA100,0,100,100;PM1;PU;PA200,0;PD;PA300,0,300,100;PU;PM2;EP;",
                    {"PU;", "PU0,0;", "PD100,0;", "PD100,100;", "PD0,0;", "PU200,0;", "PD300,0;", "PD300,100;",
                     "PU;"}}),
    [](const auto& info) { return std::string(info.param.sName); });

struct TPunktD {
  double x, y;
};

// The points of a converted text (plotter units) and whether each was cut to.
std::vector<std::pair<TPunktD, bool>> Punkte(const TImportErgebnis& e) {
  std::vector<std::pair<TPunktD, bool>> a;
  for (const std::string& z : e.Zeilen()) {
    double x = 0, y = 0;
    if (std::sscanf(z.c_str() + 2, "%lf,%lf", &x, &y) == 2) a.push_back({{x, y}, z[1] == 'D'});
  }
  return a;
}

// Largest distance of any point on the chords from the circle (cx, cy, r).
double reAbstandVomKreis(const std::vector<TPunktHpgl>& a, TPunktHpgl start, double cx, double cy, double r) {
  double re = 0;
  TPunktHpgl p = start;
  for (const TPunktHpgl& q : a) {
    for (int k = 0; k <= 16; ++k) {
      const double t = k / 16.0;
      re = std::max(re, std::fabs(std::hypot(p.x + (q.x - p.x) * t - cx, p.y + (q.y - p.y) * t - cy) - r));
    }
    p = q;
  }
  return re;
}

}  // namespace

// No point of a chord lies farther than 0.01 mm (0.4 units) from the true
// circle, from a tiny one to one of 1 m radius; a file's finer chord angle or
// deviation is honoured, its coarser one is not.
TEST(ImportKurven, ArcChordsStayWithinAHundredthOfAMillimetre) {
  struct TFall {
    double r;
    TSehnenWunsch w;
    double reHoechstens;
    int iMindestens;
  };
  const TFall aFaelle[] = {{1, {}, 0.4, 1},      {40, {}, 0.4, 1},       {400, {}, 0.4, 40},
                           {40000, {}, 0.4, 700}, {4000, {false, 5}, 0.4, 150}, {400, {false, 1}, 0.4, 360},
                           {400, {true, 0.1}, 0.1, 40}};
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.r);
    const auto a = BogenPunkte({0, 0}, f.r, 0, 2 * M_PI, f.w, TAbbildung{});
    EXPECT_LE(reAbstandVomKreis(a, {f.r, 0}, 0, 0, f.r), f.reHoechstens + 1e-9);
    EXPECT_GE(static_cast<int>(a.size()), f.iMindestens);
    EXPECT_NEAR(a.back().x, f.r, 1e-6);
    EXPECT_NEAR(a.back().y, 0, 1e-6);
  }
}

TEST(ImportKurven, BezierChordsStayWithinAHundredthOfAMillimetre) {
  const TPunktHpgl p0{0, 0}, p1{0, 4000}, p2{4000, 4000}, p3{4000, 0};
  const auto a = BezierPunkte(p0, p1, p2, p3);
  auto b = [&](double t) {
    const double u = 1 - t;
    return TPunktHpgl{3 * u * t * t * 4000 + t * t * t * 4000, 3 * u * u * t * 4000 + 3 * u * t * t * 4000};
  };
  // Each sample of the true curve lies near the chord of its own parameter step.
  const size_t n = a.size();
  double reMax = 0;
  for (size_t k = 0; k < n; ++k) {
    const TPunktHpgl s = k == 0 ? p0 : a[k - 1], e = a[k];
    for (int j = 0; j <= 20; ++j) {
      const TPunktHpgl q = b((k + j / 20.0) / n);
      const double lx = e.x - s.x, ly = e.y - s.y, l2 = lx * lx + ly * ly;
      const double t = l2 > 0 ? std::clamp(((q.x - s.x) * lx + (q.y - s.y) * ly) / l2, 0.0, 1.0) : 0;
      reMax = std::max(reMax, std::hypot(s.x + lx * t - q.x, s.y + ly * t - q.y));
    }
  }
  EXPECT_LE(reMax, creSehnenFehler);
  EXPECT_EQ(a.back(), p3);
}

// Where HP-GL/2 leaves the pen after each figure: the next relative cut starts there.
TEST(ImportKurven, PenLeftWhereHpgl2LeavesIt) {
  const TUmwandlung aFaelle[] = {
      // A circle: drawn, then the pen is back at the centre, still down.
      {"CircleBackAtCentre", "PA1000,1000;PD;CI400;PR0,500;", {"PU1000,1000;", "PD1000,1500;", "PU;"}},
      // An arc: the pen stays at the arc's end.
      {"ArcAtItsEnd", "PA0,0;PD;AA0,1000,90;PR0,500;", {"PD1000,1000;", "PD1000,1500;", "PU;"}},
      // A lifted pen only moves along an arc.
      {"LiftedArcIsAMove", "PA0,0;AA0,1000,90;PD;PR0,500;", {"PU;", "PU0,0;", "PU1000,1000;", "PD;", "PD1000,1500;",
                                                           "PU;"}},
      // A rectangle: cut with the pen up or down, pen left at the first corner, still up.
      {"RectangleBackAtCorner", "PA100,100;EA300,200;PR50,0;",
       {"PU;", "PU100,100;", "PD300,100;", "PD300,200;", "PD100,200;", "PD100,100;", "PU150,100;"}},
      {"RelativeRectangle", "PA100,100;ER200,100;",
       {"PU;", "PU100,100;", "PD300,100;", "PD300,200;", "PD100,200;", "PD100,100;", "PU;"}},
      // A wedge: both radii and the arc, the pen back at the centre.
      {"WedgeBackAtCentre", "PA0,0;EW400,0,90;PR0,-100;", {"PD0,400;", "PD0,0;", "PU0,-100;"}},
  };
  for (const TUmwandlung& f : aFaelle) {
    SCOPED_TRACE(f.sName);
    const auto a = WandleHpglUm(f.sHpgl).Zeilen();
    ASSERT_GE(a.size(), f.asSoll.size());
    EXPECT_EQ(std::vector<std::string>(a.end() - static_cast<long>(f.asSoll.size()), a.end()), f.asSoll);
  }
  // The wedge starts with its first radius.
  const auto a = WandleHpglUm("PA0,0;EW400,0,90;").Zeilen();
  EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + 3), (std::vector<std::string>{"PU;", "PU0,0;", "PD400,0;"}));
}

// Three-point arcs and the scaled circle: every cut point on the true circle,
// within the plotter unit the line form rounds to.
TEST(ImportKurven, ThreePointArcsAndScaledCirclesLieOnTheirCircle) {
  struct TFall {
    const char* sHpgl;
    double cx, cy, r;
    TPunktD ende;
  };
  const TFall aFaelle[] = {
      {"PA0,0;PD;AT500,500,1000,0;", 500, 0, 500, {1000, 0}},
      {"PA0,0;PD;RT500,-500,1000,0;", 500, 0, 500, {1000, 0}},
      {"IP0,0,4000,4000;SC0,100,0,100;PA50,50;CI10;", 2000, 2000, 400, {2000, 2000}},
      {"PA0,0;PD;AT500,500,0,0;", 250, 250, 353.553, {0, 0}},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sHpgl);
    const auto a = Punkte(WandleHpglUm(f.sHpgl));
    size_t iGeschnitten = 0;
    for (const auto& [p, boUnten] : a) {
      if (!boUnten) continue;
      ++iGeschnitten;
      EXPECT_NEAR(std::hypot(p.x - f.cx, p.y - f.cy), f.r, 0.71) << p.x << "," << p.y;
    }
    EXPECT_GT(iGeschnitten, 20u);
    ASSERT_FALSE(a.empty());
  }
  // The pen ends at the arc's end point.
  const auto a = Punkte(WandleHpglUm("PA0,0;PD;AT500,500,1000,0;"));
  EXPECT_EQ(a.back().first.x, 1000);
  EXPECT_EQ(a.back().first.y, 0);
}

// The question's counts: labels, fills, outline-only figures, and every command
// the converter does not know by name and count; pens and line types are no loss.
TEST(ImportHpgl, CountsWhatIsNotCut) {
  const auto e = WandleHpglUm("IN;SP1;PW0.3;LT;LBabc\x03LBdef\x03PA0,0;PM0;PD;PA10,0,10,10;PM2;FP;RA50,50;RO90;XQ;RO0;\n");
  EXPECT_EQ(e.iBeschriftungen, 2);
  EXPECT_EQ(e.iFuellungen, 1);
  EXPECT_EQ(e.iNurUmriss, 1);
  ASSERT_EQ(e.aUnbekannt.size(), 2u);
  EXPECT_EQ(e.aUnbekannt[0].sName, "RO");
  EXPECT_EQ(e.aUnbekannt[0].iAnzahl, 2);
  EXPECT_EQ(e.aUnbekannt[1].sName, "XQ");
  EXPECT_EQ(e.aUnbekannt[1].iAnzahl, 1);
}

// ---------------------------------------------------------------- numbers that do not fit

// A converted number beyond the line reader's 32 bits refuses the file and
// names the first such line; nothing is wrapped, and huge mode or scaling
// arguments are no undefined behaviour (the sanitizer build runs these).
TEST(ImportZahlen, NumbersThatDoNotFitAreRefusedWithTheirLine) {
  struct TFall {
    const char* sText;
    TImportAblehnung iSoll;
    int iZeile;
  };
  const TFall aFaelle[] = {
      {"IN;\nPA1e300,1e300;\n", TImportAblehnung::ZahlZuGross, 2},
      {"PA0,0;\nPD10,10,99999999999999999999,0;\n", TImportAblehnung::ZahlZuGross, 2},
      {"PA0,0;PD1e999,0;", TImportAblehnung::ZahlZuGross, 1},
      {"PR2000000000,0;\nPR2000000000,0;\n", TImportAblehnung::ZahlZuGross, 2},
      {"SC0,1e-300,0,1e-300;\nPA1,1;\n", TImportAblehnung::ZahlZuGross, 2},
      {"PA0,0;\n\nCI1e12;\n", TImportAblehnung::ZahlZuGross, 3},
      {"PM1e300;PM-1e300;SC0,100,0,100,1e300,1e300,1e300;CT1e300;PA10,10;EW1e300,1e300,1e300;AA1e300,0,1e300;\n",
       TImportAblehnung::ZahlZuGross, 1},
      {"PA2147483647,-2147483648;PA10,10;AA0,0,1e300;\n", TImportAblehnung::keine, 0},
      {"M48\nINCH\nT1C0.8\n%\nT1\nX99999999999999999999Y0\nM30\n", TImportAblehnung::ZahlZuGross, 6},
      {"M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\nX9999999.0Y1.0\nM30\n", TImportAblehnung::ZahlZuGross, 7},
      {"M48\nMETRIC\nT1C0.00001\n%\nT1\nX0Y0G85X1000.0Y0\nM30\n", TImportAblehnung::ZuVieleZeilen, 6},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sText);
    const TImportErgebnis e = WandleUm(f.sText);
    EXPECT_EQ(e.iAblehnung, f.iSoll);
    EXPECT_EQ(e.iFehlerZeile, f.iZeile);
    if (e.boAbgelehnt()) {
      EXPECT_TRUE(e.sText.empty());
    }
    for (const auto& [p, bo] : Punkte(e)) {
      EXPECT_LE(std::fabs(p.x), 2147483648.0);
      EXPECT_LE(std::fabs(p.y), 2147483648.0);
    }
  }
}

// ---------------------------------------------------------------- Excellon slots

namespace {
// The holes of a converted drill text in thousandths (of a mm after M71).
std::vector<TPunktD> Loecher(const TImportErgebnis& e) {
  std::vector<TPunktD> a;
  for (const std::string& z : e.Zeilen()) {
    double x = 0, y = 0;
    if (std::sscanf(z.c_str(), "X%lfY%lf", &x, &y) == 2) a.push_back({x, y});
  }
  return a;
}
}  // namespace

// A slot becomes a row of holes of its tool from end to end, no more than a
// quarter of the tool's diameter apart; the routed form and the G85 form alike.
TEST(ImportExcellon, SlotsAreDrilledAsRowsOfHoles) {
  struct TFall {
    const char* sName;
    const char* sText;
    int iSchlitze, iLoecher;
    TPunktD von, bis;
  };
  // 2.4 mm with a 0.8 mm tool: steps of at most 0.2 mm, 12 steps, 13 holes.
  const TFall aFaelle[] = {
      {"RoutedM16G05", "M48\nMETRIC\nT1C0.8\n%\nT1\nG00X10.0Y5.0\nM15\nG01X12.4Y5.0\nM16\nG05\nX1.0Y1.0\nM30\n", 1, 13,
       {10000, 5000}, {12400, 5000}},
      {"RoutedM17", "M48\nMETRIC\nT1C0.8\n%\nT1\nG00X10.0Y5.0\nM15\nG01X10.0Y7.4\nM17\nM30\n", 1, 13, {10000, 5000},
       {10000, 7400}},
      {"G85", "M48\nMETRIC\nT1C0.8\n%\nT1\nX10.0Y5.0G85X12.4Y5.0\nM30\n", 1, 13, {10000, 5000}, {12400, 5000}},
      {"G00G85", "M48\nMETRIC\nT1C0.8\n%\nT1\nG00X10.0Y5.0G85X12.4Y5.0\nM30\n", 1, 13, {10000, 5000}, {12400, 5000}},
      {"RouteOfTwoCutsIsOneSlot", "M48\nMETRIC\nT1C0.8\n%\nT1\nG00X0Y0\nM15\nG01X2.4Y0\nG01X2.4Y2.4\nM16\nG05\nM30\n", 1,
       25, {0, 0}, {2400, 2400}},
      // Inch stays inch (thousandths of an inch): 0.1 inch with a 0.04 inch tool, 10 steps.
      {"InchTable", "M48\nINCH,TZ\nT1C0.04\n%\nT1\nX0.1Y0.1G85X0.2Y0.1\nM30\n", 1, 11, {100, 100}, {200, 100}},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sName);
    const TImportErgebnis e = WandleExcellonUm(f.sText);
    EXPECT_EQ(e.iSchlitze, f.iSchlitze);
    EXPECT_EQ(e.iSchlitzLoecher, f.iLoecher);
    auto a = Loecher(e);
    std::erase_if(a, [](const TPunktD& p) { return p.x == 1000 && p.y == 1000; });  // the plain hole
    ASSERT_EQ(static_cast<int>(a.size()), f.iLoecher);
    EXPECT_EQ(a.front().x, f.von.x);
    EXPECT_EQ(a.front().y, f.von.y);
    EXPECT_EQ(a.back().x, f.bis.x);
    EXPECT_EQ(a.back().y, f.bis.y);
    const double reDurchmesser = std::string(f.sName) == "InchTable" ? 40 : 800;
    for (size_t k = 1; k < a.size(); ++k)
      EXPECT_LE(std::hypot(a[k].x - a[k - 1].x, a[k].y - a[k - 1].y), reDurchmesser / 4 + 1) << k;
  }
  // The route's moves drill nothing; the hole after G05 is drilled.
  const auto a = Loecher(WandleExcellonUm(aFaelle[0].sText));
  EXPECT_EQ(a.back().x, 1000);
  EXPECT_EQ(a.size(), 14u);
}

TEST(ImportExcellon, SlotOfAToolWithoutDiameterIsNotDrilledAndSaidSo) {
  const TImportErgebnis e = WandleExcellonUm("M48\nMETRIC\n%\nT1\nX10.0Y5.0G85X12.4Y5.0\nX1.0Y1.0\nM30\n");
  EXPECT_EQ(e.iSchlitze, 0);
  EXPECT_EQ(e.iSchlitzeOhneDurchmesser, 1);
  EXPECT_EQ(Loecher(e).size(), 1u);
}
