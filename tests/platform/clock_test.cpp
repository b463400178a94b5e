/*
 * Checks that the millisecond count taken from a microsecond clock runs from 0xFFFFFFFF on to 0.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

TEST(VirtualClock, TickCountWrapsAt32Bits) {
  VirtualClock c((uint64_t{1} << 32) * 1000u - 1000u);  // one ms before the wrap
  EXPECT_EQ(c.GetTickCount(), 0xFFFFFFFFu);
  c.AdvanceMillis(1);
  EXPECT_EQ(c.GetTickCount(), 0u);
  c.AdvanceMicros(1500);
  EXPECT_EQ(c.GetTickCount(), 1u);
}
