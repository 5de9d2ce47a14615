/*
 * Builds the tables once and spot-checks peaks, signs, guarded reciprocals and the last entries of
 * the mask and slope tables.
 */
#include "lang/primitives/signal/sine_tables.h"

#include "lang/runtime/memory/pools.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SineTables, HoldOneCycleWithItsInverseLimitedNearTheZeros)
{
    kro_init_mem_pools();
    signal_init_globs();

    // The cycle is zero at its start, middle and end: 8 neighbours on each side of the middle, and
    // on one side at the ends.
    constexpr int quarter = sineCycleSize / 4, guardedPoints = 9 + 17 + 9;
    EXPECT_EQ(gSine[quarter], 1);
    EXPECT_EQ(invSineCycle[3 * quarter], -1);
    EXPECT_EQ(gPMSine[quarter], pmSineCycle[quarter]);
    EXPECT_EQ(std::ranges::count(gInvSine, 1e20f), guardedPoints);
    EXPECT_EQ(std::count(invSineCycle, invSineCycle + sineCycleSize + 1, 1e10f), guardedPoints);
    EXPECT_EQ(gSineWavetable[2 * sineCycleSize - 1], -gSine[sineCycleSize - 1]);
    EXPECT_EQ(gWrapMask[31], 0x7FFFFFFF);
    EXPECT_EQ(gSlopeFactor[31], -0x1p-31f);
}
