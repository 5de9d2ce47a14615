/*
 * Moves a hole through the heap instead of swapping: `Add` lifts it from the end towards the root,
 * `Remove` sinks it from the root, and the event is written once, where the hole stops.
 */
#include "server/audio/bundle_heap.h"

namespace server {

namespace {

bool isEarlier(const QZ_ScheduledEvent& a, const QZ_ScheduledEvent& b)
{
    return a.mTime < b.mTime || (a.mTime == b.mTime && a.mSequence < b.mSequence);
}

} // namespace

bool BundleHeap::Add(int64_t time, OSC_Packet* packet)
{
    if (mSize == kCapacity)
        return false;
    const QZ_ScheduledEvent event{time, mNextSequence++, packet};
    size_t hole = mSize++;
    while (hole > 0 && isEarlier(event, mEvents[(hole - 1) / 2])) {
        mEvents[hole] = mEvents[(hole - 1) / 2];
        hole = (hole - 1) / 2;
    }
    mEvents[hole] = event;
    return true;
}

OSC_Packet* BundleHeap::Remove()
{
    OSC_Packet* earliest = mEvents[0].mPacket;
    // The last event fills the gap that the root leaves. When it is the root itself, `mSize`
    // becomes 0 and the loop does not run.
    const QZ_ScheduledEvent last = mEvents[--mSize];
    size_t hole = 0;
    for (size_t child = 1; child < mSize; child = 2 * hole + 1) {
        if (child + 1 < mSize && isEarlier(mEvents[child + 1], mEvents[child]))
            ++child;
        if (!isEarlier(mEvents[child], last))
            break;
        mEvents[hole] = mEvents[child];
        hole = child;
    }
    mEvents[hole] = last;
    return earliest;
}

} // namespace server
