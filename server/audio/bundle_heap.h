// The timed bundles that wait for their block: a binary heap of fixed size, the earliest at its root.
// Bundles of one time come out in the order in which they came in, which is what a sender that stamps
// a run of messages with one time means. Only the engine thread touches it.
#pragma once

#include "server/core/osc_clock.h"

#include <cstddef>

namespace server {

struct OSC_Packet;

struct QZ_ScheduledEvent {
    int64_t mTime;
    uint64_t mSequence; // counts the bundles scheduled, to order those of equal time
    OSC_Packet* mPacket;
};

class BundleHeap {
public:
    static constexpr size_t kCapacity = 2048;

    bool IsEmpty() const { return mSize == 0; }
    int64_t NextTime() const { return IsEmpty() ? kNever : mEvents[0].mTime; }

    // False when the heap is full.
    bool Add(int64_t time, OSC_Packet* packet);
    // Takes out the earliest bundle, of which there must be one.
    OSC_Packet* Remove();

private:
    size_t mSize = 0;
    uint64_t mNextSequence = 0;
    QZ_ScheduledEvent mEvents[kCapacity] = {};
};

} // namespace server
