// Shared helpers: a box on a virtual clock and a move command builder.
#pragma once
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "boxsim/box.h"
#include "platform/clock.h"

// Step output letters and direction letters of the default wiring.
constexpr char cKanalX = 'B', cKanalY = 'D', cKanalZ = 'F', cKanalA = 'H';
constexpr char cRichtungXHoch = 'C', cRichtungYHoch = 'E', cRichtungZHoch = 'G', cRichtungAHoch = 'I';

struct TEintrag {
  char cKanal;
  uint32_t lwSchritte;
};

// "P" + hard (2 hex) + binary letter + ramp (3 hex) + skip (2 hex) + soft (2 hex)
// + four entries, as the move planner writes it.
inline std::string sFahrbefehl(unsigned iHart, char cBinaer, unsigned iSoft, TEintrag e1,
                               TEintrag e2 = {'M', 0}, TEintrag e3 = {'M', 0}, TEintrag e4 = {'M', 0},
                               unsigned iRampe = 0x07F, unsigned iSkip = 0) {
  char ac[80];
  std::snprintf(ac, sizeof ac, "P%02X%c%03X%02X%02X%c%06X%c%06X%c%06X%c%06X", iHart, cBinaer, iRampe, iSkip, iSoft,
                e1.cKanal, e1.lwSchritte, e2.cKanal, e2.lwSchritte, e3.cKanal, e3.lwSchritte, e4.cKanal,
                e4.lwSchritte);
  return ac;
}

class BoxFixture : public ::testing::Test {
 protected:
  // Sends bytes at the present time and returns every reply ready then.
  std::string sSende(const std::string& s) {
    box.Empfange(s.data(), s.size());
    return sLies();
  }
  std::string sLies() {
    std::string s;
    char ac[64];
    for (size_t n; (n = box.iSende(ac, sizeof ac)) > 0;) s.append(ac, n);
    return s;
  }

  VirtualClock clock;
  TBoxSim box{clock};
};

// The program's recount of a stopped move: steps made in the G - N interrupts
// that ran by an axis planned with n steps.
inline int64_t loNachzaehlung(int64_t loG, int64_t loN, int64_t loNichtGelaufen) {
  if (loN <= 1) return loN;
  int64_t loRate = ((loG - 1) * 65536) / (loN - 1);
  return ((65536 * (loG - loNichtGelaufen)) - 1) / loRate + 1;
}
