// What a generator sees of the unit that runs it: inputs, outputs, rate and world.
//
// An input is a whole block of samples or a single value. The three readers below hide which behind
// one `[i]`, so a loop is written once and compiled for each kind.
#pragma once

#include "server/plugin_api/plugin.h"

#include <algorithm>
#include <cmath>

namespace units {

using namespace server;

struct Samples {
    const float* values;
    float operator[](int i) const { return values[i]; }
    bool isSteady() const { return false; }
};

struct Ramp {
    float start, slope;
    float operator[](int i) const { return start + slope * float(i); }
    bool isSteady() const { return slope == 0; }
};

// Either kind, told apart at run time: for loops that could not be vectorised anyway.
struct Input {
    const float* values;
    bool varies; // within the block

    float first() const { return values[0]; }
    float operator[](int i) const { return values[varies ? i : 0]; }
};

class Ports {
public:
    Ports(Unit& unit, int length) : mUnit(unit), mLength(length) {}

    Unit& unit() const { return mUnit; }
    World& world() const { return *mUnit.mWorld; }
    Graph& synth() const { return *mUnit.mParent; }
    const InterfaceTable& server() const { return *world().mInterfaceTable; }
    const Rate& rate() const { return *mUnit.mRateInfo; }
    bool isAudioRate() const { return mUnit.mCalcRate == kAudioRate; }

    // The number of samples to compute.
    int length() const { return mLength; }

    int inputCount() const { return mUnit.mNumInputs; }
    float value(int input) const { return mUnit.mInputBuffers[input][0]; }
    Input input(int input) const
    {
        return {mUnit.mInputBuffers[input], mUnit.mInputWires[input]->mCalcRate == kAudioRate};
    }

    // An input that numbers one of `count` things; -1 if it names none.
    int64_t index(int input, size_t count) const
    {
        const double number = value(input);
        return number >= 0 && number < double(count) ? int64_t(number) : -1;
    }

    // An output may be the same memory as an input: read sample i of every input before writing it.
    int outputCount() const { return mUnit.mNumOutputs; }
    float* output(int output = 0) const { return mUnit.mOutputBuffers[output]; }
    void silence() const { server().clearUnitOutputs(&mUnit, mLength); }

private:
    Unit& mUnit;
    int mLength;
};

// Independent steps touch nothing but sample i. That promise lets the loop be vectorised also when an
// output is one of the inputs.
template <bool independent = true, typename Step>
void forEachSample(int length, Step step)
{
    if constexpr (independent) {
#ifndef __clang__
#pragma GCC ivdep
#endif
        for (int i = 0; i < length; ++i)
            step(i);
    } else {
        for (int i = 0; i < length; ++i)
            step(i);
    }
}

// Turns a value that changes once per block into a line, so that it does not click.
class Glide {
public:
    explicit Glide(float value) : mLast(value) {}

    // From the previous target to this one, which the next block starts at.
    Ramp towards(float target, const Ports& ports)
    {
        const float start = mLast;
        const float slope = (target - start) * float(ports.rate().mBlockSlope);
        mLast = target;
        return ports.isAudioRate() && std::isfinite(slope) ? Ramp{start, slope} : Ramp{target, 0};
    }

private:
    float mLast;
};

// An input that is read as `Samples` when it has them and glides otherwise.
template <int number>
class SmoothInput {
public:
    explicit SmoothInput(const Ports& ports) : mGlide(ports.value(number)) {}

    template <typename Use>
    void read(const Ports& ports, Use use)
    {
        const Input input = ports.input(number);
        if (input.varies)
            use(Samples{input.values});
        else
            use(mGlide.towards(input.first(), ports));
    }

private:
    Glide mGlide;
};

// Clips so that a NaN gives `low`.
template <typename T>
T confine(T value, T low, T high)
{
    return value > low ? std::min(value, high) : low;
}

// Notices a signal rising through zero.
class RiseDetector {
public:
    bool rises(float value)
    {
        const bool wasHigh = mHigh;
        mHigh = value > 0;
        return mHigh && !wasHigh;
    }
    bool isHigh() const { return mHigh; }

private:
    bool mHigh = false;
};

// Takes a unit's done action, once.
class DoneAction {
public:
    void take(const Ports& ports, int input)
    {
        if (mTaken)
            return;
        mTaken = true;
        ports.server().doneAction(toInt32(ports.value(input)), &ports.unit());
    }

private:
    bool mTaken = false;
};

} // namespace units
