// Job throughput through the window as the programs build it: the form, the
// Qt window and the link waker (THauptprogramm), the job loaded through the
// open action, Start clicked with the mouse, and QApplication::exec() running
// (the loop sleeps between events as it does for the operator). The box is
// vellomat-boxsim on a pseudo-terminal, found through a device list as the
// four-axis edition finds it, or the simulated box in the process as the demo
// builds it. The box reports each move's start and end on its own clock.
//
//   bench_link_window [--moves N] [--runs N] [--box pty|inproc] [--ms 5|20] [--why yes]
//
// A job of N cutting moves back and forth on X (the demo's settings with the
// milling speed chosen so that each move keeps the box busy 5 or 20 ms, no
// backlash). Figure: wall time from the first short move's start to the last
// one's end over the time the box was stepping in between; min / median / max
// over the runs, and the idle gap between two moves.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "console/form.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/serial_linux.h"
#include "qt/link_notifier.h"
#include "resources/demo_setup.h"
#include "resources/main_window.h"
#include "resources/program_main.h"
#include "settings/tables.h"
#include "support/boxsim_pty.h"

namespace {

namespace fs = std::filesystem;

bool boWarum = false;  // --why: split the gaps by what the main thread did

struct TFahrt {
  uint64_t luStart, luEnde;
};

// One move length and milling speed per figure: 10 steps of 50 steps/mm in
// 9 pulse intervals at 36 mm/s are 0.2 mm x 0.9 / 36 mm/s = 5.0 ms; 40 steps
// at 39 mm/s are 0.8 mm x 39/40 / 39 mm/s = 20.0 ms.
struct TFall {
  int iMs;
  int iEinheiten;  // move length in plotter units of 0.025 mm
  const char* sTempo;
};
constexpr TFall aFaelle[] = {{5, 8, "36"}, {20, 32, "39"}};

enum class TBox { Pty, InProc };
const char* sName(TBox b) { return b == TBox::Pty ? "pty" : "in-process"; }

// Line of parameter iIndex of an axis in the settings file: the version, 12
// output and 5 input pins as two lines each, then per axis its grid cells
// and two more lines.
size_t iZeileVon(int iAchse, int iIndex) {
  size_t i = 1 + 2 * 12 + 2 * 5;
  for (int a = 0; a < iAchse; ++a) {
    for (int k = 0; k < cEditGrenzen; ++k) i += asStartText[a][k] != nullptr;
    i += 2;
  }
  for (int k = 0; k < iIndex; ++k) i += asStartText[iAchse][k] != nullptr;
  return i;
}

// The demo's settings with X's milling speed, a ramp short enough not to
// slow such short moves, and no backlash on X and Y.
std::string sKonfiguration(const TFall& fall) {
  std::vector<std::string> a;
  std::istringstream f(sDemoKonfiguration());
  for (std::string s; std::getline(f, s);) a.push_back(s.substr(0, s.find('\r')));
  auto Setze = [&](int iAchse, int iIndex, std::string sWert) { a.at(iZeileVon(iAchse, iIndex)).swap(sWert); };
  Setze(0, cEditVarbeit, fall.sTempo);
  Setze(0, cEditRampe, "1");
  Setze(0, cEditUmkehr, "0");
  Setze(1, cEditUmkehr, "0");
  std::string s;
  for (const std::string& z : a) s += z + "\r\n";
  return s;
}

std::string sJob(const TFall& fall, int iFahrten) {
  std::string s = "IN;\nSP1;\nPU0,0;\n";
  for (int i = 0; i < iFahrten; ++i) s += i % 2 == 0 ? "PD" + std::to_string(fall.iEinheiten) + ",0;\n" : "PD0,0;\n";
  return s + "PU0,0;\n";
}

// A press and release in the middle of the button, through the event queue
// as the operator's click comes.
void Klicke(QWidget* w) {
  const QPointF p = QRectF(w->rect()).center();
  const QPointF g = w->mapToGlobal(p);
  QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton,
                                                 Qt::NoModifier));
  QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton,
                                                 Qt::NoModifier));
}

