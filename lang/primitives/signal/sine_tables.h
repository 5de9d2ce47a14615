// The language's tables of one sine cycle, each with the first point repeated at its end. The server
// has its own.
#pragma once

inline constexpr int sineCycleSize = 8192;
inline constexpr int numTableOrders = 32;

// Filled when the program is loaded. `gInvSine` is held at 1e20 near the zeros of the sine, and
// `gPMSine` is scaled to a phase that counts 2^29 to the cycle.
extern float gSine[sineCycleSize + 1];
extern float gInvSine[sineCycleSize + 1];
extern float gPMSine[sineCycleSize + 1];
extern float gSineWavetable[2 * sineCycleSize];

// The same cycles, rounded only once and held at 1e10. They lie in the runtime pool.
extern float* sineCycle;
extern float* invSineCycle;
extern float* pmSineCycle;
extern double sineIndexToPhase;
extern double phaseToSineIndex;

// For a table of 2^i points: the mask that wraps an index, and the reciprocal of the size.
extern int gWrapMask[numTableOrders];
extern float gSlopeFactor[numTableOrders];

// Makes the last two groups, after each compilation of the class library.
void signal_init_globs();
