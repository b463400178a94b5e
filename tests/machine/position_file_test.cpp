// The position file: lines as written, reading back, the version warning,
// missing and bad lines, the sensor state, and saves that fail.
#include <sys/stat.h>
#include <unistd.h>

#include "als_nobody.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "als_nobody.h"
#include "link_fakes.h"
#include "machine/machine.h"
#include "machine/messages.h"

namespace {

namespace fs = std::filesystem;

std::string sLies(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void Schreibe(const fs::path& p, const std::string& s) {
  std::ofstream f(p, std::ios::binary);
  f << s;
}

std::string sZeilen(const std::vector<std::string>& a) {
  std::string s;
  for (const auto& z : a) s += z + "\r\n";
  return s;
}

class PositionFileTest : public ::testing::Test {
 protected:
  TTestDienste d;
  FakeSerialLink link;
  FakeHost host;
  fs::path dir;
  fs::path datei;

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vellomat-pos-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    datei = dir / "position.cfg";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::unique_ptr<TMachine> Neu() { return std::make_unique<TMachine>(d.services, link, host, datei.string()); }
  std::vector<std::string> Meldungen() const {
    std::vector<std::string> a;
    for (const auto& e : d.dialogs.aMeldungen) a.push_back(e.sText);
    return a;
  }
};

TEST_F(PositionFileTest, LinesAsWritten) {
  auto m = Neu();
  m->aloMotorPos = {1500, -7, 0, 2147483647};
  m->areParkPos = {12.5, 12.3456, -0.0005, 0};
  m->areSensorPosOffs = {-3.25, 0, creOffsZUngueltig, 0.0015};
  m->boMotorAnAnschlagGross = {true, false, false, true};
  m->SavePos();
  EXPECT_EQ(sLies(datei), sZeilen({"Maschinenstellung V1.02", "1500", "12500", "-3250", "1", "-7", "12346", "0", "0",
                                   "0", "0", "200000000", "0", "2147483647", "0", "2", "1"}));
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
  EXPECT_FALSE(fs::exists(dir / "position.cfg.tmp"));
}

TEST_F(PositionFileTest, RoundTripToTheThousandth) {
  auto m = Neu();
  m->aloMotorPos = {123456, -654321, 42, -1};
  m->areParkPos = {12.3456, -99.9994, 0.001, 1234.5};
  m->areSensorPosOffs = {-3.25, 7.1234, 55.5555, 0};
  m->boMotorAnAnschlagGross = {false, true, true, false};
  m->SavePos();
  auto m2 = Neu();
  EXPECT_EQ(m2->aloMotorPos, m->aloMotorPos);
  EXPECT_EQ(m2->boMotorAnAnschlagGross, m->boMotorAnAnschlagGross);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(m2->areParkPos[i], m->areParkPos[i], 0.0005) << i;
    EXPECT_NEAR(m2->areSensorPosOffs[i], m->areSensorPosOffs[i], 0.0005) << i;
  }
  EXPECT_DOUBLE_EQ(m2->areParkPos[0], 12.346);
  EXPECT_EQ(host.aSensor.back(), SetzeButtonGeeicht);
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

TEST_F(PositionFileTest, WrongVersionLineWarnsAndKeepsZero) {
  Schreibe(datei, sZeilen({"Maschinenstellung V1.01", "1500", "12500", "-3250", "1"}));
  auto m = Neu();
  EXPECT_EQ(Meldungen(), (std::vector<std::string>{"Falsche Version beim Lesen der Maschinenstellung"}));
  EXPECT_EQ(d.dialogs.aMeldungen[0].iTyp, TMsgDlgType::mtWarning);
  EXPECT_EQ(m->aloMotorPos[0], 0);
  EXPECT_EQ(host.aSensor, (std::vector<TSetzeSensor>{SetzeButtonGeeicht}));
}

TEST_F(PositionFileTest, MissingLinesReadAsZeroWithoutWarning) {
  Schreibe(datei, sZeilen({"Maschinenstellung V1.02", "1500", "12500", "-3250", "1", "77"}));
  auto m = Neu();
  EXPECT_EQ(m->aloMotorPos, (std::array<int32_t, 4>{1500, 77, 0, 0}));
  EXPECT_DOUBLE_EQ(m->areParkPos[0], 12.5);
  EXPECT_DOUBLE_EQ(m->areSensorPosOffs[0], -3.25);
  EXPECT_TRUE(m->boMotorAnAnschlagGross[0]);
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

TEST_F(PositionFileTest, LineEndsWithoutCarriageReturnAreRead) {
  Schreibe(datei, "Maschinenstellung V1.02\n1500\n");
  auto m = Neu();
  EXPECT_EQ(m->aloMotorPos[0], 1500);
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

TEST_F(PositionFileTest, SensorEntryDecidesCalibration) {
  struct TFall {
    const char* sZ;
    TSetzeSensor iErwartet;
    double reZ;
  };
  const TFall aFaelle[] = {{"200000000", SetzeUngeeicht, creOffsZUngueltig},
                           {"100000000", SetzeButtonGeeicht, 100000.0},
                           {"100000001", SetzeUngeeicht, creOffsZUngueltig},
                           {"-5000", SetzeButtonGeeicht, -5.0}};
  for (const TFall& f : aFaelle) {
    host.aSensor.clear();
    Schreibe(datei, sZeilen({"Maschinenstellung V1.02", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", f.sZ, "0"}));
    auto m = Neu();
    EXPECT_EQ(host.aSensor, (std::vector<TSetzeSensor>{f.iErwartet})) << f.sZ;
    EXPECT_DOUBLE_EQ(m->areSensorPosOffs[2], f.reZ) << f.sZ;
  }
}

// A line that is no 32-bit decimal integer reads as 0 and reports a read error once.
TEST_F(PositionFileTest, BadNumberLinesReadAsZeroWithReadError) {
  const char* aSchlecht[] = {"12a", "abc", "2147483648", "-2147483649", "99999999999999999999", "1.5"};
  for (const char* s : aSchlecht) {
    d.dialogs.aMeldungen.clear();
    Schreibe(datei, sZeilen({"Maschinenstellung V1.02", "1500", s, s, "1"}));
    auto m = Neu();
    EXPECT_EQ(m->aloMotorPos[0], 1500) << s;
    EXPECT_DOUBLE_EQ(m->areParkPos[0], 0.0) << s;
    EXPECT_DOUBLE_EQ(m->areSensorPosOffs[0], 0.0) << s;
    EXPECT_TRUE(m->boMotorAnAnschlagGross[0]) << s;
    EXPECT_EQ(Meldungen(), (std::vector<std::string>{"Fehler bei Einlesen der Parameter"})) << s;
  }
}

TEST_F(PositionFileTest, PositionsBeyondTheFileRangeAreHeldAtItsEnds) {
  auto m = Neu();
  m->areParkPos = {3.0e6, -3.0e6, 0, 0};
  m->SavePos();
  auto m2 = Neu();
  EXPECT_DOUBLE_EQ(m2->areParkPos[0], 2147483.647);
  EXPECT_DOUBLE_EQ(m2->areParkPos[1], -2147483.648);
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

TEST_F(PositionFileTest, SaveIntoMissingDirectoryWarns) {
  TMachine m{d.services, link, host, (dir / "fehlt" / "position.cfg").string()};
  m.SavePos();
  EXPECT_EQ(Meldungen(), (std::vector<std::string>{"Fehler bei Schreiben der Parameter"}));
  EXPECT_EQ(d.dialogs.aMeldungen[0].iTyp, TMsgDlgType::mtWarning);
  EXPECT_EQ(d.dialogs.aMeldungen[0].iKnoepfe, TMsgDlgButtons::mbOK);
}

TEST_F(PositionFileTest, FailedSaveLeavesTheOldFileWhole) {
  auto m = Neu();
  m->aloMotorPos[0] = 1500;
  m->SavePos();
  const std::string sAlt = sLies(datei);
  // The disk takes no more than 20 bytes of a file: the new file cannot be written.
  m->aloMotorPos[0] = 9999;
  const int i = iMitGrenze(20, [&] {
    m->SavePos();
    return d.dialogs.aMeldungen.size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(i, 0);
  EXPECT_EQ(sLies(datei), sAlt);
  auto m2 = Neu();
  EXPECT_EQ(m2->aloMotorPos[0], 1500);
}

// A write-protected position file is not replaced; the message names it.
TEST_F(PositionFileTest, WriteProtectedFileIsNotReplaced) {
  auto m = Neu();
  m->SavePos();
  const std::string sAlt = sLies(datei);
  ::chmod(datei.c_str(), 0444);
  m->aloMotorPos[0] = 9999;
  const int i = iAlsNobody([&] {
    m->SavePos();
    return Meldungen() == std::vector<std::string>{Message74 + datei.string()} ? 0 : 1;
  });
  if (i == ciNichtMoeglich) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(i, 0);
  EXPECT_EQ(sLies(datei), sAlt);
}

// A FIFO or a device where the position file should be never blocks the start:
// it is read as no file, with a message naming it.
TEST_F(PositionFileTest, SpecialFileIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo(datei.c_str(), 0644), 0);
  auto m = Neu();  // a blocking open would wait here for a writer for ever
  EXPECT_EQ(Meldungen(), std::vector<std::string>{Message65 + datei.string()});
  EXPECT_EQ(m->aloMotorPos[0], 0);
}

TEST_F(PositionFileTest, FailedRenameLeavesTargetAndNoTemporaryFile) {
  // The target name is a directory with content: the rename over it fails.
  fs::create_directories(datei / "alt");
  Schreibe(datei / "alt" / "inhalt", "bleibt");
  TMachine m{d.services, link, host, datei.string()};
  d.dialogs.aMeldungen.clear();  // reading a directory gave its own warnings
  m.SavePos();
  EXPECT_EQ(Meldungen(), (std::vector<std::string>{"Fehler bei Schreiben der Parameter"}));
  EXPECT_EQ(sLies(datei / "alt" / "inhalt"), "bleibt");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary file
}

// The flag of an unknown position lives in a marker beside the position file,
// whose 17 lines stay as they are: set at once, kept by every save while the
// flag holds, read at the next start, gone after a save with the position known.
TEST_F(PositionFileTest, UnknownPositionSurvivesARestartInAMarker) {
  const fs::path marke = dir / "position.cfg.unbekannt";
  auto m = Neu();
  m->aloMotorPos[0] = 1500;
  m->SavePos();
  const std::string sBekannt = sLies(datei);
  m->PositionVerloren(Message38);
  EXPECT_TRUE(fs::exists(marke)) << "written at once, before any save";
  EXPECT_EQ(sLies(datei), sBekannt);
  m->SavePos();
  EXPECT_EQ(sLies(datei), sBekannt) << "the position file keeps its 17 lines";
  fs::remove(marke);
  m->SavePos();
  EXPECT_TRUE(fs::exists(marke)) << "each save while unknown puts it back";
  EXPECT_EQ(Meldungen(), std::vector<std::string>{Message38});

  m = Neu();
  EXPECT_TRUE(m->boPositionUnbekannt);
  EXPECT_EQ(m->aloMotorPos[0], 1500);
  EXPECT_EQ(Meldungen().size(), 1u) << "the window tells it, in the language it reads";
  m->SavePos();
  EXPECT_TRUE(fs::exists(marke));
  m->boPositionUnbekannt = false;  // a completed reference run
  m->SavePos();
  EXPECT_FALSE(fs::exists(marke));
  EXPECT_EQ(sLies(datei), sBekannt);
  EXPECT_FALSE(Neu()->boPositionUnbekannt);
}

// A save of the position file that fails keeps the marker of an unknown
// position that has just been homed: the old file's position is not to be trusted.
TEST_F(PositionFileTest, AFailedSaveKeepsTheMarker) {
  Schreibe(dir / "position.cfg.unbekannt", "");
  auto m = Neu();
  m->boPositionUnbekannt = false;
  m->aloMotorPos[0] = 9999;
  const int i = iMitGrenze(20, [&] {
    m->SavePos();
    return d.dialogs.aMeldungen.size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(fs::exists(dir / "position.cfg.unbekannt"));
}

// Any entry of the marker's name counts, and none is written through: a link
// planted there (or left dangling) keeps its target as it was, and the save
// that clears the flag removes the link itself.
TEST_F(PositionFileTest, AMarkerIsNeverWrittenThrough) {
  const fs::path marke = dir / "position.cfg.unbekannt";
  for (const bool boZielDa : {true, false}) {
    SCOPED_TRACE(boZielDa ? "link to a file" : "dangling link");
    const fs::path ziel = dir / "fremd";
    fs::remove(ziel);
    if (boZielDa) Schreibe(ziel, "bleibt");
    fs::create_symlink(ziel, marke);
    auto m = Neu();
    EXPECT_TRUE(m->boPositionUnbekannt);
    m->SavePos();
    EXPECT_EQ(fs::exists(ziel), boZielDa);
    if (boZielDa) {
      EXPECT_EQ(sLies(ziel), "bleibt");
    }
    m->boPositionUnbekannt = false;
    m->SavePos();
    EXPECT_FALSE(fs::is_symlink(marke));
    EXPECT_EQ(fs::exists(ziel), boZielDa);
    if (boZielDa) {
      EXPECT_EQ(sLies(ziel), "bleibt");
    }
  }
  EXPECT_TRUE(d.dialogs.aMeldungen.empty());
}

// A folder the operator may not write: the marker cannot be made nor removed,
// and each is said with the marker's path instead of passing unnoticed.
TEST_F(PositionFileTest, AMarkerThatCannotBeWrittenOrRemovedIsReported) {
  const std::string sMarke = (dir / "position.cfg.unbekannt").string();
  auto m = Neu();
  m->SavePos();
  ::chmod(datei.c_str(), 0666);
  ::chmod(dir.c_str(), 0555);
  int i = iAlsNobody([&] {
    m->PositionVerloren(Message38);
    return Meldungen() == std::vector<std::string>{Message240 + sMarke, Message38} ? 0 : 1;
  });
  ::chmod(dir.c_str(), 0755);
  if (i == ciNichtMoeglich) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(i, 0);
  Schreibe(sMarke, "");
  ::chmod(dir.c_str(), 0555);
  i = iAlsNobody([&] {
    m->boPositionUnbekannt = false;
    m->SavePos();  // the position file itself is written in place
    return Meldungen() == std::vector<std::string>{Message241 + sMarke} ? 0 : 1;
  });
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(fs::exists(sMarke));
}

}  // namespace
