// Language threads are co-routines inside the one interpreter. Each owns a stack and a chain of frames, and
// a switch exchanges them with the interpreter's registers; no slots are copied.
//
// A thread is switched out in the middle of a primitive call. It keeps that call's count of pushed slots,
// so whoever switches back to it knows where its answer goes.
#pragma once

#include "lang/runtime/classes/layouts.h"
#include "lang/runtime/vm_globals.h"

enum class ThreadState : int32_t {
    Init = 0, // not started, or reset
    Running = 3,
    Suspended = 5, // it has yielded, or waits for a routine that it resumed
    Done = 6,
};

inline constexpr int mainThreadStackSize = 512;

inline kroslot slotOf(ThreadState state)
{
    return kroslot::integer(static_cast<int32_t>(state));
}

inline KroSymbol* s_prrunnextthread = nullptr;
inline KroSymbol* s_prready = nullptr;

void initThreads();

// Object's class variable `currentEnvironment`, of which every thread has its own value.
inline kroslot& environmentSlot(const VMGlobals* g)
{
    return g->classvars->slots()[1];
}

// The class SystemClock, or nil when the library has none.
kroslot systemClock();

// The state of a random generator, in an Int32Array.
KroObject* newRandData(VMGlobals* g, int32_t seed, bool collect);

// Nil as the clock means the system clock. `randData` is shared, not copied.
void initKroThread(VMGlobals* g, KroThread* thread, kroslot func, int stackSize, KroObject* randData,
                   double beats, double seconds, kroslot clock, bool collect);

// Leaves the current thread in `oldState`, and exchanges `*numArgsPushed` for the new thread's.
void switchToThread(VMGlobals* g, KroThread* newThread, ThreadState oldState, int* numArgsPushed);

// Makes the routine a running child of the current thread, whose logical time it takes over.
void enterRoutine(VMGlobals* g, KroThread* routine, int* numArgsPushed);

// Switches from the current thread to its parent, where `answer` becomes the answer of the resume. Like
// any primitive's, it lies `g->numpop` slots below the top.
void leaveRoutine(VMGlobals* g, ThreadState state, kroslot answer, int numArgsPushed);

// Whether the current thread has a parent that waits for it.
bool canLeaveRoutine(const VMGlobals* g);

// Carries the top of the stack out to the current Routine's parent, for a `^`. False outside a Routine.
bool returnOutOfRoutine(VMGlobals* g);

// Makes the main thread current; every routine that was running is done.
void abandonRoutines(VMGlobals* g);

// Drops the frames and the operands of a thread that is not current.
void discardProgress(VMGlobals* g, KroThread* thread, ThreadState newState);
