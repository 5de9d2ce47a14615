#include "lang/runtime/interpreter/halt.h"

#include "lang/runtime/classes/class.h"
#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/interpreter/interpreter.h"
#include "lang/runtime/interpreter/machine/run_state.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/slot_text.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <time.h>

namespace {

// Readable once the runs that a press at rest waits for have ended. Never closed, like `gHaltEvent`.
const int gRunEndEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

} // namespace

namespace run_state {
namespace {

// Named as a back trace names it: "Class:selector", or "a function" with the method it was written in.
std::string titleOf(kroslot code)
{
    const auto* def = code.objectOrNull<KroBlock>();
    if (!def)
        return "?";
    while (def->classptr != class_method && def->context.isObject())
        def = def->context.asObject<KroBlock>();
    if (def->classptr != class_method)
        return "a function";
    const std::string title = methodName(static_cast<const KroMethod*>(def));
    return code.asObject() == def ? title : "a function in " + title;
}

const KroFrame* outermost(const KroFrame* frame)
{
    while (frame && frame->callerFrame())
        frame = frame->callerFrame();
    return frame;
}

// The message that began the run: its bottom frame on the main thread, below any routine it resumed.
kroslot entryOf(const VMGlobals* g)
{
    const auto* mainThread = g->process->mainThread.asObject<KroThread>();
    const KroFrame* frame = g->thread == mainThread ? g->frame : mainThread->frame.objectOrNull<KroFrame>();
    const KroFrame* bottom = outermost(frame);
    return bottom ? bottom->method : o_nil;
}

// Once for each halt, however many runs it ends.
void postInterruption(kroslot where, kroslot entry)
{
    if (gWord.fetch_or(haltPosted) & haltPosted)
        return;
    ++gHaltedRuns;
    error("Interrupted in %s, run by %s.\n", titleOf(where).c_str(), titleOf(entry).c_str());
}

// Sets `flag` on the runs in progress, if any, and answers whether there were any. Lock-free.
bool markRunsInProgress(uint32_t flag)
{
    uint32_t word = gWord.load();
    do {
        if (!(word & runCountMask))
            return false;
    } while (!gWord.compare_exchange_weak(word, word | flag));
    return true;
}

} // namespace

void endRun()
{
    uint32_t word = gWord.load();
    while (!gWord.compare_exchange_weak(word, (word & runCountMask) == 1 ? 0 : word - 1)) {
    }
    if ((word & runCountMask) == 1 && (word & runEndAwaited))
        eventfd_write(gRunEndEvent, 1);
}

void halt()
{
    const VMGlobals* g = gMainVMGlobals;
    postInterruption(g->frame ? g->frame->method : o_nil, entryOf(g));
    escapeJump();
}

} // namespace run_state

HaltableRound::HaltableRound()
{
    run_state::beginRun();
}

HaltableRound::~HaltableRound()
{
    run_state::endRun();
}

bool HaltableRound::endsWith(kroslot task) const
{
    if (!(run_state::gWord.load() & run_state::haltRequested))
        return false;
    // The task's run took the halt and posted the line unless the halt came after the run's last step.
    const kroslot where = kroslot::objectOrNil(findMethod(classOfSlot(task), s_awake));
    run_state::postInterruption(where, where);
    return true;
}

