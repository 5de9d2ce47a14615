#include "server/core/msg_fifo.h"

#include "server/core/print.h"

namespace server {

bool MsgFifo::Put(const FifoMsg& msg)
{
    const uint32_t next = Next(mWriteIndex.load(std::memory_order_relaxed));
    if (next == mFreeIndex)
        return false;
    mEntries[next] = msg;
    mWriteIndex.store(next, std::memory_order_release);
    return true;
}

bool MsgFifo::Write(const FifoMsg& msg)
{
    return !mFirstHeld && Put(msg);
}

void MsgFifo::WriteOrHold(const FifoMsg& msg, HeldMsg& place)
{
    if (Write(msg))
        return;
    place = {msg, nullptr};
    (mFirstHeld ? mLastHeld->mNext : mFirstHeld) = &place;
    mLastHeld = &place;
}

void MsgFifo::Free()
{
    while (mFreeIndex != mReadIndex.load(std::memory_order_acquire)) {
        mFreeIndex = Next(mFreeIndex);
        // The free function may write to this queue, which now has the entry's place to give.
        FifoMsg performed = mEntries[mFreeIndex];
        ReportingExceptions([&] { performed.Free(); });
    }
    while (mFirstHeld) {
        // Once the message is in the queue, the reader may free the place that it waited in.
        const HeldMsg held = *mFirstHeld;
        if (!Put(held.mMsg))
            break;
        mFirstHeld = held.mNext;
    }
}

void MsgFifo::Perform()
{
    // Stopping at the present end keeps a busy writer from holding the reader here.
    const uint32_t end = mWriteIndex.load(std::memory_order_acquire);
    for (uint32_t index = mReadIndex.load(std::memory_order_relaxed); index != end;) {
        index = Next(index);
        ReportingExceptions([&] { mEntries[index].Perform(); });
        mReadIndex.store(index, std::memory_order_release);
    }
}

void MsgFifo::Discard()
{
    while (!IsIdle()) {
        mReadIndex = mWriteIndex.load();
        Free();
    }
}

} // namespace server
