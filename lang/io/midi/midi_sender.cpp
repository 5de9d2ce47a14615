#include "lang/io/midi/midi_sender.h"

#include "platform/network/broken_pipe.h"

namespace {

constexpr double longestLatency = 1e8;
constexpr std::chrono::seconds closingTime(2);
constexpr std::chrono::milliseconds roomCheckInterval(1);

} // namespace

MidiSender::MidiSender(const MidiSystem& system) : mSystem(system), mThread([this] { run(); }) {}

MidiSender::~MidiSender()
{
    const std::lock_guard lock(mMutex);
    mClosedAt = Clock::now();
    mChanged.notify_one();
}

void MidiSender::send(std::shared_ptr<MidiOutput> output, MidiBytes bytes, double latencySeconds)
{
    const std::chrono::duration<double> latency(latencySeconds > 0 ? std::min(latencySeconds, longestLatency)
                                                                   : 0);
    const std::lock_guard lock(mMutex);
    mQueue.emplace(Clock::now() + std::chrono::round<Clock::duration>(latency),
                   Message{std::move(output), std::move(bytes)});
    mChanged.notify_one();
}

void MidiSender::run()
{
    // A message may be the last owner of its port.
    blockBrokenPipeSignal();
    const MidiFlow flow = mSystem.flow();
    while (const std::optional<Message> message = waitForMessage()) {
        const int64_t weight = std::ssize(message->bytes) + flow.overhead;
        if (!waitForRoom(weight))
            return;
        message->output->send(message->bytes);
        mBacklog += weight;
    }
    // Closing a port loses what it still holds.
    waitForRoom(flow.capacity);
}

std::optional<MidiSender::Message> MidiSender::waitForMessage()
{
    std::unique_lock lock(mMutex);
    while (mQueue.empty() || mQueue.begin()->first > mClosedAt.value_or(Clock::now())) {
        if (mClosedAt)
            return std::nullopt;
        if (mQueue.empty())
            mChanged.wait(lock);
        else
            mChanged.wait_until(lock, mQueue.begin()->first);
    }
    return std::move(mQueue.extract(mQueue.begin()).mapped());
}

// A message above the system's capacity waits until nothing else is under way.
bool MidiSender::waitForRoom(int64_t weight)
{
    const MidiFlow flow = mSystem.flow();
    while (!isPastDeadline()) {
        const int64_t now = mSystem.ticks();
        mBacklog = std::max<int64_t>(0, mBacklog - (now - mBacklogTick) * flow.perTick);
        mBacklogTick = now;
        if (mBacklog == 0 || mBacklog + weight <= flow.capacity)
            return true;
        std::this_thread::sleep_for(roomCheckInterval);
    }
    return false;
}

bool MidiSender::isPastDeadline()
{
    const std::lock_guard lock(mMutex);
    return mClosedAt && Clock::now() > *mClosedAt + closingTime;
}
