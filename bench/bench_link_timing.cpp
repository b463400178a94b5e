// Link timing against vellomat-boxsim on a pseudo-terminal, in a Qt event
// loop: the machine object on the Linux serial backend (found through a
// temporary sysfs tree naming the pty), a 55 ms QTimer making one Kontakt per
// event as the main loop does, and, when switched on, the wake rules with
// their QTimer and QSocketNotifier (TLinkWecker). Each figure is measured
// with the timer alone and with the wake rules, side by side in one run.
//
//   bench_link_timing [--moves N] [--searches N]
//
// Figures: job throughput (wall time of a chain of short moves over the box's
// busy time), switch detection (switch responds on the box -> stop received by
// the box, from the box's --log), jog stop (release -> stop written), idle
// polls per second.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTimer>

#include "console/link_wake.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "qt/link_notifier.h"
#include "platform/serial_linux.h"
#include "platform/services.h"
#include "support/boxsim_pty.h"
#include "support/machine_setup.h"

namespace {

namespace fs = std::filesystem;

class StummeDialoge : public IDialogs {
 public:
  int iMeldungen = 0;
  TModalResult MessageDlg(const std::string& s, TMsgDlgType, TMsgDlgButtons) override {
    ++iMeldungen;
    std::fprintf(stderr, "message: %s\n", s.c_str());
    return TModalResult::mrOk;
  }
  TFileDialogResult OpenDialog(const TFileDialogRequest&) override { return {}; }
  TFileDialogResult SaveDialog(const TFileDialogRequest&) override { return {}; }
};

// 200 steps/rev, 8 microsteps, 0.8 mm lead = 2000 steps/mm: the box's X
// switch at 100000 steps lies at 50 mm. Speeds in mm/s.
constexpr TTestAchsen cAchsen2000{.reSpindelSt = 0.8,
                                  .reRampe = 50,
                                  .reVmax = 10,
                                  .reVstart = 2,
                                  .reManuellSchnell = 5,
                                  .reManuellLangsam = 1,
                                  .reReferenzSuchTempo = 2,
                                  .reReferenzFreiTempo = 5,
                                  .reAchse = 200,
                                  .reVarbeit = 10,
                                  .reSensorFrei = 2,
                                  .reSensorSuch = 2};

struct TVerteilung {
  std::vector<double> are;
  double Quantil(double q) const {
    if (are.empty()) return 0;
    std::vector<double> a = are;
    std::sort(a.begin(), a.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(a.size() - 1) + 0.5);
    return a[std::min(i, a.size() - 1)];
  }
  std::string sText(const char* sEinheit, double reFaktor = 1) const {
    char ac[200];
    std::snprintf(ac, sizeof ac, "n=%zu min %.3f p50 %.3f p90 %.3f p99 %.3f max %.3f %s", are.size(),
                  Quantil(0) * reFaktor, Quantil(0.5) * reFaktor, Quantil(0.9) * reFaktor, Quantil(0.99) * reFaktor,
                  Quantil(1) * reFaktor, sEinheit);
    return ac;
  }
};

class Bank {
 public:
  Bank(const fs::path& root)
      : link_((root / "sys").string(), (root / "dev").string()),
        zeuge_(link_, clock_),
        m_(Services(), zeuge_, host_, (root / "position.cfg").string()) {
    SetzeAchsen(m_.areMotorParameter, cAchsen2000);
    SetzeStandardPins(m_);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      m_.Kontakt();
      ++luTimerKontakte_;
    });
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.start(55);
  }

  TServices& Services() {
    services_.clock = &clock_;
    services_.dialogs = &dialoge_;
    return services_;
  }
  TMachine& M() { return m_; }
  TLinkZeuge& Zeuge() { return zeuge_; }
  SteadyClock& Uhr() { return clock_; }
  int Meldungen() const { return dialoge_.iMeldungen; }

  void Wecker(bool bo) {
    if (bo && !pWecker_) pWecker_ = std::make_unique<TLinkWecker>(m_, zeuge_, clock_);
    if (!bo) pWecker_.reset();
  }

  bool boWarteBis(const std::function<bool()>& bo, uint64_t luMaxMs) {
    const uint64_t luEnde = clock_.NowMicros() + luMaxMs * 1000;
    while (!bo()) {
      if (clock_.NowMicros() > luEnde) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
  }
  void Laufe(uint64_t luMs) {
    const uint64_t luEnde = clock_.NowMicros() + luMs * 1000;
    boWarteBis([&] { return clock_.NowMicros() >= luEnde; }, luMs + 1000);
  }
  bool boRuht() { return m_.iFahrzustand() == cKeineFahrt; }
  bool boFahreNach(double reX, uint8_t byCode) {
    TPunkt p = m_.rPosition();
    p[0] = reX;
    if (!m_.boMacheFahrt(p, byCode, [] {})) return false;
    m_.Kontakt();
    return boWarteBis([&] { return boRuht(); }, 60000);
  }

 private:
  SteadyClock clock_;
  StummeDialoge dialoge_;
  TServices services_;
  LinuxSerialLink link_;
  TLinkZeuge zeuge_;
  IMachineHost host_;
  TMachine m_;
  QTimer timer_;
  std::unique_ptr<TLinkWecker> pWecker_;
  uint64_t luTimerKontakte_ = 0;
};

