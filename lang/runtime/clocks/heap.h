// A binary min-heap of (time, order, task) entries inside a language Array, whose size counts slots. It
// serves the clocks and PriorityQueue. The order counts every entry ever added, so that entries of equal
// time come out first in, first out: what is sent for one moment happens in the order it was sent.
#pragma once

#include "lang/runtime/objects/object.h"

struct VMGlobals;

inline constexpr int slotsPerHeapEntry = 3;
inline constexpr int heapTaskSlot = 2; // of an entry; the time is its first slot

// False when the Array is full or immutable.
bool addheap(VMGlobals* g, KroObject* heap, double time, kroslot task);

// The earliest entry, which getheap removes. False when there is none.
bool getheap(VMGlobals* g, KroObject* heap, double* time, kroslot* task);
bool lookheap(const KroObject* heap, double* time, kroslot* task);

void offsetheap(VMGlobals* g, KroObject* heap, double delta);
void dumpheap(const KroObject* heap);
