/*
 * Reads the monotonic clock, measures the offset from it to OSC time, and calls a given function
 * at intervals on a thread of its own. The thread does not measure anything itself; that is left
 * to the function it is given.
 */
#include "platform/host_clock.h"

#include <condition_variable>
#include <ctime>
#include <limits>
#include <sys/time.h>
#include <thread>

namespace {

constexpr std::chrono::seconds resyncInterval{20};
// 2^32 / 10^6, so half a second, 500000 microseconds, becomes 2147483648, half of the fraction's
// range.
constexpr double oscUnitsPerMicro = 4294.967296;

// The shift drops the high bits of the seconds, which is how OSC time passes the year 2036.
std::uint64_t toOscTime(const timeval& wall)
{
    return ((std::uint64_t(wall.tv_sec) + secondsFrom1900To1970) << 32)
           + std::uint64_t(double(wall.tv_usec) * oscUnitsPerMicro);
}

} // namespace

std::uint64_t hostNanos()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1'000'000'000 + std::uint64_t(now.tv_nsec);
}

std::uint64_t measureHostOscOffset(int trials)
{
    std::uint64_t offset = 0;
    std::uint64_t tightest = std::numeric_limits<std::uint64_t>::max();
    for (int trial = 0; trial < trials; ++trial) {
        timeval wall;
        const std::uint64_t before = hostNanos();
        gettimeofday(&wall, nullptr);
        const std::uint64_t bracket = hostNanos() - before;
        if (bracket < tightest) {
            tightest = bracket;
            // The wall clock is taken to have been read halfway through the bracket, so the error
            // is at most about half its length.
            offset = toOscTime(wall) - nanosToOscUnits(before + bracket / 2);
        }
    }
    return offset;
}

struct ResyncThread::State {
    std::mutex mutex;
    std::condition_variable stopRequested;
    bool stopping = false;
    std::thread thread;
};

ResyncThread::ResyncThread(void (*resync)()) : mState(std::make_unique<State>())
{
    mState->thread = std::thread([&state = *mState, resync] {
        std::unique_lock lock(state.mutex);
        // A timeout returns false and leads to resync(), which runs with the lock held; a stop
        // returns true and ends the loop.
        while (!state.stopRequested.wait_for(lock, resyncInterval, [&] { return state.stopping; }))
            resync();
    });
}

ResyncThread::~ResyncThread()
{
    {
        // Under the lock, the flag cannot change between the thread's check of it and its going to
        // sleep, which would lose the wake-up.
        const std::lock_guard lock(mState->mutex);
        mState->stopping = true;
    }
    mState->stopRequested.notify_one();
    mState->thread.join();
}
