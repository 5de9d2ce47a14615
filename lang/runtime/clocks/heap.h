// A binary min-heap of (time, task) pairs inside a language Array, whose size counts slots. It serves the
// clocks and PriorityQueue. Pairs of equal time do not come out first in, first out (three come out as
// 1, 3, 2), and pieces depend on the order that these very steps give.
#pragma once

#include "lang/runtime/objects/object.h"

struct VMGlobals;

inline constexpr int slotsPerHeapPair = 2;

// False when the Array is full or immutable.
bool addheap(VMGlobals* g, KroObject* heap, double time, kroslot task);

// The earliest pair, which getheap removes. False when there is none.
bool getheap(VMGlobals* g, KroObject* heap, double* time, kroslot* task);
bool lookheap(const KroObject* heap, double* time, kroslot* task);

void offsetheap(VMGlobals* g, KroObject* heap, double delta);
void dumpheap(const KroObject* heap);