// With --why the main thread's events are timed (the outermost ones: what
// the loop was doing), so that each gap between two moves can be split into
// the events that ran meanwhile and the time the thread slept or woke.
class TEreignisApp : public QApplication {
 public:
  using QApplication::QApplication;
  struct TEreignis {
    int iArt;
    uint64_t luVon, luBis;  // steady clock, us
  };
  bool boAufzeichnen = false;
  std::vector<TEreignis> aEreignisse;

  bool notify(QObject* o, QEvent* e) override {
    if (!boAufzeichnen || iTiefe_ > 0) return QApplication::notify(o, e);
    const int iArt = e->type();
    const uint64_t luVon = uhr_.NowMicros();
    ++iTiefe_;
    const bool bo = QApplication::notify(o, e);
    --iTiefe_;
    aEreignisse.push_back({iArt, luVon, uhr_.NowMicros()});
    return bo;
  }

 private:
  SteadyClock uhr_;
  int iTiefe_ = 0;
};

// Kinds of event a gap is split into.
enum TGrund { cMalen, cLink, cTimer, cNachgereicht, cAndere, cSchlaf, cLeitung, cGruende };
constexpr const char* asGrund[cGruende] = {"painting", "port/timerfd notifier", "timers", "posted calls", "other events",
                                          "asleep or waking", "from the write to the box's start"};
TGrund iGrund(int iArt) {
  switch (iArt) {
    case QEvent::UpdateRequest:
    case QEvent::Paint: return cMalen;
    case QEvent::SockAct: return cLink;
    case QEvent::Timer: return cTimer;
    case QEvent::MetaCall: return cNachgereicht;
    default: return cAndere;
  }
}

// The link as the program gets it, noting when each move command was
// written: a gap ends there on the program's side; the rest is the way to the
// box (the pty and the box tool's own wake).
struct TDrahtZeiten {
  std::vector<uint64_t> aluBefehl;  // move commands written
  std::vector<uint64_t> aluEnde;    // reads that brought an end report
  std::vector<uint64_t> aluBoxEnde; // the pty box's writes of an end report
};

class TSchreibUhr : public TWeiterLink {
 public:
  TSchreibUhr(ISerialLink& link, TDrahtZeiten& z) : TWeiterLink(link), z_(z) {}
  bool ReadFile(THandle h, char* p, size_t n, size_t& i) override {
    const bool bo = link_.ReadFile(h, p, n, i);
    if (bo && std::string_view(p, i).find('p') != std::string_view::npos) z_.aluEnde.push_back(uhr_.NowMicros());
    return bo;
  }
  // Timed as the write begins: the in-process box starts the move inside it.
  bool WriteFile(THandle h, const char* p, size_t n, size_t& i) override {
    const uint64_t luVor = uhr_.NowMicros();
    const bool bo = link_.WriteFile(h, p, n, i);
    if (bo && std::string_view(p, i).find('P') != std::string_view::npos) z_.aluBefehl.push_back(luVor);
    return bo;
  }

 private:
  TDrahtZeiten& z_;
  SteadyClock uhr_;
};

struct TLauf {
  bool boOk = false;
  double reVerhaeltnis = 0;
  double reMittelMs = 0;    // box time of a short move
  double reLueckeP50 = 0;   // idle gap between two moves, ms
  double reLueckeP99 = 0;
  double reLueckeMax = 0;
  double reKurzeMs = 0;     // mean gap per move from gaps under 1 ms, and from the longer ones
  double reLangeMs = 0;
  size_t iFahrten = 0;
  uint64_t luExtra = 0;     // the waker's extra Kontakt calls
  std::array<double, cGruende> areGrundMs{};  // mean per gap
  double reBisGelesenMs = 0;        // mean, from a move's end to the read of its report
  double reBisBoxSchriftMs = 0;     // part of it: from the end to the box's write (pty)
  double reGelesenBisBefehlMs = 0;  // from that read to the next command written
  double reMalenProS = 0;                      // window paints a second
  double reMalenMs = 0;                        // mean time of one
  std::string sFehler;
};

