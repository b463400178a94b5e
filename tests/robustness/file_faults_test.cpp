// Saving the position file and the settings file when the disk does not play
// along: the directory gone or a file in its place, no room for the temporary
// file beside the target, the target itself a directory, and the leftover of
// a save that was cut off between writing and renaming. Each case runs for both
// files: the old file stays whole, the warning is shown, a later save works.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/serial_none.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/serial.h"
#include "settings/settings_tab.h"
#include "als_nobody.h"
#include "support/services_setup.h"

namespace fs = std::filesystem;

namespace {

using KeinLink = TKeinTreiberLink;

// A settings tab as the window holds it, on a machine without a box.
class TTab : public TVirtuelleDienste, public TSettingsTab, public IMachineHost {
 public:
  explicit TTab(std::string sDatei)
      : TSettingsTab(services), sDatei_(std::move(sDatei)), machine_(services, link_, *this, sDatei_ + ".pos") {}
  TMachine* pMaschine() override { return &machine_; }
  std::string& sMotorConfigFileName() override { return sDatei_; }

 private:
  std::string sDatei_;
  KeinLink link_;
  TMachine machine_;
};

// One of the two files: saves a value into it, reads the value back.
struct TDateiArt {
  const char* sName;
  const char* sDateiName;
  // Saves iWert; returns the messages shown.
  std::function<std::vector<TRecordedMessage>(const std::string& sDatei, int iWert)> Speichere;
  // The value a fresh reader takes from the file.
  std::function<int(const std::string& sDatei)> iLies;
};

std::vector<TRecordedMessage> SpeicherePosition(const std::string& sDatei, int iWert) {
  TVirtuelleDienste d;
  KeinLink link;
  IMachineHost host;
  TMachine m(d.services, link, host, sDatei);
  d.dialogs.Clear();
  m.aloMotorPos[0] = iWert;
  m.SavePos();
  return d.dialogs.aMessages;
}

int iLiesPosition(const std::string& sDatei) {
  TVirtuelleDienste d;
  KeinLink link;
  IMachineHost host;
  TMachine m(d.services, link, host, sDatei);
  return m.aloMotorPos[0];
}

std::vector<TRecordedMessage> SpeichereEinstellungen(const std::string& sDatei, int iWert) {
  TTab t(sDatei);
  t.LeseFileAufSchirm();
  t.dialogs.Clear();
  t.Edit4.SetText(std::to_string(iWert));  // X ramp steps: room for the marker values (0 .. 50000)
  t.SaveConfig();
  return t.dialogs.aMessages;
}

int iLiesEinstellungen(const std::string& sDatei) {
  TTab t(sDatei);
  t.LeseFileAufSchirm();
  SetzeMeldungen(cDeutsch);
  return std::stoi(t.Edit4.Text());
}

const TDateiArt aArten[] = {
    {"position", "position.cfg", SpeicherePosition, iLiesPosition},
    {"settings", "config.cfg", SpeichereEinstellungen, iLiesEinstellungen},
};

class FileFaultTest : public ::testing::TestWithParam<TDateiArt> {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string s = "vellomat_rob_" + std::to_string(::getpid()) + "_" + info->name();
    for (char& c : s)
      if (c == '/') c = '_';
    sVerzeichnis = (fs::temp_directory_path() / s).string();
    fs::remove_all(sVerzeichnis);
    fs::create_directories(sVerzeichnis);
    sDatei = sVerzeichnis + "/" + GetParam().sDateiName;
    sTemp = sDatei + ".tmp";
  }
  void TearDown() override {
    SetzeMeldungen(cDeutsch);
    std::error_code ec;
    fs::remove_all(sVerzeichnis, ec);
  }
  static std::string sLies(const std::string& s) {
    std::ifstream f(s, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static void ErwarteWarnung(const std::vector<TRecordedMessage>& a) {
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].sText, "Fehler bei Schreiben der Parameter");
    EXPECT_EQ(a[0].iType, TMsgDlgType::mtWarning);
    EXPECT_EQ(a[0].iButtons, TMsgDlgButtons::mbOK);
  }

  size_t iEintraege() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(sVerzeichnis), fs::directory_iterator()));
  }

  std::string sVerzeichnis, sDatei, sTemp;
};

