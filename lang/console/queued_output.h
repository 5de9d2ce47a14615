// What the console writes while a line editor lives: posted text for standard output and the editor's
// drawing of the prompt and the line for the terminal. It is written in the order in which it comes, by a
// thread of its own, so that the main thread, which also runs the application clock's tasks, never waits
// for a terminal paused with Ctrl+S or a reader that has stopped. Only a thread that asks for room waits,
// while more than `roomBound` bytes wait to be written. One exists for the life of the process.
#pragma once

#include <chrono>
#include <cstdio>
#include <string_view>

namespace queued_output {

inline constexpr size_t roomBound = 1024 * 1024;

// Any thread; never waits.
void write(int descriptor, std::string_view text);

// Waits while more than `roomBound` bytes wait. For a thread that hands over posted text, which then
// waits in the post buffer, whose oldest lines give way past its own bound.
void awaitRoom();

// Waits until all that was handed over has been written, at most `patience`, and answers whether it has.
// Once a drain has not, the reader is taken to have stopped for good, as at the end of the program, which
// then waits for it no longer: no wait for room or drain waits any more, and what is written is lost.
bool drain(std::chrono::milliseconds patience);

// An unbuffered stream whose writes go to `descriptor` through the queue, for the line editor.
FILE* openStream(int descriptor);

} // namespace queued_output
