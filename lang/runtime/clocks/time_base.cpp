/*
 * Measures time from one host clock reading and relates it to OSC time tags by a single offset.
 * startTimeBase records the reading and measures the offset before the resync thread takes over;
 * conversions then load the atomic offset, so the same elapsed time can give a slightly different
 * tag after a resync.
 */
#include "lang/runtime/clocks/time_base.h"

#include "platform/host_clock.h"

#include <algorithm>
#include <cmath>
#include <optional>

std::uint64_t gHostStartNanos = 0;
std::atomic<std::uint64_t> gHostOSCoffset = 0;
std::atomic<std::uint64_t> gElapsedOSCoffset = 0;

namespace {

constexpr int offsetTrials = 8;
// A second is 2^32 units, so this is 1e9 / 4294967296.
constexpr double nanosPerOscUnit = 0.2328306436538696;

std::optional<ResyncThread> gResyncThread;

// A span that a time tag cannot express stops at 68 years either way; NaN counts as no time.
std::int64_t secondsToOscUnits(double seconds)
{
    constexpr double longestSpan = 2147483647.0;
    if (std::isnan(seconds))
        return 0;
    // Clamped before the cast, because converting a double that int64_t cannot hold is undefined.
    return std::int64_t(std::clamp(seconds, -longestSpan, longestSpan) * oscUnitsPerSecond);
}

} // namespace

void startTimeBase()
{
    stopTimeBase();
    gHostStartNanos = hostNanos();
    syncOSCOffsetWithTimeOfDay();
    gResyncThread.emplace(syncOSCOffsetWithTimeOfDay);
}

void stopTimeBase()
{
    gResyncThread.reset();
}

void syncOSCOffsetWithTimeOfDay()
{
    const std::uint64_t offset = measureHostOscOffset(offsetTrials);
    gHostOSCoffset = offset;
    gElapsedOSCoffset = nanosToOscUnits(gHostStartNanos) + offset;
}

double bootSeconds()
{
    return double(hostNanos()) * secondsPerNano;
}

double elapsedTime()
{
    return double(hostNanos() - gHostStartNanos) * secondsPerNano;
}

std::uint64_t OSCTime()
{
    return ElapsedTimeToOSC(elapsedTime());
}

std::uint64_t ElapsedTimeToOSC(double elapsed)
{
    // A negative span wraps around in the unsigned sum and so still subtracts.
    return std::uint64_t(secondsToOscUnits(elapsed)) + gElapsedOSCoffset;
}

double OSCToElapsedTime(std::uint64_t tag)
{
    // Read as signed, so a tag from before the start gives a negative time.
    return double(std::int64_t(tag - gElapsedOSCoffset)) * secondsPerOscUnit;
}

void ElapsedTimeToTimespec(double elapsed, timespec* out)
{
    const std::uint64_t tag = ElapsedTimeToOSC(elapsed);
    out->tv_sec = std::uint32_t((tag >> 32) - secondsFrom1900To1970);
    out->tv_nsec = long(std::uint32_t(tag) * nanosPerOscUnit);
}

void doubleToTimespec(double seconds, timespec* out)
{
    // Rounding down keeps the nanoseconds from going negative: -0.25 becomes -1 s and 750000000
    // ns.
    const double whole = std::floor(seconds);
    out->tv_sec = time_t(whole);
    out->tv_nsec = long((seconds - whole) * 1e9);
}
