/*
 * Keeps the running thread's registers in the interpreter and its stack with the collector, and
 * moves both into the thread object when another takes over. Once a thread is switched to, its own
 * register fields are cleared and its stack field is nil until it is switched out. Entering a
 * routine links it to a parent, which stays suspended, and leaving clears that link. Both go
 * through switchToThread, which must save, exchange stacks and load in that order. discardProgress
 * works on the thread object, so it needs a thread whose stack has been put back.
 */
#include "lang/runtime/interpreter/threads/threads.h"

#include "foundation/numbers/rgen.h"
#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/interpreter/machine/frames.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

constexpr int randDataSize = 4;

// Routines that resume routines without end would otherwise use up all memory, a stack at a time.
constexpr int maxRoutineNesting = 1 << 16;

int32_t& nestingOf(KroThread* thread)
{
    return thread->spare;
}

// Leaves the pushed count and numpop alone; loadRegisters still reads the count after this call.
void clearRegisters(KroThread* thread)
{
    thread->method = thread->block = thread->frame = thread->receiver = o_nil;
    thread->ip = thread->sp = kroslot::rawPointer(nullptr);
}

void saveRegisters(VMGlobals* g, KroThread* thread, int numArgsPushed)
{
    KroGC* gc = g->gc;
    gc->Store(thread, thread->environment, environmentSlot(g));
    gc->Store(thread, thread->block, kroslot::objectOrNil(g->block));
    gc->Store(thread, thread->frame, kroslot::objectOrNil(g->frame));
    gc->Store(thread, thread->receiver, g->receiver);
    thread->method = kroslot::objectOrNil(g->method);
    thread->ip = kroslot::rawPointer(g->ip);
    thread->sp = kroslot::rawPointer(g->sp);
    thread->numArgsPushed = kroslot::integer(numArgsPushed);
    thread->numpop = kroslot::integer(g->numpop);
}

// Answers the count of slots that the thread's pending call had pushed.
int loadRegisters(VMGlobals* g, KroThread* thread)
{
    g->thread = thread;
    g->gc->Store(g->process, g->process->curThread, kroslot::object(thread));
    g->gc->Store(g->classvars, environmentSlot(g), thread->environment);
    g->method = thread->method.objectOrNull<KroMethod>();
    g->block = thread->block.objectOrNull<KroBlock>();
    g->frame = thread->frame.objectOrNull<KroFrame>();
    g->receiver = thread->receiver;
    g->ip = thread->ip.asRawPointer<const uint8_t>();
    g->numpop = thread->numpop.asInt();
    g->rgen = thread->randData.asObject()->data<RGen>();
    clearRegisters(thread);
    return thread->numArgsPushed.asInt();
}

void exchangeStacks(VMGlobals* g, KroThread* oldThread, KroThread* newThread)
{
    KroObject* oldStack = g->gc->Stack();
    KroObject* newStack = newThread->stack.asObject();
    oldStack->size = g->gc->StackDepth();
    // The size counts the slots in use and sp points at the last of them: 3 slots put sp at index
    // 2, and an empty stack puts it one below the first slot.
    g->sp = newStack->slots() + newStack->size - 1;
    g->gc->SetStack(newStack);
    g->gc->Store(oldThread, oldThread->stack, kroslot::object(oldStack));
    newThread->stack = o_nil;
}

// Null unless the thread has a parent that can be switched to.
KroThread* waitingParentOf(const KroThread* thread)
{
    // Threads in Init or Done have dropped their frames, so there would be nothing to return to.
    KroThread* parent = Argument(thread->parent).asKindOf<KroThread>(class_thread);
    return parent && parent->state == slotOf(ThreadState::Suspended) ? parent : nullptr;
}

// The caller passes the parent in, as the link is cleared here before the switch. Answers the
// pushed count that the parent saved when it was switched out.
int switchOutOfRoutine(VMGlobals* g, KroThread* parent, ThreadState state, int numArgsPushed)
{
    g->thread->parent = o_nil;
    g->gc->Store(g->process, g->process->nowExecutingPath, g->thread->oldExecutingPath);
    switchToThread(g, parent, state, &numArgsPushed);
    return numArgsPushed;
}

} // namespace

void initThreads()
{
    s_prrunnextthread = getsym("prRunNextThread");
    s_prready = getsym("prReady");
}

kroslot systemClock()
{
    return kroslot::objectOrNil(s_systemclock->classobj);
}

KroObject* newRandData(VMGlobals* g, int32_t seed, bool collect)
{
    KroObject* randData = newKroInt32Array(g->gc, randDataSize, 0, collect);
    randData->size = randDataSize;
    std::ranges::fill(randData->elements<int32_t>(), 0);
    randData->data<RGen>()->init(static_cast<uint32_t>(seed));
    return randData;
}

