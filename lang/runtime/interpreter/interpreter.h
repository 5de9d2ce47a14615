// A run of the interpreter: one message, sent on the main language thread and carried out to its end.
// The caller holds the language lock, has tested `compiledOK` and has pushed the receiver and the
// arguments; entry.h does all that. Afterwards the stack is empty and `g->result` holds the answer.
//
// However a run ends, the next one starts clean: routines that were running are done and the main
// thread is current again. A native exception is passed on after that, with `g->method` and `g->ip`
// still showing where it arose.
#pragma once

#include "lang/runtime/vm_globals.h"

// Stamps the main thread with the present time and the system clock.
void runInterpreter(VMGlobals* g, KroSymbol* selector, int numArgsPushed);
// The same at another elapsed time.
void runInterpreterAt(VMGlobals* g, KroSymbol* selector, int numArgsPushed, double seconds);

// The clocks' entry: sends `awake` to the first of the four pushed slots, and stamps the main thread
// with the other three, which are beats, seconds and clock.
void runAwakeMessage(VMGlobals* g);

// Thrown to abandon a run. It is no std::exception, and whoever catches it must throw it on.
struct EscapeJump {};

[[noreturn]] void escapeJump();

// Halts the code that runs, as halt.h says.
void handleSigUsr1(int signal);

// The runs that a stack overflow has ended. Under the language lock.
inline int gNumStackOverflows = 0;
