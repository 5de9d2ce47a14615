/*
 * Lets language code set up, seed, resume, yield from, reset and stop its threads. A resume
 * switches the machine to the routine through `enterRoutine`, and a yield switches back through
 * `leaveRoutine`. A value yielded, or sent into a suspended routine, passes through the receiver's
 * slot, `g->sp[1 - numArgsPushed]`. The thread's state decides what a resume does: Init starts the
 * function, Suspended carries on, and Done only answers the terminal value. The checks come before
 * any change to the thread, so a refused call leaves it as it was.
 */
#include "lang/runtime/interpreter/threads/routine_primitives.h"

#include "foundation/numbers/rgen.h"
#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/interpreter/threads/threads.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

KroThread* receivingThread(const PrimitiveCall& call)
{
    return call.receiver().asKindOf<KroThread>(class_thread);
}

// A thread that waits for a routine counts as running too. Only such threads have a parent, but for the
// main thread, which is every chain's root.
bool isRunning(const VMGlobals* g, const KroThread* thread)
{
    return thread == g->thread || thread->parent.isObject()
           || kroslot::object(thread) == g->process->mainThread
           || thread->state == slotOf(ThreadState::Running);
}

bool isInitialised(const KroThread* thread)
{
    const KroObject* randData = Argument(thread->randData).withFormat(obj_int32);
    // The size counts 32-bit elements, so it is turned into bytes before the comparison. If an
    // `RGen` took 12 bytes, 3 elements would do and 2 would not.
    return Argument(thread->stack).asArray() && randData && randData->size * sizeof(int32_t) >= sizeof(RGen);
}

bool isIn(const KroThread* thread, ThreadState state)
{
    return thread->state == slotOf(state);
}

int refuse(const char* text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    error("%s", text);
    return primFailed;
}

// For a reset or a stop of a thread that is not running.
int checkDiscardable(const KroThread* thread)
{
    if (!isInitialised(thread))
        return primFailed;
    if (isIn(thread, ThreadState::Init) || isIn(thread, ThreadState::Suspended)
        || isIn(thread, ThreadState::Done))
        return primOk;
    error("Routine in unknown state. %d\n", thread->state.asInt());
    return primFailed;
}

// The class library's `prStart` evaluates the routine's function.
void start(VMGlobals* g, KroThread* routine, kroslot value, int numArgsPushed)
{
    // Comes first, because the two pushes are meant for the stack that `g->sp` points into
    // afterwards.
    enterRoutine(g, routine, &numArgsPushed);
    *++g->sp = g->receiver = kroslot::object(routine);
    *++g->sp = value;
    // The count of 2 is the routine as the receiver and the value given to the resume.
    sendMessage(g, s_prstart, 2);
    g->numpop = 0;
}

void resume(VMGlobals* g, KroThread* routine, kroslot value, int numArgsPushed)
{
    // The count goes in by address, and the store below works with what `enterRoutine` leaves in
    // it: with 1 the value lands in `sp[0]`, with 2 in `sp[-1]`. There it stands as the answer of
    // the yield that suspended the routine.
    enterRoutine(g, routine, &numArgsPushed);
    if (g->frame)
        g->sp[1 - numArgsPushed] = value;
}

int yield(VMGlobals* g, int numArgsPushed, const char* name, ThreadState state)
{
    if (!isKindOf(g->thread, class_routine)) {
        error("%s was called outside of a Routine.\n", name);
        return primFailed;
    }
    if (!canLeaveRoutine(g))
        return primFailed;
    // The receiver is the object being yielded; with 2 slots pushed it lies at `sp[-1]`. It has to
    // be read before `leaveRoutine` changes the stack.
    const kroslot value = g->sp[1 - numArgsPushed];
    // Stored while `g->thread` is still the routine. A resume of the finished routine answers this
    // value.
    if (state == ThreadState::Done)
        g->gc->Store(g->thread, g->thread->terminalValue, value);
    leaveRoutine(g, state, value, numArgsPushed);
    return primOk;
}

} // namespace

