// The primitives that Array and the raw arrays share. Those that must outgrow their receiver answer a
// new array and leave the old one as it was.
#pragma once

struct VMGlobals;

// access.cpp
int basicSize(VMGlobals* g, int numArgsPushed);
int basicMaxSize(VMGlobals* g, int numArgsPushed);
int basicAt(VMGlobals* g, int numArgsPushed);
int basicClipAt(VMGlobals* g, int numArgsPushed);
int basicWrapAt(VMGlobals* g, int numArgsPushed);
int basicFoldAt(VMGlobals* g, int numArgsPushed);
int basicPut(VMGlobals* g, int numArgsPushed);
int basicClipPut(VMGlobals* g, int numArgsPushed);
int basicWrapPut(VMGlobals* g, int numArgsPushed);
int basicFoldPut(VMGlobals* g, int numArgsPushed);
int basicSwap(VMGlobals* g, int numArgsPushed);
int prArrayFill(VMGlobals* g, int numArgsPushed);
int prArrayPutSeries(VMGlobals* g, int numArgsPushed);
int prArrayPutEach(VMGlobals* g, int numArgsPushed);

// resizing.cpp
int basicRemoveAt(VMGlobals* g, int numArgsPushed);
int basicTakeAt(VMGlobals* g, int numArgsPushed);
int prArrayPop(VMGlobals* g, int numArgsPushed);
int prArrayAdd(VMGlobals* g, int numArgsPushed);
int prArrayInsert(VMGlobals* g, int numArgsPushed);
int prArrayAddAll(VMGlobals* g, int numArgsPushed);
int prArrayOverwrite(VMGlobals* g, int numArgsPushed);
int prArrayCat(VMGlobals* g, int numArgsPushed);
int prArrayGrow(VMGlobals* g, int numArgsPushed);
int prArrayGrowClear(VMGlobals* g, int numArgsPushed);
int prArrayExtend(VMGlobals* g, int numArgsPushed);

// reordering.cpp
int prArrayReverse(VMGlobals* g, int numArgsPushed);
int prArrayMirror(VMGlobals* g, int numArgsPushed);
int prArrayMirror1(VMGlobals* g, int numArgsPushed);
int prArrayMirror2(VMGlobals* g, int numArgsPushed);
int prArrayStutter(VMGlobals* g, int numArgsPushed);
int prArrayRotate(VMGlobals* g, int numArgsPushed);
int prArrayScramble(VMGlobals* g, int numArgsPushed);
int prArrayPermute(VMGlobals* g, int numArgsPushed);
int prArrayPyramid(VMGlobals* g, int numArgsPushed);
int prArraySlide(VMGlobals* g, int numArgsPushed);
int prArrayExtendWrap(VMGlobals* g, int numArgsPushed);
int prArrayExtendFold(VMGlobals* g, int numArgsPushed);
int prArrayExtendLast(VMGlobals* g, int numArgsPushed);

// equality_hash.cpp
int prArrayAtEqualHash(VMGlobals* g, int numArgsPushed);
// Failure means undecided, not unequal. Numbers compare by value, so the Arrays [1, 2] and [1,
// 2.0] are equal; Arrays of different sizes are unequal without a look at their elements.
int prPlainEqual(VMGlobals* g, int numArgsPushed);
// The index counts slots, not entries, and must be a multiple of the stride. In a table of 4
// pairs, removing at index 2 empties place 1; a key at place 2 whose home is 1 moves there, and a
// key at place 3 whose home is 3 stays.
int prArrayCloseGapEqualHash(VMGlobals* g, int numArgsPushed);
// Every key is checked before the table is cleared, so a failure loses nothing and the later
// probes find a place for each entry. Keys 1 and 1.0 are equal and merge into one entry, counted
// once.
int prArrayRehashEqualHash(VMGlobals* g, int numArgsPushed);
// The stride picks the probe: 1 for keys alone, where the key is also the last slot of its entry,
// and 2 for pairs.
int prArrayRehashIdentityHash(VMGlobals* g, int numArgsPushed);

// sorting.cpp
int prArraySortNumbers(VMGlobals* g, int numArgsPushed);

// nesting.cpp
int prArrayLace(VMGlobals* g, int numArgsPushed);
int prArrayUnlace(VMGlobals* g, int numArgsPushed);
int prArrayAllTuples(VMGlobals* g, int numArgsPushed);
int prArrayContainsSeqColl(VMGlobals* g, int numArgsPushed);
int prArrayMultiChanExpand(VMGlobals* g, int numArgsPushed);

// searching.cpp
int prArrayIndexOf(VMGlobals* g, int numArgsPushed);
int prArrayIndexOfGreaterThan(VMGlobals* g, int numArgsPushed);
int prArrayAssocAt(VMGlobals* g, int numArgsPushed);
// Registered by `initAssocPutPrimitive`, not by `initArrayPrimitives`.
int prArrayAssocPut(VMGlobals* g, int numArgsPushed);

// numbers.cpp
int prArrayNormalizeSum(VMGlobals* g, int numArgsPushed);
int prArrayWIndex(VMGlobals* g, int numArgsPushed);
int prArrayEnvAt(VMGlobals* g, int numArgsPushed);