TEST_P(FileFaultTest, SaveAndReadBack) {
  const TDateiArt& a = GetParam();
  EXPECT_TRUE(a.Speichere(sDatei, 4321).empty());
  EXPECT_EQ(a.iLies(sDatei), 4321);
  EXPECT_FALSE(fs::exists(sTemp));
}

TEST_P(FileFaultTest, DirectoryGoneShowsTheWarning) {
  const TDateiArt& a = GetParam();
  fs::remove_all(sVerzeichnis);
  ErwarteWarnung(a.Speichere(sDatei, 1));
  EXPECT_FALSE(fs::exists(sVerzeichnis));
}

TEST_P(FileFaultTest, DirectoryReplacedByAFileShowsTheWarningAndLeavesTheFile) {
  const TDateiArt& a = GetParam();
  fs::remove_all(sVerzeichnis);
  std::ofstream(sVerzeichnis, std::ios::binary) << "not a directory";
  ErwarteWarnung(a.Speichere(sDatei, 1));
  EXPECT_EQ(sLies(sVerzeichnis), "not a directory");
  fs::remove(sVerzeichnis);
}

TEST_P(FileFaultTest, FullDiskKeepsTheOldFile) {
  const TDateiArt& a = GetParam();
  ASSERT_TRUE(a.Speichere(sDatei, 1111).empty());
  const std::string sAlt = sLies(sDatei);
  // No file may grow beyond 10 bytes: the new one cannot be written.
  const int i = iMitGrenze(10, [&] {
    const auto aMeldungen = a.Speichere(sDatei, 2222);
    return aMeldungen.size() == 1 && aMeldungen[0].sText == "Fehler bei Schreiben der Parameter" ? 0 : 1;
  });
  EXPECT_EQ(i, 0);
  EXPECT_EQ(sLies(sDatei), sAlt);
  EXPECT_EQ(a.iLies(sDatei), 1111);
  EXPECT_EQ(iEintraege(), 1u);
  // With room again, saving works.
  EXPECT_TRUE(a.Speichere(sDatei, 3333).empty());
  EXPECT_EQ(a.iLies(sDatei), 3333);
}

TEST_P(FileFaultTest, TargetIsADirectoryLeavesNoTemporaryFile) {
  const TDateiArt& a = GetParam();
  fs::create_directory(sDatei);
  ErwarteWarnung(a.Speichere(sDatei, 5));
  EXPECT_TRUE(fs::is_directory(sDatei));
  EXPECT_EQ(iEintraege(), 1u) << "no temporary file is left";
}

// A save cut off after writing the temporary file, before the rename: the
// leftover, whole or half written, is not read, and later saves neither write
// through it nor take it for the target (it may be a link someone planted).
TEST_P(FileFaultTest, LeftoverOfAnInterruptedSaveIsIgnored) {
  const TDateiArt& a = GetParam();
  ASSERT_TRUE(a.Speichere(sDatei, 1111).empty());
  const std::string sAlt = sLies(sDatei);
  ASSERT_TRUE(a.Speichere(sDatei, 2222).empty());
  const std::string sNeu = sLies(sDatei);
  std::ofstream(sDatei, std::ios::binary | std::ios::trunc) << sAlt;
  for (const std::string& sRest : {sNeu, sNeu.substr(0, sNeu.size() / 2), std::string()}) {
    std::ofstream(sTemp, std::ios::binary | std::ios::trunc) << sRest;
    EXPECT_EQ(a.iLies(sDatei), 1111);
    EXPECT_EQ(sLies(sDatei), sAlt);
  }
  const std::string sRest = sNeu.substr(0, sNeu.size() / 2);
  std::ofstream(sTemp, std::ios::binary | std::ios::trunc) << sRest;
  EXPECT_TRUE(a.Speichere(sDatei, 3333).empty());
  EXPECT_EQ(a.iLies(sDatei), 3333);
  EXPECT_EQ(sLies(sTemp), sRest);
  EXPECT_EQ(iEintraege(), 2u);
  // The file is whole: a fresh save of the same value gives the same bytes.
  const std::string sJetzt = sLies(sDatei);
  EXPECT_TRUE(a.Speichere(sDatei, 3333).empty());
  EXPECT_EQ(sLies(sDatei), sJetzt);
}

INSTANTIATE_TEST_SUITE_P(Dateien, FileFaultTest, ::testing::ValuesIn(aArten),
                         [](const ::testing::TestParamInfo<TDateiArt>& i) { return std::string(i.param.sName); });

}  // namespace
