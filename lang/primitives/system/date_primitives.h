// The primitives of Date, which are registered with those of processes.
#pragma once

struct VMGlobals;

// These two set the receiver to the present.
int prLocalTime(VMGlobals* g, int numArgsPushed);
int prGMTime(VMGlobals* g, int numArgsPushed);

// These two answer nil for a Date without a year.
int prAscTime(VMGlobals* g, int numArgsPushed);
int prStrFTime(VMGlobals* g, int numArgsPushed);
