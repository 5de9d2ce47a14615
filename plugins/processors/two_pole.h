// A two-pole low-pass filter: two trapezoidal integrators in a loop. Its state is what the integrators
// hold, not past outputs, so it stays stable however fast its coefficients move.
#pragma once

#include "plugins/common/ports.h"

#include <array>
#include <cstring>
#include <numbers>

namespace units {

struct TwoPoleState {
    float band = 0, low = 0;
};

struct TwoPole {
    float gain = 0;     // of each integrator
    float loopGain = 0; // with the feedback solved for

    // `cutoff` is a fraction of the sample rate.
    static TwoPole tuned(float cutoff, float q)
    {
        constexpr float highestCutoff = 0.49f, lowestQ = 0.01f, highestQ = 1000;
        const float gain = std::tan(std::numbers::pi_v<float> * confine(cutoff, 0.0f, highestCutoff));
        return {gain, 1 / (1 + gain * (gain + 1 / confine(q, lowestQ, highestQ)))};
    }

    template <typename State, typename T>
    T next(State& state, T in) const
    {
        const T band = loopGain * (state.band + gain * (in - state.low));
        const T low = state.low + gain * band;
        state = {2 * band - state.band, 2 * low - state.low};
        return low;
    }
};

// A fixed `TwoPole`, unrolled over several samples. The filter is linear, so those outputs and the state
// after them are weighted sums of the inputs and the state before. None waits for another, and the
// processor computes them side by side.
class UnrolledTwoPole {
public:
    static constexpr int stride = 8;

    UnrolledTwoPole() = default;
    explicit UnrolledTwoPole(const TwoPole& filter)
    {
        mOfBand = measure(filter, {.band = 1}, -1);
        mOfLow = measure(filter, {.low = 1}, -1);
        for (int i = 0; i < stride; ++i)
            mOfInput[i] = measure(filter, {}, i);
    }

    // `length` is a multiple of the stride. `out` may be `in`.
    void run(TwoPoleState& state, const float* in, float* out, int length) const
    {
        Lanes now{state.band, state.low};
        for (int start = 0; start < length; start += stride) {
            Response sum{};
            for (int i = 0; i < stride; ++i)
                sum.add(mOfInput[i], in[start + i]);
            sum.add(mOfBand, now[0]);
            sum.add(mOfLow, now[1]);
            now += sum.stateChange;
            std::memcpy(out + start, &sum.outputs, sizeof sum.outputs);
        }
        state = {now[0], now[1]};
    }

private:
    // Aligned like a float, since a unit's memory is not aligned for the widest vectors.
    using Lanes [[gnu::vector_size(4 * sizeof(float)), gnu::aligned(sizeof(float))]] = float;
    using WideLanes [[gnu::vector_size(stride * sizeof(float)), gnu::aligned(sizeof(float))]] = float;

    // The change of state is kept, not the new state: at low cutoffs it would vanish in the rounding.
    struct Response {
        WideLanes outputs;
        Lanes stateChange; // band, low

        void add(const Response& other, float weight)
        {
            outputs += other.outputs * weight;
            stateChange += other.stateChange * weight;
        }
    };

    struct PreciseState {
        double band = 0, low = 0;
    };

    // The response to a starting state, and to an input of 1 at sample `pulse` if there is one.
    static Response measure(const TwoPole& filter, PreciseState start, int pulse)
    {
        Response response{};
        PreciseState state = start;
        for (int i = 0; i < stride; ++i)
            response.outputs[i] = float(filter.next(state, i == pulse ? 1.0 : 0.0));
        response.stateChange = Lanes{float(state.band - start.band), float(state.low - start.low)};
        return response;
    }

    Response mOfBand{}, mOfLow{};
    std::array<Response, stride> mOfInput{};
};

} // namespace units
