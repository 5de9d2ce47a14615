#include "server/audio/bundle_heap.h"

// The exact steps decide in which order bundles of equal time are performed, which is why these are not
// the standard library's heap functions.

namespace server {

bool BundleHeap::Add(QZ_ScheduledEvent event)
{
    if (mSize == kCapacity)
        return false;
    size_t hole = mSize++;
    while (hole > 0 && mEvents[(hole - 1) / 2].mTime > event.mTime) {
        mEvents[hole] = mEvents[(hole - 1) / 2];
        hole = (hole - 1) / 2;
    }
    mEvents[hole] = event;
    return true;
}

OSC_Packet* BundleHeap::Remove()
{
    OSC_Packet* earliest = mEvents[0].mPacket;
    const QZ_ScheduledEvent last = mEvents[--mSize];
    size_t hole = 0;
    for (size_t child = 1; child < mSize; child = 2 * hole + 1) {
        if (child + 1 < mSize && mEvents[child + 1].mTime < mEvents[child].mTime)
            ++child;
        if (mEvents[child].mTime >= last.mTime)
            break;
        mEvents[hole] = mEvents[child];
        hole = child;
    }
    mEvents[hole] = last;
    return earliest;
}

} // namespace server
