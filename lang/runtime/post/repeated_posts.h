// What the system posts for a failure that it meets again and again, a refused packet or task, would
// flood the output at the rate of its cause. Each distinct line is posted in full when it first comes;
// its repeats are counted, and once a second one line says how many more times it came. A line that has
// been quiet for a second comes in full again, and another line is never held up by this one.
#pragma once

#include <chrono>
#include <string_view>

// Any thread. `line` is one line, without its end; an error's begins with the error marker, as `error`
// writes it.
void postRepeatable(std::string_view line);
[[gnu::format(printf, 1, 2)]] void errorRepeatable(const char* format, ...);

// Posts the counts that are due. `flushPostBuf` calls it; `now` is for tests.
void postDueRepeats(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
