// How late a routine that waits 0.1 s on the system clock wakes while a peer floods the language's port
// with 2000 bundles a second of 4000 messages each, about 130 MB a second.

#include "tests/lang/io/flooding_peer.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

constexpr int languagePort = 57120;
constexpr int bundlesPerSecond = 2000;
constexpr double goalMilliseconds = 5;

// Posts "ready", then the lateness of each of 50 wake-ups in seconds, then "done".
constexpr const char* program = R"(
    Routine {
        var lateness = 50.collect { 0.1.wait; Process.elapsedTime - thisThread.seconds };
        lateness.do(_.postln);
        "done".postln;
    }.play(SystemClock);
    "ready")";

} // namespace

int main()
{
    test::Process qzlang({test::binPath("qzlang"), "--wait", "-e", program});
    if (!qzlang.waitForOutput("ready")) {
        std::printf("qzlang failed:\n%s", qzlang.output().c_str());
        return 1;
    }
    long sent = 0;
    {
        const test::FloodingPeer peer(languagePort, bundlesPerSecond);
        const bool finished = qzlang.waitForOutput("done\n");
        sent = peer.bundlesSent();
        if (!finished) {
            std::printf("the routine did not finish:\n%s", qzlang.output().c_str());
            return 1;
        }
    }
    const std::string output = qzlang.stop().output;
    std::istringstream lines(output.substr(output.find("ready")));
    std::vector<double> lateness;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-')
            && line.find(' ') == std::string::npos)
            lateness.push_back(std::stod(line));
    }
    if (lateness.empty()) {
        std::printf("no lateness was posted:\n%s", output.c_str());
        return 1;
    }
    std::ranges::sort(lateness);
    const double worst = lateness.back() * 1000, median = lateness[lateness.size() / 2] * 1000;
    std::printf("  %ld bundles sent in the %zu wake-ups\n", sent, lateness.size());
    std::printf(
        "  lateness of a routine under the flood: median %.3f ms, worst %.3f ms (goal within %.0f ms): %s\n",
        median, worst, goalMilliseconds, worst <= goalMilliseconds ? "met" : "missed");
    return 0;
}
