#include "lang/runtime/post/post_text_decoder.h"
#include "lang/runtime/post/standard_output_sink.h"
#include "tests/lang/runtime/post_capture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr size_t ringRoom = 131071;

TEST(Post, FormatsCutsAndMarksErrors)
{
    PostCapture posted;
    error("x %d\n", 5);
    EXPECT_EQ(posted.take(), "• ERROR: x 5\n");

    const std::string longText(600, 'a');
    post("%s", longText.c_str());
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
    setPostFile(nullptr);
    EXPECT_EQ(posted.take(), "ab");
    EXPECT_EQ(std::ftell(echo), 5);
    std::fclose(echo);
}

TEST(Post, WithoutASinkOnlyTheServersTextWaitsUntilTheNextFlush)
{
    vposttext("flushed", 7);
    flushPostBuf();
    post("dropped");
    vposttext("kept", 4);
    EXPECT_EQ(PostCapture().take(), "kept");
}

TEST(Post, AWindowsFullRingDropsTextAndACharacterMayWrapAround)
{
    PostCapture posted(false);
    postText(std::string(ringRoom + 10, 'a'));
    post("dropped");
    EXPECT_EQ(posted.take(), std::string(ringRoom, 'a'));
    post("€ and on\n");
    EXPECT_EQ(posted.take(), "€ and on\n");
}

TEST(Post, StandardOutputLosesNothingFromAnyThread)
{
    constexpr int linesPerThread = 2000;
    const std::string letters = "abcd";
    testing::internal::CaptureStdout();
    {
        StandardOutputSink sink;
        std::vector<std::jthread> writers;
        for (char letter : letters)
            writers.emplace_back([line = std::string(99, letter) + '\n'] {
                for (int i = 0; i < linesPerThread; ++i)
                    postText(line);
            });
    }
    const std::string output = testing::internal::GetCapturedStdout();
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
        for (size_t split = 0; split <= bytes.size(); ++split) {
            PostTextDecoder decoder;
            const std::string first = decoder.decode(bytes.substr(0, split));
            EXPECT_EQ(first + decoder.decode(bytes.substr(split)), expected) << split;
        }
    }
}

} // namespace
