// Time stamps for an audio system that gives none. Its callbacks come early, late and in bursts, but its
// samples are played evenly. So each stamp is the last one plus a period, nudged towards the observation.
#pragma once

#include <algorithm>
#include <cmath>

class SteadyTimeline {
public:
    // When this cycle will be heard, given the usual latency. All in seconds.
    double next(double now, double latency, double period)
    {
        const double observed = now + latency;
        const double error = observed - mExpected;
        const double limit = period * kFastestSlew;
        const double nudge = std::clamp(error * period / kSettlingSeconds, -limit, limit);
        const bool ranDry = mExpected < now;
        const double stamp = ranDry || std::abs(error) > kGapSeconds ? observed : mExpected + nudge;
        mExpected = stamp + period;
        return stamp;
    }

private:
    static constexpr double kSettlingSeconds = 4;
    static constexpr double kFastestSlew = 0.002;
    static constexpr double kGapSeconds = 0.2; // a larger error is a break in the stream, not jitter

    double mExpected = -INFINITY;
};
