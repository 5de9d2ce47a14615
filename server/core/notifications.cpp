/*
 * Builds the messages for queued records and sends them to every address in `mUsers`.
 * `World_PerformNotifications` empties four queues in turn, and each record's `Perform` does its
 * own work: triggers, unit replies and node states become packets, while a definition is simply
 * freed. The memory behind a unit reply belongs to the real-time pool, so it is sent back to the
 * engine to be freed.
 */
#include "server/core/notifications.h"

#include "foundation/osc/osc_reader.h"
#include "server/audio/audio_driver.h"
#include "server/commands/replies.h"
#include "server/core/world.h"
#include "server/definitions/graph_def.h"

namespace server {
namespace {

// Indexed by `NodeState`, so both must keep the same order.
constexpr const char* kStateAddresses[] = {"/n_go", "/n_end", "/n_on", "/n_off", "/n_move", "/n_info"};

void SendToUsers(World* world, const OscWriter& packet)
{
    for (ReplyAddress& user : world->mHiddenWorld->mUsers)
        user.Send(packet.bytes());
}

template <class... Arguments>
void Notify(World* world, const char* address, Arguments... arguments)
{
    ShortReply packet;
    WriteMessage(packet, address, arguments...);
    SendToUsers(world, packet);
}

// What a unit's reply takes behind its address: the tags, the two IDs and the values.
constexpr size_t ReplyBodySize(size_t valueCount)
{
    // The 3 stands for the comma and the tags of the two IDs. Two values make the tags ",iiff",
    // padded to 8 bytes, and four arguments of 4 bytes, so 24 in all.
    return oscPaddedStringSize(3 + valueCount) + (2 + valueCount) * sizeof(float);
}

void NodeReplyMsg_RTFree(FifoMsg* msg)
{
    World_Free(msg->mWorld, msg->mData);
}

// A queue's worth at most, so that units that trigger without pause cannot starve the commands' replies.
template <class Record, int size>
void PerformQueued(QZ_FIFO<Record, size>& queue)
{
    for (int count = 0; count < size && queue.HasData(); ++count)
        ReportingExceptions([&] { queue.Get().Perform(); });
}

} // namespace

void TriggerMsg::Perform() const
{
    Notify(mWorld, "/tr", mNodeID, mTriggerID, mValue);
}

void NodeReplyMsg::Perform() const
{
    ShortReply packet;
    // A long name is cut so that the two IDs still fit behind it. This also ensures that the loop
    // below ends, at a count of 0 at the latest.
    packet.adds(mName, std::min<size_t>(mNameLength, packet.room() - ReplyBodySize(0) - 1));
    // A first bound that ignores tags and IDs; it keeps the loop short when a unit sends very many
    // values.
    size_t count = std::min<size_t>(mNumValues, packet.room() / sizeof(float));
    while (ReplyBodySize(count) > packet.room())
        --count;

    packet.ReserveTags(3 + count);
    AddArgument(packet, mNodeID);
    AddArgument(packet, mReplyID);
    for (const float value : std::span(mValues, count))
        AddArgument(packet, value);

    // The packet now has its own copy of the name and values, so the block can go. Neither may be
    // read after this.
    mWorld->mHiddenWorld->mAudioDriver->SendMsgToEngine({NodeReplyMsg_RTFree, nullptr, mBlock, mWorld},
                                                        *mBlock);
    SendToUsers(mWorld, packet);
}

void NodeEndMsg::Perform() const
{
    // A group's message has two more arguments than a synth's: its head and its tail.
    const char* address = kStateAddresses[static_cast<size_t>(mState)];
    if (mIsGroup)
        Notify(mWorld, address, mNodeID, mParentID, mPrevID, mNextID, mIsGroup, mHeadID, mTailID);
    else
        Notify(mWorld, address, mNodeID, mParentID, mPrevID, mNextID, mIsGroup);
}

void DeleteGraphDefMsg::Perform() const
{
    GraphDef_Free(mDef);
}

void World_PerformNotifications(World* world)
{
    HiddenWorld& hidden = *world->mHiddenWorld;
    PerformQueued(hidden.mTriggerFifo);
    PerformQueued(hidden.mNodeReplyFifo);
    PerformQueued(hidden.mNodeEndFifo);
    PerformQueued(hidden.mDeleteSynthDefFifo);
}

void NotifyNoArgs(World* world, const char* address)
{
    ShortReply packet;
    packet.adds(address);
    SendToUsers(world, packet);
}

} // namespace server
