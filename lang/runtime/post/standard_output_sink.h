// The sink of a front end without windows. While it lives, posted text goes to standard output from a
// thread of its own, so that a reader that is slow or has stopped, or a terminal paused with Ctrl+S,
// holds up no clock: what cannot be written yet waits, and past the post buffer's limit the oldest lines
// give way, with a line that says how much went.
#pragma once

#include "lang/runtime/post/post_sink.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class StandardOutputSink final : public PostSink {
public:
    StandardOutputSink();
    ~StandardOutputSink() override; // shows what still waits, unless `finish` has

    // For the end of the program: shows what still waits, waiting for the reader at most `patience` for
    // each of its two steps. False when the reader did not take it within them: the sink's thread then
    // still waits for the reader, so the program must end without destroying the sink (`exitProgram`).
    bool finish(std::chrono::milliseconds patience);

    void show(std::string_view text) override;
    bool acceptsAnyThread() const override { return true; }
    bool holdsUpPosters() const override { return false; }

private:
    void drainUntilStopped();

    std::mutex mMutex;
    std::condition_variable mStopRequested, mStopped;
    bool mStopping = false, mDrained = false;
    std::thread mDrainer;
};
