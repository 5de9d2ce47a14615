/*
 * Sleeps towards a deadline every millisecond on its own thread and keeps the worst lateness,
 * which `stop` reads only after the join.
 */
#include "bench/clock/bare_ticker.h"

#include "platform/thread_priority.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds period{1};

} // namespace

BareTicker::BareTicker() : mThread([this](std::stop_token stop) { run(stop); })
{
    mIsRealTime = requestRealTimePriority(mThread.native_handle(), ThreadPriority::systemClock);
}

double BareTicker::stop()
{
    mThread.request_stop();
    mThread.join();
    return mWorst;
}

void BareTicker::run(std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    bool wasLate = false;
    // Deadlines step from the last deadline, not from the wake-up, so after a 10 ms stall the
    // overdue sleeps return at once, each about 1 ms less late.
    for (Clock::time_point due = Clock::now() + period; !stop.stop_requested(); due += period) {
        std::this_thread::sleep_until(due);
        const double lateness = std::chrono::duration<double>(Clock::now() - due).count();
        mWorst = std::max(mWorst, lateness);
        const bool isLate = lateness > kLate;
        mTimesLate += isLate && !wasLate;
        wasLate = isLate;
    }
}
