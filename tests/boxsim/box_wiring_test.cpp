// The box's wiring from the pin lines of a settings file.
#include <cstdio>
#include <fstream>

#include "box_test_util.h"

namespace {

// A settings file: header, 12 output pins and 5 input pins (signal, invert),
// then other lines the box does not read.
std::string sConfig(const std::vector<std::pair<std::string, std::string>>& aPins) {
  std::string s = "Maschinenparameter V1.00\r\n";
  // Every pin takes two lines, signal first and then inversion. The position in the list alone
  // decides which pin is meant, so a test must list the outputs before the inputs.
  for (const auto& [sSignal, sInvers] : aPins) s += sSignal + "\r\n" + sInvers + "\r\n";
  s += "200\r\n8\r\n";
  return s;
}

TEST(BoxWiring, DefaultPutsXStepOnLetterB) {
  // The results are array indices, not pin numbers: output 1 is letter B, input 4 is PIN 15. A
  // signal without a pin gives -1, and so does asking for the "none" signal.
  TBoxVerdrahtung v = TBoxVerdrahtung::Standard();
  EXPECT_EQ(v.iAusgangsPin(cBoxOutTaktX), 1);
  EXPECT_EQ(v.iAusgangsPin(cBoxOutBereit), 0);
  EXPECT_EQ(v.iAusgangsPin(cBoxOutSpindel), 9);
  EXPECT_EQ(v.iEingangsPin(cBoxInStartPause), 4);
  EXPECT_EQ(v.iEingangsPin(cBoxInDrahtOk), -1);
  EXPECT_EQ(v.iAusgangsPin(cBoxOutKeins), -1);
}

TEST(BoxWiring, ReadsThePinLinesWithTheProgramsRules) {
  // Starting from the default wiring shows that the file replaces it: the first output, ready by
  // default, ends up free.
  TBoxVerdrahtung v = TBoxVerdrahtung::Standard();
  ASSERT_TRUE(v.boLeseConfigText(sConfig({
      {"11", "0"}, {"0", "1"}, {"1", "1x"}, {"12", "0"}, {"-1", "0"}, {"0", "0"},  // pins 1..6
      {"x", "x1"}, {"9", "0"}, {"", ""}, {"10", "0"}, {"2", "0"}, {"3", "0"},      // pins 7..9, 14, 16, 17
      {"4", "1"}, {"0", "0"}, {"9", "0"}, {"10", "0"}, {"0", "0"},                 // PIN 10..13, 15
  })));
  EXPECT_EQ(v.abyAusgang[0], cBoxOutKeins);
  EXPECT_EQ(v.abyAusgang[1], cBoxOutTaktX);
  EXPECT_TRUE(v.aboAusgangInvers[1]);
  EXPECT_EQ(v.abyAusgang[2], cBoxOutRichtungX);
  EXPECT_TRUE(v.aboAusgangInvers[2]) << "first character 1";
  EXPECT_EQ(v.abyAusgang[3], cBoxOutKeins) << "12 is out of range";
  EXPECT_EQ(v.abyAusgang[4], cBoxOutKeins) << "-1 is out of range";
  // A signal keeps the first pin that names it in file order; a later pin asking for the same
  // signal stays free.
  EXPECT_EQ(v.abyAusgang[5], cBoxOutKeins) << "Takt X is already on pin 2";
  EXPECT_EQ(v.abyAusgang[6], cBoxOutKeins);
  EXPECT_FALSE(v.aboAusgangInvers[6]) << "first character x";
  EXPECT_EQ(v.abyAusgang[7], cBoxOutSpindel);
  EXPECT_EQ(v.abyAusgang[9], cBoxOutKuehlung);
  EXPECT_EQ(v.abyAusgang[11], cBoxOutRichtungY);
  EXPECT_EQ(v.abyEingang[0], cBoxInSensor);
  EXPECT_TRUE(v.aboEingangInvers[0]);
  EXPECT_EQ(v.abyEingang[1], cBoxInRefX);
  EXPECT_EQ(v.abyEingang[2], cBoxInKeins);
  EXPECT_EQ(v.abyEingang[3], cBoxInKeins) << "10 is out of range";
  EXPECT_EQ(v.abyEingang[4], cBoxInKeins) << "RefX is already on PIN 11";
}

TEST(BoxWiring, ShortFileLeavesTheRestFreeAndWrongHeaderChangesNothing) {
  TBoxVerdrahtung v = TBoxVerdrahtung::Standard();
  // The header and a single pair, here with bare line feeds, are enough. The step output of X is
  // gone afterwards, so pins the file does not reach become free instead of keeping their default.
  ASSERT_TRUE(v.boLeseConfigText("Maschinenparameter V1.00\n5\n0\n"));
  EXPECT_EQ(v.abyAusgang[0], cBoxOutRichtungZ);
  EXPECT_EQ(v.iAusgangsPin(cBoxOutTaktX), -1);
  EXPECT_EQ(v.abyEingang[0], cBoxInKeins);
  // A refused header must leave the earlier wiring in place, so X step is still found on index 1
  // after two failed reads.
  TBoxVerdrahtung w = TBoxVerdrahtung::Standard();
  EXPECT_FALSE(w.boLeseConfigText("Maschinenparameter V1.01\r\n0\r\n0\r\n"));
  EXPECT_FALSE(w.boLeseConfigText(""));
  EXPECT_EQ(w.iAusgangsPin(cBoxOutTaktX), 1);
  EXPECT_FALSE(w.boLeseConfig("/nonexistent/config.cfg"));
}

TEST(BoxWiring, FileWiringDrivesTheSimulatedAxes) {
  std::string sDatei = testing::TempDir() + "box_wiring_config.cfg";
  {
    // Binary mode writes the CR LF line ends exactly as sConfig built them.
    std::ofstream out(sDatei, std::ios::binary);
    // Signals 4 and 5 are Z step and Z direction, 11 leaves an output free; on the input side 2 is
    // the Z switch and 9 leaves a pin free.
    out << sConfig({{"4", "0"}, {"5", "1"}, {"11", "0"}, {"11", "0"}, {"11", "0"}, {"11", "0"},
                    {"11", "0"}, {"11", "0"}, {"11", "0"}, {"11", "0"}, {"11", "0"}, {"11", "0"},
                    {"2", "1"}, {"9", "0"}, {"9", "0"}, {"9", "0"}, {"9", "0"}});
  }
  TBoxVerdrahtung v;
  ASSERT_TRUE(v.boLeseConfig(sDatei));
  std::remove(sDatei.c_str());
  VirtualClock clock;
  TBoxSim box(clock, v);
  char ac[16];
  // Z steps on "A"; its inverted direction pin "B" low means up.
  std::string s = "b" + sFahrbefehl(0x96, 'A', 4, {'A', 3});
  box.Empfange(s.data(), s.size());
  // The move takes 2 x 4 + 1 = 9 interrupts of 12.5 us, about 113 us, so after 1 ms its end "p" is
  // waiting behind the replies to "b" and to the move.
  clock.AdvanceMillis(1);
  EXPECT_EQ(std::string(ac, box.iSende(ac, sizeof ac)), "+sp");
  // Three steps upwards show that both the step letter and the inverted direction came from the
  // file; with the default wiring A is the ready output and would move no axis.
  EXPECT_EQ(box.loPosition(2), 3);
  EXPECT_EQ(box.byEingangsByte(), 0x41) << "inverted Z switch, far below its place, is inactive: pin high";
}

}  // namespace
