// The primitives of numbers that are not operators: primes, bit patterns, ranges, series and fractions.
#pragma once

struct VMGlobals;

void initMathPrimitives();

// bounds.cpp: each takes a value, a lower and an upper bound.
int mathClipInt(VMGlobals* g, int numArgsPushed);
int mathClipFloat(VMGlobals* g, int numArgsPushed);
int mathClipSignal(VMGlobals* g, int numArgsPushed);
int mathWrapInt(VMGlobals* g, int numArgsPushed);
int mathWrapFloat(VMGlobals* g, int numArgsPushed);
int mathWrapSignal(VMGlobals* g, int numArgsPushed);
int mathFoldInt(VMGlobals* g, int numArgsPushed);
int mathFoldFloat(VMGlobals* g, int numArgsPushed);
int mathFoldSignal(VMGlobals* g, int numArgsPushed);

// series.cpp
int prSimpleNumberSeries(VMGlobals* g, int numArgsPushed);
