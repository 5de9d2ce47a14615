/*
 * Brings a compiled class library to the point where its code can run. `initRuntime` checks the
 * class Main, clears the machine's registers, builds the collector in the pool, takes receiver,
 * thread and random generator from the process, and then readies threads, patterns and shortcuts.
 * `newKroProcess` makes a process with its class variables, main thread and interpreter. It leaves
 * the interpreter nil when the method for the compile context is missing, and `initRuntime` gives
 * up on seeing that.
 */
#include "lang/runtime/interpreter/start_up.h"

#include "foundation/numbers/rgen.h"
#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/clocks/heap.h"
#include "lang/runtime/core_primitives/identity_dictionary.h"
#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/machine/shortcuts.h"
#include "lang/runtime/interpreter/threads/threads.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/memory/rooted.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <csignal>
#include <new>
#include <sys/time.h>

namespace {

// Frozen Functions refer to this frame, and the collector never looks into those.
Rooted gCompileContext;

constexpr int schedulerQueueTasks = 512;

template <class Layout>
Layout* newInstance(VMGlobals* g, KroClass* cls)
{
    return static_cast<Layout*>(instantiateObject(g->gc, cls, 0, true, false));
}

// Code reads and writes the class variables by index, so the language may not resize or refill their
// Array; the interpreter's own stores pay no heed to its being immutable.
KroObject* newClassVars(VMGlobals* g)
{
    KroObject* classVars = instantiateObject(g->gc, class_array, gNumClassVars, true, false);
    // Each class owns a run of slots from its `classVarIndex` on: one with index 10 and three
    // initial values fills slots 10 to 12. `gNumClassVars` must cover the last run.
    for (const KroClass* cls = gClassList; cls; cls = nextClass(cls))
        std::ranges::copy(elementsOrNone(cls->cprototype), classVars->slots() + cls->classVarIndex.asInt());
    g->gc->BecomeImmutable(classVars);
    return classVars;
}

KroThread* newMainThread(VMGlobals* g)
{
    KroThread* thread = newInstance<KroThread>(g, class_thread);
    // The main thread has no function and no clock, its beats and seconds start at 0, and its
    // random numbers are seeded from the time.
    initKroThread(g, thread, o_nil, mainThreadStackSize, newRandData(g, timeseed(), false), 0, 0, o_nil,
                  false);
    return thread;
}

// The home of every command line and closed function. It is in no chain, and a `^` from it ends the run.
KroFrame* newCompileContext(VMGlobals* g, KroMethod* method, KroInterpreter* interpreter)
{
    KroFrame* frame = g->gc->NewFrame(method->raw.frameSize, 0, obj_slot, false);
    frame->size = frameFixedSlots + method->raw.numtemps;
    frame->method = kroslot::object(method);
    frame->caller = o_zero;
    frame->context = o_nil;
    frame->homeContext = kroslot::object(frame);
    frame->ip = kroslot::rawPointer(nullptr);
    // All temporaries become nil first and the interpreter then goes into slot 0; the other order
    // would wipe it out. The method must therefore have at least one temporary.
    nilSlots(frame->vars(), method->raw.numtemps);
    frame->vars()[0] = kroslot::object(interpreter);
    return frame;
}

// The missing class is ruled out first, because the subclass test needs a class to look at.
KroClass* findMainClass()
{
    KroClass* mainClass = s_main->classobj;
    if (!mainClass)
        error("Class 'Main' not defined.\n");
    else if (!isSubclassOf(mainClass, class_process))
        error("Class Main is not a subclass of Process.\n");
    else
        return mainClass;
    return nullptr;
}

void installHaltSignal()
{
    struct sigaction action {};
    action.sa_handler = handleSigUsr1;
    // A system call that the signal interrupts is restarted where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

} // namespace

KroProcess* newKroProcess(VMGlobals* g, KroClass* processClass)
{
    KroProcess* process = newInstance<KroProcess>(g, processClass);
    // Room for 512 tasks, each of which takes `slotsPerHeapEntry` slots.
    process->schedulerQueue =
        kroslot::object(newKroArray(g->gc, schedulerQueueTasks * slotsPerHeapEntry, 0, false));
    g->classvars = newClassVars(g);
    process->classVars = kroslot::object(g->classvars);
    // The interpreter is set only once its frame exists, so the early return below hands back a
    // process that can be recognised as unfit to run.
    process->nowExecutingPath = process->curThread = process->interpreter = o_nil;
    process->mainThread = kroslot::object(newMainThread(g));

    KroMethod* contextMethod = findMethod(class_interpreter, getsym("functionCompileContext"));
    if (!contextMethod) {
        error("compile context method 'functionCompileContext' not found.\n");
        return process;
    }
    KroInterpreter* interpreter = newInstance<KroInterpreter>(g, class_interpreter);
    interpreter->context = kroslot::object(newCompileContext(g, contextMethod, interpreter));
    gCompileContext.set(interpreter->context);
    process->interpreter = kroslot::object(interpreter);
    return process;
}

bool initRuntime(VMGlobals* g, int poolSize, AllocPool* pool)
{
    KroClass* mainClass = findMainClass();
    if (!mainClass)
        return false;

    // Cleared before the collector is given `g`, so that nothing from an earlier run is left in
    // them.
    g->method = nullptr;
    g->block = nullptr;
    g->frame = nullptr;
    g->ip = nullptr;
    g->result = o_nil;
    g->allocPool = pool;
    // The pointer is not kept here. The constructor is given `g`, and `g->process` must be set by
    // the time it returns, for the next line reads it.
    new (allocateOrThrow(*pool, sizeof(KroGC))) KroGC(g, pool, mainClass, poolSize);
    if (g->process->interpreter.isNil())
        return false;
    g->receiver = kroslot::object(g->process);
    g->thread = g->process->mainThread.asObject<KroThread>();
    // This points into the running thread's random data, so it has to follow whenever that thread
    // or its data is replaced.
    g->rgen = g->thread->randData.asObject()->data<RGen>();

    callHook(gRuntimeHooks.signal_init_globs);
    initThreads();
    if (!initPatterns())
        return false;
    initUniqueMethods();
    findShortcuts();
    callHook(gRuntimeHooks.initGUI);
    installHaltSignal();
    return true;
}

int32_t timeseed()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    // Mixing in the microseconds gives different seeds within one second: 1000 seconds and 24
    // microseconds make 1008. The cut to 32 bits may leave a negative number.
    return static_cast<int32_t>(now.tv_sec ^ now.tv_usec);
}
