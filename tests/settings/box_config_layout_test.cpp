// The simulated box counts a settings file's axis lines with its own table of
// fields; it must be the table the settings tab writes.
#include <gtest/gtest.h>

#include "boxsim/box_placement.h"
#include "settings/tables.h"

TEST(BoxConfigLayout, TheBoxsFieldTableIsTheTabsOne) {
  static_assert(cBoxConfigFelder == cEditGrenzen && cBoxAchsen == cMotorZahl);
  for (int a = 0; a < cMotorZahl; ++a)
    for (int i = 0; i < cEditGrenzen; ++i) EXPECT_EQ(aboBoxConfigFeld[a][i], asStartText[a][i] != nullptr) << a << " " << i;
}
