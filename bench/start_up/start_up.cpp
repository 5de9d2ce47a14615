// The time and memory that `qzlang` takes to compile the whole class library, evaluate a line and end.

#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int numRuns = 21;
constexpr double goalSeconds = 0.1;
constexpr double goalMegabytes = 30;

// Works on a copy, so the caller's values stay in the order of the runs. It needs at least one
// value; of 21 it returns the eleventh smallest.
double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main()
{
    std::vector<double> seconds, cpuSeconds, megabytes;
    for (int i = 0; i < numRuns; ++i) {
        const double start = test::monotonicSeconds();
        const test::Outcome outcome = test::run({test::binPath("qzlang"), "-e", "1 + 1"});
        seconds.push_back(test::monotonicSeconds() - start);
        cpuSeconds.push_back(outcome.cpuSeconds);
        megabytes.push_back(double(outcome.peakKilobytes) / 1024);
        // One wrong answer ends the benchmark with status 1, since the time of a failed run says
        // nothing. Missing a goal does not change the status, as goals are only printed.
        if (outcome.status != 0 || outcome.output != "2\n") {
            std::printf("qzlang failed:\n%s", outcome.output.c_str());
            return 1;
        }
    }
    std::printf("start-up, median of %d runs\n", numRuns);
    std::printf("  time    %6.3f s   goal %g s   (processor %.3f s)\n", median(seconds), goalSeconds,
                median(cpuSeconds));
    std::printf("  memory  %6.1f MB  goal %g MB\n", median(megabytes), goalMegabytes);
}
