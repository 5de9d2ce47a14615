// Floats that the language and the in-process server's units both see, exchanged one at a time without a
// lock. All of this needs the language lock.
#pragma once

#include <memory>

struct VMGlobals;

// A world keeps a copy, and with it the array, until it is torn down.
struct SharedControls {
    std::shared_ptr<float[]> values;
    int count;
};

const SharedControls& sharedControls();

int prAllocSharedControls(VMGlobals* g, int numArgsPushed);
int prSetSharedControl(VMGlobals* g, int numArgsPushed);
int prGetSharedControl(VMGlobals* g, int numArgsPushed);
