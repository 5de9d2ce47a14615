// Work that must run on the main thread and outside any call into the language. Any thread may add
// to the queue; the program's main loop drains it.
#pragma once

#include <functional>

// `target` only identifies the object that the work is for.
void deferToMainThread(std::function<void()> operation, const void* target = nullptr);

// Drops what waits for that target, which is about to go.
void removeDeferredOperationsFor(const void* target);

// Main thread, without the language lock. Work that is queued meanwhile runs in the same pass, and
// an operation may run a nested loop that calls this again.
void runDeferredOperations();

// Drops what waits, as a recompilation must.
void clearDeferredOperations();
