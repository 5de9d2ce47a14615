#include "lang/runtime/clocks/heap.h"

#include "lang/runtime/memory/gc.h"
#include "lang/runtime/post/post.h"

#include <string>

namespace {

int pairCount(const KroObject* heap)
{
    return heap->size / slotsPerHeapPair;
}

// Language code can reach the Array, so a time may be anything.
double timeAt(const KroObject* heap, int pair)
{
    const kroslot time = heap->slots()[pair * slotsPerHeapPair];
    return time.isNumber() ? time.asNumber() : std::numeric_limits<double>::quiet_NaN();
}

kroslot taskAt(const KroObject* heap, int pair)
{
    return heap->slots()[pair * slotsPerHeapPair + 1];
}

// A task that only moves needs the barrier too: the collector may have scanned half of the heap.
void putPair(VMGlobals* g, KroObject* heap, int pair, double time, kroslot task)
{
    kroslot* slots = heap->slots() + pair * slotsPerHeapPair;
    slots[0] = kroslot::computedFloat(time);
    g->gc->Store(heap, slots[1], task);
}

void movePair(VMGlobals* g, KroObject* heap, int from, int to)
{
    putPair(g, heap, to, timeAt(heap, from), taskAt(heap, from));
}

} // namespace

bool addheap(VMGlobals* g, KroObject* heap, double time, kroslot task)
{
    int hole = pairCount(heap);
    const int newSize = (hole + 1) * slotsPerHeapPair;
    if (newSize > heap->capacity() || heap->isImmutable())
        return false;
    while (hole > 0) {
        const int parent = (hole - 1) / 2;
        if (!(time < timeAt(heap, parent)))
            break;
        movePair(g, heap, parent, hole);
        hole = parent;
    }
    putPair(g, heap, hole, time, task);
    heap->size = newSize;
    return true;
}

bool getheap(VMGlobals* g, KroObject* heap, double* time, kroslot* task)
{
    if (!lookheap(heap, time, task))
        return false;
    const int last = pairCount(heap) - 1;
    const double sinkingTime = timeAt(heap, last);
    int hole = 0;
    for (int child = 1; child < last; child = 2 * hole + 1) {
        if (child + 1 < last && timeAt(heap, child) > timeAt(heap, child + 1))
            ++child;
        if (!(sinkingTime > timeAt(heap, child)))
            break;
        movePair(g, heap, child, hole);
        hole = child;
    }
    movePair(g, heap, last, hole);
    heap->size = last * slotsPerHeapPair;
    return true;
}

bool lookheap(const KroObject* heap, double* time, kroslot* task)
{
    if (pairCount(heap) == 0)
        return false;
    *time = timeAt(heap, 0);
    *task = taskAt(heap, 0);
    return true;
}

void offsetheap(VMGlobals* g, KroObject* heap, double delta)
{
    for (int pair = 0; pair < pairCount(heap); ++pair)
        putPair(g, heap, pair, timeAt(heap, pair) + delta, taskAt(heap, pair));
}

void dumpheap(const KroObject* heap)
{
    constexpr int disorderMarkLength = 68;
    post("SCHED QUEUE (%d)\n", heap->size);
    for (int pair = 0; pair < pairCount(heap); ++pair) {
        post("%3d %9.2f %08X\n", pair, timeAt(heap, pair), taskAt(heap, pair).valueWord());
        if (timeAt(heap, pair) < timeAt(heap, 0))
            postText(std::string(disorderMarkLength, '@') + "\n");
    }
}
