// Tests wait for events, never for a fixed time. The limit only bounds a test that fails.
#pragma once

#include <ctime>

namespace test {

constexpr double patienceSeconds = 60;

inline double monotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Polls until `condition` holds. False if it never did.
template <typename Condition>
[[nodiscard]] bool waitUntil(Condition condition, double seconds = patienceSeconds)
{
    constexpr timespec pause{.tv_sec = 0, .tv_nsec = 2'000'000};
    const double deadline = monotonicSeconds() + seconds;
    while (!condition()) {
        if (monotonicSeconds() > deadline)
            return false;
        nanosleep(&pause, nullptr);
    }
    return true;
}

} // namespace test
