/*
 * Runs a task periodically: the timer's thread keeps the time and posts each firing through a
 * hook, and the task runs with the language entered. A new firing is queued only once the one
 * before has gone.
 */
#include "lang/io/devices/polling_timer.h"

#include "lang/io/devices/disposal.h"

#include <condition_variable>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double shortestPeriod = 0.001;
constexpr double longestPeriod = 1e8;

// The answer expires when the firing has run, or has been dropped from the queue.
std::weak_ptr<LanguageTask> queueFiring(const LanguageTask& task)
{
    const auto firing = std::make_shared<LanguageTask>(task);
    gPostTimerFiring([firing] { enterLanguageNow(OSAccess::Denied, *firing); });
    return firing;
}

void keepFiring(const std::stop_token& stop, Clock::duration period, const LanguageTask& task)
{
    // A firing may still be queued when the timer stops, so the request is looked at again as it
    // runs.
    const LanguageTask unlessStopped = [stop, task](LanguageEntry& entry) {
        if (!stop.stop_requested())
            task(entry);
    };
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any sleeper;
    std::weak_ptr<LanguageTask> pending;
    for (auto due = Clock::now(); !stop.stop_requested();) {
        if (pending.expired())
            pending = queueFiring(unlessStopped);
        // Missed turns are dropped: with a period of 10 ms, a wake at 35 for the turn due at 10
        // gives max(20, 35) = 35, then 45.
        due = std::max(due + period, Clock::now());
        sleeper.wait_until(lock, stop, due, [] { return false; });
    }
}

} // namespace

void PollingTimer::start(double periodSeconds, LanguageTask task)
{
    stop();
    // NaN fails the comparison and gets the shortest period, as zero does.
    const std::chrono::duration<double> period(
        periodSeconds > shortestPeriod ? std::min(periodSeconds, longestPeriod) : shortestPeriod);
    mThread = std::make_unique<std::jthread>(keepFiring, std::chrono::round<Clock::duration>(period),
                                             std::move(task));
}

void PollingTimer::stop()
{
    if (mThread)
        mThread->request_stop();
    // Destroying the thread joins it, which is left to the disposer.
    disposeLater(std::move(mThread));
}
