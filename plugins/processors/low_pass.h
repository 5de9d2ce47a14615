/*
 * Filters a signal along one of three paths, chosen for each block. Tuning that varies within the
 * block is computed for each sample, tuning that differs from the stored values is computed once,
 * and unchanged tuning runs several samples at a time. The paths share `mState`, so the sound
 * carries on when the path changes.
 */
#pragma once

#include "plugins/common/generator.h"
#include "plugins/processors/two_pole.h"

namespace units {

// in, cutoff, q
class LowPass {
public:
    static constexpr Shape shape{.inputs = 3, .outputs = 1};

    explicit LowPass(const Ports& ports)
        : mCutoff(ports.value(cutoff)), mQ(ports.value(q)), mFilter(tunedTo(ports, mCutoff, mQ))
    {
    }

    void next(const Ports& ports)
    {
        if (ports.input(cutoff).varies || ports.input(q).varies)
            runModulated(ports);
        else if (ports.value(cutoff) != mCutoff || ports.value(q) != mQ)
            runRetuned(ports);
        else
            runSteady(ports);
        // A NaN or infinity would circulate in the feedback for good, so the filter restarts from
        // silence with the next block. The sum tests both values at once, since it cannot be
        // finite if either is not.
        if (!std::isfinite(mState.band + mState.low))
            mState = {};
    }

private:
    enum { signal, cutoff, q };

    static TwoPole tunedTo(const Ports& ports, float hertz, float resonance)
    {
        return TwoPole::tuned(hertz * float(ports.rate().mSampleDuration), resonance);
    }

    void runFrom(const Ports& ports, int start, auto filterAt)
    {
        const Input in = ports.input(signal);
        float* out = ports.output();
        // The compiler can keep a local copy in registers, whereas a write through `out` might
        // alias the member.
        TwoPoleState state = mState;
        for (int i = start; i < ports.length(); ++i)
            out[i] = filterAt(i).next(state, in[i]);
        mState = state;
    }

    // The stored tuning is left alone, so `mFilter` still matches `mCutoff` and `mQ` when the
    // inputs settle.
    void runModulated(const Ports& ports)
    {
        runFrom(ports, 0, [&](int i) { return tunedTo(ports, ports.input(cutoff)[i], ports.input(q)[i]); });
    }

    // The state is continuous across a change of tuning, so one step for each block does not click.
    void runRetuned(const Ports& ports)
    {
        mCutoff = ports.value(cutoff);
        mQ = ports.value(q);
        mFilter = tunedTo(ports, mCutoff, mQ);
        // The unrolled weights belong to the old tuning. The next steady block with a varying
        // signal computes them again.
        mIsUnrolled = false;
        runFrom(ports, 0, [filter = mFilter](int) { return filter; });
    }

    void runSteady(const Ports& ports)
    {
        const Input in = ports.input(signal);
        // The unrolled filter takes whole strides only: of 100 samples it does 96, and the
        // single-step loop below finishes the last 4. It also reads one input value for each
        // sample, so a signal that does not vary goes through the loop alone.
        const int bulk = in.varies ? ports.length() - ports.length() % UnrolledTwoPole::stride : 0;
        if (bulk > 0) {
            if (!mIsUnrolled)
                mUnrolled = UnrolledTwoPole(mFilter);
            mIsUnrolled = true;
            mUnrolled.run(mState, in.values, ports.output(), bulk);
        }
        runFrom(ports, bulk, [filter = mFilter](int) { return filter; });
    }

    // These are declared before `mFilter` because the constructor tunes the filter from them.
    float mCutoff, mQ;
    TwoPole mFilter;
    TwoPoleState mState;
    bool mIsUnrolled = false; // unrolling pays only once the tuning holds still
    UnrolledTwoPole mUnrolled;
};

} // namespace units
