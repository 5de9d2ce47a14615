// What the system tells a desktop program. The functions given are called by Qt's event loop.
#pragma once

#include <functional>

// With true before the machine sleeps, and with false when it has woken. Never, without a system bus.
void watchSystemSleep(std::function<void(bool sleeps)> notify);

// At SIGTERM or SIGINT. The same signal a second time kills the program.
void watchStopSignals(std::function<void()> stop);
