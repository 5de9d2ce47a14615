/*
 * Fills both tables from powers of two; they hold zeros until kromath_init_globs has run.
 */
#include "lang/runtime/math/pitch_tables.h"

#include <cmath>

float semitoneFreq[pitchTableSize];
float centsRatio[pitchTableSize];

void kromath_init_globs()
{
    constexpr double concertPitch = 440;
    constexpr int concertPitchNote = 69;
    constexpr double semitonesPerOctave = 12;
    for (int i = 0; i < pitchTableSize; ++i) {
        // Note 81 is 12 above 69, so 440 * 2 gives 880.
        semitoneFreq[i] = float(concertPitch * std::pow(2.0, (i - concertPitchNote) / semitonesPerOctave));
        centsRatio[i] = float(std::pow(2.0, i / (semitonesPerOctave * pitchTableSize)));
    }
}