double reQuantil(std::vector<double> a, double q) {
  if (a.empty()) return 0;
  std::sort(a.begin(), a.end());
  return a[std::min(a.size() - 1, static_cast<size_t>(q * static_cast<double>(a.size() - 1) + 0.5))];
}

// Each gap between two moves split into the events that overlap it; the
// rest of it the thread slept or was waking.
void TeileLuecken(const std::vector<TFahrt>& aAlle, size_t iErste, size_t iLetzte,
                  const std::vector<TEreignisApp::TEreignis>& aEreignisse, const TDrahtZeiten& z,
                  TLauf& l) {
  const std::vector<uint64_t>& aluSchrift = z.aluBefehl;
  if (aEreignisse.empty()) return;
  std::array<uint64_t, cGruende> aluSumme{};
  uint64_t aluBisGelesen = 0, aluGelesenBisBefehl = 0, aluBisBoxSchrift = 0;
  size_t k = 0;
  for (size_t i = iErste + 1; i <= iLetzte; ++i) {
    const uint64_t luVon = aAlle[i - 1].luEnde;
    uint64_t luBis = aAlle[i].luStart;
    if (luBis <= luVon) continue;
    // The command that started this move: the last one written by its start.
    auto it = std::upper_bound(aluSchrift.begin(), aluSchrift.end(), luBis);
    if (it != aluSchrift.begin() && *(it - 1) >= luVon) {
      aluSumme[cLeitung] += luBis - *(it - 1);
      luBis = *(it - 1);
      // The end report read in between: the gap up to it, and from it to the command.
      auto e = std::lower_bound(z.aluEnde.begin(), z.aluEnde.end(), luVon);
      if (e != z.aluEnde.end() && *e <= luBis) {
        aluBisGelesen += *e - luVon;
        aluGelesenBisBefehl += luBis - *e;
        auto b = std::lower_bound(z.aluBoxEnde.begin(), z.aluBoxEnde.end(), luVon);
        if (b != z.aluBoxEnde.end() && *b <= *e) aluBisBoxSchrift += *b - luVon;
      }
    }
    while (k < aEreignisse.size() && aEreignisse[k].luBis <= luVon) ++k;
    uint64_t luBelegt = 0;
    for (size_t j = k; j < aEreignisse.size() && aEreignisse[j].luVon < luBis; ++j) {
      const uint64_t lu = std::min(luBis, aEreignisse[j].luBis) - std::max(luVon, aEreignisse[j].luVon);
      aluSumme[iGrund(aEreignisse[j].iArt)] += lu;
      luBelegt += lu;
    }
    aluSumme[cSchlaf] += luBis - luVon - std::min(luBelegt, luBis - luVon);
  }
  for (int g = 0; g < cGruende; ++g)
    l.areGrundMs[g] = static_cast<double>(aluSumme[g]) / 1000.0 / static_cast<double>(iLetzte - iErste);
  l.reBisGelesenMs = static_cast<double>(aluBisGelesen) / 1000.0 / static_cast<double>(iLetzte - iErste);
  l.reGelesenBisBefehlMs = static_cast<double>(aluGelesenBisBefehl) / 1000.0 / static_cast<double>(iLetzte - iErste);
  l.reBisBoxSchriftMs = static_cast<double>(aluBisBoxSchrift) / 1000.0 / static_cast<double>(iLetzte - iErste);
  uint64_t luMalen = 0, luMalZeit = 0;
  for (const TEreignisApp::TEreignis& e : aEreignisse) {
    // A request the window's pacing holds back costs a microsecond; a paint far more.
    if (e.iArt != QEvent::UpdateRequest || e.luBis - e.luVon < 20) continue;
    if (e.luVon < aAlle[iErste].luStart || e.luBis > aAlle[iLetzte].luEnde) continue;
    ++luMalen;
    luMalZeit += e.luBis - e.luVon;
  }
  l.reMalenProS = static_cast<double>(luMalen) * 1e6 / static_cast<double>(aAlle[iLetzte].luEnde - aAlle[iErste].luStart);
  l.reMalenMs = luMalen > 0 ? static_cast<double>(luMalZeit) / 1000.0 / static_cast<double>(luMalen) : 0;
}

