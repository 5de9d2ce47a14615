// What the collector tells the user about itself.
#include "lang/runtime/classes/class.h"
#include "lang/runtime/memory/gc_lists.h"
#include "lang/runtime/post/post.h"

namespace {

// Posts the collector's counters and the contents of its lists. DumpInfo walks the lists to count
// the black, white and free objects of each size class into a Census, prints the classes that have
// objects, and adds up the totals; DumpGrey and DumpSet print a line for each object instead.
struct Census {
    long black = 0, white = 0, free = 0, bytes = 0;

    long total() const { return black + white + free; }
};

void postObjects(const char* color, ObjectRange objects)
{
    for (const KroObject* object : objects)
        post("%s %s %d %d\n", color, nameOf(object->classptr), object->obj_sizeclass, object->size);
}

} // namespace

void KroGC::DumpInfo()
{
    post("flips %ld  collects %ld   nalloc %ld   alloc %ld   grey %d\n", mCounters.mFlips,
         mCounters.mCollects, mCounters.mNumAllocs, mCounters.mAllocTotal, mNumGrey);
    Census all;
    for (int i = 0; i <= maxSizeClass; ++i) {
        GCSet& set = mSets[i];
        Census one{blackObjects(set).count(), whiteObjects(set).count(), freeObjects(set).count()};
        // Counts slots only, without object headers, and includes free objects: 5 objects of class
        // 3 give the bytes of 5 times 8 slots.
        one.bytes = one.total() * static_cast<long>(sizeof(kroslot) << i);
        if (one.total() != 0)
            post("%2d  bwf t sz: %6ld %6ld %6ld   %6ld   %8ld\n", i, one.black, one.white, one.free,
                 one.total(), one.bytes);
        all = {all.black + one.black, all.white + one.white, all.free + one.free, all.bytes + one.bytes};
    }
    post("tot bwf t sz: %6ld %6ld %6ld   %6ld   %8ld\n", all.black, all.white, all.free, all.total(),
         all.bytes);
}

void KroGC::DumpGrey()
{
    postObjects("grey", objectsAfter(mGrey));
}

void KroGC::DumpSet(int set)
{
    // A number out of range would index past mSets, so nothing is printed for it.
    if (set < 0 || set >= numSets)
        return;
    postObjects("black", blackObjects(mSets[set]));
    postObjects("white", whiteObjects(mSets[set]));
    postObjects("free", freeObjects(mSets[set]));
}
