// Starting the runtime of a freshly compiled class library: the collector, the process, its main
// thread and the frame that command lines are compiled into.
#pragma once

#include "lang/runtime/vm_globals.h"

// Posts what the library lacks and answers false when it cannot run.
bool initRuntime(VMGlobals* g, int poolSize, AllocPool* pool);

// A random seed from the time of day.
int32_t timeseed();
