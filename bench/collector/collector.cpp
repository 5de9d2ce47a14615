// The time of an allocation with its slice of collection, with a million live objects and steady
// garbage, and whether memory stays level meanwhile.
#include "tests/lang/runtime/bare_world.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int numLive = 1'000'000;
constexpr int allocationsPerPhase = 10'000'000;
constexpr int warmUpPhases = 2;
constexpr int measuredPhases = 3;
constexpr int oneSurvivorIn = 10;
constexpr double percentileGoalMicros = 100;

class Workload : BareWorld {
public:
    Workload()
    {
        start();
        mLive = push(newArray(numLive));
        for (int i = 0; i < numLive; ++i)
            store(mLive, i, newArray(anySize(), true));
    }

    // Most objects die at once; the others take the place of an old one.
    void runPhase(std::vector<float>& micros)
    {
        for (int i = 0; i < allocationsPerPhase; ++i) {
            const int size = anySize();
            // The size is drawn before the clock starts and the sample is appended after the
            // second reading, so neither the generator nor a growing vector is timed.
            const Clock::time_point begin = Clock::now();
            const KroObject* object = newArray(size, true);
            micros.push_back(std::chrono::duration<float, std::micro>(Clock::now() - begin).count());
            // Every tenth object, a million a phase, overwrites a random slot, so the number of
            // live objects stays at `numLive`.
            if (i % oneSurvivorIn == 0)
                store(mLive, static_cast<int>(mRandom() % numLive), object);
        }
    }

private:
    int anySize() { return 1 + static_cast<int>(mRandom() % 8); }

    // Default-seeded, so each run draws the same sizes and slots.
    std::minstd_rand mRandom;
    KroObject* mLive;
};

double quantile(std::vector<float>& values, double share)
{
    // Rounds down to an index, so `values` must not be empty: of 30 million, a share of 0.9999
    // gives index 29,996,999, with 3,000 values after it.
    const auto place = values.begin() + static_cast<ptrdiff_t>(share * (values.size() - 1));
    // Only this place gets its sorted value; the caller's vector is left reordered, which does not
    // affect later quantiles.
    std::ranges::nth_element(values, place);
    return *place;
}

} // namespace

int main()
{
    Workload workload;
    std::vector<float> micros;
    std::printf("collector, %d live objects\n  memory after each %d allocations, MB:", numLive,
                allocationsPerPhase);
    for (int phase = 0; phase < warmUpPhases + measuredPhases; ++phase) {
        // Clears before phases 0, 1 and 2, which drops the warm-up samples; phases 2 to 4 then add
        // up to 30 million.
        if (phase <= warmUpPhases)
            micros.clear();
        workload.runPhase(micros);
        std::printf(" %.1f", runtimePoolBytes() / 1e6);
    }
    std::printf(" (goal: level)\n");
    std::printf("  allocation, median:             %8.3f us\n", quantile(micros, 0.5));
    std::printf("  allocation, 99.99th percentile: %8.3f us (goal: %g us)\n", quantile(micros, 0.9999),
                percentileGoalMicros);
    std::printf("  allocation, maximum:            %8.3f us\n", quantile(micros, 1));
}
