#include "server/core/print.h"
#include "tests/server/support/stepped_server.h"

#include <gtest/gtest.h>
#include <memory>

using namespace server;
using test::takePrinted;

namespace {

// The audio thread's ring keeps whole texts, and the driver thread counts the bytes of those that found
// no room.
TEST(TextRing, LosesWholeTextsAndCountsTheirBytes)
{
    constexpr size_t ringRoom = (1 << 18) - 1, numLines = 3000;
    const std::string line = std::string(99, 'a') + "\n";
    takePrinted();
    const auto ring = std::make_unique<TextRing>();
    {
        const TextRing::Capture capture(*ring);
        for (size_t i = 0; i < numLines; ++i)
            qzprintf("%s", line.c_str());
    }
    ring->Print();
    const size_t kept = ringRoom / line.size();
    std::string expected;
    for (size_t i = 0; i < kept; ++i)
        expected += line;
    expected += "The audio thread's text outran its ring: " + std::to_string((numLines - kept) * line.size())
                + " bytes were lost.\n";
    EXPECT_EQ(takePrinted(), expected);
}

// A failure is printed when it first comes, and its repeats once a second as one line that counts them.
TEST(TextRing, PrintsAFailureOnceAndThenCountsItEverySecond)
{
    using std::chrono::milliseconds;
    takePrinted();
    const auto ring = std::make_unique<TextRing>();
    const auto buffer = [&](milliseconds time, const char* text) {
        {
            const TextRing::Capture capture(*ring);
            qzprintf("%s", text);
        }
        ring->Print(std::chrono::steady_clock::time_point(time));
        return takePrinted();
    };
    const char* failure = "FAILURE /n_free Node not found\n";
    const char* other = "FAILURE /s_new too many nodes\n";
    EXPECT_EQ(buffer(milliseconds(0), failure), failure);
    EXPECT_EQ(buffer(milliseconds(10), failure), "");
    EXPECT_EQ(buffer(milliseconds(20), "late 0.1\n"), "late 0.1\n");
    EXPECT_EQ(buffer(milliseconds(30), other), other);
    for (int time = 100; time < 1000; time += 20)
        EXPECT_EQ(buffer(milliseconds(time), failure), "") << time;
    EXPECT_EQ(buffer(milliseconds(1000), failure), "FAILURE /n_free Node not found (47 more times)\n");
    EXPECT_EQ(buffer(milliseconds(1020), failure), "");
    EXPECT_EQ(buffer(milliseconds(2020), ""), "FAILURE /n_free Node not found (1 more time)\n");
    // Quiet for a second, it is new again.
    EXPECT_EQ(buffer(milliseconds(3100), failure), failure);
    EXPECT_EQ(buffer(milliseconds(3200), failure), "");
    ring->PrintReports();
    EXPECT_EQ(takePrinted(), "FAILURE /n_free Node not found (1 more time)\n");
    // So is what the units of each new synth throw in the audio thread.
    const char* inRealTime = "exception in real time: alloc failed\n";
    EXPECT_EQ(buffer(milliseconds(5000), inRealTime), inRealTime);
    EXPECT_EQ(buffer(milliseconds(5010), inRealTime), "");
}

// Names, paths and strings that a peer sent reach the terminal or the post window through the server's
// text, which shows their control characters and stray bytes as \xHH and keeps the rest.
TEST(Print, EscapesWhatCouldSteerATerminal)
{
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"def \x1b[2J\x1b[31mred\n", "def \\x1b[2J\\x1b[31mred\n"},
        {"bell\a, return\r, C1 \xc2\x9b, stray \xff\n",
         "bell\\x07, return\\x0d, C1 \\xc2\\x9b, stray \\xff\n"},
        {"tab\there, h\xc3\xa9llo, \xe2\x80\xa2\n", "tab\there, h\xc3\xa9llo, \xe2\x80\xa2\n"},
    };
    takePrinted();
    for (const auto& each : cases) {
        qzprintf("%s", each.text);
        EXPECT_EQ(takePrinted(), each.printed) << each.text;
    }
}

} // namespace
