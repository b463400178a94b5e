// Job files on disk in the two encodings of the open dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>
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
      {"a break an edit control wrapped", "PU0,0;\r\r\nPD1,1;\r\r\r\n", E::Utf8, {"PU0,0;", "PD1,1;", ""},
       E::Utf8},
      {"a code page file with a UTF-8 mark", "\xEF\xBB\xBF\xE4\n", E::Windows1252,
       {"\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA4"}, E::Windows1252},
  };
  for (const Fall& f : aFaelle) {
    SchreibeRoh(Pfad("f.plt"), f.sRoh);
    std::vector<std::string> a;
    TTextEncoding iEnc = f.iGewaehlt;
    ASSERT_EQ(iLeseTextDatei(Pfad("f.plt"), iEnc, a), TLeseFehler::keiner) << f.sWas;
    EXPECT_EQ(a, f.asZeilen) << f.sWas;
    EXPECT_EQ(iEnc, f.iGelesen) << f.sWas;
    // The job text decoded as it is read is what a memo shows after those
    // lines, with the line starts the memo would find.
    TMemo m;
    m.SetLines(a);
    TJobText t;
    iEnc = f.iGewaehlt;
    ASSERT_EQ(iLeseJobText(Pfad("f.plt"), iEnc, t), TLeseFehler::keiner) << f.sWas;
    EXPECT_EQ(t.sText, m.Text()) << f.sWas;
    EXPECT_EQ(t.aZeilenStart, TMemo::LineStartsOf(t.sText)) << f.sWas;
    EXPECT_EQ(iEnc, f.iGelesen) << f.sWas;
  }
}

// The job text is decoded in pieces as the file is read: a break, a
// character or the byte-order mark cut by a piece's end reads as in one
// piece. A file with each such sequence laid across a piece's end at each
// place, one behind the other, and files of random bytes that are mostly
// breaks and the beginnings of characters, against the file decoded whole.
TEST_F(EditorDatei, TextReadInPiecesIsTheWholeFileDecoded) {
  constexpr size_t ciStueck = 65536;  // the reader's piece: its ends lie at multiples of it
  const std::string asFolgen[] = {"\r\n", "\r\r\n", "\r\r", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                  "\xE2\x82", "\xFC", "\xEF\xBB\xBF"};
  std::string sGrenzen = "\xEF\xBB\xBF";  // and the mark at the start
  for (const std::string& f : asFolgen)
    for (size_t iVor = 1; iVor <= f.size() + 1; ++iVor) {
      const size_t iAb = (sGrenzen.size() / ciStueck + 1) * ciStueck - iVor;
      sGrenzen.resize(iAb, 'A');
      sGrenzen[iAb - ciStueck / 2] = '\n';
      sGrenzen += f;
    }
  std::vector<std::string> asDateien = {sGrenzen};
  std::mt19937 zufall(7);
  const char acBytes[] = {'P', '1', ';', '\r', '\n', '\xC3', '\xA4', '\xE2', '\x82', '\xAC', '\xF0', '\x9F', '\xFC', '\x80'};
  for (int i = 0; i < 3; ++i) {
    std::vector<char> a(ciStueck + zufall() % ciStueck);
    std::generate(a.begin(), a.end(), [&] { return acBytes[zufall() % sizeof acBytes]; });
    asDateien.emplace_back(a.begin(), a.end());
  }
  // Files of plain lines, mostly with one kind of break, the odd other break
  // or character among them: read in blocks of 64 bytes where a block holds
  // only ASCII and one kind of break.
  const std::string asSelten[] = {"\r\n", "\n", "\r", "\r\r\n", "\xC3\xA4", "\xFC", ""};
  for (int i = 0; i < 6; ++i) {
    const std::string sBruch = i % 2 ? "\r\n" : "\n";
    std::string s;
    while (s.size() < ciStueck + 20000) {
      s.append(zufall() % 90, static_cast<char>('0' + zufall() % 40));
      s += zufall() % 40 == 0 ? asSelten[zufall() % std::size(asSelten)] : sBruch;
    }
    asDateien.push_back(s);
  }
  for (const TTextEncoding iGewaehlt : {TTextEncoding::Utf8, TTextEncoding::Windows1252}) {
    for (const std::string& sRoh : asDateien) {
      SchreibeRoh(Pfad("p.plt"), sRoh);
      std::vector<std::string> a;
      TTextEncoding iEnc = iGewaehlt;
      ASSERT_EQ(iLeseTextDatei(Pfad("p.plt"), iEnc, a), TLeseFehler::keiner);
      TMemo m;
      m.SetLines(a);
      TJobText t;
      iEnc = iGewaehlt;
      ASSERT_EQ(iLeseJobText(Pfad("p.plt"), iEnc, t), TLeseFehler::keiner);
      if (t.sText != m.Text()) {
        const auto [a, b] = std::mismatch(t.sText.begin(), t.sText.end(), m.Text().begin(), m.Text().end());
        FAIL() << "a file of " << sRoh.size() << " bytes differs at " << a - t.sText.begin() << ": "
               << int(static_cast<unsigned char>(*a)) << " for " << int(static_cast<unsigned char>(*b));
      }
      ASSERT_EQ(t.aZeilenStart, TMemo::LineStartsOf(t.sText));
    }
  }
}

// A converted text (breaks "\n") in the memo's form with its line starts.
TEST(JobTextAus, GivesTheMemoFormAndItsLineStarts) {
  const std::pair<std::string, std::string> aFaelle[] = {
      {"PU0,0;\nPD1,1;\n", "PU0,0;\r\nPD1,1;"},
      {"PU0,0;\n\n", "PU0,0;\r\n\r\n"},
      {"PU0,0;\r\r\nPD1,1;", "PU0,0;\r\nPD1,1;"},
      {"", ""},
  };
  for (const auto& [sEin, sAus] : aFaelle) {
    const TJobText t = JobTextAus(std::string(sEin));
    EXPECT_EQ(t.sText, sAus);
    EXPECT_EQ(t.aZeilenStart, TMemo::LineStartsOf(sAus));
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
    TJobText t{"alt", {0}};
    iEnc = TTextEncoding::Utf8;
    EXPECT_EQ(iLeseJobText(Pfad("u.plt"), iEnc, t), TLeseFehler::utf16Ungueltig) << s.size();
    EXPECT_EQ(t.sText, "alt");
    EXPECT_EQ(iEnc, TTextEncoding::Utf8);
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
