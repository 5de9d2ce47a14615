// What the primitives of windows, views and drawing have in common. A handler takes its call, and the
// table says whether it needs the main thread:
//
//     int prRefresh(PrimitiveCall& call);
//     definePrimitives({{"_Thing_Refresh", onMainThread<prRefresh>, 1}});
#pragma once

#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/memory/native_object.h"

using GUIHandler = int (*)(PrimitiveCall&);

template <GUIHandler handler>
int onAnyThread(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return handler(call);
}

// Fails, before any argument is read, unless the language was entered with leave to touch windows.
template <GUIHandler handler>
int onMainThread(VMGlobals* g, int numArgsPushed)
{
    return g->canCallOS ? onAnyThread<handler>(g, numArgsPushed) : primCannotCallOS;
}

// The live native object of that kind in a wrapper's first slot, or null.
template <class Kind>
Kind* wrappedNative(Argument wrapper)
{
    const KroObject* object = wrapper.asInstance(1);
    return object ? findNative<Kind>(object->slots()[0]) : nullptr;
}
