// Soak of the machine link against the simulated box on a virtual clock:
// random moves, some stopped on their way, with a fraction of the reply bytes
// dropped or damaged and random stalls of the box. After every move the
// program's step count is compared with the box's. Prints moves completed,
// moves that met a fault and completed (recovered), positions flagged as
// unknown, positions wrong without a flag, moves stuck, links lost.
//   bench_soak [--moves N] [--rate F] [--seed S]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "boxsim/box.h"
#include "boxsim/inproc_link.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "support/machine_setup.h"

namespace {

// Each move runs through the same cycle: connect if needed, draw a target, start the move, tick
// until it ends, then compare and count. Tick is the one place where time passes: it runs one
// Kontakt and moves the shared virtual clock on by 10 ms, so program and box see the same time and
// long waits cost little wall time. The comparison comes before Referenz, which copies the box's
// position over the program's and would hide any difference.
struct TZahlen {
  long iFertig = 0, iErholt = 0, iMarkiert = 0, iFalsch = 0, iHaengt = 0, iLinkWeg = 0, iAbgelehnt = 0;
};

// Members are built in the order they stand here: the clock, dialogs and system before the
// services that point to them, the box before its link, and the machine last.
struct TSoak {
  VirtualClock clock{1000000};
  ScriptedDialogs dialogs;
  FixedSystem system{','};
  TServices services{&clock, &dialogs, nullptr, &system};
  TBoxSim box{clock};
  InProcLink link{box};
  IMachineHost host;
  TMachine m{services, link, host, "/nonexistent-soak-dir/position.cfg"};