void initKroThread(VMGlobals* g, KroThread* thread, kroslot func, int stackSize, KroObject* randData,
                   double beats, double seconds, kroslot clock, bool collect)
{
    KroObject* stack =
        newKroArray(g->gc, std::clamp(stackSize, minStackSize, maxStackSize), stackFlags, collect);
    thread->stack = kroslot::object(stack);
    // Needs the stack field filled, since it empties that stack. It also gives the registers and
    // counts their starting values.
    discardProgress(g, thread, ThreadState::Init);
    thread->func = func;
    thread->randData = kroslot::object(randData);
    thread->beats = kroslot::computedFloat(beats);
    thread->seconds = kroslot::computedFloat(seconds);
    thread->clock = clock.isNil() ? systemClock() : clock;
    thread->environment = environmentSlot(g);
    if (g->process)
        thread->executingPath = g->process->nowExecutingPath;
    // The fields above are assigned without the write barrier, so this one call tells the
    // collector about them.
    g->gc->GCWriteAll(thread);
}

[[gnu::flatten]] void switchToThread(VMGlobals* g, KroThread* newThread, ThreadState oldState,
                                     int* numArgsPushed)
{
    g->tailCall = noTailCall;
    KroThread* oldThread = g->thread;
    if (newThread == oldThread)
        return;

    saveRegisters(g, oldThread, *numArgsPushed);
    exchangeStacks(g, oldThread, newThread);
    *numArgsPushed = loadRegisters(g, newThread);
    newThread->state = slotOf(ThreadState::Running);
    // A suspended thread keeps its frames and stack, to go on later. For the other states
    // discardProgress finds both in the thread, because the save and the exchange have put them
    // back.
    if (oldState == ThreadState::Suspended)
        oldThread->state = slotOf(oldState);
    else
        discardProgress(g, oldThread, oldState);
}

void enterRoutine(VMGlobals* g, KroThread* routine, int* numArgsPushed)
{
    KroThread* parent = g->thread;
    // Checked before anything changes. A parent at 65535 may still enter a routine, which gets
    // 65536 and cannot enter another.
    if (nestingOf(parent) >= maxRoutineNesting)
        stackOverflow();
    nestingOf(routine) = nestingOf(parent) + 1;

    KroGC* gc = g->gc;
    gc->Store(routine, routine->parent, kroslot::object(parent));
    gc->Store(routine, routine->beats, parent->beats);
    gc->Store(routine, routine->seconds, parent->seconds);
    gc->Store(routine, routine->clock, parent->clock);
    // Kept before the process's path is replaced, so that switchOutOfRoutine can restore it.
    gc->Store(routine, routine->oldExecutingPath, g->process->nowExecutingPath);
    gc->Store(g->process, g->process->nowExecutingPath, routine->executingPath);
    switchToThread(g, routine, ThreadState::Suspended, numArgsPushed);
}

bool canLeaveRoutine(const VMGlobals* g)
{
    return waitingParentOf(g->thread) != nullptr;
}

void leaveRoutine(VMGlobals* g, ThreadState state, kroslot answer, int numArgsPushed)
{
    const int parentCount =
        switchOutOfRoutine(g, g->thread->parent.asObject<KroThread>(), state, numArgsPushed);
    // With 3 slots pushed by the resume this is sp[-2], the first of them; with 1 it is the top
    // itself.
    g->sp[1 - parentCount] = answer;
}

bool returnOutOfRoutine(VMGlobals* g)
{
    if (!isKindOf(g->thread, class_routine) || !canLeaveRoutine(g))
        return false;
    g->numpop = 0;
    leaveRoutine(g, ThreadState::Suspended, *g->sp, 1);
    // The switch has loaded the parent's numpop, so this pops the arguments of its resume. With 3
    // slots pushed and a numpop of 2, sp drops by 2 onto the answer.
    g->sp -= g->numpop;
    return true;
}

void abandonRoutines(VMGlobals* g)
{
    KroThread* mainThread = g->process->mainThread.asObject<KroThread>();
    // Each turn ends the current thread and goes one parent up, or straight to the main thread
    // where no parent waits.
    while (g->thread != mainThread) {
        KroThread* parent = waitingParentOf(g->thread);
        switchOutOfRoutine(g, parent ? parent : mainThread, ThreadState::Done, 0);
    }
}

void discardProgress(VMGlobals* g, KroThread* thread, ThreadState newState)
{
    // Must come before clearRegisters, which wipes the frame that the chain starts from.
    releaseFrames(g, thread->frame.objectOrNull<KroFrame>(), nullptr);
    clearRegisters(thread);
    thread->stack.asObject()->size = 0;
    thread->numArgsPushed = thread->numpop = o_zero;
    thread->parent = o_nil;
    thread->state = slotOf(newState);
}
