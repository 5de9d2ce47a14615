// A lock-free queue of `FifoMsg` between one writer and one reader. An entry is written, then performed
// by the reader, and then freed by the writer; only after that is its place used again.
#pragma once

#include "foundation/sync/fifo.h"
#include "server/plugin_api/fifo_msg.h"

#include <cstdint>

namespace server {

// Where a message that must not be lost waits while its queue is full. It is a part of whatever the
// message carries, so waiting needs no memory.
struct HeldMsg {
    FifoMsg mMsg;
    HeldMsg* mNext = nullptr;
};

class MsgFifo {
public:
    // The writer's. False when the queue is full.
    bool Write(const FifoMsg& msg);
    // The writer's. When the queue is full the message waits in `place`, and keeps its turn.
    void WriteOrHold(const FifoMsg& msg, HeldMsg& place);
    // The writer's. Frees the messages that have been performed and lets the waiting ones in.
    void Free();

    // The reader's. Performs the messages written so far; one that throws is reported and counts as done.
    void Perform();

    // For a thread that has both ends to itself.
    bool IsIdle() const { return !mFirstHeld && mFreeIndex == mWriteIndex; }
    // For the same thread: frees the remaining messages without performing them.
    void Discard();

private:
    static constexpr uint32_t kSize = 1024;

    static uint32_t Next(uint32_t index) { return (index + 1) % kSize; }
    bool Put(const FifoMsg& msg);

    alignas(kCacheLineSize) std::atomic<uint32_t> mReadIndex = 0;
    alignas(kCacheLineSize) std::atomic<uint32_t> mWriteIndex = 0;
    uint32_t mFreeIndex = 0;
    HeldMsg* mFirstHeld = nullptr;
    HeldMsg* mLastHeld = nullptr;
    alignas(kCacheLineSize) FifoMsg mEntries[kSize];
};

} // namespace server
