#include "lang/io/osc/packet_inbox.h"

#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/post/post.h"

#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// What may wait: about a second of what the language takes from a heavy flood.
constexpr size_t kMaxWaitingBytes = 8 << 20;
constexpr size_t kMaxWaitingPackets = 8192;
// How long one entry into the language hands packets over before it leaves the lock to the others.
constexpr auto kTurnLength = std::chrono::milliseconds(20);
constexpr auto kReportInterval = std::chrono::seconds(1);
constexpr std::chrono::milliseconds kForever(-1);

} // namespace

PacketInbox::PacketInbox(int socket, ReplyFunc reply, const char* packets,
                         std::optional<ThreadPriority> priority)
    : mSocket(socket),
      mReply(reply),
      mPacketsName(packets),
      mThread([this](std::stop_token stop) { Run(stop); })
{
    if (priority)
        requestRealTimePriority(mThread.native_handle(), *priority);
}

void PacketInbox::close()
{
    // The thread gives up its wait for the language lock when asked to stop, so this waits at most for the
    // turn under way.
    mThread.request_stop();
    if (mThread.joinable())
        mThread.join();
}

void PacketInbox::abandon()
{
    mThread.request_stop();
    if (mThread.joinable())
        mThread.detach();
}

void PacketInbox::put(std::span<const char> data, const sockaddr_in& sender)
{
    Packet packet{{data.begin(), data.end()}, sender};
    {
        const std::lock_guard lock(mMutex);
        mBytes += packet.data.size();
        mPackets.push_back(std::move(packet));
        while (mPackets.size() > kMaxWaitingPackets || mBytes > kMaxWaitingBytes) {
            mBytes -= mPackets.front().data.size();
            mPackets.pop_front();
            ++mDropped;
        }
    }
    mArrived.notify_one();
}

std::chrono::milliseconds PacketInbox::reportDropped()
{
    uint64_t dropped = 0;
    {
        const std::lock_guard lock(mMutex);
        if (mDropped == 0)
            return kForever;
        const Clock::time_point now = Clock::now();
        const auto wait = mLastReport + kReportInterval - now;
        if (wait > Clock::duration::zero())
            return std::chrono::ceil<std::chrono::milliseconds>(wait);
        dropped = std::exchange(mDropped, 0);
        mLastReport = now;
    }
    post("%llu %s were dropped, as they came faster than the language could take them.\n",
         static_cast<unsigned long long>(dropped), mPacketsName);
    return kReportInterval;
}

std::optional<PacketInbox::Packet> PacketInbox::take()
{
    const std::lock_guard lock(mMutex);
    if (mPackets.empty())
        return std::nullopt;
    Packet packet = std::move(mPackets.front());
    mPackets.pop_front();
    mBytes -= packet.data.size();
    return packet;
}

bool PacketInbox::waitForPackets(std::chrono::milliseconds longest, const std::stop_token& stop)
{
    std::unique_lock lock(mMutex);
    const auto arrived = [this] { return !mPackets.empty(); };
    return longest == kForever ? mArrived.wait(lock, stop, arrived)
                               : mArrived.wait_for(lock, stop, longest, arrived);
}

void PacketInbox::Run(std::stop_token stop)
{
    for (auto longest = kForever; !stop.stop_requested(); longest = reportDropped()) {
        if (!waitForPackets(longest, stop))
            continue;
        // Without a library the packets are dropped, as they would be one by one.
        if (!enterLanguageNow(
                OSAccess::Denied, [&](LanguageEntry& entry) { handOver(entry, stop); }, stop)) {
            const std::lock_guard lock(mMutex);
            mPackets.clear();
            mBytes = 0;
        }
    }
}

void PacketInbox::handOver(LanguageEntry& entry, const std::stop_token& stop)
{
    const Clock::time_point end = Clock::now() + kTurnLength;
    while (auto packet = take()) {
        PerformOSCPacket(entry, {packet->data, {packet->sender, sizeof packet->sender, mSocket, mReply}});
        if (stop.stop_requested() || Clock::now() > end)
            return;
        // A clock whose tasks are due, or any other thread, goes first; a recompilation may come with it.
        gLangMutex.letWaitersIn();
        if (stop.stop_requested() || !compiledOK)
            return;
    }
}