int prThreadInit(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroThread* thread = receivingThread(call);
    if (!thread)
        return primWrongType;
    if (!call.arg(1).asKindOf(class_func)) {
        error("Thread function arg not a Function.\n");
        return primWrongType;
    }
    const std::optional<int> stackSize = call.arg(2).asInt();
    if (!stackSize)
        return primWrongType;
    // Setting up anew would take the stack from under a thread that is running, or that waits for
    // its routine to come back.
    if (isRunning(g, thread))
        return primFailed;
    if (thread->isImmutable())
        return primImmutable;

    // The new thread takes its random data, logical time and clock from the thread that makes this
    // call. Beats or seconds that give no number count as 0.
    const KroThread* creator = g->thread;
    initKroThread(g, thread, call.arg(1), *stackSize, creator->randData.asObject(),
                  Argument(creator->beats).asDouble().value_or(0),
                  Argument(creator->seconds).asDouble().value_or(0), creator->clock, true);
    return primOk;
}

int prThreadRandSeed(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroThread* thread = receivingThread(call);
    const std::optional<int> seed = call.arg(1).asInt();
    if (!thread || !seed)
        return primWrongType;

    KroObject* randData = newRandData(g, *seed, true);
    g->gc->Store(thread, thread->randData, kroslot::object(randData));
    // `g->rgen` points into the running thread's random data, and without this the thread would go
    // on drawing from the old generator.
    if (thread == g->thread)
        g->rgen = randData->data<RGen>();
    return primOk;
}

int prRoutineResume(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroThread* routine = receivingThread(call);
    if (!routine)
        return primWrongType;
    // This also keeps the chain of threads free of loops: if the main thread resumes A and A
    // resumes B, then B cannot resume A, which has a parent.
    if (isRunning(g, routine))
        return refuse("Tried to resume the running thread.\n");
    if (!isInitialised(routine))
        return primFailed;

    if (isIn(routine, ThreadState::Suspended)) {
        resume(g, routine, call.arg(1), numArgsPushed);
    } else if (isIn(routine, ThreadState::Init)) {
        start(g, routine, call.arg(1), numArgsPushed);
    } else if (isIn(routine, ThreadState::Done)) {
        // No thread is switched here; the call answers like an ordinary primitive.
        return call.answer(routine->terminalValue);
    } else {
        error("Thread in strange state: %d\n", routine->state.asInt());
        return primFailed;
    }

    // A routine without a frame has nothing to run.
    if (g->thread == routine && !g->frame)
        leaveRoutine(g, ThreadState::Done, o_nil, 0);
    return primOk;
}

int prRoutineYield(VMGlobals* g, int numArgsPushed)
{
    return yield(g, numArgsPushed, "yield", ThreadState::Suspended);
}

int prRoutineAlwaysYield(VMGlobals* g, int numArgsPushed)
{
    return yield(g, numArgsPushed, "alwaysYield", ThreadState::Done);
}

int prRoutineYieldAndReset(VMGlobals* g, int numArgsPushed)
{
    // Only `false` itself keeps the routine's place. With nil or any other value the next resume
    // starts the function from the top.
    const bool resets = !PrimitiveCall(g, numArgsPushed).arg(1).isFalse();
    return yield(g, numArgsPushed, "yieldAndReset", resets ? ThreadState::Init : ThreadState::Suspended);
}

int prRoutineReset(VMGlobals* g, int numArgsPushed)
{
    KroThread* routine = receivingThread(PrimitiveCall(g, numArgsPushed));
    if (!routine)
        return primWrongType;
    if (isRunning(g, routine))
        return refuse("A Routine cannot reset itself except by yieldAndReset.\n");
    // The test relies on `primOk` being zero.
    if (int failure = checkDiscardable(routine))
        return failure;
    discardProgress(g, routine, ThreadState::Init);
    return primOk;
}

int prRoutineStop(VMGlobals* g, int numArgsPushed)
{
    KroThread* routine = receivingThread(PrimitiveCall(g, numArgsPushed));
    if (!routine)
        return primWrongType;
    if (isRunning(g, routine)) {
        error("Do not call .stop from within the Routine.\n");
        post("A Routine should stop itself using nil.alwaysYield.\n");
        return primFailed;
    }
    if (int failure = checkDiscardable(routine))
        return failure;
    // A stopped routine answers nil from then on, not what an earlier run left.
    if (!isIn(routine, ThreadState::Done)) {
        // A plain assignment is enough, unlike the `Store` in `yield`, because nil refers to no
        // object that the collector would have to learn of. A routine that is already done skips
        // this and keeps its terminal value.
        routine->terminalValue = o_nil;
        discardProgress(g, routine, ThreadState::Done);
    }
    return primOk;
}

int haltInterpreter(VMGlobals* g, int numArgsPushed)
{
    // Control does not come back from this jump, so there is no result to answer.
    escapeJump();
}
