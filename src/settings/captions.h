// The caption table: the German and English text of every control that the
// language switch changes, by control name, in the order the switch sets them.
#pragma once
#include <string_view>

struct TBeschriftung {
  std::string_view sName;
  std::string_view sDeutsch;
  std::string_view sEnglisch;
};

// Row i of the table, 0 .. iBeschriftungZahl() - 1.
const TBeschriftung& Beschriftung(int i);
int iBeschriftungZahl();
// The first block (tabs, program tab, pin group) ends before this row.
int iErsterBlockEnde();