// A chain of short cutting moves back and forth on X, each queued by the end
// procedure of the one before, as a job's steps are. Ratio = wall time from
// the first command written to the last end over the box's busy time.
struct TJobErgebnis {
  double reWandMs = 0, reBoxMs = 0, reMittelMs = 0;
  bool boOk = false;
};

TJobErgebnis JobLauf(Bank& b, int iFahrten, double reWegMm) {
  TMachine& m = b.M();
  TJobErgebnis e;
  int iRest = iFahrten;
  uint64_t luBoxMicros = 0, luEnde = 0;
  bool boHin = true;
  const double reStart = m.rPosition()[0];
  std::function<void()> Naechste;
  auto Buche = [&] {
    // The box's own duration of the move that just ended: G interrupts.
    luBoxMicros += (static_cast<uint64_t>(m.loGesamtInterrupts) * b.Zeuge().luTakteProInterrupt() + 11) / 12;
  };
  Naechste = [&] {
    Buche();
    if (--iRest == 0) {
      luEnde = b.Uhr().NowMicros();
      return;
    }
    TPunkt p = m.rPosition();
    boHin = !boHin;
    p[0] = boHin ? reStart + reWegMm : reStart;
    if (!m.boMacheFahrt(p, cEditVarbeit, Naechste)) {
      std::fprintf(stderr, "move refused\n");
      iRest = 0;
      luEnde = b.Uhr().NowMicros();
    }
  };
  TPunkt p = m.rPosition();
  p[0] = reStart + reWegMm;
  if (!m.boMacheFahrt(p, cEditVarbeit, Naechste)) return e;
  m.Kontakt();  // as an operator action does: the first command goes out at once
  const uint64_t luStart = b.Zeuge().luFahrtGesendet();
  e.boOk = b.boWarteBis([&] { return luEnde != 0; }, static_cast<uint64_t>(iFahrten) * 200 + 10000);
  e.reWandMs = static_cast<double>(luEnde - luStart) / 1000.0;
  e.reBoxMs = static_cast<double>(luBoxMicros) / 1000.0;
  e.reMittelMs = e.reBoxMs / iFahrten;
  b.boWarteBis([&] { return b.boRuht(); }, 1000);
  return e;
}

// Releases of a slow jog on -X (away from the switch): time from the release
// (stop queued, Kontakt called) to the stop written to the port.
TVerteilung StopLaeufe(Bank& b, int iMal) {
  TVerteilung v;
  TMachine& m = b.M();
  for (int i = 0; i < iMal; ++i) {
    if (!m.boMacheFahrt(TPunkt{-250, 0, 0, 0}, cEditManuellLangsam, [] {})) break;
    b.Laufe(100 + static_cast<uint64_t>(i * 37 % 100));
    const uint64_t luLos = b.Uhr().NowMicros();
    const uint64_t luAlt = b.Zeuge().luStopGesendet();
    m.boBrecheFahrtAb([] {});
    m.Kontakt();
    const uint64_t luStop = b.Zeuge().luStopGesendet();
    if (luStop != luAlt) v.are.push_back(static_cast<double>(luStop - luLos) / 1000.0);
    b.boWarteBis([&] { return b.boRuht(); }, 5000);
  }
  return v;
}

// Searches toward the X switch at 50 mm from 49 mm; each one's switch time
// comes from the box's log.
bool boSuchLaeufe(Bank& b, int iMal, double reTempo) {
  TMachine& m = b.M();
  for (auto& P : m.areMotorParameter) P[cEditReferenzSuchTempo] = reTempo;
  for (int i = 0; i < iMal; ++i) {
    if (!b.boFahreNach(49.0, cEditVmax)) return false;
    if (!m.boMacheFahrt(TPunkt{60, 0, 0, 0}, cEditReferenzSuchTempo, [] {})) return false;
    m.Kontakt();
    if (!b.boWarteBis([&] { return b.boRuht(); }, 60000)) return false;
  }
  return true;
}

double reSekunden(const std::string& s) { return std::atof(s.c_str()); }

