// The modes of the terminal at standard input, given back whenever the program lets the terminal go. The
// line editor turns line mode and echo off while it edits; the shell after the program, or around it
// while it is stopped, expects the modes that it left. So once kept, they are given back on every way out
// (program_exit.h) and at every stop by the terminal (Ctrl+Z, or a read or write from the background),
// and the editor's modes come back when the program is continued in the foreground.
#pragma once

#include <mutex>

// Keeps the modes that the terminal has now and takes the stop signals over. Main thread, once, before
// the modes change.
void keepTerminalModes();

// Held while the line editor sets its modes, so that an end on another thread, as by `0.exit` from a
// clock, finds them set or not yet set, and gives the kept ones back for good.
std::unique_lock<std::mutex> holdTerminalModes();

// Gives the kept modes back. Async-signal-safe.
void restoreTerminalModes();

// Whether the program's group is in the foreground of the terminal, which it may then read and change;
// also when the terminal is not the program's controlling one.
bool ownsTerminal();

// Stops as a read from the background would, until the program is continued; false when the stop is
// not possible, in a group that no shell controls.
bool stopForTerminal();

// Whether the program has been continued after a stop, or come back to the foreground, since this was
// last asked: what the terminal showed of the line being edited may then be gone. Main thread; it also
// gives the program its own modes back in the foreground.
bool takeTerminalResumed();
