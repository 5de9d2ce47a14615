/*
 * Keeps an entry for each line posted lately and turns its repeats into a count. `postRepeatable`
 * and `postDueRepeats` both use `takeDue`, under the mutex, to collect the counts that are due and
 * drop quiet entries. Both call `postText` only after releasing the mutex, because posting may
 * flush, and a flush comes back here through `postDueRepeats`.
 */
#include "lang/runtime/post/repeated_posts.h"

#include "lang/runtime/post/post.h"

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto interval = std::chrono::seconds(1);
constexpr size_t longestLine = 511;

struct Repeat {
    std::string line;
    Clock::time_point posted;
    long count = 0; // since it was last posted
};

std::mutex repeatsMutex;
std::vector<Repeat> repeats; // few at a time: those posted in the last second

std::string countLine(const Repeat& repeat)
{
    const char* times = repeat.count == 1 ? " time" : " times";
    return repeat.line + " (" + std::to_string(repeat.count) + " more" + times + ")\n";
}

// Under the mutex. Lines that have been quiet for a second are forgotten.
std::string takeDue(Clock::time_point now)
{
    // A line posted at 0 s and repeated at 0.2 s and 0.5 s gives "(2 more times)" at the first
    // call from 1 s on. That call starts a new second, after which the entry goes if nothing more
    // was counted.
    std::string due;
    for (Repeat& repeat : repeats) {
        if (repeat.count > 0 && now - repeat.posted >= interval) {
            due += countLine(repeat);
            repeat.count = 0;
            repeat.posted = now;
        }
    }
    std::erase_if(repeats,
                  [&](const Repeat& repeat) { return repeat.count == 0 && now - repeat.posted >= interval; });
    return due;
}

} // namespace

void postRepeatable(std::string_view line)
{
    const Clock::time_point now = Clock::now();
    std::string text;
    {
        const std::lock_guard lock(repeatsMutex);
        // This comes before the search, so that a line quiet for a second is no longer found and
        // is posted in full.
        text = takeDue(now);
        const auto known = std::ranges::find(repeats, line, &Repeat::line);
        if (known != repeats.end()) {
            ++known->count;
        } else {
            repeats.push_back({std::string(line), now});
            text += std::string(line) + '\n';
        }
    }
    if (!text.empty())
        postText(text);
}

void errorRepeatable(const char* format, ...)
{
    char text[longestLine + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    postRepeatable(std::string(1, postErrorMarker) + " ERROR: " + text);
}

void postDueRepeats(Clock::time_point now)
{
    std::string due;
    {
        const std::lock_guard lock(repeatsMutex);
        due = takeDue(now);
    }
    if (!due.empty())
        postText(due);
}
