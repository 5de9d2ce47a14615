// A callback may remove the very view that sent it, or close its window. So what is removed is unlinked
// at once, and keeps its memory until the next tick at which no event is being handled. Main thread only.
#pragma once

#include "lang/runtime/memory/native_object.h"

#include <memory>

// The language no longer finds the object. Objects are freed in the order in which they are handed in.
void disposeLater(std::unique_ptr<NativeObject> object);

// For the periodic tick.
void freeDisposedObjects();

// Holds the freeing back, for code that uses a view across a nested event loop.
class DispatchScope {
public:
    DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    ~DispatchScope();
};
