// The phase of an oscillator. A whole cycle is the range of an unsigned integer, so it wraps by itself
// and no input can drive it out of bounds.
#pragma once

#include "plugins/common/ports.h"

namespace units {

// The fraction of `cycles`, in units of 2^-64. NaN and infinity give 0.
inline uint64_t toPhase(double cycles)
{
    if (!(std::abs(cycles) < 0x1p14))
        cycles = std::isfinite(cycles) ? std::fmod(cycles, 1) : 0;
    return uint64_t(int64_t(cycles * 0x1p48)) << 16;
}

// The nearest phase in units of 2^-32: fine enough within one block, and twice as many fit in a vector.
inline uint32_t coarsePhase(uint64_t phase)
{
    return uint32_t((phase + (uint64_t(1) << 31)) >> 32);
}

// From -1 to 1, with 0 at the start of the cycle.
inline float bipolar(uint32_t phase)
{
    return float(int32_t(phase)) * 0x1p-31f;
}

class Phasor {
public:
    // Calls `emit(i, phase, step)` for each sample of the block; the step leads to the next phase.
    template <typename Emit>
    void sweep(const Ports& ports, Input frequency, Emit emit)
    {
        const double sampleDuration = ports.rate().mSampleDuration;
        if (frequency.varies) {
            for (int i = 0; i < ports.length(); ++i) {
                const uint64_t step = toPhase(frequency[i] * sampleDuration);
                emit(i, coarsePhase(mPhase), coarsePhase(step));
                mPhase += step;
            }
            return;
        }
        const uint64_t step = toPhase(frequency.first() * sampleDuration);
        uint32_t phase = coarsePhase(mPhase);
        forEachSample(ports.length(), [&phase, emit, step = coarsePhase(step)](int i) {
            emit(i, phase, step);
            phase += step;
        });
        mPhase += step * uint64_t(ports.length());
    }

private:
    uint64_t mPhase = 0;
};

} // namespace units