// The short moves are those within a quarter of the median's time; the span
// runs from the first one's start to the last one's end, the box's busy time
// counts every move inside it.
void Werte(const std::vector<TFahrt>& aAlle, const std::vector<TEreignisApp::TEreignis>& aEreignisse,
           const TDrahtZeiten& z, TLauf& l) {
  std::vector<double> aDauer;
  for (const TFahrt& f : aAlle) aDauer.push_back(static_cast<double>(f.luEnde - f.luStart));
  const double reMedian = reQuantil(aDauer, 0.5);
  auto boKurz = [&](const TFahrt& f) {
    const double re = static_cast<double>(f.luEnde - f.luStart);
    return re > 0.75 * reMedian && re < 1.25 * reMedian;
  };
  size_t iErste = aAlle.size(), iLetzte = 0;
  for (size_t i = 0; i < aAlle.size(); ++i) {
    if (!boKurz(aAlle[i])) continue;
    iErste = std::min(iErste, i);
    iLetzte = i;
  }
  if (iErste >= aAlle.size() || iLetzte <= iErste) {
    l.sFehler = "no short moves";
    return;
  }
  uint64_t luBusy = 0, luKurz = 0;
  std::vector<double> aLuecken;
  for (size_t i = iErste; i <= iLetzte; ++i) {
    luBusy += aAlle[i].luEnde - aAlle[i].luStart;
    if (boKurz(aAlle[i])) {
      luKurz += aAlle[i].luEnde - aAlle[i].luStart;
      ++l.iFahrten;
    }
    if (i > iErste) aLuecken.push_back(static_cast<double>(aAlle[i].luStart - aAlle[i - 1].luEnde) / 1000.0);
  }
  const uint64_t luSpanne = aAlle[iLetzte].luEnde - aAlle[iErste].luStart;
  TeileLuecken(aAlle, iErste, iLetzte, aEreignisse, z, l);
  l.reVerhaeltnis = static_cast<double>(luSpanne) / static_cast<double>(luBusy);
  l.reMittelMs = static_cast<double>(luKurz) / 1000.0 / static_cast<double>(l.iFahrten);
  l.reLueckeP50 = reQuantil(aLuecken, 0.5);
  l.reLueckeP99 = reQuantil(aLuecken, 0.99);
  l.reLueckeMax = reQuantil(aLuecken, 1);
  for (double re : aLuecken) (re < 1.0 ? l.reKurzeMs : l.reLangeMs) += re / static_cast<double>(aLuecken.size());
  l.boOk = true;
}

// The program on the link from connecting to the job's end, inside exec():
// a coarse timer watches for each stage and takes the next step.
bool boFahreJob(ISerialLink& box, const fs::path& dir, IClock* pClock, int iFahrten, int iMs,
                TDrahtZeiten& z, TLauf& l) {
  TSchreibUhr link(box, z);
  ScriptedDialogs dialoge;
  dialoge.iDefaultAnswer = TModalResult::mrOk;
  THauptprogramm programm(link, dir.string(), pClock, &dialoge);
  TForm1& f = programm.Form();
  auto* pApp = static_cast<TEreignisApp*>(QCoreApplication::instance());
  enum { cVerbinden, cLaden, cLaeuft, cFertig } iStufe = cVerbinden;
  bool boGestartet = false;
  QElapsedTimer uhr;
  uhr.start();
  const qint64 msGrenze = 20000 + static_cast<qint64>(iFahrten) * iMs * 4;
  QTimer waechter;
  QObject::connect(&waechter, &QTimer::timeout, [&] {
    if (uhr.elapsed() > msGrenze) {
      l.sFehler = "timed out";
      QApplication::quit();
      return;
    }
    switch (iStufe) {
      case cVerbinden:
        if (!f.MyMachine->boIsConnect || !f.ButtonladeProgramm.Enabled()) return;
        dialoge.ChooseOpen((dir / "bahn.plt").string());
        f.ButtonladeProgramm.Click();
        iStufe = cLaden;
        return;
      case cLaden:
        if (f.Memo1.LineCount() < iFahrten || !f.ButtonStart.Enabled()) return;
        Klicke(programm.Fenster().WidgetOf(f.ButtonStart));
        pApp->boAufzeichnen = boWarum;
        iStufe = cLaeuft;
        return;
      case cLaeuft:
        boGestartet = boGestartet || f.boKetteLaeuft();
        if (!boGestartet || f.boKetteLaeuft() || f.MyMachine->iFahrzustand() != cKeineFahrt) return;
        iStufe = cFertig;
        pApp->boAufzeichnen = false;
        QApplication::quit();
        return;
      case cFertig:
        return;
    }
  });
  waechter.start(50);
  QApplication::exec();
  l.luExtra = programm.Wecker().luExtra();
  for (const TRecordedMessage& m : dialoge.aMessages) std::fprintf(stderr, "message: %s\n", m.sText.c_str());
  pApp->boAufzeichnen = false;
  if (iStufe != cFertig && l.sFehler.empty()) l.sFehler = "job did not end";
  return iStufe == cFertig && dialoge.aMessages.empty();
}

