// What the language posts while other threads post too, as a shell command's reader or the server does.
#include "lang/runtime/interpreter/language_lock.h"
#include "tests/lang/runtime/running_library.h"

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using Posting = RunningLibrary;

// Each line goes in whole, so that no other thread's text comes between it and its end.
TEST_F(Posting, LinesStayWholeWhileAnotherThreadPosts)
{
    constexpr int numLines = 20'000;
    const std::pair<std::string, std::function<void()>> posters[] = {
        {"line",
         [] {
             const std::lock_guard lock(gLangMutex);
             evaluate("20000.do { \"line\".postln }");
         }},
        {"• ERROR: line",
         [] {
             for (int i = 0; i < numLines; ++i)
                 error("line\n");
         }},
    };
    for (const auto& [line, postLines] : posters) {
        SCOPED_TRACE(line);
        std::atomic<bool> done = false;
        std::thread other([&] {
            while (!done)
                vposttext("other\n", 6);
        });
        postLines();
        done = true;
        other.join();
        std::istringstream text(posted());
        int whole = 0;
        std::string firstCut;
        for (std::string shown; std::getline(text, shown);) {
            if (shown == line)
                ++whole;
            else if (shown != "other" && firstCut.empty())
                firstCut = shown;
        }
        EXPECT_EQ(whole, numLines);
        EXPECT_EQ(firstCut, "");
    }
}

} // namespace