namespace {

// Readable once a halt has been asked for, until a waiter takes it. Never closed, since a signal may ask
// for a halt until the process ends.
const int gHaltEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

// When the last press asked for a halt, on the monotonic clock; 0 once it is forgotten.
constinit std::atomic<int64_t> gInterruptedAt = 0;
static_assert(decltype(gInterruptedAt)::is_always_lock_free, "a signal handler changes it");

// Set by the application clock's tick, and read by signal handlers.
constinit std::atomic<bool> gHoldsTaskDueAtOnce = false;
constinit std::atomic<bool> gHaltKept = false;
static_assert(decltype(gHaltKept)::is_always_lock_free, "a signal handler changes it");

// Asks the run in progress, if any, to halt, and answers whether there was one.
bool requestHalt()
{
    using namespace run_state;
    if (!markRunsInProgress(haltRequested))
        return false;
    const int savedErrno = errno;
    eventfd_write(gHaltEvent, 1);
    errno = savedErrno;
    return true;
}

int64_t monotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

bool isLanguageRunning()
{
    return (run_state::gWord.load() & run_state::runCountMask) || gHoldsTaskDueAtOnce;
}

bool isRunHalting()
{
    return run_state::gWord.load() & run_state::haltRequested;
}

bool isHaltAwaited()
{
    return isRunHalting() || gHaltKept;
}

bool haltRunningCode()
{
    const bool isKept = gHoldsTaskDueAtOnce;
    if (isKept)
        gHaltKept = true;
    return requestHalt() || isKept;
}

void holdTaskDueAtOnce(bool holds)
{
    gHoldsTaskDueAtOnce = holds;
    if (!holds)
        gHaltKept = false;
}

void takeKeptHalt()
{
    if (gHaltKept.exchange(false))
        requestHalt();
}

bool awaitUnlessHalted(int descriptor)
{
    pollfd sources[] = {{.fd = descriptor, .events = POLLIN}, {.fd = gHaltEvent, .events = POLLIN}};
    // What an earlier halt left, while nothing waited, is no news.
    eventfd_t news;
    eventfd_read(gHaltEvent, &news);
    while (!isRunHalting()) {
        if (poll(sources, std::size(sources), -1) < 0 && errno != EINTR)
            return true;
        if (sources[0].revents)
            return true;
        if (sources[1].revents)
            eventfd_read(gHaltEvent, &news);
    }
    return false;
}

namespace {

// When the unsettled press came, on the monotonic clock, and whether a press that halts whatever runs
// has since halted what it waits for.
constinit std::atomic<int64_t> gUnsettledAt = 0;
constinit std::atomic<bool> gUnsettledHalted = false;
static_assert(decltype(gUnsettledAt)::is_always_lock_free, "a signal handler changes it");

// Marks the runs in progress as awaited by a press; false when none runs.
bool awaitRunEnd()
{
    return run_state::markRunsInProgress(run_state::runEndAwaited);
}

// Turns the wait for the runs in progress into a halt of them, unless they have ended.
bool haltAwaitedRuns()
{
    using namespace run_state;
    uint32_t word = gWord.load();
    do {
        if (!(word & runEndAwaited))
            return false;
    } while (!gWord.compare_exchange_weak(word, (word & ~runEndAwaited) | haltRequested));
    const int savedErrno = errno;
    eventfd_write(gHaltEvent, 1);
    errno = savedErrno;
    return true;
}

// Moves the stamp of the press at `at` to `to`, unless another press or the user has moved it since.
void restamp(int64_t at, int64_t to)
{
    gInterruptedAt.compare_exchange_strong(at, to);
}

Interruption interrupt(bool atRest)
{
    // Such a press settles one at rest that waits to see whether the code that runs ends by itself, as when
    // the key reached a command that this code waits for, and the command's end came first.
    if (!atRest && haltAwaitedRuns()) {
        gUnsettledHalted = true;
        return Interruption::halting;
    }
    const int64_t now = monotonicNanoseconds();
    int64_t at = gInterruptedAt.load();
    const bool isRepeated = at != 0 && now - at < interruptionGraceNanoseconds;
    if (isHaltAwaited())
        return isRepeated ? Interruption::repeated : Interruption::overdue;
    if (isRepeated)
        return Interruption::repeated;
    // Stamped before the halt is asked for, since a press may come at once on another thread, or in a
    // handler on this one, and must then find the halt that it sees awaited within its grace. Of presses
    // at the same moment, one asks.
    if (!gInterruptedAt.compare_exchange_strong(at, now))
        return Interruption::repeated;
    if (atRest && !gHoldsTaskDueAtOnce) {
        gUnsettledAt = now;
        gUnsettledHalted = false;
        // Idle, the press keeps its stamp: it is the caller's, who may stop what plays with it.
        return awaitRunEnd() ? Interruption::unsettled : Interruption::idle;
    }
    if (haltRunningCode())
        return Interruption::halting;
    restamp(now, at);
    return Interruption::idle;
}

} // namespace

Interruption interruptRunningCode()
{
    return interrupt(false);
}

Interruption interruptAtRest()
{
    return interrupt(true);
}

Interruption settleInterruption()
{
    const int64_t pressedAt = gUnsettledAt;
    const int64_t deadline = pressedAt + restlessRunNanoseconds;
    pollfd source{.fd = gRunEndEvent, .events = POLLIN};
    for (int64_t now;
         (run_state::gWord.load() & run_state::runEndAwaited) && (now = monotonicNanoseconds()) < deadline;) {
        poll(&source, 1, int((deadline - now + 999'999) / 1'000'000));
        eventfd_t news;
        eventfd_read(gRunEndEvent, &news);
    }
    const bool halts = haltAwaitedRuns() || gUnsettledHalted.exchange(false);
    // The grace of the press, within which a halt must happen, begins now.
    restamp(pressedAt, monotonicNanoseconds());
    return halts ? Interruption::halting : Interruption::idle;
}

void forgetInterruptions()
{
    gInterruptedAt = 0;
}
