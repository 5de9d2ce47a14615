/*
 * Places a signal between two outputs with gains that follow a quarter of a sine, one rising as
 * the other falls. Their squares add up to about 1, which keeps the power constant. `next`
 * resolves how the signal and the position vary, and `compute` runs the loop.
 */
#pragma once

#include "plugins/common/generator.h"
#include "plugins/common/sine_polynomial.h"

namespace units {

// in, position: the two outputs together have the power of the input.
class Pan {
public:
    static constexpr Shape shape{.inputs = 2, .outputs = 2};

    explicit Pan(const Ports& ports) : mSignal(ports), mPosition(ports) {}

    void next(const Ports& ports)
    {
        mSignal.read(ports, [&](auto in) {
            mPosition.read(ports, [&](auto position) {
                // A steady position is captured as one number, so the gains do not change within
                // the loop.
                if (position.isSteady())
                    compute(ports, in, [steady = position[0]](int) { return steady; });
                else
                    compute(ports, in, [position](int i) { return position[i]; });
            });
        });
    }

private:
    static void compute(const Ports& ports, auto in, auto positionAt)
    {
        float* left = ports.output(0);
        float* right = ports.output(1);
        forEachSample(ports.length(), [=](int i) {
            const float sample = in[i];
            // Maps -1 to 1 onto 0 to 1. The centre gives 0.5 and a gain of about 0.707 on both
            // sides. A position of 3 counts as 1, fully right.
            const float rightness = 0.5f + 0.5f * confine(positionAt(i), -1.0f, 1.0f);
            left[i] = sample * quarterSine(1 - rightness);
            right[i] = sample * quarterSine(rightness);
        });
    }

    SmoothInput<0> mSignal;
    SmoothInput<1> mPosition;
};

} // namespace units
