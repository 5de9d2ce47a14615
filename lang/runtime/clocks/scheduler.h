// The clocks as the rest of the program sees them. Each runs on a thread of its own, which holds the
// language lock except while it waits. Only `schedClearUnsafe` and `schedAdd` need that lock from their
// caller; the functions that stop or clear a clock take it themselves.
#pragma once

#include "lang/runtime/objects/slot.h"

struct VMGlobals;

// Once for the process: starts and stops the time base.
void schedInit();
void schedCleanup();

// Starts the system clock after a compilation, with or without the lock; and ends its thread before the
// next one.
void schedRun();
void schedStop();

// Queues a task on the system clock, for an elapsed time.
void schedAdd(VMGlobals* g, double time, kroslot task);

void schedClear();
void schedClearUnsafe();

// Returns when no tempo clock's thread is left.
void TempoClock_stopAll();

void initSchedPrimitives();
