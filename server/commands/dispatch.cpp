/*
 * Takes packets from other threads to the engine and runs the commands in them. ProcessOSCPacket
 * wraps the bytes and the sender in an OSC_Packet and queues it with Perform_ToEngine_Msg as its
 * action. On the engine thread that function performs a message or an immediate bundle at once,
 * and gives a timed bundle to the driver's schedule. Both ways of performing end in
 * PerformOSCMessage, which looks up the command and runs it, while its callers hold the
 * PacketScope that restores error reports.
 */
#include "server/commands/dispatch.h"

#include "server/audio/audio_driver.h"
#include "server/commands/command_library.h"
#include "server/core/world.h"
#include "server/net/osc_dump.h"
#include "server/sequenced/reply_commands.h"

#include <chrono>
#include <thread>

namespace server {
namespace {

// The engine empties its queue of packets at every buffer, so a burst that is longer than the queue waits
// for room, unless the engine has stopped for so long that it seems to take none any more.
constexpr auto kLongestWaitForRoom = std::chrono::seconds(1);
constexpr auto kRoomPollInterval = std::chrono::milliseconds(1);

enum class Delivery { queued, full, noEngine };

// The lock covers one attempt and not the wait between attempts, so other threads can queue
// packets, or change the driver, while a sender sleeps.
Delivery QueuePacket(World* world, const FifoMsg& msg)
{
    const std::lock_guard lock(*world->mDriverLock);
    QZ_AudioDriver* driver = world->mHiddenWorld->mAudioDriver.get();
    if (!driver)
        return Delivery::noEngine;
    return driver->SendOscPacketMsgToEngine(msg) ? Delivery::queued : Delivery::full;
}

// What "/error" -1 switches off stays off to the end of the packet, however that comes.
struct PacketScope {
    World* world;
    ~PacketScope() { world->mLocalErrorNotification = 0; }
};

// In OSC the time tag 1 means "at once", and 0 is treated the same way here. From 2 on, the bundle
// goes to the schedule.
bool MeansImmediately(int64_t time)
{
    return time == 0 || time == 1;
}

void Perform_ToEngine_Msg(FifoMsg* msg)
{
    World* world = msg->mWorld;
    auto* packet = static_cast<OSC_Packet*>(msg->mData);
    const Bytes bytes = packet->mData;
    if (!IsBundle(bytes)) {
        const PacketScope scope{world};
        PerformOSCMessage(world, bytes, &packet->mReplyAddr);
    } else if (bytes.size() < kBundleHeaderSize || MeansImmediately(BundleTime(bytes))) {
        PerformOSCBundle(world, bytes, &packet->mReplyAddr);
    } else {
        // With the pointer cleared, FreeOSCPacket has nothing to delete when the queue message is
        // freed. Otherwise the packet would be deleted while the schedule still holds it.
        msg->mData = nullptr; // the schedule takes the packet over from the queue
        world->mHiddenWorld->mAudioDriver->Schedule(packet, BundleTime(bytes));
    }
}

// A message that names its command by number starts with a big-endian integer, so the bytes 0 0 0
// 9 mean command 9. ParseMessage has made sure that there are four bytes.
const QZ_LibCmd* CommandOf(const Message& message)
{
    const char* address = message.address;
    return address[0] ? FindCommand(address) : FindCommandByNumber(static_cast<uint8_t>(address[3]));
}

} // namespace

bool World_SendPacket(World* world, int size, const char* data, ReplyFunc reply)
{
    return World_SendPacketWithContext(world, size, data, reply, nullptr);
}

bool World_SendPacketWithContext(World* world, int size, const char* data, ReplyFunc reply, void* context)
{
    const ReplyAddress sender{.mReplyFunc = reply ? reply : null_reply_func, .mReplyContext = context};
    // The size is tested before the range is formed, because a negative one would put its end
    // before its start.
    return size > 0 && ProcessOSCPacket(world, {data, data + size}, sender);
}

void* ReplyAddress_Context(const ReplyAddress* address)
{
    return address->mReplyContext;
}

bool ProcessOSCPacket(World* world, std::vector<char> data, const ReplyAddress& sender)
{
    // The dump comes first because the bytes are moved into the packet below.
    if (const int mode = world->mDumpOSC.load(std::memory_order_relaxed))
        dumpOSC(mode, data);
    FifoMsg msg{Perform_ToEngine_Msg, FreeOSCPacket, new OSC_Packet{std::move(data), sender}, world};

    // Packets lost since the engine last took one; while there are any, no packet waits.
    std::atomic<int>& lost = world->mHiddenWorld->mPacketsLost;
    const auto deadline = std::chrono::steady_clock::now() + kLongestWaitForRoom;
    Delivery delivery;
    while ((delivery = QueuePacket(world, msg)) == Delivery::full && lost == 0
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kRoomPollInterval);

    // The first loss was printed when it happened, so the total is printed only from two on. After
    // three losses in a row the log has "command FIFO full" once, and the count of 3 when a packet
    // gets through again.
    if (delivery == Delivery::queued) {
        if (const int count = lost.exchange(0); count > 1)
            qzprintf("command FIFO full: %d packets were lost\n", count);
        return true;
    }
    if (delivery == Delivery::full && lost++ == 0)
        qzprintf("command FIFO full\n");
    // A packet that was not queued still belongs to this function. That includes the case without
    // an engine, which is neither counted as a loss nor printed.
    msg.Free();
    return false;
}

void FreeOSCPacket(FifoMsg* msg)
{
    delete static_cast<OSC_Packet*>(std::exchange(msg->mData, nullptr));
}

int PerformOSCMessage(World* world, Bytes bytes, ReplyAddress* sender)
{
    std::optional<Message> message = ParseMessage(bytes);
    if (const QZ_LibCmd* command = message ? CommandOf(*message) : nullptr)
        return command->Perform(world, message->arguments, sender);

    const char* address = message ? message->address : "";
    SendFailureFromEngine(world, sender, address, "Command not found");
    qzprintf("FAILURE %s Command not found\n", address);
    return errNoSuchCommand;
}

void PerformOSCBundle(World* world, Bytes bundle, ReplyAddress* sender)
{
    // One scope spans the whole bundle, so what "/error" -1 switches off in one element stays off
    // for the elements after it.
    const PacketScope scope{world};
    ForEachElement(bundle, [&](Bytes element) { PerformOSCMessage(world, element, sender); });
}

void RefuseBundle(World* world, Bytes bundle, ReplyAddress* sender, const char* reason)
{
    SendFailureFromEngine(world, sender, kBundleMarker, reason);
    qzprintf("FAILURE %s %s\n", kBundleMarker, reason);
    const QZ_LibCmd* sync = FindCommand("/sync");
    ForEachElement(bundle, [&](Bytes element) {
        const std::optional<Message> message = ParseMessage(element);
        if (message && CommandOf(*message) == sync)
            SendFailureFromEngine(world, sender, "/sync", reason);
    });
}

// Unlike Perform_ToEngine_Msg, this does not look at a bundle's time tag: the bundle is performed
// now, even if its time lies ahead.
void PerformCompletionMsg(World* world, Bytes packet, ReplyAddress* sender)
{
    ReportingExceptions([&] {
        if (IsBundle(packet)) {
            PerformOSCBundle(world, packet, sender);
        } else {
            const PacketScope scope{world};
            PerformOSCMessage(world, packet, sender);
        }
    });
}

} // namespace server