// Pairs of "! switch 0" and the next received stop, in the log's order, ms.
std::vector<double> SchalterZuStop(const std::string& sLog) {
  std::ifstream f(sLog);
  std::string sZeile;
  std::vector<double> are;
  double reSchalter = -1;
  while (std::getline(f, sZeile)) {
    std::istringstream z(sZeile);
    std::string sZeit, sRichtung, sRest;
    z >> sZeit >> sRichtung;
    std::getline(z, sRest);
    if (sRichtung == "!" && sRest.find("switch 0") != std::string::npos) reSchalter = reSekunden(sZeit);
    if (sRichtung == ">" && reSchalter >= 0 && sRest.find('p') != std::string::npos) {
      are.push_back((reSekunden(sZeit) - reSchalter) * 1000.0);
      reSchalter = -1;
    }
  }
  return are;
}

}  // namespace

int main(int argc, char** argv) {
  int iFahrten = 2000, iSuchen = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--moves") == 0) iFahrten = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--searches") == 0) iSuchen = std::atoi(argv[i + 1]);
  }
  QCoreApplication app(argc, argv);
  const std::string sLog = (fs::temp_directory_path() / ("vellomat-linktiming-" + std::to_string(::getpid()) + ".log")).string();
  TBoxSimProzess box;
  if (!box.boStarte(std::string(VELLOMAT_BIN_DIR) + "/apps/vellomat-boxsim", {"--log"}, sLog)) {
    std::fprintf(stderr, "cannot start vellomat-boxsim\n");
    return 1;
  }
  const TGeraeteliste liste(box.Slave(), "vellomat-linktiming-");
  int iErgebnis = 0;
  {
    Bank b(liste.root);
    if (!b.boWarteBis([&] { return b.M().boIsConnect && b.M().byPicVersion != 0; }, 5000)) {
      std::fprintf(stderr, "box not found\n");
      return 1;
    }
    b.Laufe(300);
    std::printf("Link timing on vellomat-boxsim over a pty; 55 ms QTimer + QSocketNotifier, QCoreApplication\n\n");

    // Idle traffic.
    for (bool boWeck : {false, true}) {
      b.Wecker(boWeck);
      const uint64_t luA = b.Zeuge().luAbfragen();
      b.Laufe(3000);
      std::printf("idle, %-11s: %.1f polls/s (timer interval 55 ms = 18.2/s)\n", boWeck ? "wake rules" : "timer only",
                  static_cast<double>(b.Zeuge().luAbfragen() - luA) / 3.0);
    }

    // Job throughput.
    for (bool boWeck : {false, true}) {
      b.Wecker(boWeck);
      const TJobErgebnis e = JobLauf(b, iFahrten, 0.2);
      if (!e.boOk) iErgebnis = 1;
      std::printf("job of %d moves (mean %.1f ms box time), %-11s: wall %.0f ms, box busy %.0f ms, ratio %.3f\n",
                  iFahrten, e.reMittelMs, boWeck ? "wake rules" : "timer only", e.reWandMs, e.reBoxMs,
                  e.reBoxMs > 0 ? e.reWandMs / e.reBoxMs : 0);
    }

    // Jog stop.
    for (bool boWeck : {false, true}) {
      b.Wecker(boWeck);
      const TVerteilung v = StopLaeufe(b, 30);
      std::printf("jog release -> stop written, %-11s: %s\n", boWeck ? "wake rules" : "timer only",
                  v.sText("ms").c_str());
    }

    // Switch detection: the log's pairs come in the order of these runs.
    struct TSuche {
      bool boWeck;
      double reTempo;
      int iMal;
    };
    const TSuche aSuchen[] = {{false, 10, iSuchen / 2}, {true, 2, iSuchen}, {true, 10, iSuchen}};
    for (const TSuche& s : aSuchen) {
      b.Wecker(s.boWeck);
      if (!boSuchLaeufe(b, s.iMal, s.reTempo)) {
        std::fprintf(stderr, "search failed\n");
        iErgebnis = 1;
      }
    }
    b.Wecker(false);
    b.Laufe(200);
    if (b.Meldungen() != 0) iErgebnis = 1;
    std::printf("messages shown: %d\n", b.Meldungen());
    box.boBeende();
    const std::vector<double> are = SchalterZuStop(sLog);
    size_t k = 0;
    for (const TSuche& s : aSuchen) {
      TVerteilung v;
      for (int i = 0; i < s.iMal && k < are.size(); ++i) v.are.push_back(are[k++]);
      std::printf("switch -> stop on the box, %-11s at %4.1f mm/s: %s\n", s.boWeck ? "wake rules" : "timer only",
                  s.reTempo, v.sText("ms").c_str());
      std::printf("    switch point scatter (latency x speed): %s\n", v.sText("mm", s.reTempo / 1000.0).c_str());
    }
  }
  std::remove(sLog.c_str());
  return iErgebnis;
}
