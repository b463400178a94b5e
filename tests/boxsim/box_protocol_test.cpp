// Replies of the box to every command, their formats and their order.
#include <cstdlib>
#include <random>

#include "box_test_util.h"

namespace {

const std::string cBeispiel = "P96B5060705B001F40M000000M000000M000000";

using BoxProtocol = BoxFixture;

TEST_F(BoxProtocol, AnswersEveryCommandWhileIdle) {
  struct TFall {
    const char* pBefehl;
    std::string sAntwort;
  } aFaelle[] = {
      {"p", "U"},       {"v", "0a"},  {"@", "\x40"}, {"s", "xffffff"},
      {"A", "+"},       {"L", "+"},   {"a", "+"},    {"l", "+"},
      {"Z", ""},        {"\r\n", ""}, {"m", ""},     {"M", ""},
      {"pv@s", "U0a\x40xffffff"},
  };
  for (const TFall& f : aFaelle) EXPECT_EQ(sSende(f.pBefehl), f.sAntwort) << "command " << f.pBefehl;
}

TEST_F(BoxProtocol, VersionIsTwoLowerCaseHexDigits) {
  for (auto [byVersion, sText] : {std::pair<uint8_t, std::string>{4, "04"}, {0x1A, "1a"}, {0xFF, "ff"}, {3, "03"}}) {
    box.Werte().byVersion = byVersion;
    EXPECT_EQ(sSende("v"), sText);
  }
}

TEST_F(BoxProtocol, OutputLettersDrivePinsHighAndLow) {
  EXPECT_EQ(sSende("JK"), "++");
  EXPECT_TRUE(box.boPinHoch(9));
  EXPECT_TRUE(box.boAusgangAktiv(cBoxOutSpindel));
  EXPECT_TRUE(box.boAusgangAktiv(cBoxOutKuehlung));
  EXPECT_EQ(sSende("j"), "+");
  EXPECT_FALSE(box.boPinHoch(9));
  EXPECT_FALSE(box.boAusgangAktiv(cBoxOutSpindel));
  box.Verdrahtung().aboAusgangInvers[9] = true;  // inverted pin: low is on
  EXPECT_TRUE(box.boAusgangAktiv(cBoxOutSpindel));
}

TEST_F(BoxProtocol, ReadsTheMoveFieldsAsThePlannerEncodesThem) {
  EXPECT_EQ(sSende(cBeispiel), "s");
  const TBoxFahrbefehl& b = box.LetzteFahrt();
  EXPECT_EQ(b.byHardTeiler, 0x96);
  EXPECT_EQ(b.cBinaerTeiler, 'B');
  EXPECT_EQ(b.lwBinaerTeiler(), 2u);
  EXPECT_EQ(b.wRampe, 0x506);  // exponent 10, mantissa 134 & 0x7F
  EXPECT_EQ(b.byUeberspringe, 7);
  EXPECT_EQ(b.lwSoftTeiler, 5u);
  EXPECT_EQ(b.acKanal[0], 'B');
  EXPECT_EQ(b.alwSchritte[0], 8000u);
  EXPECT_EQ(b.acKanal[1], 'M');
  EXPECT_EQ(b.luInterrupts(), 39996u);
}

TEST_F(BoxProtocol, AcceptsAMoveCommandInPieces) {
  EXPECT_EQ(sSende(cBeispiel.substr(0, 1)), "");
  EXPECT_EQ(sSende(cBeispiel.substr(1, 20)), "");
  EXPECT_EQ(sSende(cBeispiel.substr(21)), "s");
}

TEST_F(BoxProtocol, ReadsLongerSoftDividers) {
  // 0x100 and 0x1B0: three digits, the second one followed by the hex-like letter B.
  EXPECT_EQ(sSende("P96B50607100B001F40M000000M000000M000000"), "s");
  EXPECT_EQ(box.LetzteFahrt().lwSoftTeiler, 0x100u);
  EXPECT_EQ(box.LetzteFahrt().alwSchritte[0], 8000u);
  EXPECT_EQ(sSende("p"), "u" + sHexKlein(box.LetzteFahrt().luInterrupts(), 6));
  clock.AdvanceMillis(2);
  EXPECT_EQ(sSende("P96B506071B0B001F40M000000M000000M000000"), "ps");
  EXPECT_EQ(box.LetzteFahrt().lwSoftTeiler, 0x1B0u);
}

TEST_F(BoxProtocol, RefusesMalformedMovesAndReadsTheBreakingByteAfresh) {
  struct TFall {
    std::string sBefehl;
    std::string sAntwort;
  } aFaelle[] = {
      {"P96B50607v", "?0a"},                                       // cut short by a command
      {"P96b50607", "?+"},                                          // lower-case binary letter: output b
      {"P96B5060705N001040", "?"},                                 // no such axis letter
      {"P96B5060705B001f40", "?+"},                                // lower-case hex digit: output f
      {"P00B5060705B001F40M000000M000000M000000", "?"},            // hard divider 0
      {"P96B5060700B001F40M000000M000000M000000", "?"},            // soft divider 0
      {"P96B5060705B001F40B000010M000000M000000", "?"},            // the same step pin twice
      {"P96B5060705B001F4P96B5060705B001F40M000000M000000M000000", "?s"},  // a new move restarts
  };
  for (const TFall& f : aFaelle) {
    EXPECT_EQ(sSende(f.sBefehl), f.sAntwort) << f.sBefehl;
    sSende("p");  // stop what may have started
    clock.AdvanceMillis(5);
    sLies();
  }
  EXPECT_EQ(box.iAbgelehnt(), 8u);
}

TEST_F(BoxProtocol, RefusesAMoveWhileOneRuns) {
  EXPECT_EQ(sSende(cBeispiel), "s");
  clock.AdvanceMillis(100);
  EXPECT_EQ(sSende(cBeispiel), "?");
  EXPECT_EQ(box.iAngenommen(), 1u);
  clock.AdvanceMicros(999900 - 100000);
  EXPECT_EQ(sLies(), "p");  // the first move keeps its time
}

TEST_F(BoxProtocol, RepliesFollowTheOrderOfTheCommands) {
  // Direction, step output, ready, the move, the idle poll and a stop, in one write.
  std::string s = sSende(std::string("CBA") + cBeispiel + "@sp");
  EXPECT_EQ(s, "+++s\x40x009c3bu009c3c");  // 39996 - 1 = 0x9c3b left; all 0x9c3c dropped
}

TEST_F(BoxProtocol, RandomBytesNeverBreakTheBox) {
  std::mt19937 zufall(20261220);
  std::uniform_int_distribution<int> byte(0, 255), laenge(1, 60), pause(0, 3000);
  const std::string sGueltig = "pv@sPABCabc0123456789ABCDEFM";
  for (int i = 0; i < 2000; ++i) {
    std::string s;
    for (int n = laenge(zufall); n > 0; --n) {
      int b = byte(zufall);
      s.push_back(b < 128 ? sGueltig[static_cast<size_t>(b) % sGueltig.size()] : static_cast<char>(b));
    }
    box.Empfange(s.data(), s.size());
    clock.AdvanceMicros(static_cast<uint64_t>(pause(zufall)));
    sLies();
  }
  // A byte that fits no move field ends any half-read command; then it answers.
  std::string s = sSende("\x01v");
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s.substr(s.size() - 2), "0a");
}

}  // namespace
