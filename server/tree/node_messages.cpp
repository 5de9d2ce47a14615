// The engine's end of the notifications.
#include "server/core/world.h"
#include "server/tree/node.h"

namespace server {
namespace {

int32_t IDOf(const Node* node)
{
    return node ? node->mID : -1;
}

} // namespace

void Node_StateMsg(Node* node, NodeState state)
{
    World* world = node->mWorld;
    // Nodes with negative IDs, automatic ones among them, come and go unreported; only an `info`
    // message is sent for them.
    if (!world->mRealTime || (node->mID < 0 && state != NodeState::info))
        return;
    const Group* group = AsGroup(node);
    // The message holds IDs and no node pointers, because `Node_Dtor` frees the node soon after
    // queueing it.
    world->mHiddenWorld->mNodeEndFifo.Put({
        .mWorld = world,
        .mNodeID = node->mID,
        .mParentID = IDOf(node->mParent),
        .mPrevID = IDOf(node->mPrev),
        .mNextID = IDOf(node->mNext),
        .mIsGroup = node->mIsGroup,
        .mHeadID = IDOf(group ? group->mHead : nullptr),
        .mTailID = IDOf(group ? group->mTail : nullptr),
        .mState = state,
    });
}

void Node_SendTrigger(Node* node, int triggerID, float value)
{
    World* world = node->mWorld;
    if (world->mRealTime)
        world->mHiddenWorld->mTriggerFifo.Put({world, node->mID, triggerID, value});
}

void Node_SendReply(Node* node, int replyID, const char* cmdName, int numValues, const float* values)
{
    World* world = node->mWorld;
    if (!world->mRealTime)
        return;
    HiddenWorld& hidden = *world->mHiddenWorld;
    const int32_t count = std::max(numValues, 0);
    const auto nameLength = static_cast<int32_t>(std::strlen(cmdName));
    // One block holds the header, the values and then the name, so a single free releases them
    // all. Two values and a name of three letters take 8 + 3 bytes after the header. The name goes
    // last because characters need no alignment, and it has no terminator, so its length travels
    // with it.
    void* memory = hidden.mAllocPool.TryAlloc(sizeof(HeldMsg) + count * sizeof(float) + nameLength);
    if (!memory)
        return;

    auto* block = new (memory) HeldMsg;
    auto* valueCopy = reinterpret_cast<float*>(block + 1);
    auto* nameCopy = reinterpret_cast<char*>(std::copy_n(values, count, valueCopy));
    std::copy_n(cmdName, nameLength, nameCopy);
    // The queued message carries the block's address. If the queue refuses it, nothing else knows
    // of the block, so it is freed here.
    if (!hidden.mNodeReplyFifo.Put(
            {world, node->mID, replyID, count, valueCopy, nameLength, nameCopy, block}))
        World_Free(world, block);
}

void Node_SendReply(Node* node, int replyID, const char* cmdName, float value)
{
    Node_SendReply(node, replyID, cmdName, 1, &value);
}

} // namespace server
