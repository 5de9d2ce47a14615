// Equal-tempered frequencies, for native code that wants a pitch without calling pow.
#pragma once

constexpr int pitchTableSize = 128;

extern float semitoneFreq[pitchTableSize]; // by MIDI note
extern float centsRatio[pitchTableSize];   // one semitone in 128 steps

void kromath_init_globs();
