// The active thread's stack holds operands and the slots of a send; arguments and variables live in
// frames. Pushes are not checked one by one: a frame reserves all that its code can need when it is
// entered, and whoever pushes more reserves that first. Growing moves the stack, so a position that must
// outlast a send is kept as an index.
#pragma once

#include "lang/runtime/memory/gc.h"

inline constexpr int minStackSize = 64;
inline constexpr int maxStackSize = 1 << 20;

// A thread that waits shows its stack to the language, which may read but not change it: the size of a
// waiting stack is where its top will be.
inline constexpr uint8_t stackFlags = objImmutable;

// Slots that are always free above the top, for a primitive to keep what it is building.
inline constexpr int stackMargin = 16;

inline kroslot* stackBottom(const VMGlobals* g)
{
    return g->gc->Stack()->slots();
}

inline int stackCapacity(const VMGlobals* g)
{
    return 1 << g->gc->Stack()->obj_sizeclass;
}

// Replaces the stack by one of at least `newSize` slots that holds the first `depth` of the old.
void reallocStack(VMGlobals* g, int newSize, int depth);

// Makes room for that many pushes, or ends the run with a stack overflow.
void reserveStack(VMGlobals* g, int64_t numSlots);

// Replaces the slot at `position` slots below the top by the values, moving up what lies above it. The
// values must not lie on the stack.
void spliceIntoStack(VMGlobals* g, int position, std::span<const kroslot> values);

// Reports it and ends the run.
[[noreturn]] void stackOverflow();
