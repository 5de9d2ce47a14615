// What the system tells a desktop program. The functions given are called by Qt's event loop.
#pragma once

#include <functional>

// With true before the machine sleeps, and with false when it has woken. Never, without a system bus.
void watchSystemSleep(std::function<void(bool sleeps)> notify);

// At SIGTERM or SIGINT. `interrupt` is called first, in the signal handler, so it must be
// async-signal-safe: it stops what keeps the main thread from `stop`. A SIGINT for which it answers true
// has done its work, and goes no further. The same signal a second time kills the program, and so does a
// SIGINT while `interrupting` (async-signal-safe too) says that such a SIGINT has not yet taken effect.
void watchStopSignals(std::function<void()> stop, bool (*interrupt)(), bool (*interrupting)());
