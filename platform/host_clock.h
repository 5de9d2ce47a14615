// The host clock, and how it relates to OSC time. The host clock is monotonic and counts nanoseconds
// since the machine started. OSC time is the wall clock: seconds since 1900 in 32.32 fixed point.
// Everything here may be called from any thread; hostNanos() also from the audio thread.
#pragma once

#include <cstdint>
#include <memory>

constexpr double secondsPerNano = 1e-9;
constexpr double oscUnitsPerSecond = 4294967296.0;
constexpr double oscUnitsPerNano = 4.294967296;
constexpr double secondsPerOscUnit = 2.328306436538696e-10;
constexpr std::uint64_t secondsFrom1900To1970 = 2208988800;

std::uint64_t hostNanos();

inline std::uint64_t nanosToOscUnits(std::uint64_t nanos)
{
    return std::uint64_t(double(nanos) * oscUnitsPerNano);
}

// The OSC time of host time zero. Of `trials` wall-clock readings it trusts the one that took least time.
std::uint64_t measureHostOscOffset(int trials);

// A thread that calls `resync` every 20 seconds, so that an offset follows the wall clock when that is
// set. The destructor stops and joins it.
class ResyncThread {
public:
    explicit ResyncThread(void (*resync)());
    ~ResyncThread();

private:
    struct State;
    std::unique_ptr<State> mState;
};
