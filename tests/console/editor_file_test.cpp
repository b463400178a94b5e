// Job files on disk in the two encodings of the open dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "job/editor_file.h"
#include "platform/controls.h"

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
  for (TTextEncoding enc : {TTextEncoding::Utf8, TTextEncoding::Windows1252, TTextEncoding::Utf16Le,
                            TTextEncoding::Utf16Be}) {
    ASSERT_EQ(iSchreibeTextDatei(Pfad("a.plt"), enc, asZeilen), TSpeichern::gespeichert);
    std::vector<std::string> asGelesen;
    TTextEncoding iGelesen = enc;
    ASSERT_EQ(iLeseTextDatei(Pfad("a.plt"), iGelesen, asGelesen), TLeseFehler::keiner);
    EXPECT_EQ(asGelesen, asZeilen);
    EXPECT_EQ(iGelesen, enc);
  }
}

// What a file holds, the encoding chosen in the open dialog, and what is read:
// the lines and the encoding a later save uses.
TEST_F(EditorDatei, ReadCases) {
  using E = TTextEncoding;
  struct Fall {
    const char* sWas;
    std::string sRoh;
    E iGewaehlt;
    std::vector<std::string> asZeilen;
    E iGelesen;
  };
  const Fall aFaelle[] = {
      {"trailing empty line", "PU0,0\r\n\r\n", E::Utf8, {"PU0,0", ""}, E::Utf8},
      {"two empty lines at the end", "PU0,0\n\n\n", E::Utf8, {"PU0,0", "", ""}, E::Utf8},
      {"only a line end", "\r\n", E::Utf8, {""}, E::Utf8},
      {"empty file", "", E::Windows1252, {}, E::Windows1252},
      {"undefined code page bytes", "\x81\x8D\x8F\x90\x9D", E::Windows1252,
       {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, E::Windows1252},
      {"UTF-16 LE with mark", std::string("\xFF\xFEP\0U\0\r\0\n\0\xE4\0", 12), E::Utf8, {"PU", "\xC3\xA4"},
       E::Utf16Le},
      {"UTF-16 BE with mark, code page chosen", std::string("\xFE\xFF\0P\0U\0\n\x20\xAC", 10), E::Windows1252,
       {"PU", "\xE2\x82\xAC"}, E::Utf16Be},
      {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), E::Utf8, {"\xF0\x9F\x98\x80"},
       E::Utf16Le},
      {"UTF-16 choice left from an earlier file", "PU0,0;\r\n", E::Utf16Le, {"PU0,0;"}, E::Utf8},
      {"every kind of break", "PU1,1;\r\nPD2,2;\nPD3,3;\rPD4,4;", E::Utf8, {"PU1,1;", "PD2,2;", "PD3,3;", "PD4,4;"},
       E::Utf8},
      {"only line feeds", "\n\n", E::Utf8, {"", ""}, E::Utf8},
      {"lone carriage returns at the end", "PU0,0;\r\r", E::Utf8, {"PU0,0;", ""}, E::Utf8},
      {"line feeds, the last line without", "PU0,0;\nPD1,1;", E::Utf8, {"PU0,0;", "PD1,1;"}, E::Utf8},
      {"a byte no UTF-8 after eight ASCII bytes", "PU12345,\xFC;\n", E::Utf8, {"PU12345,\xC3\xBC;"}, E::Utf8},
      {"a valid two-byte character", "\xC3\xA4\n", E::Utf8, {"\xC3\xA4"}, E::Utf8},
  };
  for (const Fall& f : aFaelle) {
    SchreibeRoh(Pfad("f.plt"), f.sRoh);
    std::vector<std::string> a;
    TTextEncoding iEnc = f.iGewaehlt;
    ASSERT_EQ(iLeseTextDatei(Pfad("f.plt"), iEnc, a), TLeseFehler::keiner) << f.sWas;
    EXPECT_EQ(a, f.asZeilen) << f.sWas;
    EXPECT_EQ(iEnc, f.iGelesen) << f.sWas;
    // The job text read in one buffer is what a memo shows after those lines.
    TMemo m;
    m.SetLines(a);
    std::string sText;
    iEnc = f.iGewaehlt;
    ASSERT_EQ(iLeseJobText(Pfad("f.plt"), iEnc, sText), TLeseFehler::keiner) << f.sWas;
    EXPECT_EQ(sText, m.Text()) << f.sWas;
    EXPECT_EQ(iEnc, f.iGelesen) << f.sWas;
  }
}

// A UTF-16 mark before bytes that are no UTF-16 refuses the file rather than
// opening it as something else.
TEST_F(EditorDatei, BrokenUtf16IsRefused) {
  const std::string aFaelle[] = {
      std::string("\xFF\xFEP\0U", 5),          // odd byte count
      std::string("\xFF\xFE\x3D\xD8P\0", 6),    // high surrogate without its low one
      std::string("\xFF\xFE\x3D\xD8", 4),       // high surrogate at the end
      std::string("\xFE\xFF\xDE\x00\0P", 6),    // low surrogate alone
  };
  for (const std::string& s : aFaelle) {
    SchreibeRoh(Pfad("u.plt"), s);
    std::vector<std::string> a = {"alt"};
    TTextEncoding iEnc = TTextEncoding::Utf8;
    EXPECT_EQ(iLeseTextDatei(Pfad("u.plt"), iEnc, a), TLeseFehler::utf16Ungueltig) << s.size();
    EXPECT_EQ(a, std::vector<std::string>{"alt"});
  }
}

