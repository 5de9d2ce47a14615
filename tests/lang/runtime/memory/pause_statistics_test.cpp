/*
 * Records two pauses and checks the text of two reports in a row.
 */
#include "lang/runtime/memory/pause_statistics.h"
#include "tests/lang/runtime/post_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

TEST(PauseStatistics, AReportRestartsTheTimesAndKeepsTheMaxima)
{
    PostCapture posted;
    // The scans of a pause are the difference of its counters: 50 - 10 = 40 here and 10 in the
    // next, so the maximum is 40.
    recordPause(0.003, {.mScans = 10}, {.mScans = 50}, 300);
    recordPause(0.001, {.mScans = 50}, {.mScans = 60}, 256);
    reportPause();
    EXPECT_THAT(posted.take(),
                StartsWith("pauses 2\ntotal pause time 0.004\nnum pauses > 1 ms  1\navg pause time 0.002\n"));
    reportPause();
    EXPECT_THAT(posted.take(), AllOf(StartsWith("pauses 0\n"), HasSubstr("max pause scans 40\n")));
}

} // namespace
