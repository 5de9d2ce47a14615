/*
 * Converts the host's clock to OSC time by adding one shared offset, which is measured at the
 * start and again by a resync thread.
 */
#include "server/core/osc_clock.h"

#include "platform/host_clock.h"

#include <atomic>

namespace server {
namespace {

constexpr int kSyncTrials = 5;

// The OSC time of host time zero.
std::atomic<uint64_t> gOSCoffset = 0;

} // namespace

void syncOSCOffsetWithTimeOfDay()
{
    gOSCoffset.store(measureHostOscOffset(kSyncTrials), std::memory_order_relaxed);
}

void initializeScheduler()
{
    syncOSCOffsetWithTimeOfDay();
    // Being static, the thread is made once, however often this is called.
    static const ResyncThread resync(syncOSCOffsetWithTimeOfDay);
}

int64_t oscTimeOfHostNanos(uint64_t nanos)
{
    return static_cast<int64_t>(nanosToOscUnits(nanos) + gOSCoffset.load(std::memory_order_relaxed));
}

int64_t oscTimeNow()
{
    return oscTimeOfHostNanos(hostNanos());
}

int32_t server_timeseed()
{
    static std::atomic<uint32_t> counter = 0;
    const uint64_t now = hostNanos();
    // Folds the upper half of the time into the lower. The counter makes calls within the same
    // nanosecond differ.
    return static_cast<int32_t>(now ^ (now >> 32) ^ counter.fetch_sub(1, std::memory_order_relaxed));
}

} // namespace server
