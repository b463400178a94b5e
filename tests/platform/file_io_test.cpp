// Reading only regular files, and the safe save: links, modes, planted
// temporaries, write protection, a directory that takes no new file, a full disk.
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "als_nobody.h"

namespace fs = std::filesystem;

namespace {

class DateiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vellomat_io_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0777);  // reachable for the unprivileged child
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, ec);
    fs::remove_all(dir, ec);
  }
  static std::string sLies(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static void Schreibe(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  static mode_t iModus(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // Entries of a directory: a save leaves no temporary file behind.
  static size_t iEintraege(const fs::path& p) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(p), fs::directory_iterator()));
  }
  fs::path dir;
};

TEST_F(DateiTest, OnlyARegularFileIsRead) {
  Schreibe(dir / "gut.cfg", "A\r\nB");
  ASSERT_EQ(::mkfifo((dir / "fifo.cfg").c_str(), 0644), 0);
  fs::create_directory(dir / "ordner.cfg");
  struct Fall {
    fs::path p;
    TLesen i;
  };
  const Fall aFaelle[] = {{dir / "gut.cfg", TLesen::gelesen},      {dir / "fehlt.cfg", TLesen::fehlt},
                          {dir / "fifo.cfg", TLesen::keineDatei},  // no writer: a blocking open would hang here
                          {"/dev/null", TLesen::keineDatei},      {dir / "ordner.cfg", TLesen::keineDatei}};
  for (const Fall& f : aFaelle) {
    std::string s = "vorher";
    EXPECT_EQ(iLeseDatei(f.p.string(), s), f.i) << f.p;
    EXPECT_EQ(s, f.i == TLesen::gelesen ? "A\r\nB" : "vorher") << f.p;
  }
}

TEST_F(DateiTest, SaveKeepsModeAndLinkAndLeavesNoTemporary) {
  // A new file: what the umask leaves of rw for all.
  const mode_t iMaske = ::umask(022);
  ASSERT_EQ(iSpeichereDatei((dir / "neu.cfg").string(), "1"), TSpeichern::gespeichert);
  EXPECT_EQ(iModus(dir / "neu.cfg"), 0644u);
  ::umask(iMaske);
  // An old file keeps its bits.
  Schreibe(dir / "privat.cfg", "alt");
  ::chmod((dir / "privat.cfg").c_str(), 0600);
  ASSERT_EQ(iSpeichereDatei((dir / "privat.cfg").string(), "neu"), TSpeichern::gespeichert);
  EXPECT_EQ(sLies(dir / "privat.cfg"), "neu");
  EXPECT_EQ(iModus(dir / "privat.cfg"), 0600u);
  // A link is saved through: the link stays, its target (elsewhere) is replaced there.
  fs::create_directory(dir / "woanders");
  Schreibe(dir / "woanders" / "echt.cfg", "alt");
  ::chmod((dir / "woanders" / "echt.cfg").c_str(), 0640);
  fs::create_symlink("woanders/echt.cfg", dir / "config.cfg");
  fs::create_symlink(dir / "config.cfg", dir / "kette.cfg");
  ASSERT_EQ(iSpeichereDatei((dir / "kette.cfg").string(), "neu"), TSpeichern::gespeichert);
  EXPECT_TRUE(fs::is_symlink(dir / "config.cfg"));
  EXPECT_TRUE(fs::is_symlink(dir / "kette.cfg"));
  EXPECT_EQ(sLies(dir / "woanders" / "echt.cfg"), "neu");
  EXPECT_EQ(iModus(dir / "woanders" / "echt.cfg"), 0640u);
  EXPECT_EQ(iEintraege(dir), 5u);  // neu, privat, woanders, config, kette
  EXPECT_EQ(iEintraege(dir / "woanders"), 1u);
}

