// The units that make a sound from nothing.

#include "plugins/common/buffer_access.h"
#include "plugins/common/generator.h"
#include "plugins/common/sine_polynomial.h"
#include "plugins/oscillators/partials.h"
#include "plugins/oscillators/phasor.h"

#include <numbers>

namespace units {
namespace {

// Folds the phase into a triangle from -1 to 1, so that a quarter of the sine is enough. Phase 0
// gives 0, a quarter cycle gives 1, a half gives 0 and three quarters give -1. The conversion to
// float comes before `std::abs`, since -2^31 has no positive counterpart in 32 bits.
float sineAt(uint32_t phase)
{
    constexpr uint32_t quarterCycle = 1u << 30;
    const float triangle = std::abs(float(int32_t(phase + quarterCycle))) / quarterCycle - 1;
    return quarterSine(triangle);
}

uint32_t radiansToPhase(float radians)
{
    // Dividing by 2 pi turns radians into cycles: pi becomes 0.5, which is phase 2^31. Whole turns
    // drop out, so large and negative shifts work too.
    return coarsePhase(toPhase(radians * (0.5 * std::numbers::inv_pi)));
}

// freq, phase
struct Sine {
    static constexpr Shape shape{.inputs = 2, .outputs = 1};
    Phasor phasor;
    SmoothInput<1> shift;

    explicit Sine(const Ports& ports) : shift(ports) {}

    void next(const Ports& ports)
    {
        shift.read(ports, [&](auto radians) {
            // A steady shift is converted once for the block. A moving one is converted at each
            // sample.
            if (radians.isSteady())
                compute(ports, [offset = radiansToPhase(radians[0])](int) { return offset; });
            else
                compute(ports, [radians](int i) { return radiansToPhase(radians[i]); });
        });
    }

    void compute(const Ports& ports, auto offsetAt)
    {
        float* out = ports.output();
        // The sum of phase and offset wraps at 2^32, which is one whole cycle, so it needs no
        // range check.
        phasor.sweep(ports, ports.input(0),
                     [=](int i, uint32_t phase, uint32_t) { out[i] = sineAt(phase + offsetAt(i)); });
    }
};

// freq: rises from 0. Within a sample of the jump a parabola rounds it off, which removes most aliasing.
struct Saw {
    static constexpr Shape shape{.inputs = 1, .outputs = 1};
    Phasor phasor;

    void next(const Ports& ports)
    {
        float* out = ports.output();
        phasor.sweep(ports, ports.input(0), [=](int i, uint32_t phase, uint32_t step) {
            const float level = bipolar(phase);
            const float samplesPerLevel = 1 / std::abs(bipolar(step | 1)); // the odd step is never 0
            // This is 1 at the jump and falls to 0 one sample away from it. At a tenth of a cycle
            // per sample the level moves by 0.2, so a level of 0.9 has a nearness of 0.5 and comes
            // out as 0.9 - 0.25 = 0.65. At a level of 1 or -1 the output is 0, so both sides of
            // the jump meet there.
            const float nearness = std::max(0.0f, 1 - (1 - std::abs(level)) * samplesPerLevel);
            out[i] = level - std::copysign(nearness * nearness, level);
        });
    }
};

// buffer, freq
struct Table {
    static constexpr Shape shape{.inputs = 2, .outputs = 1};
    Phasor phasor;

    void next(const Ports& ports)
    {
        const SndBuf* buffer = findBuffer(ports);
        // Fewer than two samples do not make up one pair.
        if (!buffer || buffer->samples < 2)
            return ports.silence();
        float* out = ports.output();
        const float* pairs = buffer->data;
        const uint64_t pairCount = buffer->samples / 2;
        phasor.sweep(ports, ports.input(1), [=](int i, uint32_t phase, uint32_t) {
            // The upper 32 bits are the pair and the lower 32 the fraction within it. With 512
            // pairs, phase 2^31 gives pair 256 and fraction 0. Since the phase is below 2^32, the
            // pair stays below `pairCount`.
            const uint64_t position = phase * pairCount;
            const float* pair = pairs + 2 * (position >> 32);
            const float fraction = float(uint32_t(position)) * 0x1p-32f;
            // For neighbouring values a and b stored as 2a - b and b - a, this equals a + fraction
            // * (b - a). Values 1 and 3 are stored as -1 and 2, and halfway between them the
            // result is -1 + 1.5 * 2 = 2.
            out[i] = pair[0] + (1 + fraction) * pair[1];
        });
    }
};

struct Noise {
    static constexpr Shape shape{.inputs = 0, .outputs = 1, .slowestRate = kScalarRate};

    void next(const Ports& ports)
    {
        RGen& rgen = *ports.synth().mRGen;
        std::generate_n(ports.output(), ports.length(), [&] { return rgen.drawBipolar(); });
    }
};

} // namespace
} // namespace units

void load(server::InterfaceTable* table)
{
    using namespace units;
    defineUnit<Sine>(table, "Sine");
    defineUnit<Saw>(table, "Saw");
    defineUnit<Table>(table, "Table");
    defineUnit<Noise>(table, "Noise");
    table->defineBufGen("harmonics", generateHarmonics);
    table->defineBufGen("wavetable", generateWavetable);
}
