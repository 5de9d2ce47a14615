// What the system tells a desktop program. The functions given are called by Qt's event loop.
#pragma once

#include <functional>

// With true before the machine sleeps, and with false when it has woken. Never, without a system bus.
void watchSystemSleep(std::function<void(bool sleeps)> notify);

// What a SIGINT came to, as the program tells it.
enum class InterruptEffect {
    taken,   // it stops, or has stopped, what keeps the main thread busy, and goes no further
    idle,    // there was nothing to stop, so it ends the program
    overdue, // what it was to stop has not stopped, so it kills the program
};

// At SIGTERM, SIGHUP or SIGINT. `interrupt` is called at SIGINT and `halt` at SIGTERM and SIGHUP, in the
// signal handler, so both must be async-signal-safe; `halt` stops what keeps the main thread from `stop`. The
// same signal a second time while `stop` runs kills the program.
void watchStopSignals(std::function<void()> stop, InterruptEffect (*interrupt)(), void (*halt)());
