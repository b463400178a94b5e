// Keys typed over a selection, for the control model and the real widgets alike:
// the text before, the selection, the keys, the text after.
#pragma once

struct TTippFall {
  const char* sAlt;
  int iStart, iLaenge;
  const char* sGetippt;
  const char* sNeu;
};

// Selections of every size and place, and keys that first retype the selection.
inline constexpr TTippFall aTippFaelle[] = {
    {"1", 0, 1, "16", "16"},     {"1", 0, 1, "1", "1"},          {"2", 0, 1, "25", "25"},
    {"100", 0, 3, "100", "100"}, {"100", 0, 3, "1005", "1005"},  {"100", 0, 2, "10", "100"},
    {"100", 0, 2, "17", "170"},  {"100", 1, 2, "00", "100"},     {"100", 1, 2, "007", "1007"},
    {"100", 1, 1, "09", "1090"}, {"1234", 1, 2, "234", "12344"}, {"100", 0, 0, "1", "1100"},
};
