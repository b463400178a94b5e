// Job files on disk in the two encodings of the open dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "job/editor_file.h"

namespace {
class EditorDatei : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("con_editor_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Pfad(const char* s) { return (dir_ / s).string(); }
  std::string Roh(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void SchreibeRoh(const std::string& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary);
    f << s;
  }
  std::filesystem::path dir_;
};
}  // namespace

TEST_F(EditorDatei, EachEncodingReadsBackWhatItWrote) {
  const std::vector<std::string> asZeilen = {"PU0,0;", "PD100,0; \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC", "",
                                             "PD100,100;"};
  for (TTextEncoding enc : {TTextEncoding::Utf8, TTextEncoding::Windows1252}) {
    ASSERT_TRUE(boSchreibeTextDatei(Pfad("a.plt"), enc, asZeilen));
    std::vector<std::string> asGelesen;
    ASSERT_TRUE(boLeseTextDatei(Pfad("a.plt"), enc, asGelesen));
    EXPECT_EQ(asGelesen, asZeilen);
  }
}

TEST_F(EditorDatei, WritesCrLfAndTheCodePageBytes) {
  ASSERT_TRUE(boSchreibeTextDatei(Pfad("b.plt"), TTextEncoding::Windows1252, {"\xC3\xA4", "\xE2\x82\xAC"}));
  EXPECT_EQ(Roh(Pfad("b.plt")), "\xE4\r\n\x80\r\n");
  ASSERT_TRUE(boSchreibeTextDatei(Pfad("b.plt"), TTextEncoding::Utf8, {"\xC3\xA4"}));
  EXPECT_EQ(Roh(Pfad("b.plt")), "\xC3\xA4\r\n");
  EXPECT_FALSE(std::filesystem::exists(Pfad("b.plt.tmp")));
}

TEST_F(EditorDatei, ReadsEveryLineEndAndDropsTheByteOrderMark) {
  SchreibeRoh(Pfad("c.plt"), "\xEF\xBB\xBFIN;\r\nPU0,0;\nPD1,1;\rSP0;");
  std::vector<std::string> a;
  ASSERT_TRUE(boLeseTextDatei(Pfad("c.plt"), TTextEncoding::Utf8, a));
  EXPECT_EQ(a, (std::vector<std::string>{"IN;", "PU0,0;", "PD1,1;", "SP0;"}));
}

TEST_F(EditorDatei, InvalidUtf8IsReadAsCodePage) {
  SchreibeRoh(Pfad("d.plt"), "Gr\xFC\xDF\x65\r\n");
  std::vector<std::string> a;
  ASSERT_TRUE(boLeseTextDatei(Pfad("d.plt"), TTextEncoding::Utf8, a));
  EXPECT_EQ(a, (std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e"}));
}

TEST_F(EditorDatei, CharacterMissingFromTheCodePageBecomesQuestionMark) {
  EXPECT_EQ(sCp1252AusUtf8("a\xE2\x88\x9A" "b"), "a?b");  // square root sign
}

TEST_F(EditorDatei, FailuresReportFalseAndKeepTheOldFile) {
  std::vector<std::string> a;
  EXPECT_FALSE(boLeseTextDatei(Pfad("fehlt.plt"), TTextEncoding::Utf8, a));
  EXPECT_FALSE(boSchreibeTextDatei("", TTextEncoding::Utf8, {"x"}));
  EXPECT_FALSE(boSchreibeTextDatei(Pfad("kein/ordner.plt"), TTextEncoding::Utf8, {"x"}));
  SchreibeRoh(Pfad("alt.plt"), "ALT\r\n");
  std::filesystem::create_directory(Pfad("alt.plt.tmp"));  // the temporary cannot be made
  EXPECT_FALSE(boSchreibeTextDatei(Pfad("alt.plt"), TTextEncoding::Utf8, {"NEU"}));
  EXPECT_EQ(Roh(Pfad("alt.plt")), "ALT\r\n");
}

TEST(OhnePfad, CutsAtEitherSeparator) {
  EXPECT_EQ(sOhnePfad("/a/b/job.plt"), "job.plt");
  EXPECT_EQ(sOhnePfad("C:\\jobs\\x.exc"), "x.exc");
  EXPECT_EQ(sOhnePfad("x.txt"), "x.txt");
}
