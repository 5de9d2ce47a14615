/*
 * Fills the shared sine, reciprocal and wavetable arrays in the constructor of one static object,
 * so static initializers in other files cannot count on them.
 */
#include "server/dsp/tables.h"

#include "foundation/numbers/wavetable.h"

#include <algorithm>
#include <cmath>

namespace server {

float gSine[kSineSize + 1];
float gInvSine[kSineSize + 1];
float gSineWavetable[2 * kSineSize];

namespace {

constexpr int kHalfCycle = kSineSize / 2;
constexpr int kPoleWidth = 32; // entries on each side of a zero
constexpr float kPoleMark = 1e20f;

struct AudioLibInit {
    AudioLibInit() { FillTables(); }

    static void FillTables()
    {
        for (int i = 0; i <= kSineSize; ++i) {
            gSine[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / kSineSize));
            // Zeros lie at 0, 4096 and 8192. Index 4090 is 6 entries from one, within 32, so it
            // gets the mark and no reciprocal.
            const int distanceToZero = std::min(i % kHalfCycle, kHalfCycle - i % kHalfCycle);
            gInvSine[i] = distanceToZero <= kPoleWidth ? kPoleMark : 1 / gSine[i];
        }
        SignalAsWavetable(gSine, gSineWavetable, kSineSize);
    }
};

const AudioLibInit gAudioLibInit;

} // namespace
} // namespace server
