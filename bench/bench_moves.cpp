// Planning one move: the arithmetic alone, and boMacheFahrt with its outputs
// and command queued. Target: well under 5 us, since a move is planned inside
// the reply handling of the one GUI thread.
#include <benchmark/benchmark.h>

#include "platform/serial_none.h"
#include "machine/machine.h"
#include "machine/move_plan.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "support/machine_setup.h"

namespace {

using KeinLink = TKeinTreiberLink;

void BM_PlaneZeiten(benchmark::State& state) {
  TAchsParameter P;
  SetzeAchsen(P, cAchsen800);
  for (auto _ : state) {
    TPunkt d{10, 3.5, -2, 0};
    TFahrtPlan plan;
    boSchritteVon(d, P, {}, plan.aloSchritte);
    plan.byFahrtInKoord = FahrtReihenfolge(plan.aloSchritte);
    boPlaneZeiten(d, cEditVmax, false, P, plan);
    std::string s = sFahrBefehl(plan, {'B', 'D', 'F', 'H'});
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PlaneZeiten);

void BM_MacheFahrt(benchmark::State& state) {
  VirtualClock clock;
  TServices services;
  services.clock = &clock;
  KeinLink link;
  IMachineHost host;
  TMachine m(services, link, host, "/nonexistent-bench-moves/position.cfg");
  SetzeAchsen(m.areMotorParameter, cAchsen800);
  for (uint16_t w = 0; w < 9; ++w) m.SetzeOutput(w, w + 1, false);
  m.boIsConnect = true;
  for (auto _ : state) {
    m.sWerdeSenden.clear();
    m.sSollEmpf.clear();
    m.iFahre = cKeineFahrt;
    m.aboLastAusgabe[cOutBereit] = false;
    benchmark::DoNotOptimize(m.boMacheFahrt({10, 3.5, -2, 1}, cEditVmax, LeerProc));
  }
}
BENCHMARK(BM_MacheFahrt);

}  // namespace

BENCHMARK_MAIN();
