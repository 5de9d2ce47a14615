#include "lang/io/midi/midi_sender.h"

#include "platform/host_clock.h"
#include "platform/thread_priority.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock; // the host clock
constexpr uint64_t closingNanos = 2'000'000'000;
constexpr std::chrono::milliseconds roomCheckInterval(1);

// The thread may wake, or be preempted, late: on a busy machine by tens of milliseconds. A message for the
// end of a cycle must be in the ports before that cycle begins, a period before its time, so the margin is
// all the lateness that the thread can bear. It hands messages over earlier by twice the most that it has
// been late of late, and never by less than a busy machine holds it up.
constexpr uint64_t leastWakeMarginNanos = 60'000'000;
constexpr uint64_t mostWakeMarginNanos = 250'000'000;
constexpr uint64_t wakeMarginDecay = 64; // the share of the margin that each handover forgets

Clock::time_point asTimePoint(uint64_t nanos)
{
    return Clock::time_point(std::chrono::nanoseconds(nanos));
}

} // namespace

MidiSender::MidiSender(std::shared_ptr<MidiPorts> ports)
    : mPorts(std::move(ports)), mWakeMarginNanos(leastWakeMarginNanos), mThread([this] { run(); })
{
    // It keeps time as the clocks do, and holds no lock that they wait for, so it may come before them.
    requestRealTimePriority(mThread.native_handle(), ThreadPriority::serverHelper);
}

MidiSender::~MidiSender()
{
    const std::lock_guard lock(mMutex);
    mClosedAt = hostNanos();
    mChanged.notify_one();
}

// A message whose time has passed is due now, behind those sent before it, so that late messages keep the
// order in which they were sent however late the thread that hands them over wakes.
void MidiSender::send(int port, uint64_t nanos, MidiBytes bytes)
{
    const std::lock_guard lock(mMutex);
    mQueue.emplace(std::max(nanos, hostNanos()), Message{port, std::move(bytes)});
    mChanged.notify_one();
}

void MidiSender::run()
{
    while (const std::optional<Queue::node_type> message = waitForMessage()) {
        while (!mPorts->schedule(message->mapped().port, message->key(), message->mapped().bytes)) {
            if (isPastDeadline())
                return;
            std::this_thread::sleep_for(roomCheckInterval);
        }
    }
    // Closing a port loses what it still holds.
    while (!mPorts->isIdle() && !isPastDeadline())
        std::this_thread::sleep_for(roomCheckInterval);
}

std::optional<MidiSender::Queue::node_type> MidiSender::waitForMessage()
{
    std::unique_lock lock(mMutex);
    std::optional<uint64_t> awaited;
    while (true) {
        if (mClosedAt && (mQueue.empty() || mQueue.begin()->first > *mClosedAt))
            return std::nullopt;
        if (mQueue.empty()) {
            mChanged.wait(lock);
            continue;
        }
        const uint64_t time = mQueue.begin()->first;
        const uint64_t due = time - std::min(time, mPorts->leadNanos() + mWakeMarginNanos);
        if (const uint64_t now = hostNanos(); mClosedAt || due <= now) {
            if (awaited == due)
                noteLateness(now - due);
            return mQueue.extract(mQueue.begin());
        }
        if (mChanged.wait_until(lock, asTimePoint(due)) == std::cv_status::timeout)
            awaited = due;
    }
}

void MidiSender::noteLateness(uint64_t nanos)
{
    mWakeMarginNanos = std::clamp(std::max(mWakeMarginNanos - mWakeMarginNanos / wakeMarginDecay, 2 * nanos),
                                  leastWakeMarginNanos, mostWakeMarginNanos);
}

bool MidiSender::isPastDeadline()
{
    const std::lock_guard lock(mMutex);
    return mClosedAt && hostNanos() > *mClosedAt + closingNanos;
}
