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

} // namespace

PacketInbox::PacketInbox(int socket, ReplyFunc reply)
    : mSocket(socket), mReply(reply), mThread([this](std::stop_token stop) { Run(stop); })
{
}

PacketInbox::~PacketInbox()
{
    mThread.request_stop();
    mThread.join();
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

int PacketInbox::reportDropped()
{
    uint64_t dropped = 0;
    {
        const std::lock_guard lock(mMutex);
        if (mDropped == 0)
            return -1;
        const Clock::time_point now = Clock::now();
        const auto wait = mLastReport + kReportInterval - now;
        if (wait > Clock::duration::zero())
            return int(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        dropped = std::exchange(mDropped, 0);
        mLastReport = now;
    }
    post("%llu packets from the network were dropped, as they came faster than the language could take "
         "them.\n",
         static_cast<unsigned long long>(dropped));
    return int(std::chrono::milliseconds(kReportInterval).count());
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

void PacketInbox::Run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(mMutex);
            if (!mArrived.wait(lock, stop, [this] { return !mPackets.empty(); }))
                return;
        }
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
        if (!compiledOK)
            return;
    }
}
