/*
 * Follows posted text from post(), postText() and vposttext() to a sink, through PostCapture or a
 * real StandardOutputSink. The tests cover length limits, NULs, text posted while there is no
 * sink, the loss of old lines when a window falls behind, posting from several threads, and the
 * decoding of bytes that arrive in pieces. A sink registers itself when it is built, so its scope
 * decides what it collects.
 */
#include "lang/runtime/post/post_text_decoder.h"
#include "lang/runtime/post/standard_output_sink.h"
#include "tests/lang/runtime/post_capture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

namespace {

TEST(Post, FormatsCutsAndMarksErrors)
{
    PostCapture posted;
    error("x %d\n", 5);
    EXPECT_EQ(posted.take(), "• ERROR: x 5\n");

    const std::string longText(600, 'a');
    post("%s", longText.c_str());
    // Formatted text is cut to 511 characters, while postText below has no such limit.
    EXPECT_EQ(posted.take(), longText.substr(0, 511));
    postText(longText);
    EXPECT_EQ(posted.take(), longText);
}

TEST(Post, ANulEndsTheTextButNotItsEcho)
{
    PostCapture posted;
    FILE* echo = std::tmpfile();
    setPostFile(echo);
    postText("ab\0cd", 5);
    // Taken back before the file is closed, so that nothing posted later is written to it.
    setPostFile(nullptr);
    EXPECT_EQ(posted.take(), "ab");
    // The file was empty, so its position counts the bytes echoed: both letters, the NUL and the
    // two after it.
    EXPECT_EQ(std::ftell(echo), 5);
    std::fclose(echo);
}

TEST(Post, WithoutASinkOnlyTheServersTextWaitsUntilTheNextFlush)
{
    vposttext("flushed", 7);
    // With no sink, a flush discards what was waiting. The text of post() below does not wait at
    // all.
    flushPostBuf();
    post("dropped");
    vposttext("kept", 4);
    EXPECT_EQ(PostCapture().take(), "kept");
}

// 8 MB wait at most for a window; beyond that the oldest whole lines give way. A sink that takes text on
// any thread is given it before then.
TEST(Post, AWindowThatFallsBehindLosesOnlyTheOldestWholeLinesPastTheLimit)
{
    constexpr size_t lineLength = 100, numLines = 100'000;
    for (const bool lossless : {false, true}) {
        SCOPED_TRACE(lossless ? "lossless" : "window");
        PostCapture posted(lossless);
        // Leaves a line open. The mark for dropped text must then start with a line end of its
        // own, which is why the search for its end below starts at position 1.
        post("unfinished");
        posted.take();
        // Seven digits, 92 dots and the line end make 100 bytes, so 100,000 lines come to 10 MB,
        // more than the limit.
        const std::string rest(lineLength - 8, '.');
        for (size_t i = 0; i < numLines; ++i)
            post("%07zu%s\n", i, rest.c_str());
        const std::string text = posted.take();
        if (lossless) {
            EXPECT_EQ(text.size(), numLines * lineLength);
            continue;
        }
        const size_t markEnd = text.find('\n', 1) + 1;
        // The lines are numbered from 0, so the first number kept is also the count of lines lost.
        const size_t firstKept = std::stoul(text.substr(markEnd, 7));
        EXPECT_EQ(text.substr(0, markEnd), "\n• " + std::to_string(firstKept * lineLength)
                                               + " bytes of posted text were dropped here, while more than "
                                                 "8 MB waited to be shown.\n");
        EXPECT_EQ(text.size() - markEnd, (numLines - firstKept) * lineLength);
        EXPECT_EQ(std::stoul(text.substr(text.size() - lineLength, 7)), numLines - 1);
        // Once the backlog is taken, text passes unmarked again.
        post("whole\n");
        EXPECT_EQ(posted.take(), "whole\n");
    }
}

// A window that is slow to take its first piece of a flood has part of the text shown when the oldest
// lines give way. What it shows is still whole lines.
TEST(Post, AWindowThatFallsBehindMidFloodShowsOnlyWholeLines)
{
    class SlowAtFirst final : public PostCapture {
    public:
        SlowAtFirst() : PostCapture(false) {}
        void show(std::string_view text) override
        {
            // Just the first call sleeps, long enough for the flood to run far ahead of what is
            // shown.
            if (std::exchange(mFirst, false))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            PostCapture::show(text);
        }

    private:
        bool mFirst = true;
    } posted;
    const std::string line = std::string(99, '.') + "\n";
    for (int i = 0; i < 1000; ++i)
        postText(line);
    // False means that text is still waiting: a part of the 100 kB has been handed over, and the
    // flood below meets a backlog already begun.
    EXPECT_FALSE(flushPostBuf());
    for (int i = 0; i < 100'000; ++i)
        postText(line);
    std::istringstream text(posted.take());
    std::string firstCut;
    // getline removes the line end, so it is put back for the comparison. The search stops at the
    // first line that is neither whole nor a mark.
    for (std::string shown; std::getline(text, shown) && firstCut.empty();)
        if (shown + '\n' != line && !shown.starts_with("• "))
            firstCut = shown;
    EXPECT_EQ(firstCut, "");
}

TEST(Post, StandardOutputLosesNothingFromAnyThread)
{
    constexpr int linesPerThread = 2000;
    const std::string letters = "abcd";
    testing::internal::CaptureStdout();
    {
        // Declared before the writers, so it is destroyed after them: the threads are joined while
        // the sink still takes text.
        StandardOutputSink sink;
        std::vector<std::jthread> writers;
        for (char letter : letters)
            writers.emplace_back([line = std::string(99, letter) + '\n'] {
                for (int i = 0; i < linesPerThread; ++i)
                    postText(line);
            });
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // Four writers of 2000 lines give 8000 line ends and 198,000 of each letter.
    EXPECT_EQ(std::ranges::count(output, '\n'), 4 * linesPerThread);
    for (char letter : letters)
        EXPECT_EQ(std::ranges::count(output, letter), 99 * linesPerThread);
}

TEST(PostTextDecoder, GivesValidTextWhereverTheBytesAreSplit)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\rb", "a\nb"},        {"¥€𝄞", "¥€𝄞"},                        // the yen sign ends in 0xA5
        {"é\xA5", "é•"},         {"\xFF.", "�."}, {"\xE2\x82.", "��."}, // cut short
        {"\xC0\x80", "��"},                                             // overlong
        {"\xED\xB0\x80", "���"},                                        // a surrogate
    };
    for (const auto& [bytes, expected] : cases) {
        // Splits at both ends too, where one of the two pieces is empty. A decoder must hold back
        // an unfinished character: the last byte of the yen sign, seen alone, would turn into a
        // bullet.
        for (size_t split = 0; split <= bytes.size(); ++split) {
            PostTextDecoder decoder;
            const std::string first = decoder.decode(bytes.substr(0, split));
            EXPECT_EQ(first + decoder.decode(bytes.substr(split)), expected) << split;
        }
    }
}

} // namespace
