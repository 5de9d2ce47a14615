// How late a task runs that reschedules itself every 5 ms, and whether its logical time stays exact.

#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

constexpr double goalMilliseconds = 1;

// Posts whether every step was exact, then each wake-up's lateness in seconds. `c` is the clock.
constexpr const char* program = R"(
    var step = 0.005, count = 1000, lateness = Array.new(count), expected, exact = true;
    c.sched(step) { |beats, seconds|
        lateness.add(Process.elapsedTime - seconds);
        exact = exact and: { (expected ? beats) == beats };
        expected = beats + step;
        if (lateness.size == count) { exact.postln; lateness.do(_.postln); "done".postln } { step }
    };
    nil
)";

bool measure(const std::string& name, const std::string& clock)
{
    test::Process qzlang(
        {test::binPath("qzlang"), "--wait", "-e", "c = " + clock + "; {" + program + "}.value"});
    const bool finished = qzlang.waitForOutput("done\n");
    const test::Outcome outcome = qzlang.stop();
    // The first line is the value of the command itself.
    std::istringstream output(outcome.output.substr(outcome.output.find('\n') + 1));
    bool exact = false;
    output >> std::boolalpha >> exact;
    std::vector<double> milliseconds;
    for (double seconds; output >> seconds;)
        milliseconds.push_back(seconds * 1000);
    if (!finished || milliseconds.empty()) {
        std::printf("qzlang failed:\n%s", outcome.output.c_str());
        return false;
    }
    std::ranges::sort(milliseconds);
    std::printf("  %-12s least %6.3f   median %6.3f   99%% %6.3f   most %6.3f   logical time %s\n",
                name.c_str(), milliseconds.front(), milliseconds[milliseconds.size() / 2],
                milliseconds[milliseconds.size() * 99 / 100], milliseconds.back(),
                exact ? "exact" : "DRIFTED");
    return exact;
}

} // namespace

int main()
{
    std::printf("lateness in ms of a task every 5 ms; the goal for 99%% is %g ms, on an idle machine\n",
                goalMilliseconds);
    return measure("system clock", "SystemClock") && measure("tempo clock", "TempoClock(1)") ? 0 : 1;
}
