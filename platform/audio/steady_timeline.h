// Time stamps for an audio system that gives none. Its callbacks come early, late and in bursts, but its
// samples are played evenly. So each stamp is the last one plus a period, nudged towards the observation.
#pragma once

#include <algorithm>
#include <cmath>

class SteadyTimeline {
public:
    // In seconds. `observed` is the noisy estimate of when this cycle will be heard.
    double next(double observed, double period)
    {
        const double error = observed - mExpected;
        const double limit = period * kFastestSlew;
        const double nudge = std::clamp(error * period / kSettlingSeconds, -limit, limit);
        const double stamp = std::abs(error) > kGapSeconds ? observed : mExpected + nudge;
        mExpected = stamp + period;
        return stamp;
    }

private:
    static constexpr double kSettlingSeconds = 4;
    static constexpr double kFastestSlew = 0.002;
    static constexpr double kGapSeconds = 0.2; // a larger error is a break in the stream, not jitter

    double mExpected = -INFINITY;
};
