// Halting code that runs away. Language code runs on whichever thread holds the language lock, and a
// loop that never ends keeps that thread, and with it the lock, for good: the main thread, a clock's
// thread or an input thread. A halt is a request, made from any thread or from a signal handler without
// waiting for the lock, that the code running now ends at its next call, primitive or loop step, as
// `_Halt` would end it. The thread that ran it posts one line that says what was interrupted and where,
// like an error, and goes on. A request while nothing runs does nothing, so it can never cut a later run
// short. The request only raises a flag: a primitive, a collection or a compilation under way is
// finished before the run ends, which leaves the runtime consistent.
#pragma once

// Whether language code is running now, on any thread. Async-signal-safe and lock-free.
bool isLanguageRunning();

// Asks the code running now to halt, and answers whether anything runs. Async-signal-safe and lock-free.
bool haltRunningCode();

// Whether a halt was asked for and the code has not yet ended, as when it waits in a primitive that does
// not return. Async-signal-safe and lock-free.
bool isHaltAwaited();
