// One connection scenario, run against the in-process box and over a
// pseudo-terminal: connect, read the version, poll, drive an output, run a
// move queued by hand to its end.
#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "support/machine_setup.h"

// The worked move: X on letter B, 8000 steps, soft divider 5, so G = 39996
// interrupts of 300 ticks, just under one second.
inline const std::string cHandFahrt = "P96B5060705B001F40M000000M000000M000000";
constexpr int32_t cHandFahrtSchritte = 8000;
constexpr int32_t cHandFahrtInterrupts = 39996;

// Runs Kontakt with pump() after each call until bis() holds; false after iMax calls.
inline bool boKontaktBis(TMachine& m, const std::function<void()>& pump, const std::function<bool()>& bis,
                         int iMax) {
  for (int i = 0; i < iMax; ++i) {
    if (bis()) return true;
    m.Kontakt();
    pump();
  }
  return bis();
}

// The scenario; boSpindelAn tells whether the box reports the spindle pin high.
inline void VerbindeUndFahre(TMachine& m, const std::function<void()>& pump, const std::function<bool()>& boSpindelAn,
                             int iMax) {
  SetzeStandardPins(m);
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.iStatus == CommIsOpen && m.byPicVersion != 0; }, iMax))
      << m.sStatus();
  EXPECT_EQ(m.sStatus(), "Bereit, Version " + std::to_string(m.byPicVersion));
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return (m.byInput & 0x40) != 0; }, iMax)) << "no input state polled";

  m.GebeSignalAus(cOutSpindel, true);
  ASSERT_TRUE(boKontaktBis(m, pump, [&] { return m.sSollEmpf.find('+') == std::string::npos; }, iMax));
  EXPECT_TRUE(boSpindelAn());

  int iEnden = 0;
  m.GebeSignalAus(cOutRichtungX, true);
  ASSERT_TRUE(m.boQueueBefehl(cHandFahrt, "s"));
  m.loNextInterrupts = cHandFahrtInterrupts;
  m.aloFahrtJetzt = {cHandFahrtSchritte, 0, 0, 0};
  m.byFahrtTempo = cEditVmax;
  m.byFahrtEndeMask = 0;
  m.prErgebnis = [&iEnden] { ++iEnden; };
  m.iFahre = cFahrbefehlRaus;
  const int32_t loVorher = m.aloMotorPos[0];
  bool boSahLauf = false;
  ASSERT_TRUE(boKontaktBis(
      m, pump,
      [&] {
        if (m.iFahre == cVolleFahrt && m.loRestInterrupts > 0 && m.loRestInterrupts < cHandFahrtInterrupts)
          boSahLauf = true;
        return iEnden > 0;
      },
      iMax));
  EXPECT_TRUE(boSahLauf) << "the status poll never showed the move running";
  EXPECT_EQ(iEnden, 1);
  EXPECT_EQ(m.iFahre, cKeineFahrt);
  EXPECT_EQ(m.aloMotorPos[0] - loVorher, cHandFahrtSchritte);
  EXPECT_EQ(m.iStatus, CommIsOpen);
}