  TSoak() {
    TTestAchsen w = cAchsen800;
    w.reVmax = 20;
    w.reVarbeit = 5;
    SetzeAchsen(m.areMotorParameter, w);
    SetzeStandardPins(m, {.boSpindelUndKuehlung = false, .boEingaenge = false});
  }
  void Tick() {
    m.Kontakt();
    clock.AdvanceMillis(10);
  }
  bool boBereit() const { return m.boIsConnect && m.byPicVersion >= 4; }
  // An open port is not enough: the version must have arrived in a reply too. The wait is at most
  // 2000 ticks, 20 s of virtual time.
  bool boVerbinde() {
    for (int i = 0; i < 2000 && !boBereit(); ++i) Tick();
    return boBereit();
  }
  bool boStimmt() {
    for (int i = 0; i < cMotorZahl; ++i)
      if (m.aloMotorPos[i] != box.loPosition(i)) return false;
    return true;
  }
  // A reference run: the program takes the box's true position.
  void Referenz() {
    for (int i = 0; i < cMotorZahl; ++i) m.aloMotorPos[i] = static_cast<int32_t>(box.loPosition(i));
    m.boPositionUnbekannt = false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  long iFahrten = 10000;
  double reAnteil = 0.01;
  unsigned iSaat = 1;
  // Options are read in pairs, so a last option without a value is ignored, as is an unknown pair.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--moves")) iFahrten = std::atol(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--rate")) reAnteil = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) iSaat = static_cast<unsigned>(std::atol(argv[i + 1]));
  }
  const auto tStart = std::chrono::steady_clock::now();
  TSoak s;
  std::mt19937 zufall(iSaat);
  std::uniform_real_distribution<double> mm(-20.0, 20.0), eins(0.0, 1.0);
  TBoxStoerung st;
  // The rate is split evenly: 0.01 gives 0.005 dropped and 0.005 damaged.
  st.reVerliereAnteil = reAnteil / 2;
  st.reBeschaedigeAnteil = reAnteil / 2;
  st.byBitMaske = 0;  // a random bit
  st.lwSaat = iSaat;
  // Set before connecting, so the connection itself already meets faults.
  s.box.SetzeStoerung(st);
  if (!s.boVerbinde()) {
    std::printf("no connection\n");
    return 1;
  }
  TZahlen z;
  const uint64_t luVirtuellStart = s.clock.NowMicros();
  for (long k = 0; k < iFahrten; ++k) {
    if (!s.boVerbinde()) {
      ++z.iHaengt;
      break;
    }
    TPunkt ziel{};
    for (int i = 0; i < 3; ++i) {
      // The target starts from the box's true position: at 44000 steps (55 mm) a draw of +12 gives
      // 67, cut to 60. The fourth coordinate stays 0.
      const double reIst = static_cast<double>(s.box.loPosition(i)) / 800.0;
      ziel[i] = std::max(-60.0, std::min(60.0, reIst + mm(zufall))) ;
    }
    const uint8_t byCode = eins(zufall) < 0.5 ? cEditVmax : cEditVarbeit;
    const uint64_t luGestoertVorher = s.box.luGestoert();
    const uint32_t iLinkVorher = s.link.OpenCount();
    bool boEnde = false;
    if (!s.m.boMacheFahrt(ziel, byCode, [&boEnde] { boEnde = true; })) {
      ++z.iAbgelehnt;
      for (int i = 0; i < 100; ++i) s.Tick();
      continue;
    }
    const bool boStoppen = eins(zufall) < 0.2;
    // Between 5 and 104 ticks, so 50 to 1040 ms after the start; a move that ends sooner is not
    // stopped.
    const int iStopNach = 5 + static_cast<int>(eins(zufall) * 100);
    const bool boStillstand = eins(zufall) < 0.02;
    const int iStillNach = static_cast<int>(eins(zufall) * 100);
    bool boStopGesendet = false;
    int iTicks = 0;
    for (; iTicks < 60000; ++iTicks) {
      // A move given up with its position unknown or its link gone need not call back, so boEnde
      // alone could leave the loop waiting for all 60000 ticks (600 s virtual).
      if (boEnde || (s.m.iFahrzustand() == cKeineFahrt && (s.m.boPositionUnbekannt || !s.m.boIsConnect))) break;
      if (!s.m.boIsConnect && s.link.OpenCount() != static_cast<int>(iLinkVorher)) break;
      if (boStillstand && iTicks == iStillNach) s.box.Stillstand(200000 + static_cast<uint64_t>(eins(zufall) * 2800000));
      // The equality allows one attempt. The stop's callback sets the same boEnde, so either
      // ending leaves the loop.
      if (boStoppen && !boStopGesendet && iTicks == iStopNach) {
        boStopGesendet = s.m.boBrecheFahrtAb([&boEnde] { boEnde = true; });
      }
      s.Tick();
    }
    for (int i = 0; i < 5; ++i) s.Tick();  // the stop's end report, the idle poll
    // The open count also shows a link that was lost and is already back. This count comes on top
    // of the move's outcome below.
    if (s.link.OpenCount() != static_cast<int>(iLinkVorher) || !s.m.boIsConnect) ++z.iLinkWeg;
    if (iTicks >= 60000) ++z.iHaengt;
    // The flag is tested first: a mismatch counts as wrong only when the program did not report
    // it.
    if (s.m.boPositionUnbekannt) {
      ++z.iMarkiert;
    } else if (!s.boStimmt()) {
      ++z.iFalsch;
      std::printf("move %ld: wrong without a flag (%s%s; program - box: X %lld, Y %lld, Z %lld steps)\n", k,
                  boStopGesendet ? "stopped" : "not stopped", boStillstand ? ", box hung" : "",
                  static_cast<long long>(s.m.aloMotorPos[0] - s.box.loPosition(0)),
                  static_cast<long long>(s.m.aloMotorPos[1] - s.box.loPosition(1)),
                  static_cast<long long>(s.m.aloMotorPos[2] - s.box.loPosition(2)));
    } else if (boEnde) {
      if (s.box.luGestoert() != luGestoertVorher) ++z.iErholt;
      else ++z.iFertig;
    }
    // Without this, one difference would count against every later move too.
    if (s.m.boPositionUnbekannt || !s.boStimmt()) s.Referenz();
  }
  const double reWand = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
  const double reVirtuell = static_cast<double>(s.clock.NowMicros() - luVirtuellStart) / 1e6;
  std::printf("moves %ld, fault rate %.3f, seed %u\n", iFahrten, reAnteil, iSaat);
  std::printf("completed %ld, recovered %ld, flagged %ld, wrong without flag %ld, stuck %ld, links lost %ld, "
              "refused %ld\n",
              z.iFertig, z.iErholt, z.iMarkiert, z.iFalsch, z.iHaengt, z.iLinkWeg, z.iAbgelehnt);
  std::printf("reply bytes %llu, faulted %llu, message boxes %zu, box time %.0f s, wall %.1f s\n",
              static_cast<unsigned long long>(s.box.luAntwortBytes()),
              static_cast<unsigned long long>(s.box.luGestoert()), s.dialogs.aMessages.size(), reVirtuell, reWand);
  // Flagged, refused and lost-link moves do not fail the run.
  return z.iFalsch == 0 && z.iHaengt == 0 ? 0 : 1;
}
