// The job's host and machine for the preview benchmarks: a generated job text
// held as a memo holds it, and a machine at 0 with one pass.
#pragma once
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "job/program.h"

namespace benchjob {

// One string with one 32-bit line start per line and "\r\n" breaks.
class TextHost : public IJobHost {
 public:
  std::string sText;
  std::vector<uint32_t> aStart;  // start of each line, and the end of the text

  // iZeilen lines: HPGL "PU"/"PD x,y;" (a pen-up every tenth line), or short
  // G1 moves in millimetres with a changing depth, as a finishing pass writes.
  TextHost(int iZeilen, bool boGcode) {
    sText.reserve(static_cast<size_t>(iZeilen) * (boGcode ? 24 : 16));
    for (int n = 0; n < iZeilen; ++n) {
      aStart.push_back(static_cast<uint32_t>(sText.size()));
      const int x = (n * 37) % 20000, y = (n * 53) % 15000;
      if (boGcode) {
        sText += n == 0 ? "G0 X" : "G1 X";
        sText += std::to_string(x / 40) + "." + std::to_string(x % 40 * 25 / 10);
        sText += " Y" + std::to_string(y / 40) + "." + std::to_string(y % 40 * 25 / 10);
        sText += " Z-0." + std::to_string(n % 10) + "\r\n";
      } else {
        sText += (n % 10 == 0) ? "PU" : "PD";
        sText += std::to_string(x) + ',' + std::to_string(y) + ";\r\n";
      }
    }
    aStart.push_back(static_cast<uint32_t>(sText.size()));
  }
  int32_t LineCount() override { return static_cast<int32_t>(aStart.size()) - 1; }
  std::string_view Line(int32_t n) override {
    if (n < 0 || n >= LineCount()) return {};
    return std::string_view(sText).substr(aStart[n], aStart[n + 1] - aStart[n] - 2);
  }
  int32_t LineStart(int32_t n) override { return static_cast<int32_t>(aStart[n]); }
  std::string_view Text() override { return sText; }
  // The text never changes, as a memo's count would not between two loads.
  bool boTextStand(uint32_t& iStand) override {
    iStand = 1;
    return true;
  }
  void Select(int32_t, int32_t) override {}
  bool boCheckBoxSpindel() override { return false; }
  bool boCheckBoxKuehlung() override { return false; }
  int iReferenzReihe() override { return 1; }
  int iReferenzReiheZahl() override { return 8; }
  bool boZReferenzOben() override { return true; }
  void SetzelaengenSensorGeeicht(TSetzeSensor) override {}
};

// Safety height 10 mm, every other parameter 1 (one pass, 1 mm depth), a
// travel of 1000 mm so that the whole job fits.
class Maschine : public IJobMaschine {
 public:
  TPunkt rPosition() override { return {}; }
  double reParameter(int a, int i) const override {
    if (a == 0 && i == cEditHoeheTiefe) return 10;
    if (i == cEditAchse) return 1000;
    return 1;
  }
  bool boReferenzGrosseZahl(int) const override { return true; }
  TLeitung iEchoAusgabe(uint16_t) const override { return cNoC; }
  TLeitung iInputPegel(int) const override { return cNoC; }
  TPunkt rParkPos() const override { return {}; }
  double reSensorPosOffs(int) const override { return 0; }
  void SetzeSensorPosOffs(int, double) override {}
  void SetzeKoord(int, double) override {}
  double reReferenzPos(int) const override { return 0; }
};

// Pulls the steps of the preview until cfertig, in blocks as the full
// preview pulls them; the number of steps, cfertig counted.
inline long VorschauLauf(TFraesprogramm& prog) {
  static std::vector<TVorschauSchritt> a(4096);
  long n = 0;
  TPunkt ziel{};
  const auto fnNichts = [](auto&&...) {};
  for (;;) {
    const size_t k = VorschauBlock(prog, ziel, a.data(), a.size(), fnNichts, fnNichts);
    n += static_cast<long>(k);
    if (k == 0 || a[k - 1].iBewegart == cfertig) break;
  }
  benchmark::DoNotOptimize(a.data());
  return n;
}

}  // namespace benchjob
