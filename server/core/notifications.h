// What the engine tells the clients that asked with "/notify". It may not touch a socket, so it queues a
// record; the driver thread performs the record by building its message and sending it to each of them.
#pragma once

#include "server/core/msg_fifo.h"

namespace server {

struct GraphDef;

enum class NodeState : int32_t { go, end, on, off, move, info };

struct TriggerMsg {
    World* mWorld;
    int32_t mNodeID;
    int32_t mTriggerID;
    float mValue;

    void Perform() const;
};

struct NodeReplyMsg {
    World* mWorld;
    int32_t mNodeID;
    int32_t mReplyID;
    int32_t mNumValues;
    const float* mValues;
    int32_t mNameLength;
    const char* mName; // not terminated
    HeldMsg* mBlock;   // the head of the real-time block that holds the values and the name

    void Perform() const;
};

// The IDs of missing nodes are -1.
struct NodeEndMsg {
    World* mWorld;
    int32_t mNodeID;
    int32_t mParentID;
    int32_t mPrevID;
    int32_t mNextID;
    int32_t mIsGroup;
    int32_t mHeadID;
    int32_t mTailID;
    NodeState mState;

    void Perform() const;
};

struct DeleteGraphDefMsg {
    GraphDef* mDef;

    void Perform() const;
};

// The driver thread's: performs all triggers, then all unit replies, node states and definitions to free.
void World_PerformNotifications(World* world);

// The driver thread's: sends every client a message without tags or arguments.
void NotifyNoArgs(World* world, const char* address);

} // namespace server
