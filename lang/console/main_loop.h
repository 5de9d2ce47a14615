// The console's main loop. Between command lines it does what the editor's timers do: it drains the
// main-thread queue and ticks the application clock. One exists at a time, on the main thread.
#pragma once

#include <thread>

class MainLoop {
public:
    MainLoop();
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // From now on SIGTERM, SIGHUP and SIGQUIT, and with `interrupts` SIGINT too, end the run in progress
    // and ask the loop to stop, so that the program ends in order. Another of them while that end is under
    // way ends the program at once.
    void catchStopSignals(bool interrupts);
    bool stopRequested() const;
    // The first stop signal, or 0.
    int stopSignal() const;
    // The stop signal that halted code that ran, or 0.
    int haltingSignal() const;
    // For a program that only waits while what it started plays: from now on a stop signal that finds a
    // turn of it under way, such as a routine's, lets the turn end by itself as a press at rest does
    // (halt.h's `interruptAtRest`), and halts only code that runs on.
    void waitAtRest();
    // After a stop signal in such a wait: waits until the turn that it found has ended or been halted, at
    // most halt.h's `restlessRunNanoseconds`. `haltingSignal` then tells which it was.
    void settleStop();
    // For a program whose work is done and that only waits to write out what it has: from now on a stop
    // signal ends it at once. False when one has come already, whose end then goes on in order. Touches
    // only the program's one loop, so that any thread may call it on its way out.
    static bool endAtOnceOnStopSignals();

    // For a user at a terminal: from now on SIGINT halts the code that runs, on any thread. When nothing
    // runs, it is an interrupt, taken by the caller. Presses in quick succession count as one, and when
    // the code that one halted has not ended within a grace, as in a primitive that waits, another SIGINT
    // kills the program.
    void catchInterrupts();
    // Whether the user waits for nothing, as at an idle prompt: a press then halts only code that runs
    // away, and is otherwise the caller's (halt.h's `interruptAtRest`).
    void setAtRest(bool atRest);
    // Each answers whether its event came since it was last asked.
    bool takeInterrupt();
    bool takeHalt();

    // Sleeps until there is work, at most until the next tick, and does it. True when `input`, a
    // descriptor, has something to read; false after an interrupt.
    bool runOnce(int input = -1);

private:
    double mNextTick = 0;
    std::jthread mSettler; // of presses, or a stop signal, at rest that found code running
};
