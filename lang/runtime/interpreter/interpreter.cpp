/*
 * Takes one message from pushed slots to a result. Both entries stamp the main thread and clear
 * the frame state, then `run` sends the message and enters the bytecode loop only if the send left
 * a frame. Whichever way the run ends, the same cleanup follows, and only then may the collector
 * run or an exception travel on.
 */
#include "lang/runtime/interpreter/interpreter.h"

#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/calls/send.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/machine/bytecode_loop.h"
#include "lang/runtime/interpreter/machine/frames.h"
#include "lang/runtime/interpreter/machine/run_state.h"
#include "lang/runtime/interpreter/threads/threads.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace {

void initInterpreter(VMGlobals* g, int numArgsPushed, kroslot beats, kroslot seconds, kroslot clock)
{
    KroThread* thread = g->process->mainThread.asObject<KroThread>();
    g->thread = thread;
    g->gc->Store(g->process, g->process->curThread, g->process->mainThread);
    g->gc->Store(thread, thread->beats, beats);
    g->gc->Store(thread, thread->seconds, seconds);
    g->gc->Store(thread, thread->clock, clock);
    g->tailCall = noTailCall;
    g->method = nullptr;
    g->block = nullptr;
    g->frame = nullptr;
    g->ip = nullptr;
    // The receiver lies below its arguments and is counted with them: with four slots pushed it is
    // `sp[-3]`.
    g->receiver = g->sp[1 - numArgsPushed];
}

void endInterpreter(VMGlobals* g, kroslot result)
{
    // Kept first, because the stack that held the answer is emptied below.
    g->result = result;
    abandonRoutines(g);
    releaseFrames(g, std::exchange(g->frame, nullptr), nullptr);
    g->tailCall = noTailCall;
    g->method = nullptr;
    g->block = nullptr;
    g->receiver = o_nil;
    g->gc->Stack()->size = 0;
    g->sp = stackBottom(g) - 1;
}

void run(VMGlobals* g, KroSymbol* selector, int numArgsPushed)
{
    const run_state::Run inProgress;
    try {
        sendMessage(g, selector, numArgsPushed);
        // Without a frame the send is already complete, and its answer is on top of the stack.
        if (g->frame)
            Interpret(g);
        endInterpreter(g, *g->sp);
    } catch (const EscapeJump&) {
        endInterpreter(g, o_nil);
    } catch (...) {
        // The cleanup clears `g->method`, so both values are taken before it and put back for
        // whoever reports the exception.
        KroMethod* method = g->method;
        const uint8_t* ip = g->ip;
        endInterpreter(g, o_nil);
        g->method = method;
        g->ip = ip;
        throw;
    }
    // The entries make their arguments without collecting, and the run may have made nothing.
    g->gc->CollectIfDue();
}

} // namespace

void runInterpreter(VMGlobals* g, KroSymbol* selector, int numArgsPushed)
{
    runInterpreterAt(g, selector, numArgsPushed, elapsedTime());
}

void runInterpreterAt(VMGlobals* g, KroSymbol* selector, int numArgsPushed, double seconds)
{
    const kroslot time = kroslot::computedFloat(seconds);
    initInterpreter(g, numArgsPushed, time, time, systemClock());
    run(g, selector, numArgsPushed);
}

void runAwakeMessage(VMGlobals* g)
{
    constexpr int numArgsPushed = 4;
    initInterpreter(g, numArgsPushed, g->sp[-2], g->sp[-1], g->sp[0]);
    run(g, s_awake, numArgsPushed);
}

void escapeJump()
{
    throw EscapeJump{};
}

void handleSigUsr1(int)
{
    constexpr std::string_view line = "handleSigUsr1()...\n";
    // The signal may arrive between a failed call and its check of `errno`, which `write` could
    // change.
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line.data(), line.size());
    errno = savedErrno;
    haltRunningCode();
}