TLauf Lauf(TBox iBox, const TFall& fall, int iFahrten, int iNr) {
  TLauf l;
  const fs::path dir = fs::temp_directory_path() / ("vellomat-thru-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(iNr));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "config.cfg", std::ios::binary) << sKonfiguration(fall);
  std::ofstream(dir / "bahn.plt", std::ios::binary) << sJob(fall, iFahrten);
  std::string sFehler;
  if (!boBereiteDemoVor(dir.string(), sFehler)) {
    l.sFehler = sFehler;
    return l;
  }
  std::vector<TFahrt> aFahrten;
  TDrahtZeiten z;
  bool boOk = false;
  if (iBox == TBox::InProc) {
    SteadyClock uhr;
    TBoxSim box(uhr);
    StelleDemoBoxEin(box, dir.string());
    box.fnFahrtGelaufen = [&](uint64_t luStart, uint64_t luEnde) { aFahrten.push_back({luStart, luEnde}); };
    InProcLink link(box);
    boOk = boFahreJob(link, dir, &uhr, iFahrten, fall.iMs, z, l);
  } else {
    TBoxSimProzess box;
    const std::string sFahrten = (dir / "moves.txt").string();
    if (!box.boStarte(std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim",
                      {"--moves", "--config", (dir / "config.cfg").string()}, sFahrten)) {
      l.sFehler = "cannot start vellomat-boxsim";
      return l;
    }
    {
      const TGeraeteliste liste(box.Slave(), "vellomat-thru-geraete-");
      LinuxSerialLink link(liste.sys.string(), liste.dev.string());
      boOk = boFahreJob(link, dir, nullptr, iFahrten, fall.iMs, z, l);
    }
    box.boBeende();
    std::ifstream in(sFahrten);
    for (std::string s; std::getline(in, s);) {
      unsigned long long a = 0, b = 0;
      if (std::sscanf(s.c_str(), "move %llu %llu", &a, &b) == 2) aFahrten.push_back({a, b});
      if (std::sscanf(s.c_str(), "wrote p %llu", &a) == 1) z.aluBoxEnde.push_back(a);
    }
  }
  fs::remove_all(dir);
  auto* pApp = static_cast<TEreignisApp*>(QCoreApplication::instance());
  if (boOk) Werte(aFahrten, pApp->aEreignisse, z, l);
  pApp->aEreignisse.clear();
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  int iFahrten = 2000, iLaeufe = 5, iNurMs = 0;
  std::vector<TBox> aBoxen{TBox::Pty, TBox::InProc};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--moves") == 0) iFahrten = std::max(4, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--runs") == 0) iLaeufe = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--ms") == 0) iNurMs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--why") == 0) boWarum = std::strcmp(argv[i + 1], "yes") == 0;
    if (std::strcmp(argv[i], "--box") == 0)
      aBoxen = {std::strcmp(argv[i + 1], "pty") == 0 ? TBox::Pty : TBox::InProc};
  }
  TEreignisApp app(argc, argv);
  std::printf("Job throughput through the window (exec loop, link waker, Start clicked); %d moves a job, %d runs\n",
              iFahrten, iLaeufe);
  int iErgebnis = 0, iNr = 0;
  for (const TFall& fall : aFaelle) {
    if (iNurMs != 0 && fall.iMs != iNurMs) continue;
    for (TBox iBox : aBoxen) {
      std::vector<double> aV, aP50, aP99, aMax, aKurze, aLange;
      std::array<std::vector<double>, cGruende> aGrund;
      std::vector<double> aMalen, aMalMs, aBisGelesen, aGelesenBisBefehl, aBisBoxSchrift;
      double reMittel = 0;
      uint64_t luExtra = 0;
      for (int k = 0; k < iLaeufe; ++k) {
        const TLauf l = Lauf(iBox, fall, iFahrten, iNr++);
        if (!l.boOk) {
          std::fprintf(stderr, "%s %d ms run %d failed: %s\n", sName(iBox), fall.iMs, k + 1, l.sFehler.c_str());
          iErgebnis = 1;
          continue;
        }
        aV.push_back(l.reVerhaeltnis);
        aP50.push_back(l.reLueckeP50);
        aP99.push_back(l.reLueckeP99);
        aMax.push_back(l.reLueckeMax);
        aKurze.push_back(l.reKurzeMs);
        aLange.push_back(l.reLangeMs);
        reMittel = l.reMittelMs;
        for (int g = 0; g < cGruende; ++g) aGrund[g].push_back(l.areGrundMs[g]);
        aMalen.push_back(l.reMalenProS);
        aBisGelesen.push_back(l.reBisGelesenMs);
        aGelesenBisBefehl.push_back(l.reGelesenBisBefehlMs);
        aBisBoxSchrift.push_back(l.reBisBoxSchriftMs);
        aMalMs.push_back(l.reMalenMs);
        luExtra = l.luExtra;
      }
      if (aV.empty()) continue;
      std::printf("%-10s %2d ms moves (%.3f ms): wall/busy min %.3f median %.3f max %.3f | gap ms: median %.3f "
                  "p99 %.3f max %.3f | extra Kontakt calls %llu\n",
                  sName(iBox), fall.iMs, reMittel, reQuantil(aV, 0), reQuantil(aV, 0.5), reQuantil(aV, 1),
                  reQuantil(aP50, 0.5), reQuantil(aP99, 0.5), reQuantil(aMax, 1),
                  static_cast<unsigned long long>(luExtra));
      std::printf("    mean gap per move, median of the runs: %.3f ms in gaps under 1 ms, %.3f ms in longer ones\n",
                  reQuantil(aKurze, 0.5), reQuantil(aLange, 0.5));
      if (boWarum) {
        std::printf("    mean gap per move, median of the runs:");
        for (int g = 0; g < cGruende; ++g) std::printf(" %s %.3f ms%s", asGrund[g], reQuantil(aGrund[g], 0.5),
                                                        g + 1 < cGruende ? "," : "\n");
        std::printf("    window paints: %.1f a second, %.3f ms each\n", reQuantil(aMalen, 0.5),
                    reQuantil(aMalMs, 0.5));
        std::printf("    mean gap per move: %.3f ms until the end report is read, %.3f ms from there to the next "
                    "command\n", reQuantil(aBisGelesen, 0.5), reQuantil(aGelesenBisBefehl, 0.5));
        if (iBox == TBox::Pty)
          std::printf("    of the first: %.3f ms until the box wrote it, %.3f ms from its write to the read\n",
                      reQuantil(aBisBoxSchrift, 0.5), reQuantil(aBisGelesen, 0.5) - reQuantil(aBisBoxSchrift, 0.5));
      }
      std::fflush(stdout);
    }
  }
  return iErgebnis;
}
