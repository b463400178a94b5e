// Import of job files from other programs. The golden cases in import_cases/
// hold a source file made by its tool (command.txt), the converted text
// (converted.txt) and the geometry to meet: hp2xx's reading of the HPGL source
// (reference.hpgl), or the drill holes of the board the file was made from
// (holes.txt). Each case's case.txt says how to compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "job/import.h"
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
    if (fall.at("compare") == "holes") {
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
        TErkennung{"ExcellonOneDigitTool", "%\nT1\nX1000Y2000\nM30\n", TImportArt::Excellon}),
    [](const auto& info) { return std::string(info.param.sName); });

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
  const auto e = WandleHpglUm("PU;PU;PD;PD;PA10,10;PU;PU;");
  EXPECT_EQ(e.Zeilen(), (std::vector<std::string>{"PU;", "PD;", "PD10,10;", "PU;"}));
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
