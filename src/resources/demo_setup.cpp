#include "resources/demo_setup.h"

#include <filesystem>
#include <fstream>

#include <QFile>

#include "boxsim/box.h"
#include "settings/tables.h"

namespace {

// The default wiring of the simulated box, as pin assignment: output pins
// PIN 1..9, 14, 16, 17 and input pins PIN 10..13, 15.
constexpr int aiAusgang[12] = {cOutBereit, cOutTaktX, cOutRichtungX, cOutTaktY, cOutRichtungY, cOutTaktZ,
                               cOutRichtungZ, cOutTaktA, cOutRichtungA, cOutSpindel, cOutKuehlung, cKeinAusgang};
constexpr int aiEingang[5] = {cInRefX, cInRefY, cInRefZ, cInSensor, cInStartPause};
constexpr int ciReiheZXY = 5;  // "Z, dann X, dann Y": the tool leaves the work first

constexpr int ciSchritteProMm = 50;  // 100 steps per revolution, lead 2 mm
// Values that let the demo's homing, measuring and jobs take seconds: one
// pass, a shallow cut, a low safety height, brisk speeds.
struct TDemoWert {
  int iAchse, iIndex;
  const char* s;
};
constexpr TDemoWert aDemoWerte[] = {
    {0, cEditAchse, "200"}, {1, cEditAchse, "100"},  {0, cEditVarbeit, "6"},   {2, cEditVarbeit, "4"},
    {0, cEditHoeheTiefe, "4"}, {2, cEditHoeheTiefe, "1"}, {0, cEditRepeat, "1"},
    {0, cEditReferenzSuchTempo, "5"}, {1, cEditReferenzSuchTempo, "5"}, {2, cEditReferenzSuchTempo, "4"},
    {2, cEditSensorSuch, "4"},
    {0, cEditVmax, "40"}, {1, cEditVmax, "40"}, {2, cEditVmax, "20"}, {3, cEditVmax, "20"},
    {0, cEditManuellSchnell, "15"}, {1, cEditManuellSchnell, "15"}, {2, cEditManuellSchnell, "10"},
};

// Where the simulated axes start and where their switches are (mm from the
// box's start), so that homing takes a few seconds.
constexpr int aiStartMm[4] = {180, 80, 0, 0};
constexpr int aiSchalterMm[4] = {195, 95, 2, 0};
constexpr int ciSensorMm = -20;

constexpr const char* asJobs[] = {"demo_gravur.plt", "demo_rahmen.plt", "demo_bohren.exc", "demo_fraesen.ngc",
                                  nullptr};

}  // namespace

const char* const* asDemoJobs() { return asJobs; }

// The resources live in a static library: they are registered by hand.
static void MeldeRessourcenAn() { Q_INIT_RESOURCE(vellomat); }

std::string sDemoKonfiguration() {
  std::vector<std::string> a;
  a.push_back(cMotorVersion);
  for (int s : aiAusgang) a.insert(a.end(), {std::to_string(s), "0"});
  for (int s : aiEingang) a.insert(a.end(), {std::to_string(s), "0"});
  for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
    for (int i = 0; i < cEditGrenzen; ++i) {
      const char* s = asStartText[iAchse][i];
      if (!s) continue;
      for (const TDemoWert& w : aDemoWerte)
        if (w.iAchse == iAchse && w.iIndex == i) s = w.s;
      a.push_back(s);
    }
    a.insert(a.end(), {"0", "0"});  // reversal flag; side: right, back, top, large numbers
  }
  a.insert(a.end(), {"0", std::to_string(ciReiheZXY), "0", "1", "1", "0"});
  std::string s;
  for (const std::string& z : a) s += z + "\r\n";
  return s;
}

bool boBereiteDemoVor(const std::string& sVerzeichnis, std::string& sFehler) {
  namespace fs = std::filesystem;
  MeldeRessourcenAn();
  std::error_code ec;
  fs::create_directories(sVerzeichnis, ec);
  const fs::path dir(sVerzeichnis);
  if (!fs::exists(dir / "config.cfg")) {
    std::ofstream f(dir / "config.cfg", std::ios::binary);
    f << sDemoKonfiguration();
    if (!f.good()) {
      sFehler = "config.cfg: " + (dir / "config.cfg").string();
      return false;
    }
  }
  for (const char* const* p = asJobs; *p; ++p) {
    if (fs::exists(dir / *p)) continue;
    QFile q(QString(":/demo/") + *p);
    if (!q.open(QIODevice::ReadOnly)) {
      sFehler = "demo job missing from the program: " + std::string(*p);
      return false;
    }
    const QByteArray b = q.readAll();
    std::ofstream f(dir / *p, std::ios::binary);
    f.write(b.constData(), b.size());
    if (!f.good()) {
      sFehler = (dir / *p).string();
      return false;
    }
  }
  return true;
}

void StelleDemoBoxEin(TBoxSim& box, const std::string& sVerzeichnis) {
  box.Verdrahtung().boLeseConfig((std::filesystem::path(sVerzeichnis) / "config.cfg").string());
  TBoxWerte& w = box.Werte();
  w.aboSchalterDa = {true, true, true, false};
  w.aboSchalterGross = {true, true, true, true};
  for (int i = 0; i < 4; ++i) {
    w.aloSchalterPos[i] = static_cast<int64_t>(aiSchalterMm[i]) * ciSchritteProMm;
    box.SetzePosition(i, static_cast<int64_t>(aiStartMm[i]) * ciSchritteProMm);
  }
  w.boSensorDa = true;
  w.loSensorZ = static_cast<int64_t>(ciSensorMm) * ciSchritteProMm;
}
