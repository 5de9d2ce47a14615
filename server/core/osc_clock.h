// The clock that time tags are measured against. The engine compares OSC times as signed numbers, so the
// times of our era are negative; sums and differences wrap.
#pragma once

#include <cstdint>

namespace server {

inline constexpr int64_t kNever = INT64_MAX;

constexpr int64_t OSCTimeSum(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

constexpr int64_t OSCTimeDifference(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Sets the clock from the time of day, and keeps doing so for as long as the process lives.
void initializeScheduler();
void syncOSCOffsetWithTimeOfDay();

// Any thread, the audio thread included.
int64_t oscTimeOfHostNanos(uint64_t nanos);
int64_t oscTimeNow();

// Differs from call to call, even within one tick of the clock.
int32_t server_timeseed();

} // namespace server
