/*
 * Holds the one system clock of the process, made on first use. Queueing, running and clearing
 * reach it through attachedSystemClock, which first gives it the current process's queue if it has
 * none. Stopping goes to the clock directly and needs no queue.
 */
#include "lang/runtime/clocks/clock.h"
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "lang/runtime/vm_globals.h"

namespace {

// Never destroyed: its thread may still run while the process exits.
Clock& systemClock()
{
    static Clock& clock = *new Clock(gMainVMGlobals);
    return clock;
}

// Each compilation makes a new process, and with it a new queue.
Clock& attachedSystemClock()
{
    Clock& clock = systemClock();
    if (!clock.isAttached())
        clock.attach(s_systemclock->classobj, Argument(gMainVMGlobals->process->schedulerQueue).asArray());
    return clock;
}

} // namespace

void schedInit()
{
    startTimeBase();
}

void schedCleanup()
{
    stopTimeBase();
}

void schedRun()
{
    attachedSystemClock().start(ThreadPriority::systemClock);
}

int schedAdd(double time, kroslot task)
{
    return attachedSystemClock().Add(time, task);
}

void schedClearUnsafe()
{
    // Without a collector there is no queue to attach, so clearing does nothing.
    if (gMainVMGlobals->gc)
        attachedSystemClock().Clear();
}

void schedClear()
{
    const std::lock_guard lock(gLangMutex);
    schedClearUnsafe();
}

void schedStop()
{
    {
        // The lock covers only the request. Joining while holding it would deadlock, since the
        // clock's thread needs it to end.
        const std::lock_guard lock(gLangMutex);
        systemClock().StopReq();
    }
    systemClock().join();
}
