// The ways out of a program that hosts the language, and what must be put right on each of them, such as
// the modes of a terminal. A program ends in one of three ways:
//
//   - its `main` returns, after an orderly end: the input ended, or a signal asked the program to stop
//     and its main loop took that up;
//   - `exitProgram`, as `0.exit` calls it from whichever thread runs language code: the other threads
//     still run, so no destructor may, and the actions below are all that is done;
//   - a signal that ends it at once: a crash that can be caught, or a signal of an orderly end that comes
//     again while that end is still under way (`endAbruptly`).
//
// An exit action runs once, on the first of the first two ways, on the thread that takes it, which may
// hold the language lock: it must not take the lock. A signal-safe action runs on every way out, the
// third included, and so may only make calls that are safe in a signal handler. Actions run newest first.
#pragma once

#include <chrono>
#include <functional>

using SignalSafeAction = void (*)();

void atProgramExit(std::function<void()> action);
void atAbruptExit(SignalSafeAction action);

// Runs the exit actions and the signal-safe ones. For the end of `main`; later calls do nothing.
void runExitActions();

// Runs `flushOutput`, the actions, flushes the C library's streams, and ends the process with `status` at
// once. At a terminal the flushes wait for the output's reader at most `exitOutputPatience` each, so that a
// terminal paused with Ctrl+S, or a reader that has stopped, loses what it has not taken rather than keep
// the program that the user ended.
inline constexpr std::chrono::milliseconds exitOutputPatience{2000};
[[noreturn]] void exitProgram(int status, std::function<void()> flushOutput = {});

// For a program that nobody ends from a terminal, whose output goes to a reader that may read only when
// its user asks, as a pager does: from now on `exitProgram` waits for the reader as long as it takes, as
// any program that writes to a pipe does, once `beforeWaiting` has made a stop signal end the program at
// once. When `beforeWaiting` answers false, as when a stop signal has come already, the waits stay bounded.
void letExitWaitForTheReader(bool (*beforeWaiting)());

// Runs `action` on a thread of its own and waits for it at most `patience`, answering whether it ended.
// The thread is left to wait for whatever holds it up, as a write does, until the process ends.
bool runWithin(std::chrono::milliseconds patience, std::function<void()> action);

// From a signal handler: runs the signal-safe actions, and then ends the process by `signal` as if it had
// not been handled.
[[noreturn]] void endAbruptly(int signal);

// From now on a crash that can be caught (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) runs the signal-safe
// actions first, and then ends the program as it would have, through any handler that was there before.
void catchCrashes();
