// The clocks as the rest of the program sees them. Each runs on a thread of its own, which holds the
// language lock except while it waits.
#pragma once

#include "lang/runtime/objects/slot.h"

struct VMGlobals;

// Once for the process: these start and stop the time base.
void schedInit();
void schedCleanup();

// With the language lock held.

// Starts the system clock, after a compilation. Tasks may have been queued before.
void schedRun();
// Queues a task on the system clock, for an elapsed time. Answers a primitive's result code.
int schedAdd(double time, kroslot task);
void schedClearUnsafe();

void initSchedPrimitives();

// Without the language lock.

void schedClear();
// These return when the system clock's thread, or every tempo clock's, has ended.
void schedStop();
void TempoClock_stopAll();
