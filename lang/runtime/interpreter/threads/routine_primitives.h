// The primitives through which the class library drives threads and routines.
#pragma once

struct VMGlobals;

// A new thread shares its creator's random generator until it is seeded.
int prThreadInit(VMGlobals* g, int numArgsPushed);
int prThreadRandSeed(VMGlobals* g, int numArgsPushed);

// A resume answers the routine's next yield, and a yield answers the value of the next resume.
int prRoutineResume(VMGlobals* g, int numArgsPushed);
int prRoutineYield(VMGlobals* g, int numArgsPushed);
int prRoutineAlwaysYield(VMGlobals* g, int numArgsPushed);
int prRoutineYieldAndReset(VMGlobals* g, int numArgsPushed);

int prRoutineReset(VMGlobals* g, int numArgsPushed);
int prRoutineStop(VMGlobals* g, int numArgsPushed);

// Ends the run, from any thread.
[[noreturn]] int haltInterpreter(VMGlobals* g, int numArgsPushed);
