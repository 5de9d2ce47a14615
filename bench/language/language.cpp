// The same programs in `qzlang` and in Lua 5.4, as ratios of processor time.

#include "foundation/files/paths.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* programs[] = {"calls", "sends", "trees", "floats", "dictionaries", "routines"};
constexpr int numRuns = 7;
constexpr double goalMean = 1.0;
constexpr double goalWorst = 1.5;

// The programs' classes are compiled as a user's extension, in a home folder of our own.
void installClasses()
{
    setenv("HOME", test::scratchPath().c_str(), 1);
    test::writeFile(qz_GetUserExtensionDirectory() + "/classes.qz",
                    test::readFile(test::sourcePath("bench/language/classes/classes.qz")));
}

struct Comparison {
    test::Outcome ours, lua;
};

// The two take turns, so that both meet the same load. That only ever adds time: the fastest run counts.
Comparison compare(const std::string& path)
{
    std::vector<test::Outcome> ours, lua;
    for (int i = 0; i < numRuns; ++i) {
        ours.push_back(test::run({test::binPath("qzlang"), path + ".qz"}));
        lua.push_back(test::run({"lua5.4", path + ".lua"}));
    }
    return {std::ranges::min(ours, {}, &test::Outcome::cpuSeconds),
            std::ranges::min(lua, {}, &test::Outcome::cpuSeconds)};
}

} // namespace

int main()
{
    installClasses();
    std::printf("processor seconds with start-up, fastest of %d runs\n", numRuns);
    std::printf("  %-14s %7s %7s %7s\n", "", "qzlang", "lua5.4", "ratio");
    double logSum = 0, worst = 0;
    for (const char* name : programs) {
        const auto [ours, lua] = compare(test::sourcePath("bench/language/programs/") + name);
        if (ours.status != 0 || ours.output != lua.output) {
            std::printf("%s: the answers differ:\n%s%s", name, ours.output.c_str(), lua.output.c_str());
            return 1;
        }
        const double ratio = ours.cpuSeconds / lua.cpuSeconds;
        std::printf("  %-14s %7.3f %7.3f %7.2f\n", name, ours.cpuSeconds, lua.cpuSeconds, ratio);
        logSum += std::log(ratio);
        worst = std::max(worst, ratio);
    }
    std::printf("  geometric mean %.2f (goal %g), worst %.2f (goal %g)\n",
                std::exp(logSum / std::size(programs)), goalMean, worst, goalWorst);
}
