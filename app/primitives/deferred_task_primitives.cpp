/*
 * Lets the language ask for a recompilation and set the interval of the deferred tasks.
 */
#include "app/controller.h"
#include "app/primitives/groups.h"
#include "gui/views/gui_primitive.h"
#include "lang/runtime/interpreter/main_thread_queue.h"

namespace {

// The queue is looked at by every tick, so there is nobody to tell.
int prHasDeferred(PrimitiveCall&)
{
    return primOk;
}

int prRecompile(PrimitiveCall&)
{
    // Queued instead of run here, so that the library is not compiled beneath a primitive call
    // that is still in progress.
    deferToMainThread([] { QZVirtualMachine::sharedInstance().compileLibrary(); });
    return primOk;
}

int prSetDeferredTaskInterval(PrimitiveCall& call)
{
    float seconds = 0;
    if (int failure = call.read(seconds))
        return failure;
    QZVirtualMachine::sharedInstance().setDeferredTaskInterval(seconds);
    return primOk;
}

} // namespace

void initDeferredTaskPrimitives()
{
    // The last number counts the receiver too: 2 means the receiver and the interval.
    definePrimitives({
        {"_HasDeferred", onAnyThread<prHasDeferred>, 1},
        {"_Recompile", onAnyThread<prRecompile>, 1},
        {"_SetDeferredTaskInterval", onMainThread<prSetDeferredTaskInterval>, 2},
    });
}
