/*
 * Keeps timed tasks as a binary tree laid out in an Array: the children of entry i are entries 2i
 * + 1 and 2i + 2, and no entry sorts before its parent. Adding walks a hole up from the end,
 * removing walks one down from the root, and the entry in hand is written once, where the hole
 * stops. Keys compare by time, then by order. Writes go through putEntry, which hands the task to
 * the collector's barrier.
 */
#include "lang/runtime/clocks/heap.h"

#include "lang/runtime/memory/gc.h"
#include "lang/runtime/post/post.h"

#include <atomic>
#include <limits>
#include <string>

namespace {

constexpr int orderSlot = 1;

// One count for every heap, so that a copied queue keeps its order. A double holds it exactly for far
// longer than any session adds entries.
std::atomic<uint64_t> entriesAdded{0};

int entryCount(const KroObject* heap)
{
    // Whole entries only: a size of 7 slots counts as 2 entries.
    return heap->size / slotsPerHeapEntry;
}

const kroslot* entryAt(const KroObject* heap, int entry)
{
    return heap->slots() + entry * slotsPerHeapEntry;
}

// Language code can reach the Array, so a time or an order may be anything.
double numberIn(kroslot slot)
{
    return slot.isNumber() ? slot.asNumber() : std::numeric_limits<double>::quiet_NaN();
}

double timeAt(const KroObject* heap, int entry)
{
    return numberIn(entryAt(heap, entry)[0]);
}

struct Key {
    double time, order;
    bool operator<(const Key& other) const
    {
        // NaN makes both comparisons false, so such a key is neither before nor after another and
        // a walk stops at it.
        return time < other.time || (time == other.time && order < other.order);
    }
};

Key keyAt(const KroObject* heap, int entry)
{
    return {timeAt(heap, entry), numberIn(entryAt(heap, entry)[orderSlot])};
}

kroslot taskAt(const KroObject* heap, int entry)
{
    return entryAt(heap, entry)[heapTaskSlot];
}

// A task that only moves needs the barrier too: the collector may have scanned half of the heap.
void putEntry(VMGlobals* g, KroObject* heap, int entry, Key key, kroslot task)
{
    kroslot* slots = heap->slots() + entry * slotsPerHeapEntry;
    slots[0] = kroslot::computedFloat(key.time);
    slots[orderSlot] = kroslot::computedFloat(key.order);
    g->gc->Store(heap, slots[heapTaskSlot], task);
}

void moveEntry(VMGlobals* g, KroObject* heap, int from, int to)
{
    // The entry at `from` keeps its old contents and becomes the hole that the caller fills next.
    putEntry(g, heap, to, keyAt(heap, from), taskAt(heap, from));
}

} // namespace

bool addheap(VMGlobals* g, KroObject* heap, double time, kroslot task)
{
    int hole = entryCount(heap);
    const int newSize = (hole + 1) * slotsPerHeapEntry;
    // Tested before anything is written or counted, so a refusal leaves the heap as it was. The
    // capacity is in slots, like newSize.
    if (newSize > heap->capacity() || heap->isImmutable())
        return false;
    const Key key{time, double(entriesAdded.fetch_add(1, std::memory_order_relaxed))};
    while (hole > 0) {
        const int parent = (hole - 1) / 2;
        // With times 1, 4, 2 and a new 0.5, the hole starts at 3; the 4 moves down from 1, then
        // the 1 from 0, and 0.5 lands at the root.
        if (!(key < keyAt(heap, parent)))
            break;
        moveEntry(g, heap, parent, hole);
        hole = parent;
    }
    putEntry(g, heap, hole, key, task);
    heap->size = newSize;
    return true;
}

bool getheap(VMGlobals* g, KroObject* heap, double* time, kroslot* task)
{
    if (!lookheap(heap, time, task))
        return false;
    const int last = entryCount(heap) - 1;
    // The last entry has to fill the gap left by the root, so the walk looks for its place and
    // leaves it out of the children.
    const Key sinking = keyAt(heap, last);
    int hole = 0;
    for (int child = 1; child < last; child = 2 * hole + 1) {
        // The smaller child must rise, or it would end up below its larger sibling. From times 1,
        // 3, 2, 5 the 2 rises and the 5 takes its place, giving 2, 3, 5.
        if (child + 1 < last && keyAt(heap, child + 1) < keyAt(heap, child))
            ++child;
        if (!(keyAt(heap, child) < sinking))
            break;
        moveEntry(g, heap, child, hole);
        hole = child;
    }
    // For a single entry this copies it onto itself, and the size then becomes 0.
    moveEntry(g, heap, last, hole);
    heap->size = last * slotsPerHeapEntry;
    return true;
}

bool lookheap(const KroObject* heap, double* time, kroslot* task)
{
    // On an empty heap both outputs stay unwritten.
    if (entryCount(heap) == 0)
        return false;
    *time = timeAt(heap, 0);
    *task = taskAt(heap, 0);
    return true;
}

void offsetheap(VMGlobals* g, KroObject* heap, double delta)
{
    for (int entry = 0; entry < entryCount(heap); ++entry) {
        Key key = keyAt(heap, entry);
        // A shift common to all entries cannot put a later time before an earlier one, so no entry
        // changes place.
        key.time += delta;
        putEntry(g, heap, entry, key, taskAt(heap, entry));
    }
}

void dumpheap(const KroObject* heap)
{
    constexpr int disorderMarkLength = 68;
    // This number is the size in slots, so 4 entries show as 12.
    post("SCHED QUEUE (%d)\n", heap->size);
    for (int entry = 0; entry < entryCount(heap); ++entry) {
        post("%3d %9.2f %08X\n", entry, timeAt(heap, entry), taskAt(heap, entry).valueWord());
        if (timeAt(heap, entry) < timeAt(heap, 0))
            postText(std::string(disorderMarkLength, '@') + "\n");
    }
}