// A file read and saved unchanged is the same file, byte for byte.
TEST_F(EditorDatei, ReadAndSavedBackIsTheSameFile) {
  struct Fall {
    const char* sWas;
    std::string sRoh;
    TTextEncoding iGewaehlt;
  };
  const Fall aFaelle[] = {
      {"trailing empty line", "PU0,0\r\n\r\n", TTextEncoding::Utf8},
      {"undefined code page bytes", "; \x81\x8D\x8F\x90\x9D \x80\xE4\r\nPU0,0;\r\n", TTextEncoding::Windows1252},
      {"UTF-16 LE", std::string("\xFF\xFEP\0U\0\r\0\n\0\xE4\0\r\0\n\0", 16), TTextEncoding::Utf8},
      {"UTF-16 BE", std::string("\xFE\xFF\0P\0U\0\r\0\n", 10), TTextEncoding::Windows1252},
  };
  for (const Fall& f : aFaelle) {
    SchreibeRoh(Pfad("r.plt"), f.sRoh);
    std::vector<std::string> a;
    TTextEncoding iEnc = f.iGewaehlt;
    ASSERT_EQ(iLeseTextDatei(Pfad("r.plt"), iEnc, a), TLeseFehler::keiner) << f.sWas;
    ASSERT_EQ(iSchreibeTextDatei(Pfad("r.plt"), iEnc, a), TSpeichern::gespeichert) << f.sWas;
    EXPECT_EQ(Roh(Pfad("r.plt")), f.sRoh) << f.sWas;
  }
}

TEST_F(EditorDatei, WritesCrLfAndTheCodePageBytes) {
  ASSERT_EQ(iSchreibeTextDatei(Pfad("b.plt"), TTextEncoding::Windows1252, {"\xC3\xA4", "\xE2\x82\xAC"}), TSpeichern::gespeichert);
  EXPECT_EQ(Roh(Pfad("b.plt")), "\xE4\r\n\x80\r\n");
  ASSERT_EQ(iSchreibeTextDatei(Pfad("b.plt"), TTextEncoding::Utf8, {"\xC3\xA4"}), TSpeichern::gespeichert);
  EXPECT_EQ(Roh(Pfad("b.plt")), "\xC3\xA4\r\n");
}

TEST_F(EditorDatei, ReadsEveryLineEndAndDropsTheByteOrderMark) {
  SchreibeRoh(Pfad("c.plt"), "\xEF\xBB\xBFIN;\r\nPU0,0;\nPD1,1;\rSP0;");
  std::vector<std::string> a;
  TTextEncoding iEnc = TTextEncoding::Utf8;
  ASSERT_EQ(iLeseTextDatei(Pfad("c.plt"), iEnc, a), TLeseFehler::keiner);
  EXPECT_EQ(a, (std::vector<std::string>{"IN;", "PU0,0;", "PD1,1;", "SP0;"}));
}

TEST_F(EditorDatei, InvalidUtf8IsReadAsCodePage) {
  SchreibeRoh(Pfad("d.plt"), "Gr\xFC\xDF\x65\r\n");
  std::vector<std::string> a;
  TTextEncoding iEnc = TTextEncoding::Utf8;
  ASSERT_EQ(iLeseTextDatei(Pfad("d.plt"), iEnc, a), TLeseFehler::keiner);
  EXPECT_EQ(a, (std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e"}));
}

TEST_F(EditorDatei, CharacterMissingFromTheCodePageBecomesQuestionMark) {
  EXPECT_EQ(sCp1252AusUtf8("a\xE2\x88\x9A" "b"), "a?b");  // square root sign
}

TEST_F(EditorDatei, FailuresAreReported) {
  std::vector<std::string> a;
  TTextEncoding iEnc = TTextEncoding::Utf8;
  EXPECT_EQ(iLeseTextDatei(Pfad("fehlt.plt"), iEnc, a), TLeseFehler::nichtLesbar);
  EXPECT_EQ(iSchreibeTextDatei("", TTextEncoding::Utf8, {"x"}), TSpeichern::fehler);
  EXPECT_EQ(iSchreibeTextDatei(Pfad("kein/ordner.plt"), TTextEncoding::Utf8, {"x"}), TSpeichern::fehler);
}

TEST(OhnePfad, CutsAtEitherSeparator) {
  EXPECT_EQ(sOhnePfad("/a/b/job.plt"), "job.plt");
  EXPECT_EQ(sOhnePfad("C:\\jobs\\x.exc"), "x.exc");
  EXPECT_EQ(sOhnePfad("x.txt"), "x.txt");
}
