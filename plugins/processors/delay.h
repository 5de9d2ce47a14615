/*
 * Delays a signal by a time that may move within a block, using a circular line from the pool.
 * `next` writes each sample before it reads, so a delay of 0 returns the sample just written.
 * `mFilled` counts the samples that may be read, so neither a new line nor `clear` has to touch
 * the memory.
 */
#pragma once

#include "plugins/common/generator.h"
#include "plugins/common/pool_floats.h"

namespace units {

// in, maxSeconds, seconds
class Delay {
public:
    static constexpr Shape shape{.inputs = 3, .outputs = 1};

    // Two samples are added because `read` interpolates between ages `whole` and `whole + 1`. A
    // longest delay of 100.5 samples needs ages 0 to 101, which are 102 places.
    explicit Delay(const Ports& ports)
        : mLongest(confine(ports.value(maxSeconds) * ports.rate().mSampleRate, 0.0, longestEver)),
          mSize(int(mLongest) + 2),
          mLine(ports.world(), mSize),
          mSeconds(ports)
    {
    }

    // Gives the first output without writing to the line. Only silence lies before the first
    // sample, so a delay of 0.25 yields 0.75 of it and a delay of 1 or more yields 0.
    void prime(const Ports& ports)
    {
        const float delay = float(inSamples(ports, ports.value(seconds)));
        *ports.output() = delay < 1 ? ports.value(signal) * (1 - delay) : 0;
    }

    void next(const Ports& ports)
    {
        const Input in = ports.input(signal);
        float* out = ports.output();
        mSeconds.read(ports, [&](auto time) {
            for (int i = 0; i < ports.length(); ++i) {
                write(in[i]);
                out[i] = read(inSamples(ports, time[i]));
            }
        });
    }

    void clear() { mFilled = 0; }

private:
    enum { signal, maxSeconds, seconds };
    static constexpr double longestEver = 1 << 30; // samples; more than any pool holds

    double inSamples(const Ports& ports, float time) const
    {
        return confine(time * ports.rate().mSampleRate, 0.0, mLongest);
    }

    void write(float sample)
    {
        mNewest = mNewest + 1 < mSize ? mNewest + 1 : 0;
        mLine[mNewest] = sample;
        mFilled = std::min(mFilled + 1, mSize);
    }

    float read(double delay) const
    {
        const int whole = int(delay);
        const float newer = ago(whole);
        // A delay of 2.25 takes three quarters of age 2 and one quarter of age 3.
        return newer + (ago(whole + 1) - newer) * float(delay - whole);
    }

    float ago(int samples) const
    {
        if (samples >= mFilled)
            return 0;
        // Ages that reach past the start of the line continue from its end: with size 10 and
        // newest 3, age 5 is at place 8.
        return mLine[samples <= mNewest ? mNewest - samples : mNewest - samples + mSize];
    }

    // The declaration order matters: `mSize` is computed from `mLongest`, and `mLine` is allocated
    // from `mSize`.
    double mLongest;
    int mSize;
    PoolFloats mLine;
    int mNewest = 0;
    int mFilled = 0; // what lies further back is silence, so that a long line is never cleared in one block
    SmoothInput<seconds> mSeconds;
};

} // namespace units
