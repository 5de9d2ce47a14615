// A flood of short lines in the running program: how soon after the loop's end the post window shows
// them all, and how long `quzari_eval` waits for an answer meanwhile.

#include "tests/support/files.h"
#include "tests/support/process.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int numLines = 100'000;
constexpr double goalSeconds = 2;
constexpr double patience = 30;

test::Outcome evaluate(const std::string& code)
{
    return test::run({test::binPath("quzari_eval")}, code);
}

} // namespace

int main()
{
    test::Process program({test::binPath("quzari")});
    if (!test::waitUntil([] { return evaluate("1").status == 0; })) {
        std::printf("quzari did not start:\n%s", program.output().c_str());
        return 1;
    }
    const std::string answer = test::scratchPath("shown");
    const std::string look = "File.use(\"" + answer
                             + "\", \"w\", _.write(CocoaDocument.postWindow.text.find(\"\\nflood over\\n\")"
                               ".notNil.asString))";

    // The answer comes once the loop has ended.
    evaluate(std::to_string(numLines) + ".do { |i| i.postln }; \"flood over\".postln");
    const double loopEnd = test::monotonicSeconds();
    double longestAnswer = 0, looks = 0;
    while (test::monotonicSeconds() - loopEnd < patience) {
        const double asked = test::monotonicSeconds();
        const bool answered = evaluate(look).status == 0;
        longestAnswer = std::max(longestAnswer, test::monotonicSeconds() - asked);
        ++looks;
        if (answered && test::readFile(answer) == "true")
            break;
    }
    const double shown = test::monotonicSeconds() - loopEnd;
    std::printf("%d short lines in the post window   %6.2f s after the loop   goal %g s\n", numLines, shown,
                goalSeconds);
    std::printf("longest of %3.0f answers meanwhile       %6.3f s\n", looks, longestAnswer);
    return shown < patience ? 0 : 1;
}
