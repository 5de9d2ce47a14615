// A flood of posts in the real program: the post window shows every line, in order and whole, and what
// follows the flood too.
#include "tests/app/support/real_program.h"

#include <chrono>
#include <gmock/gmock.h>
#include <sstream>
#include <thread>

using namespace test;

namespace {

class QuzariPostFlood : public testing::Test {
protected:
    void SetUp() override
    {
        writeFile(scratchPath("song.qz"), "");
        mProgram.emplace(std::vector{binPath("quzari"), scratchPath("song.qz")});
        ASSERT_TRUE(activateWindow("^song.qz")) << mProgram->output();
    }

    // The lines that the post window shows before `end`, or none while it does not show it.
    static std::vector<std::string> linesBefore(const std::string& end)
    {
        const std::string text = postWindowText();
        const size_t at = text.find(end);
        std::istringstream before(text.substr(0, at == text.npos ? 0 : at + 1));
        std::vector<std::string> lines;
        for (std::string line; std::getline(before, line);)
            lines.push_back(line);
        return lines;
    }

    std::optional<Process> mProgram;
};

TEST_F(QuzariPostFlood, EveryLineOfALoopAndItsResultAreShownInOrder)
{
    evaluateByKey("\"counting\".postln; 30000.do { |i| i.postln }; \"done\".postln");
    std::vector<std::string> expected{"counting"};
    for (int i = 0; i < 30000; ++i)
        expected.push_back(std::to_string(i));
    std::vector<std::string> shown;
    ASSERT_TRUE(waitUntil([&] { return !(shown = linesBefore("\ndone\ndone\n")).empty(); }));
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shown.end() - expected.size()));
}

// More than the window can take while the loop keeps the main thread: the oldest lines may give way, said
// in one line, and the window keeps only its newest, but those are there, and so are the line that the halt
// posts and the next answer.
TEST_F(QuzariPostFlood, AHaltedFloodEndsInItsInterruptionAndTheNextAnswer)
{
    EXPECT_EQ(run({binPath("quzari_eval")}, "\"flooding\".postln").status, 0);
    ASSERT_TRUE(waitUntil([] { return !linesBefore("\nflooding\nflooding\n").empty(); }));
    evaluateByKey(signCode("flooding") + "; loop { \"flood\".postln }");
    ASSERT_TRUE(waitForSign("flooding"));
    // Long enough to outrun the window many times over.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    pressKeys("F6");
    const double pressed = monotonicSeconds();
    EXPECT_EQ(run({binPath("quzari_eval")}, "\"answer after the flood\".postln").status, 0);
    EXPECT_LT(monotonicSeconds() - pressed, promptAnswerSeconds);

    const std::string answers = "\nanswer after the flood\nanswer after the flood\n";
    std::vector<std::string> lines;
    // Each look at megabytes of text holds the window up, so it looks seldom.
    ASSERT_TRUE(waitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return !(lines = linesBefore(answers)).empty();
    }));
    EXPECT_THAT(lines.back(), testing::StartsWith("• ERROR: Interrupted in "));
    EXPECT_THAT(lines.back(), testing::EndsWith(", run by Main:interpretPrintCmdLine."));
    lines.pop_back();
    // After the answers to the looks at the text, which name the file that takes it.
    auto flood = std::find(lines.rbegin(), lines.rend(), "flooding").base();
    // The window keeps only its newest lines, and the first of the rest may have given way to the line that
    // counts them.
    if (flood == lines.begin()) {
        ASSERT_THAT(lines.front(), testing::HasSubstr(" earlier lines of posted text were dropped here"));
        ++flood;
    }
    while (flood != lines.end() && *flood == "a File")
        ++flood;
    const std::vector<std::string> flooded(flood, lines.end());
    const auto isDropped = [](const std::string& line) {
        return line.starts_with("• ") && line.find(" bytes of posted text were dropped here,") != line.npos;
    };
    EXPECT_LE(std::ranges::count_if(flooded, isDropped), 1);
    EXPECT_THAT(flooded, testing::Each(testing::AnyOf("flood", testing::Truly(isDropped))));
    EXPECT_EQ(flooded.back(), "flood");
}

} // namespace
