/*
 * Builds two sets of sine tables with one filling routine. The first lies in static arrays and is
 * filled by the constructor of a static object as the program loads; the second is allocated from
 * the runtime pool and filled by signal_init_globs, together with the masks and reciprocals for
 * table sizes.
 */
#include "lang/primitives/signal/sine_tables.h"

#include "foundation/numbers/wavetable.h"
#include "lang/runtime/memory/pools.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

float gSine[sineCycleSize + 1];
float gInvSine[sineCycleSize + 1];
float gPMSine[sineCycleSize + 1];
float gSineWavetable[2 * sineCycleSize];

float* sineCycle;
float* invSineCycle;
float* pmSineCycle;
double sineIndexToPhase;
double phaseToSineIndex;

int gWrapMask[numTableOrders];
float gSlopeFactor[numTableOrders];

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr double radiansPerPoint = twoPi / sineCycleSize;
// Scales a sine by 2^29 / 2 pi, so that a value of 1 radian becomes about 85.4 million phase
// units.
constexpr double phasePerRadian = (1 << 29) / twoPi;

bool isNearZeroOfSine(int index)
{
    // Covers indices 0 to 8, 4088 to 4104 and 8184 to 8192, where the reciprocal would be huge or
    // infinite.
    constexpr int halfCycle = sineCycleSize / 2, margin = 8;
    return index % halfCycle <= margin || index % halfCycle >= halfCycle - margin;
}

// `Precision` is the type that a sine is rounded to before the other two tables are derived from it.
template <class Precision>
void fillCycles(float* sine, float* inverse, float* phases, float inverseLimit)
{
    // The bound is inclusive to write the repeated point, which is why the arrays have one element
    // more than the cycle.
    for (int i = 0; i <= sineCycleSize; ++i) {
        const auto value = Precision(std::sin(i * radiansPerPoint));
        sine[i] = float(value);
        inverse[i] = isNearZeroOfSine(i) ? inverseLimit : float(1 / value);
        phases[i] = float(value * phasePerRadian);
    }
}

struct SynthLibInit {
    SynthLibInit() { FillTables(); }

    static void FillTables()
    {
        fillCycles<float>(gSine, gInvSine, gPMSine, 1e20f);
        SignalAsWavetable(gSine, gSineWavetable, sineCycleSize);
    }
};

const SynthLibInit loadTimeTables;

} // namespace

void signal_init_globs()
{
    for (int order = 0; order < numTableOrders; ++order) {
        // For order 13 the mask is 8191 and the factor below is 1/8192.
        gWrapMask[order] = int((1u << order) - 1);
        gSlopeFactor[order] = float(1.0 / int(1u << order));
    }
    // Each block must hold 8193 floats, the size of gSine, because the filling writes that many to
    // each.
    for (float** cycle : {&sineCycle, &invSineCycle, &pmSineCycle})
        *cycle = static_cast<float*>(allocateOrThrow(*kro_pool_runtime, sizeof gSine));
    sineIndexToPhase = radiansPerPoint;
    phaseToSineIndex = sineCycleSize / twoPi;
    fillCycles<double>(sineCycle, invSineCycle, pmSineCycle, 1e10f);
}
