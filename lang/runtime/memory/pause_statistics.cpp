/*
 * Folds each measured pause into running counts, sums and extremes, held in one record for time
 * and one for work, and posts them on request. The work of a pause is the difference between two
 * snapshots of the collector's counters, which the caller takes around it.
 */
#include "lang/runtime/memory/pause_statistics.h"

#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

constexpr double oneMillisecond = 0.001;

struct PauseTimes {
    long pauseCount = 0;
    long numPausesGreaterThanOneMillisecond = 0;
    double totalPauseTime = 0;
    // Starts far above a real pause, so the first one recorded replaces it; a report with no
    // pauses posts 1e+09 here.
    double minPauseTime = 1e9;
    double maxPauseTime = 0;
} times;

struct PauseWork {
    long maxPauseScans = 0;
    long maxPausePartialScans = 0;
    long maxPauseNumToScan = 0;
    long maxPauseFlips = 0;
    long maxPauseStackScans = 0;
    long maxPauseSlotsScanned = 0;
} work;

template <class Number>
void raise(Number& maximum, Number value)
{
    maximum = std::max(maximum, value);
}

} // namespace

void recordPause(double seconds, const GCCounters& before, const GCCounters& after, int64_t numToScan)
{
    ++times.pauseCount;
    if (seconds > oneMillisecond)
        ++times.numPausesGreaterThanOneMillisecond;
    times.totalPauseTime += seconds;
    times.minPauseTime = std::min(times.minPauseTime, seconds);
    raise(times.maxPauseTime, seconds);

    // The counters are running totals, so a pause's own share is after minus before: 120 scans
    // before and 150 after make 30, which replaces a maximum of 20 but not one of 40.
    raise(work.maxPauseScans, after.mScans - before.mScans);
    raise(work.maxPausePartialScans, after.mNumPartialScans - before.mNumPartialScans);
    raise(work.maxPauseNumToScan, numToScan);
    raise(work.maxPauseFlips, after.mFlips - before.mFlips);
    raise(work.maxPauseStackScans, after.mStackScans - before.mStackScans);
    raise(work.maxPauseSlotsScanned, after.mSlotsScanned - before.mSlotsScanned);
}

void reportPause()
{
    post("pauses %ld\n", times.pauseCount);
    post("total pause time %g\n", times.totalPauseTime);
    post("num pauses > 1 ms  %ld\n", times.numPausesGreaterThanOneMillisecond);
    // With no pauses the average is posted as NAN instead of dividing by zero.
    post("avg pause time %g\n", times.pauseCount ? times.totalPauseTime / times.pauseCount : NAN);
    post("min pause time %g\n", times.minPauseTime);
    post("max pause time %g\n", times.maxPauseTime);
    post("max pause scans %ld\n", work.maxPauseScans);
    post("max pause partial obj scans %ld\n", work.maxPausePartialScans);
    post("max pause num to scan %ld\n", work.maxPauseNumToScan);
    post("max pause flips %ld\n", work.maxPauseFlips);
    post("max pause stack scans %ld\n", work.maxPauseStackScans);
    post("max pause slots scanned %ld\n", work.maxPauseSlotsScanned);
    times = {};
}
