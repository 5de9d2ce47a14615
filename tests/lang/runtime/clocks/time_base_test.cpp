/*
 * Checks that OSC time tags and timespecs made from elapsed time agree with the system's clock and
 * convert back. The time base runs only for the length of each test.
 */
#include "lang/runtime/clocks/time_base.h"

#include "platform/host_clock.h"

#include <gtest/gtest.h>

namespace {

class TimeBase : public testing::Test {
    void SetUp() override { startTimeBase(); }
    void TearDown() override { stopTimeBase(); }
};

TEST_F(TimeBase, TimeTagsFollowTheWallClock)
{
    const time_t before = time(nullptr);
    const std::uint64_t tag = OSCTime();
    timespec now;
    ElapsedTimeToTimespec(elapsedTime(), &now);
    const time_t after = time(nullptr);
    // The upper half of a tag counts seconds from 1900, hence the shift and the subtraction.
    for (const time_t seconds : {time_t(std::uint32_t((tag >> 32) - secondsFrom1900To1970)), now.tv_sec}) {
        EXPECT_GE(seconds, before - 1);
        EXPECT_LE(seconds, after + 1);
    }
}

TEST_F(TimeBase, TimeTagsConvertBack)
{
    EXPECT_EQ(ElapsedTimeToOSC(0), gElapsedOSCoffset);
    EXPECT_LT(ElapsedTimeToOSC(-2.5), gElapsedOSCoffset);
    for (const double elapsed : {0.1, -2.5, 1e6 + 0.3})
        EXPECT_NEAR(OSCToElapsedTime(ElapsedTimeToOSC(elapsed)), elapsed, 0x1p-31);
    EXPECT_GT(OSCToElapsedTime(ElapsedTimeToOSC(1e300)), 2e9);
}

TEST_F(TimeBase, ANegativeTimespecKeepsItsFractionPositive)
{
    timespec time;
    // -0.25 is -1 second plus 750 million nanoseconds.
    doubleToTimespec(-0.25, &time);
    EXPECT_EQ(time.tv_sec, -1);
    EXPECT_EQ(time.tv_nsec, 750'000'000);
}

} // namespace