// A link planted at the temporary name points at a file the save must not touch.
TEST_F(DateiTest, PlantedLinkAtTheTemporaryNameIsNotWrittenThrough) {
  Schreibe(dir / "opfer", "bleibt");
  Schreibe(dir / "config.cfg", "alt");
  for (const char* s : {"config.cfg.tmp", "config.cfg.tmp.aaaaaa"}) fs::create_symlink(dir / "opfer", dir / s);
  ASSERT_EQ(iSpeichereDatei((dir / "config.cfg").string(), "neu"), TSpeichern::gespeichert);
  EXPECT_EQ(sLies(dir / "opfer"), "bleibt");
  EXPECT_EQ(sLies(dir / "config.cfg"), "neu");
  EXPECT_FALSE(fs::is_symlink(dir / "config.cfg"));
}

TEST_F(DateiTest, WhatCannotBeSavedIsReportedAndLeftAsItWas) {
  ASSERT_EQ(::mkfifo((dir / "fifo.cfg").c_str(), 0644), 0);
  fs::create_directory(dir / "ordner.cfg");
  fs::create_symlink("schleife.cfg", dir / "schleife.cfg");
  for (const char* s : {"fifo.cfg", "ordner.cfg", "schleife.cfg", "fehlt/x.cfg"})
    EXPECT_EQ(iSpeichereDatei((dir / s).string(), "neu"), TSpeichern::fehler) << s;
  EXPECT_EQ(iSpeichereDatei("", "neu"), TSpeichern::fehler);
  EXPECT_EQ(iEintraege(dir), 3u);
}

// A write cut short (a full disk): the old file stays whole, no temporary is left.
TEST_F(DateiTest, FailedWriteKeepsTheOldFile) {
  Schreibe(dir / "config.cfg", "alt");
  const std::string sGross(100000, 'x');
  const int i = iMitGrenze(1000, [&] {
    return iSpeichereDatei((dir / "config.cfg").string(), sGross) == TSpeichern::fehler ? 0 : 1;
  });
  ASSERT_NE(i, ciNichtMoeglich) << "no file size limit could be set";
  EXPECT_EQ(i, 0);
  EXPECT_EQ(sLies(dir / "config.cfg"), "alt");
  EXPECT_EQ(iEintraege(dir), 1u);
}

// As an operator: a file without write permission is refused; a directory
// without it but a writable file is written in place.
TEST_F(DateiTest, PermissionsAsAnUnprivilegedUser) {
  struct Fall {
    const char* sWas;
    mode_t iDatei, iVerzeichnis;
    TSpeichern i;
    const char* sDanach;
  };
  const Fall aFaelle[] = {
      {"write-protected file", 0444, 0777, TSpeichern::schreibgeschuetzt, "alt"},
      {"writable file, directory not", 0666, 0555, TSpeichern::gespeichert, "neu"},
      {"both writable", 0600, 0777, TSpeichern::gespeichert, "neu"},
  };
  for (const Fall& f : aFaelle) {
    SCOPED_TRACE(f.sWas);
    const fs::path d = dir / "d";
    fs::create_directory(d);
    Schreibe(d / "config.cfg", "alt");
    ASSERT_EQ(::chown((d / "config.cfg").c_str(), ciNobody, ciNobody), 0);
    ::chmod((d / "config.cfg").c_str(), f.iDatei);
    ::chmod(d.c_str(), f.iVerzeichnis);
    const int i = iAlsNobody([&] { return static_cast<int>(iSpeichereDatei((d / "config.cfg").string(), "neu")); });
    if (i == ciNichtMoeglich) GTEST_SKIP() << "cannot run as an unprivileged user here; permission cases not run";
    EXPECT_EQ(i, static_cast<int>(f.i));
    EXPECT_EQ(sLies(d / "config.cfg"), f.sDanach);
    EXPECT_EQ(iModus(d / "config.cfg"), f.iDatei);
    ::chmod(d.c_str(), 0777);
    EXPECT_EQ(iEintraege(d), 1u);
    fs::remove_all(d);
  }
}

}  // namespace
