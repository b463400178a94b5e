#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/line_index.h"

namespace {

// The index against a plain vector of the same starts: every start, the
// number of starts at or before each offset near every start, and the same
// after starts are taken off the end and others appended.
void ExpectSame(const TLineIndex& idx, const std::vector<uint32_t>& a, const char* sWas) {
  ASSERT_EQ(idx.size(), a.size()) << sWas;
  for (size_t n = 0; n < a.size(); ++n) ASSERT_EQ(idx[n], a[n]) << sWas << ", start " << n;
  if (!a.empty()) {
    EXPECT_EQ(idx.back(), a.back()) << sWas;
  }
  for (size_t n = 0; n < a.size(); ++n)
    for (uint32_t o : {a[n] - 1, a[n], a[n] + 1}) {
      if (n == 0 && o > a[n]) continue;  // a[0] - 1 wrapped
      const size_t iSoll = static_cast<size_t>(std::upper_bound(a.begin(), a.end(), o) - a.begin());
      ASSERT_EQ(idx.UpperBound(o), iSoll) << sWas << ", offset " << o;
    }
}

TEST(LineIndex, StartsReadBackAsAPlainListWhateverTheLineLengths) {
  struct Case {
    const char* sWas;
    int iLines;
    int iShort, iLong;   // line lengths: iShort, one in iEvery iLong
    int iEvery;
  };
  // Lines shorter than 16 bytes go in half a byte, up to 255 in a byte; a line
  // of 256 bytes or more keeps its block in full.
  const Case aCases[] = {
      {"short lines", 1000, 14, 14, 1},
      {"lines of 15 bytes throughout, the longest half a byte holds", 300, 15, 15, 1},
      {"lines of 16 bytes throughout", 300, 16, 16, 1},
      {"a line of 16 bytes now and then among short ones", 700, 3, 16, 41},
      {"a line of 16 bytes at a block's first and last line", 640, 9, 16, 63},
      {"lines of 255 bytes throughout, the longest a byte holds", 300, 255, 255, 1},
      {"lines of 256 bytes throughout", 300, 256, 256, 1},
      {"empty lines (equal starts) and 255 now and then", 500, 0, 255, 7},
      {"a line of 256 bytes at a block's first and last line", 640, 5, 256, 63},
      {"a line of 256 bytes in the middle of a block", 640, 200, 256, 32},
      {"one line of 70,000 bytes among short ones", 700, 10, 70000, 300},
      {"lines of 1,025 bytes throughout", 300, 1025, 1025, 1},
      {"a long line now and then, mixed blocks", 2000, 9, 3000, 37},
      {"long lines at a block's first and last line", 640, 5, 66000, 63},
  };
  for (const Case& c : aCases) {
    TLineIndex idx;
    std::vector<uint32_t> a;
    uint32_t o = 0;
    for (int i = 0; i < c.iLines; ++i) {
      idx.push_back(o);
      a.push_back(o);
      o += static_cast<uint32_t>(i % c.iEvery == c.iEvery - 1 ? c.iLong : c.iShort);
    }
    ExpectSame(idx, a, c.sWas);
    EXPECT_EQ(idx.ToVector(), a) << c.sWas;
    // Off the end across block bounds, then grown again with other lengths.
    for (int k = 0; k < 150 && !a.empty(); ++k) {
      idx.pop_back();
      a.pop_back();
    }
    ExpectSame(idx, a, c.sWas);
    o = a.empty() ? 0 : a.back() + 1;
    for (int i = 0; i < 200; ++i) {
      idx.push_back(o);
      a.push_back(o);
      o += static_cast<uint32_t>(i % 50 == 0 ? 65536 : 3);
    }
    ExpectSame(idx, a, c.sWas);
  }
}

TEST(LineIndex, RandomTextsAgreeWithAPlainList) {
  std::mt19937 rng(7);
  for (int iText = 0; iText < 40; ++iText) {
    TLineIndex idx;
    std::vector<uint32_t> a;
    uint32_t o = 0;
    for (int i = 0; i < 1500; ++i) {
      if (!a.empty() && rng() % 10 == 0) {
        idx.pop_back();
        a.pop_back();
        continue;
      }
      idx.push_back(o);
      a.push_back(o);
      const unsigned r = rng() % 100;
      o += r < 2 ? 60000 + rng() % 20000 : r < 5 ? rng() % 3000 : r < 15 ? rng() % 300 : rng() % (iText % 2 ? 16 : 40);
    }
    ExpectSame(idx, a, "random");
    TLineIndex b;
    for (uint32_t v : a) b.push_back(v);
    EXPECT_TRUE(idx == b);  // a block once widened compares by its starts
  }
}

// A text with a line far longer than a length byte holds: the memo still finds
// its lines and offsets, also after an edit.
TEST(LineIndex, MemoReadsLinesAroundAVeryLongLine) {
  std::string s;
  for (int i = 0; i < 100; ++i) s += "PD" + std::to_string(i) + ";\r\n";
  const std::string sLang(70000, 'x');
  s += sLang + "\r\n";
  for (int i = 0; i < 100; ++i) s += "PU" + std::to_string(i) + ";\r\n";
  TMemo m;
  m.TakeText(std::move(s));
  ASSERT_EQ(m.LineCount(), 201);
  EXPECT_EQ(m.Line(100), sLang);
  EXPECT_EQ(m.Line(101), "PU0;");
  EXPECT_EQ(m.Line(200), "PU99;");
  EXPECT_EQ(m.LineOfOffset(m.LineStart(150) + 2), 150);
  EXPECT_EQ(m.LineOfOffset(m.LineStart(100) + 69999), 100);
  m.Delete(100);
  EXPECT_EQ(m.Line(100), "PU0;");
  EXPECT_EQ(m.LineCount(), 200);
}

}  // namespace
