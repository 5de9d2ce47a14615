// Halting code that runs away. Language code runs on whichever thread holds the language lock, and a
// loop that never ends keeps that thread, and with it the lock, for good: the main thread, a clock's
// thread or an input thread. A halt is a request, made from any thread or from a signal handler without
// waiting for the lock, that the code running now ends at its next call, primitive or loop step, as
// `_Halt` would end it. The thread that ran it posts one line that says what was interrupted and where,
// like an error, and goes on. A request while nothing runs does nothing, so it can never cut a later run
// short; only a task that runs again at once, on a clock, counts as running also between its runs. The
// request only raises a flag: a primitive, a collection or a compilation under way is finished before the run
// ends, which leaves the runtime consistent.
#pragma once

#include "lang/runtime/objects/slot.h"

#include <cstdint>

// Whether language code is running now, on any thread. Async-signal-safe and lock-free.
bool isLanguageRunning();

// Asks the code running now to halt, and answers whether anything runs. Async-signal-safe and lock-free.
bool haltRunningCode();

// For a primitive that waits for something outside: waits until `descriptor` can be read, or a halt of
// the running code is asked for. False only when the halt came first. Only the thread that runs language
// code may call it.
bool awaitUnlessHalted(int descriptor);

// Whether a halt was asked for that has not yet ended what it was for: the code running now, as when it
// waits in a primitive that does not return, or a task of the application clock (below). Async-signal-safe
// and lock-free.
bool isHaltAwaited();

// Whether the code running now is asked to halt. A primitive that waits or searches for long stops when it
// is. Async-signal-safe and lock-free.
bool isRunHalting();

// A clock's round of the tasks that are due. A task that asks to run again at once runs away as surely
// as an endless loop, though each of its runs ends, so the round as a whole counts as code that runs:
// also between its tasks and while the clock lets the rest of the program in. A halt asked for at any
// moment of it ends the task that runs then, or else the next.
class HaltableRound {
public:
    HaltableRound();
    ~HaltableRound();
    HaltableRound(const HaltableRound&) = delete;
    HaltableRound& operator=(const HaltableRound&) = delete;

    // After a task has run: whether a halt ends it, and with it the round, so that it runs no more. The
    // line is posted, naming the task's `awake`, unless its run has posted it.
    bool endsWith(kroslot task) const;
};

// The application clock runs its tasks at the main thread's ticks, so a task of its that asks to run again
// at once runs at every tick, and between ticks no code runs that a halt could end. While the clock holds
// such a task it counts as code that runs, and a halt asked for meanwhile is kept for the task's next run.
// Both from the clock's tick; the end of the library lets go of the task as well.
void holdTaskDueAtOnce(bool holds);
// From the run of a task due at once: the halt kept for it, if any, ends the run at its next step.
void takeKeptHalt();

// What a press of the interrupt key, Ctrl+C, comes to. A user who means to stop something may press twice
// in quick succession, and the second press must not then end the program: a press within a short grace
// of the one that asked for a halt, or of one at rest, counts as the same press, whether or not the halt
// has happened since, until the user does something else.
inline constexpr int64_t interruptionGraceNanoseconds = 500'000'000;
enum class Interruption {
    halting,   // a halt of the code running now was asked for
    repeated,  // the same press as the one before
    idle,      // nothing runs, so the press is the caller's to take
    overdue,   // the halt asked for has not happened within the grace, as when a primitive does not return
    unsettled, // at rest, code runs that may yet end by itself: `settleInterruption` tells
};

// A press while the user's own code runs, or may run: it halts whatever runs. Async-signal-safe and
// lock-free.
Interruption interruptRunningCode();

// A press at rest, while the user waits for nothing. The code that runs then is most often a turn of what
// plays: a clock's task, the application clock's tick, a responder. Such a turn ends by itself, and the
// press is then the caller's, as if nothing ran. Only code that runs on for `restlessRunNanoseconds` runs
// away and is halted, and at once a task of the application clock that is due at once, since it never
// ends. So what a press at rest means depends on what runs, not on the moment at which it came. When code
// runs, the press is `unsettled` until `settleInterruption`. Async-signal-safe and lock-free.
inline constexpr int64_t restlessRunNanoseconds = 200'000'000;
Interruption interruptAtRest();

// Waits until the runs in progress at an unsettled press have ended, and answers `idle`, or until
// `restlessRunNanoseconds` after the press, and then halts them: `halting`. Not from a signal handler, nor
// from the thread that runs language code.
Interruption settleInterruption();

// The user has done something since, such as typing or running code: a press from now on is one of its own.
void forgetInterruptions();
