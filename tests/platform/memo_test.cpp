/*
 * Checks TMemo, a text box without a window, by changing its text through the calls a program uses
 * and those a user triggers, then reading back text, lines, offsets and selection. Breaks are
 * stored as "\r\n" whatever form came in, so the expected offsets count two characters for each.
 * Change events, limits on the selection and refused edits are covered too. The last tests let two
 * memos hold one text and check that editing one leaves the other alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/scripted_dialogs.h"

namespace {

// The raw count is the number of breaks plus one, while the line count drops an empty piece after
// the last break. "a\r\n" is therefore 1 line but 2 raw ones, and the empty text 0 and 1. A lone
// "\r" or "\n" breaks a line as "\r\n" does.
TEST(Memo, LinesCountAsTheWindowLibraryCounts) {
  struct Case {
    const char* sText;
    int iLines;
    int iRaw;
  };
  const Case aCases[] = {
      {"", 0, 1},          {"a", 1, 1},          {"a\r\n", 1, 2}, {"a\nb", 2, 2},
      {"a\r\n\r\nb", 3, 3}, {"\r\n", 1, 2},       {"a\rb\n", 2, 3},
  };
  for (const Case& c : aCases) {
    TMemo m;
    m.SetText(c.sText);
    EXPECT_EQ(m.LineCount(), c.iLines) << c.sText;
    EXPECT_EQ(m.RawLineCount(), c.iRaw) << c.sText;
  }
}

TEST(Memo, OffsetsCountTwoCharacterBreaks) {
  TMemo m;
  m.SetText("PU0,0;\nPD100,0;\nPD100,100;");
  EXPECT_EQ(m.Text(), "PU0,0;\r\nPD100,0;\r\nPD100,100;");
  EXPECT_EQ(m.Line(1), "PD100,0;");
  EXPECT_EQ(m.LineStart(1), 8u);
  EXPECT_EQ(m.LineStart(2), 18u);
  EXPECT_EQ(m.LineStart(3), m.Text().size());
  EXPECT_EQ(m.LineOfOffset(17), 1);
  EXPECT_EQ(m.LineOfOffset(18), 2);
  EXPECT_EQ(m.Line(3), "");
  EXPECT_EQ(m.Line(-1), "");
  // Selecting a line the way the interpreter highlights it.
  m.SelectRange(m.LineStart(1), m.Line(1).size());
  EXPECT_EQ(m.SelText(), "PD100,0;");
}

TEST(Memo, EveryTextChangeFiresChange) {
  TMemo m;
  int n = 0;
  m.OnChange = [&](TObject*) { ++n; };
  m.SetText("Keine Datei geladen");
  m.SetText("Keine Datei geladen");
  // Setting the text already shown fires nothing, so two calls count once.
  EXPECT_EQ(n, 1);
  m.Add("x");
  m.Insert(0, "y");
  m.Delete(1);
  m.SelectRange(0, 1);
  // Add, Insert and Delete brought three more events; moving the selection brought none.
  EXPECT_EQ(n, 4);
  m.SetSelText("z");
  EXPECT_EQ(n, 5);
  EXPECT_EQ(m.LinesAsVector(), (std::vector<std::string>{"z", "x"}));
}

TEST(Memo, LineEditing) {
  TMemo m;
  m.Add("a");
  m.Add("b");
  EXPECT_EQ(m.Text(), "a\r\nb");
  m.Insert(1, "c");
  EXPECT_EQ(m.Text(), "a\r\nc\r\nb");
  m.Insert(9, "d");  // past the end appends
  EXPECT_EQ(m.LineCount(), 4);
  m.Delete(3);  // the last line takes its break along
  EXPECT_EQ(m.Text(), "a\r\nc\r\nb");
  m.Delete(0);
  EXPECT_EQ(m.Text(), "c\r\nb");
  m.SetText("x\r\n");
  m.Add("y");  // after a final break no extra break
  EXPECT_EQ(m.Text(), "x\r\ny");
  m.Delete(0);
  m.Delete(0);
  EXPECT_EQ(m.LineCount(), 0);
  // An empty line in the middle shows as two breaks in a row.
  m.SetLines({"1", "", "3"});
  EXPECT_EQ(m.Text(), "1\r\n\r\n3");
}

// Lines set are the lines read back, a last empty line included.
TEST(Memo, SetLinesKeepsEveryLine) {
  // No line and one empty line must stay apart, with counts of 0 and 1.
  const std::vector<std::vector<std::string>> aFaelle = {
      {}, {""}, {"", ""}, {"PU0,0"}, {"PU0,0", ""}, {"PU0,0", "", ""}, {"", "PU0,0"}};
  for (const auto& a : aFaelle) {
    TMemo m;
    m.SetLines(a);
    EXPECT_EQ(m.LinesAsVector(), a) << a.size();
    EXPECT_EQ(m.LineCount(), static_cast<int>(a.size()));
  }
}

TEST(Memo, IndexKeptCorrectAcrossAppends) {
  TMemo m;
  for (int i = 0; i < 50; ++i) {
    m.Add("L" + std::to_string(i));
    ASSERT_EQ(m.LineCount(), i + 1);  // rebuilds once, then extends
    ASSERT_EQ(m.Line(i), "L" + std::to_string(i));
  }
  // The break inside the added string makes two lines of it: 50 + 2 = 52, the last at index 51.
  m.Add("two\nlines");
  EXPECT_EQ(m.LineCount(), 52);
  EXPECT_EQ(m.Line(51), "lines");
}

// Keys typed one by one where the selection is, as the window sends them: the
// first replaces the selection, also with the same character, the rest follow it.
TEST(Memo, TypingOverASelectionReplacesIt) {
  struct Fall {
    const char* sAlt;
    size_t iStart, iLaenge;
    const char* sGetippt;
    const char* sNeu;
  };
  // In the first case the typed "1" equals the selected one; if that key were taken as no change,
  // the selection would stay and "6" would replace it. The last case selects "1;\r\n", so the two
  // lines join.
  const Fall aFaelle[] = {
      {"1", 0, 1, "16", "16"},
      {"PD1,1;\r\nPU;", 2, 1, "15", "PD15,1;\r\nPU;"},
      {"PD1,1;\r\nPU;", 0, 11, "PU", "PU"},
      {"PD1,1;\r\nPU;", 4, 4, "1;", "PD1,1;PU;"},
  };
  for (const Fall& f : aFaelle) {
    TMemo m;
    m.SetText(f.sAlt);
    m.UserSelect(f.iStart, f.iLaenge);
    // The selection is asked for again before each key, since the key before has moved it.
    for (const char* p = f.sGetippt; *p; ++p) m.UserReplace(m.SelStart(), m.SelLength(), std::string(1, *p));
    EXPECT_EQ(m.Text(), f.sNeu) << f.sAlt << " " << f.sGetippt;
    EXPECT_EQ(m.SelLength(), 0u);
  }
}

TEST(Memo, ClipboardCutCopyPaste) {
  TMemo m;
  MemoryClipboard c;
  m.SetText("PU0,0;\r\nPD1,1;");
  m.SelectRange(0, 8);
  m.CopyToClipboard(c);
  EXPECT_EQ(c.sText, "PU0,0;\r\n");
  // Copying left the selection in place, so the cut takes the same 8 characters.
  m.CutToClipboard(c);
  EXPECT_EQ(m.Text(), "PD1,1;");
  m.SetSelStart(m.Text().size());
  // A bare "\n" from the clipboard must become "\r\n" in the text.
  c.sText = "\nPA2,2;";
  m.PasteFromClipboard(c);
  EXPECT_EQ(m.Text(), "PD1,1;\r\nPA2,2;");
  EXPECT_EQ(m.SelStart(), m.Text().size());
  m.SetReadOnly(true);
  m.SelectAll();
  // Read-only, the memo keeps both lines although all of them are selected.
  m.CutToClipboard(c);
  EXPECT_EQ(m.LineCount(), 2);
}

TEST(Memo, SelectionIsClampedToTheText) {
  TMemo m;
  m.SetText("abc");
  m.SelectRange(2, 10);
  EXPECT_EQ(m.SelLength(), 1u);
  m.SetText("a");
  // A new text puts the selection back to the start; clamping the old start of 2 would have given
  // 1.
  EXPECT_EQ(m.SelStart(), 0u);
  m.SelectRange(5, 5);
  EXPECT_EQ(m.SelStart(), 1u);
  EXPECT_EQ(m.SelLength(), 0u);
}

TEST(Memo, UserEditsRespectState) {
  TMemo m;
  m.SetText("abc");
  m.UserReplace(1, 1, "XY");
  EXPECT_EQ(m.Text(), "aXYc");
  m.SetEnabled(false);
  m.UserSetText("zzz");
  EXPECT_EQ(m.Text(), "aXYc");
}

TEST(Memo, MillionLineJobIsCheap) {
  std::string s;
  s.reserve(14'000'000);
  for (int i = 0; i < 1'000'000; ++i) s += "PD12345,678;\r\n";
  TMemo m;
  m.SetText(s);
  EXPECT_EQ(m.LineCount(), 1'000'000);
  EXPECT_EQ(m.Line(999'999), "PD12345,678;");
  EXPECT_EQ(m.LineStart(500'000), 500'000u * 14);
}

// A shared text is copied on the first change of either memo: the other keeps
// what it showed, line index included.
TEST(Memo, SharedTextIsCopiedOnTheFirstEdit) {
  struct Case {
    const char* sWas;
    std::function<void(TMemo&)> fnAendern;
  };
  const Case aCases[] = {
      {"Add", [](TMemo& m) { m.Add("PU9,9;"); }},
      {"Insert", [](TMemo& m) { m.Insert(0, "PU9,9;"); }},
      {"Delete", [](TMemo& m) { m.Delete(0); }},
      {"user edit", [](TMemo& m) { m.UserReplace(0, 1, "X"); }},
      {"SetText", [](TMemo& m) { m.SetText("neu"); }},
  };
  for (const Case& c : aCases) {
    TMemo a, b;
    a.SetText("PU0,0;\r\nPD1,1;");
    // Asks b for its lines while it is empty, so the share meets a memo that has already been
    // read.
    ASSERT_EQ(b.LineCount(), 0);
    b.ShareText(a);
    // Held by both, the text counts once: the two together cost what a costs alone.
    EXPECT_EQ(TMemo::HeldBytesOf({&a, &b}), a.HeldBytes()) << c.sWas;
    c.fnAendern(b);
    EXPECT_EQ(a.Text(), "PU0,0;\r\nPD1,1;") << c.sWas;
    EXPECT_EQ(a.LineCount(), 2) << c.sWas;
    EXPECT_EQ(a.Line(1), "PD1,1;") << c.sWas;
    EXPECT_NE(b.Text(), a.Text()) << c.sWas;
  }
}

TEST(Memo, SharingFiresChangeOnlyForAnotherText) {
  TMemo a, b;
  a.SetText("PU0,0;");
  int iChanges = 0;
  b.OnChange = [&](TObject*) { ++iChanges; };
  b.ShareText(a);
  EXPECT_EQ(iChanges, 1);
  EXPECT_EQ(b.Text(), "PU0,0;");
  TMemo c;
  // c holds equal text in a memo of its own, so b must go by the content and not by whose text it
  // is.
  c.SetText("PU0,0;");
  b.ShareText(c);  // the same text from another memo
  EXPECT_EQ(iChanges, 1);
}

// A taken text gets "\r\n" breaks like a set one.
TEST(Memo, TakenTextIsNormalised) {
  const char* aTexte[] = {"a\nb", "a\rb", "a\r\nb\n", "a\r\nb", "\n", ""};
  for (const char* s : aTexte) {
    TMemo a, b;
    a.SetText(s);
    b.TakeText(std::string(s));
    EXPECT_EQ(b.Text(), a.Text()) << s;
    EXPECT_EQ(b.LineCount(), a.LineCount()) << s;
  }
}

}  // namespace
